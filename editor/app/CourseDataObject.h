#pragma once
// The course editor's view model: the one object the page files take every
// list from ("dataContext" in the page files). It publishes the collections of
// course categories, courses, stages, instructions, ratings, the stock image,
// sound, media, range-card, score-token and lighting catalogues and three
// fixed choice lists, six drag commands with the item being dragged, and keeps
// the catalogue lists read from the data folders, from which the collections
// are filled. It also builds the list of user-interface languages from the
// translation dictionaries.
#include <memory>

#include "editor/render/EditorHooks.h"
#include "editor/app/BindableData.h"
#include "platform/qtkit/Command.h"
#include "platform/qtkit/LanguageList.h"
#include "platform/qtkit/NotifierBase.h"
#include "platform/qtkit/ObservableCollection.h"

class ScoreTokenList;
class SoundList;

namespace editor {

class BackgroundImageList;
class MediaList;
class ObjectImageList;
class RangeCardList;
class TargetImageList;

class CourseDataObject : public kit::NotifierBase, public CourseViewModel {
    Q_OBJECT
    Q_PROPERTY(kit::ObjectListModel* Categories READ categories CONSTANT)
    Q_PROPERTY(kit::ObjectListModel* Courses READ courses CONSTANT)
    Q_PROPERTY(kit::ObjectListModel* Stages READ stages CONSTANT)
    Q_PROPERTY(kit::ObjectListModel* Instructions READ instructions CONSTANT)
    Q_PROPERTY(kit::ObjectListModel* Ratings READ ratings CONSTANT)
    Q_PROPERTY(kit::ObjectListModel* Filters READ filters CONSTANT)
    Q_PROPERTY(kit::ObjectListModel* Materials READ materials CONSTANT)
    Q_PROPERTY(kit::ObjectListModel* BackgroundImages READ backgroundImages CONSTANT)
    Q_PROPERTY(kit::ObjectListModel* ObjectImages READ objectImages CONSTANT)
    Q_PROPERTY(kit::ObjectListModel* TargetImages READ targetImages CONSTANT)
    Q_PROPERTY(kit::ObjectListModel* FaceSounds READ faceSounds CONSTANT)
    Q_PROPERTY(kit::ObjectListModel* HitSounds READ hitSounds CONSTANT)
    Q_PROPERTY(kit::ObjectListModel* TargetActions READ targetActions CONSTANT)
    Q_PROPERTY(kit::ObjectListModel* RangeCards READ rangeCards CONSTANT)
    Q_PROPERTY(kit::ObjectListModel* Media READ media CONSTANT)
    Q_PROPERTY(kit::ObjectListModel* ScoreTokens READ scoreTokens CONSTANT)
    Q_PROPERTY(kit::ObjectListModel* LightingConditions READ lightingConditions CONSTANT)
    Q_PROPERTY(kit::Command* StartBackgroundDrag READ startBackgroundDrag CONSTANT)
    Q_PROPERTY(kit::Command* EndBackgroundDrag READ endBackgroundDrag CONSTANT)
    Q_PROPERTY(kit::Command* StartObjectDrag READ startObjectDrag CONSTANT)
    Q_PROPERTY(kit::Command* EndObjectDrag READ endObjectDrag CONSTANT)
    Q_PROPERTY(kit::Command* StartTargetDrag READ startTargetDrag CONSTANT)
    Q_PROPERTY(kit::Command* EndTargetDrag READ endTargetDrag CONSTANT)
    Q_PROPERTY(QObject* DraggedItem READ draggedItem NOTIFY DraggedItemChanged)

public:
    // Drag icons: rectangles of the icon picture.
    static constexpr float kIconSize = 61.0f;

    // Creates the collections, the drag item and the commands, and fills the
    // catalogues from the data folders of the working folder.
    CourseDataObject();
    ~CourseDataObject() override;

    void loadCategories();
    // -1 keeps the course list's current category.
    void loadCourses(int categoryIndex);
    void loadStages();
    void loadInstructions() override;
    void loadRatings() override;
    void loadScoreTokens(int rangeCardIndex);
    // No range card: empties ScoreTokens and the score-token list the target
    // page reads, so no token of the card before is offered or matched.
    void clearScoreTokens();
    // -1: every target, else the targets of that category.
    void loadTargetImages(int filter);
    // 0: every object, else the objects of that material.
    void loadObjectImages(int material);
    // Rebuilds the language list from "Translations/*.qml" under the
    // user-interface folder; false when the list cannot be made or no file is found.
    bool loadLanguages();
    bool addLanguage(const std::string& fileName);

