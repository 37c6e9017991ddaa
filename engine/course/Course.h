#pragma once
// The player's run-time form of one course file: header values, pass/fail
// ratings, an optional course medium shown instead of stages, and the stage
// manager that runs the stages. The app core keeps exactly one current course
// and hands it every key, shot and pointer movement, and one frame per draw pass.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/results/RunData.h"

class Rating;
class SoundList;
template <typename Owner>
class CourseElementTable;

namespace player {

class CourseMediaViewer;
class RangeCardPrinter;

// The qualification field of the range card that gets the "1" for a stage total.
const char* rangeCardRatingField(int total);
class Stage;
class StageManager;

class Course {
public:
    static constexpr const char* kMediaFolder = "Media/";
    static constexpr const char* kDefaultVersion = "2.01";

    // Empty when the course cannot be made or its file cannot be loaded.
    static std::shared_ptr<Course> create(const std::string& path);
    virtual ~Course();

    virtual bool onKey(int code, int modifiers);
    virtual bool onMouseDown(float x, float y);
    virtual bool onMouseUp(float x, float y) {
        (void)x;
        (void)y;
        return false;
    }
    virtual bool onMouseMove(float x, float y, bool ctrlHeld);
    virtual bool onOther(int a, int b, int c) {
        (void)a;
        (void)b;
        (void)c;
        return false;
    }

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
    int courseHits(int lane) const;
    int courseMisses(int lane) const;
    int courseScore(int lane) const;

    // Media controls (the station's media commands).
    void previousMedia();
    void nextMedia();
    void playMedia();
    void pauseMedia();
    void exitMedia();
    bool createMedia();
    void closeMedia();
    bool isMediaShowing() const { return mediaShowing_; }
    const std::shared_ptr<CourseMediaViewer>& mediaViewer() const { return mediaViewer_; }

    // Range cards: the course names its card (a file of "RangeCards/"), keeps
    // the card's score tokens and, per lane, how often each was hit; the
    // printer belongs to the presentation (none in network mode).
    static constexpr const char* kArmyRangeCard = "ArmyRangeCard.rcf";
    const std::string& rangeCardName() const { return rangeCard_; }
    // The review's print action: true when there was nothing to print or the
    // cards were handed to the printer (see cardsPrinted, cardsFailed).
    bool printRangeCard();
    void loadRangeCardTokens();
    // Tokens of engagements first to last ("ENG_<n>_" in the token) that the
    // lane hit at least once.
    int countEngagementHits(int lane, int first, int last) const;
    bool printArmyRangeCard(const std::string& cardName);
    const std::shared_ptr<RangeCardPrinter>& printerInterface() const { return printer_; }
    // Cards handed to the printer and cards it refused in the latest print.
    int cardsPrinted() const { return cardsPrinted_; }
    int cardsFailed() const { return cardsFailed_; }

    std::shared_ptr<SoundList> soundList() const { return soundList_; }
    const std::vector<std::shared_ptr<Rating>>& ratings() const { return ratings_; }
    const std::string& name() const { return name_; }
    const std::string& fileBaseName() const { return fileBaseName_; }
    const std::string& description() const { return description_; }
    const std::string& version() const { return version_; }
    const std::string& lightingCondition() const { return lightingCondition_; }
    const std::string& media() const { return media_; }
    const std::vector<std::string>& scoreTokens() const { return rangeCardTokens; }
    int passingScore() const { return passingScore_; }
    int scoreCondition() const { return scoreCondition_; }
    int ratingCondition() const { return ratingCondition_; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    bool isReady() const { return ready_; }

    // The range card's score tokens in file order, and per lane one
    // (hits, hit) pair per token.
    std::vector<std::string> rangeCardTokens;
    TokenCounts laneTokenTallies;

private:
    Course() = default;
    // How the course element's children are read.
    static const CourseElementTable<Course>& readRules();
    std::shared_ptr<CourseMediaViewer> mediaViewer_;
    std::shared_ptr<RangeCardPrinter> printer_;
    std::string name_;
    std::string fileBaseName_;
    std::string description_;
    std::string version_ = kDefaultVersion;
    std::string lightingCondition_;
    std::string rangeCard_;
    std::string media_;
    int cardsPrinted_ = 0;
    int cardsFailed_ = 0;
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    int passingScore_ = 0;
    int scoreCondition_ = 0;
    std::vector<std::shared_ptr<Rating>> ratings_;
    int ratingCondition_ = 0;
    std::shared_ptr<StageManager> stageManager_;
    std::shared_ptr<SoundList> soundList_;
    bool mediaShowing_ = false;
    bool ready_ = false;
};

}  // namespace player
