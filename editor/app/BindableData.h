#pragma once
// The small records the editor's page files bind to: course categories,
// courses, stages, instructions, ratings, stock images, sounds, media, range
// cards, score tokens, lighting conditions, target actions and the filter and
// material choices; and the drag item. Each is made with its texts set and not
// changed by the program afterwards; its properties are plain (a two-way
// binding may write them: nothing is announced and no course changes).
#include <QObject>
#include <QRectF>
#include <QString>

namespace editor {

// A course category name.
class CategoryData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ getName WRITE setName)
public:
    const QString& getName() const { return value_; }
    void setName(const QString& value) { value_ = value; }

    explicit CategoryData(const QString& value = QString(), QObject* parent = nullptr) : QObject(parent), value_(value) {}
    ~CategoryData() override;

private:
    QString value_;
};

// A stage name.
class StageData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ getName WRITE setName)
public:
    const QString& getName() const { return value_; }
    void setName(const QString& value) { value_ = value; }

    explicit StageData(const QString& value = QString(), QObject* parent = nullptr) : QObject(parent), value_(value) {}
    ~StageData() override;

private:
    QString value_;
};

// An instruction text.
class InstructionData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Text READ getText WRITE setText)
public:
    const QString& getText() const { return value_; }
    void setText(const QString& value) { value_ = value; }

    explicit InstructionData(const QString& value = QString(), QObject* parent = nullptr) : QObject(parent), value_(value) {}
    ~InstructionData() override;

private:
    QString value_;
};

// An entry of the target filter table.
class FilterData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Text READ getText WRITE setText)
public:
    const QString& getText() const { return value_; }
    void setText(const QString& value) { value_ = value; }

    explicit FilterData(const QString& value = QString(), QObject* parent = nullptr) : QObject(parent), value_(value) {}
    ~FilterData() override;

private:
    QString value_;
};

// An entry of the material table.
class MaterialData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Text READ getText WRITE setText)
public:
    const QString& getText() const { return value_; }
    void setText(const QString& value) { value_ = value; }

    explicit MaterialData(const QString& value = QString(), QObject* parent = nullptr) : QObject(parent), value_(value) {}
    ~MaterialData() override;

private:
    QString value_;
};

// The none entry or a sound name.
class FaceSound : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ getName WRITE setName)
public:
    const QString& getName() const { return value_; }
    void setName(const QString& value) { value_ = value; }

    explicit FaceSound(const QString& value = QString(), QObject* parent = nullptr) : QObject(parent), value_(value) {}
    ~FaceSound() override;

private:
    QString value_;
};

// The none entry or a sound name.
class HitSound : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ getName WRITE setName)
public:
    const QString& getName() const { return value_; }
    void setName(const QString& value) { value_ = value; }

    explicit HitSound(const QString& value = QString(), QObject* parent = nullptr) : QObject(parent), value_(value) {}
    ~HitSound() override;

private:
    QString value_;
};

// An entry of the target action table.
class TargetAction : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ getName WRITE setName)
public:
    const QString& getName() const { return value_; }
    void setName(const QString& value) { value_ = value; }

    explicit TargetAction(const QString& value = QString(), QObject* parent = nullptr) : QObject(parent), value_(value) {}
    ~TargetAction() override;

private:
    QString value_;
};

// An entry of the range-card list.
class RangeCard : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ getName WRITE setName)
public:
    const QString& getName() const { return value_; }
    void setName(const QString& value) { value_ = value; }

    explicit RangeCard(const QString& value = QString(), QObject* parent = nullptr) : QObject(parent), value_(value) {}
    ~RangeCard() override;

private:
    QString value_;
};

// A score token.
class ScoreToken : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ getName WRITE setName)
public:
    const QString& getName() const { return value_; }
    void setName(const QString& value) { value_ = value; }

    explicit ScoreToken(const QString& value = QString(), QObject* parent = nullptr) : QObject(parent), value_(value) {}
    ~ScoreToken() override;

private:
    QString value_;
};

// A lighting condition's name.
class LightingCondition : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Condition READ getCondition WRITE setCondition)
public:
    const QString& getCondition() const { return value_; }
    void setCondition(const QString& value) { value_ = value; }

    explicit LightingCondition(const QString& value = QString(), QObject* parent = nullptr) : QObject(parent), value_(value) {}
    ~LightingCondition() override;

private:
    QString value_;
};

// A media entry's name and extension.
class Media : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ getName WRITE setName)
public:
    const QString& getName() const { return value_; }
    void setName(const QString& value) { value_ = value; }

    explicit Media(const QString& value = QString(), QObject* parent = nullptr) : QObject(parent), value_(value) {}
    ~Media() override;

private:
    QString value_;
};

// A course entry's name and description.
class CourseData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ getName WRITE setName)
public:
    const QString& getName() const { return name_; }
    void setName(const QString& value) { name_ = value; }
    Q_PROPERTY(QString Description READ getDescription WRITE setDescription)
public:
    const QString& getDescription() const { return description_; }
    void setDescription(const QString& value) { description_ = value; }

    explicit CourseData(const QString& name = QString(), const QString& description = QString(),
                        QObject* parent = nullptr)
        : QObject(parent), name_(name), description_(description) {}
    ~CourseData() override;

private:
    QString name_;
    QString description_;
};

// A rating with its scores as decimal integers ("-5").
class RatingData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ getName WRITE setName)
public:
    const QString& getName() const { return name_; }
    void setName(const QString& value) { name_ = value; }
    Q_PROPERTY(QString LowerScore READ getLowerScore WRITE setLowerScore)
public:
    const QString& getLowerScore() const { return lower_; }
    void setLowerScore(const QString& value) { lower_ = value; }
    Q_PROPERTY(QString UpperScore READ getUpperScore WRITE setUpperScore)
public:
    const QString& getUpperScore() const { return upper_; }
    void setUpperScore(const QString& value) { upper_ = value; }

    RatingData(const QString& name, int lowerScore, int upperScore, QObject* parent = nullptr)
        : QObject(parent), name_(name), lower_(QString::number(lowerScore)), upper_(QString::number(upperScore)) {}
    explicit RatingData(QObject* parent = nullptr) : QObject(parent) {}
    ~RatingData() override;

private:
    QString name_;
    QString lower_;
    QString upper_;
};

// A stock image entry: the preview path for the list, and (not bindable) the
// stock file's name and its kind, which a drop on the scene acts on.
class ImageData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Path READ getPath WRITE setPath)
public:
    const QString& getPath() const { return path_; }
    void setPath(const QString& value) { path_ = value; }

    enum Kind { Background = 0, Target = 1, Object = 2 };
    ImageData(const QString& path, const QString& name, int kind, QObject* parent = nullptr)
        : QObject(parent), path_(path), name_(name), kind_(kind) {}
    explicit ImageData(QObject* parent = nullptr) : QObject(parent) {}
    ~ImageData() override;
    const QString& name() const { return name_; }
    int kind() const { return kind_; }

private:
    QString path_;
    QString name_;
    int kind_ = Background;
};

// The item being dragged: the rectangle of its icon (x, y, width, height in pixels).
class Item : public QObject {
    Q_OBJECT
    Q_PROPERTY(QRectF Icon READ icon WRITE setIcon)
public:
    explicit Item(const QRectF& icon = QRectF(), QObject* parent = nullptr) : QObject(parent), icon_(icon) {}
    ~Item() override;
    const QRectF& icon() const { return icon_; }
    void setIcon(const QRectF& icon) { icon_ = icon; }

private:
    QRectF icon_;
};

}  // namespace editor