    int targetFilter() const { return targetFilter_; }
    int materialFilter() const { return materialFilter_; }
    std::shared_ptr<RangeCardList> rangeCardList() const { return rangeCardList_; }
    std::shared_ptr<MediaList> mediaList() const { return mediaList_; }
    std::shared_ptr<ScoreTokenList> scoreTokenList() const { return scoreTokenList_; }
    std::shared_ptr<SoundList> soundList() const { return soundList_; }
    kit::ObservableCollection<kit::Language>* languages() const { return languages_.get(); }
    kit::Language* selectedLanguage() const { return selectedLanguage_; }

    kit::ObservableCollection<CategoryData>* categories() const { return categories_; }
    kit::ObservableCollection<CourseData>* courses() const { return courses_; }
    kit::ObservableCollection<StageData>* stages() const { return stages_; }
    kit::ObservableCollection<InstructionData>* instructions() const { return instructions_; }
    kit::ObservableCollection<RatingData>* ratings() const { return ratings_; }
    kit::ObservableCollection<FilterData>* filters() const { return filters_; }
    kit::ObservableCollection<MaterialData>* materials() const { return materials_; }
    kit::ObservableCollection<ImageData>* backgroundImages() const { return backgroundImages_; }
    kit::ObservableCollection<ImageData>* objectImages() const { return objectImages_; }
    kit::ObservableCollection<ImageData>* targetImages() const { return targetImages_; }
    kit::ObservableCollection<FaceSound>* faceSounds() const { return faceSounds_; }
    kit::ObservableCollection<HitSound>* hitSounds() const { return hitSounds_; }
    kit::ObservableCollection<TargetAction>* targetActions() const { return targetActions_; }
    kit::ObservableCollection<RangeCard>* rangeCards() const { return rangeCards_; }
    kit::ObservableCollection<Media>* media() const { return media_; }
    kit::ObservableCollection<ScoreToken>* scoreTokens() const { return scoreTokens_; }
    kit::ObservableCollection<LightingCondition>* lightingConditions() const { return lightingConditions_; }
    kit::Command* startBackgroundDrag() const { return startBackgroundDrag_; }
    kit::Command* endBackgroundDrag() const { return endBackgroundDrag_; }
    kit::Command* startObjectDrag() const { return startObjectDrag_; }
    kit::Command* endObjectDrag() const { return endObjectDrag_; }
    kit::Command* startTargetDrag() const { return startTargetDrag_; }
    kit::Command* endTargetDrag() const { return endTargetDrag_; }
    QObject* draggedItem() const { return draggedItem_; }

signals:
    void DraggedItemChanged();
    void SelectedLanguageChanged();

private:
    void loadLightingConditions();
    void loadBackgroundImages();
    void loadMedia();
    void loadSounds();
    void loadFilters();
    void loadMaterials();
    void setDraggedItem(Item* item);

    kit::ObservableCollection<CategoryData>* categories_;
    kit::ObservableCollection<CourseData>* courses_;
    kit::ObservableCollection<StageData>* stages_;
    kit::ObservableCollection<InstructionData>* instructions_;
    kit::ObservableCollection<RatingData>* ratings_;
    kit::ObservableCollection<FilterData>* filters_;
    kit::ObservableCollection<MaterialData>* materials_;
    kit::ObservableCollection<ImageData>* backgroundImages_;
    kit::ObservableCollection<ImageData>* objectImages_;
    kit::ObservableCollection<ImageData>* targetImages_;
    kit::ObservableCollection<FaceSound>* faceSounds_;
    kit::ObservableCollection<HitSound>* hitSounds_;
    kit::ObservableCollection<TargetAction>* targetActions_;
    kit::ObservableCollection<RangeCard>* rangeCards_;
    kit::ObservableCollection<Media>* media_;
    kit::ObservableCollection<ScoreToken>* scoreTokens_;
    kit::ObservableCollection<LightingCondition>* lightingConditions_ = nullptr;
    kit::Command* startBackgroundDrag_;
    kit::Command* endBackgroundDrag_;
    kit::Command* startObjectDrag_;
    kit::Command* endObjectDrag_;
    kit::Command* startTargetDrag_;
    kit::Command* endTargetDrag_;
    Item* draggedItem_ = nullptr;

    std::shared_ptr<BackgroundImageList> backgroundImageList_;
    std::shared_ptr<MediaList> mediaList_;
    std::shared_ptr<ObjectImageList> objectImageList_;
    std::shared_ptr<RangeCardList> rangeCardList_;
    std::shared_ptr<ScoreTokenList> scoreTokenList_;
    std::shared_ptr<SoundList> soundList_;
    std::shared_ptr<TargetImageList> targetImageList_;
    int targetFilter_ = -1;
    int materialFilter_ = 0;
    std::unique_ptr<kit::ObservableCollection<kit::Language>> languages_;
    kit::Language* selectedLanguage_ = nullptr;
};

}  // namespace editor
