#pragma once
// The player's run-time course: the current course of the app core, made for
// every course load. This is the small form the application shell runs on until
// the course runner (stages, targets, media, range cards) takes its place; it
// keeps the names and calls the app core, the display and the review controls use.
#include <memory>
#include <string>
#include <vector>

namespace player {

class StageManager;
class Stage;

class Course {
public:
    static std::shared_ptr<Course> create(const std::string& path);
    virtual ~Course();

    virtual bool onKey(int code, int modifiers);
    virtual bool onMouseDown(float x, float y);
    virtual bool onMouseUp(float x, float y) { (void)x; (void)y; return false; }
    virtual bool onMouseMove(float x, float y, bool ctrlHeld);

    bool init();
    bool load(const std::string& path);
    void start();
    void updateAndDraw(float dt);

    std::shared_ptr<StageManager> stageManager() const { return stageManager_; }
    std::shared_ptr<Stage> currentStage() const;
    std::shared_ptr<Stage> stage(int index) const;
    int currentStageIndex() const;
    int stageCount() const;
    bool isCourseComplete() const;
    bool isMediaShowing() const { return mediaShowing_; }
    void closeMedia() { mediaShowing_ = false; }
    std::string rangeCardName() const { return rangeCard_; }
    bool printRangeCard() { return false; }

    const std::string& name() const { return name_; }
    const std::string& description() const { return description_; }

private:
    Course() = default;
    std::shared_ptr<StageManager> stageManager_;
    std::string name_;
    std::string fileBaseName_;
    std::string description_;
    std::string version_ = "2.01";
    std::string rangeCard_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    bool mediaShowing_ = false;
    bool ready_ = false;
};

}  // namespace player
