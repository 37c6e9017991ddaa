/*
 * Loads a course from XML and routes frames and input either to its medium or to its stages.
 * create runs init and then load; load fills the fields through the rule table, then opens the
 * medium if one was named, or otherwise makes sure there is a stage manager and sorts the ratings.
 * From then on mediaShowing_ decides who gets frames, keys and clicks, and ready_ holds stage
 * frames and input back until loading has succeeded. mediaShowing_ is set only while a viewer
 * exists.
 */
#include "engine/course/Course.h"

#include <algorithm>
#include <cctype>

#include <tinyxml2.h>

#include "common/CourseElementTable.h"
#include "common/CourseXml.h"
#include "common/File.h"
#include "common/Log.h"
#include "common/Rating.h"
#include "common/SoundList.h"
#include "common/Strings.h"
#include "common/VirtualScreen.h"
#include "common/StationCodes.h"
#include "engine/app/ProgramState.h"
#include "engine/course/CourseMedia.h"
#include "engine/course/StageManager.h"
#include "engine/course/StationReports.h"
#include "geometry/TargetFileCache.h"

namespace player {

namespace {

// A function-local static is built on first use, so the factory can be set even during the static
// initialisation of other files.
CourseMediaFactory& mediaFactory() {
    static CourseMediaFactory factory;
    return factory;
}

}  // namespace

void setCourseMediaFactory(CourseMediaFactory factory) { mediaFactory() = std::move(factory); }

std::shared_ptr<CourseMediaViewer> createCourseMediaViewer(int kind, const std::string& name) {
    const auto& factory = mediaFactory();
    // Without a factory there is no viewer, and a course that names a medium then fails to load.
    return factory ? factory(kind, name) : nullptr;
}

int courseMediaTypeFromExtension(const std::string& extension) {
    std::string e = extension;
    // tolower is undefined for negative values, hence the unsigned char. ".JPG" becomes ".jpg" and
    // counts as an image.
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (e == ".jpg" || e == ".png") return CourseMediaViewer::Image;
    if (e == ".mp4") return CourseMediaViewer::Video;
    return -1;
}

std::shared_ptr<Course> Course::create(const std::string& path) {
    std::shared_ptr<Course> course(new Course());
    if (!course->init() || !course->load(path)) return nullptr;
    return course;
}

Course::~Course() = default;

bool Course::init() {
    // The printer is optional only in that it may not be wanted: once a factory is set outside
    // network mode, failing to make one fails the course.
    if (!isNetworkMode() && programObjects().printerFactory) {
        printer_ = createPrinterInterface();
        if (!printer_) {
            Log::error("Unable to create printer interface");
            return false;
        }
    }
    soundList_ = SoundList::create(true);
    if (!soundList_) return false;
    const int w = getWindowWidth(), h = getWindowHeight();
    // A window without a size would divide by zero, so the scales then stay 1. A window twice as
    // wide as the virtual screen gives scaleX_ 0.5.
    if (w > 0 && h > 0) {
        scaleX_ = float(kVirtualWidth) / static_cast<float>(w);
        scaleY_ = float(kVirtualHeight) / static_cast<float>(h);
    }
    return true;
}

const CourseElementTable<Course>& Course::readRules() {
    using Rules = CourseElementTable<Course>;
    // Built once and shared by every course, so the rules hold member pointers and take the course
    // as an argument instead of capturing one.
    static const Rules rules{
        Rules::field("Name", &Course::name_, courseText),
        Rules::field("Version", &Course::version_, courseText),
        Rules::field("Description", &Course::description_, courseText),
        Rules::field("LightingCondition", &Course::lightingCondition_, courseText),
        Rules::field("RangeCard", &Course::rangeCard_, courseText),
        // Media that is not there (a file or a folder of pictures) is left out.
        Rules::custom("Media",
                      [](Course& course, const tinyxml2::XMLElement* child) {
                          const std::string text = courseText(child);
                          const std::string mediaPath = pathInFolder(kMediaFolder, text);
                          // An unusable medium leaves media_ as it was; if it is still empty after
                          // reading, load goes on with the stages.
                          if (!text.empty() && !mediaPath.empty() &&
                              (directoryExists(mediaPath) || fileExists(mediaPath, true))) {
                              course.media_ = text;
                          }
                          return true;
                      }),
        Rules::field("PassingScore", &Course::passingScore_, courseInt),
        Rules::field("ScoreCondition", &Course::scoreCondition_, courseInt),
        Rules::custom("Rating",
                      [](Course& course, const tinyxml2::XMLElement* child) {
                          auto rating = Rating::create(child);
                          if (!rating) return false;
                          course.ratings_.push_back(rating);
                          return true;
                      }),
        Rules::field("RatingCondition", &Course::ratingCondition_, courseInt),
        // Older courses name their shooter count: read (a malformed one is
        // logged) and not used.
        Rules::custom("Shooters",
                      [](Course&, const tinyxml2::XMLElement* child) {
                          (void)courseInt(child);
                          return true;
                      }),
        Rules::custom("Stages",
                      [](Course& course, const tinyxml2::XMLElement* child) {
                          course.stageManager_ = StageManager::createFromXml(child);
                          if (!course.stageManager_) {
                              Log::error("Unable to create stage manager");
                              return false;
                          }
                          return true;
                      }),
    };
    return rules;
}

bool Course::load(const std::string& path) {
    // The targets and their lane copies read each shared file once.
    TargetFileCache files;
    // Set again only at the very end, so a load that fails halfway leaves the stages without
    // frames or input.
    ready_ = false;
    // The leading :: picks the free function; inside the class the plain name means the getter.
    fileBaseName_ = ::fileBaseName(path);
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (loadCourseXml(path, doc) != CourseXmlStatus::Ok) return false;
    const tinyxml2::XMLElement* root = courseRootElement(doc);
    if (!root) return false;
    if (!readRules().read(*this, root)) return false;
    // A fresh course has no media until a usable "Media" element names it.
    if (!media_.empty()) {
        // With a medium, no default stage manager is made and the ratings keep their file order.
        if (!createMedia()) return false;
    } else {
        if (!stageManager_) {
            stageManager_ = StageManager::create();
            if (!stageManager_) {
                Log::error("Unable to create stage manager");
                return false;
            }
        }
        // Ascending by lower score, and stable so that equal ones keep their file order: 70, 90,
        // 70 becomes first 70, third 70, 90.
        std::stable_sort(ratings_.begin(), ratings_.end(),
                         [](const std::shared_ptr<Rating>& a, const std::shared_ptr<Rating>& b) {
                             return a->LowerScore < b->LowerScore;
                         });
    }
    ready_ = true;
    return true;
}

bool Course::createMedia() {
    if (mediaShowing_ || media_.empty()) return false;
    int kind = -1;
    const std::string mediaPath = pathInFolder(kMediaFolder, media_);
    // The folder test comes first, so a folder is shown as a picture sequence even if its name
    // ends in ".mp4".
    if (!mediaPath.empty() && directoryExists(mediaPath)) {
        kind = CourseMediaViewer::ImageSequence;
    } else {
        const std::string extension = fileExtension(media_);
        kind = courseMediaTypeFromExtension(extension);
        if (kind == -1) {
            Log::error("Unknown media type %s", extension.c_str());
            return false;
        }
    }
    mediaViewer_ = createCourseMediaViewer(kind, media_);
    if (!mediaViewer_) return false;
    reportToStation(reports::kMediaShown, kind == CourseMediaViewer::Video   ? "Video"
                            : kind == CourseMediaViewer::Image ? "Image"
                                                               : "ImageSequence");
    // In network mode a video is loaded but stays hidden until playMedia or pauseMedia shows it;
    // the other kinds show at once.
    mediaShowing_ = !(kind == CourseMediaViewer::Video && isNetworkMode());
    return true;
}

void Course::closeMedia() {
    // A loaded but hidden viewer is kept, so a network video waiting for its play command survives
    // this call.
    if (!mediaShowing_) return;
    mediaShowing_ = false;
    mediaViewer_.reset();
}

void Course::previousMedia() {
    if (mediaViewer_) mediaViewer_->previous();
}

void Course::nextMedia() {
    if (mediaViewer_) mediaViewer_->next();
}

void Course::playMedia() {
    if (!mediaViewer_) return;
    mediaViewer_->play();
    mediaShowing_ = true;
}

void Course::pauseMedia() {
    if (!mediaViewer_) return;
    // Pausing also shows the medium, so a hidden video can be brought up without calling
    // playMedia.
    mediaViewer_->pause();
    mediaShowing_ = true;
}

void Course::exitMedia() {
    // Unlike closeMedia this keeps the viewer object, so a later playMedia or pauseMedia still
    // reaches it.
    if (mediaViewer_) mediaViewer_->close();
    mediaShowing_ = false;
}

void Course::start() {
    if (stageManager_) stageManager_->startStage();
}

void Course::updateAndDraw(float dt) {
    // A showing medium takes the whole frame: the stages are neither updated nor drawn, and
    // without a display the medium does not advance either.
    if (mediaShowing_) {
        auto display = getDisplay();
        if (!display) return;
        display->beginFrame();
        display->clear();
        if (mediaViewer_) {
            mediaViewer_->update(dt);
            if (mediaViewer_->isDone()) {
                mediaShowing_ = false;
                // The viewer is released as soon as it is done, but the frame begun above is still
                // presented below. From the next pass on, frames go to the stages if there are
                // any.
                mediaViewer_.reset();
                reportToStation(reports::kCourseComplete);
                if (auto menu = getMenuManager()) menu->request(0);
            }
        }
        display->present();
        return;
    }
    if (ready_ && stageManager_) stageManager_->updateAndDraw(dt);
}

std::shared_ptr<Stage> Course::currentStage() const {
    return stageManager_ ? stageManager_->getCurrentStage() : nullptr;
}

std::shared_ptr<Stage> Course::stage(int index) const {
    return stageManager_ ? stageManager_->getStage(index) : nullptr;
}

// Without a stage manager the index is -1, as 0 would mean the first stage.
int Course::currentStageIndex() const { return stageManager_ ? stageManager_->currentIndex() : -1; }

int Course::stageCount() const { return stageManager_ ? stageManager_->getStageCount() : 0; }

bool Course::isCourseComplete() const { return stageManager_ ? stageManager_->isFinished() : false; }

int Course::courseHits(int lane) const {
    // Lanes above 4 count 0, as does a course without a stage manager; misses and score follow the
    // same rule.
    return (stageManager_ && lane <= 4) ? stageManager_->laneHits(lane) : 0;
}

int Course::courseMisses(int lane) const {
    return (stageManager_ && lane <= 4) ? stageManager_->laneMisses(lane) : 0;
}

int Course::courseScore(int lane) const {
    return (stageManager_ && lane <= 4) ? stageManager_->laneScore(lane) : 0;
}

bool Course::onKey(int code, int modifiers) {
    if (mediaShowing_) {
        // In network mode keys are reported as unhandled while a medium shows, and they do not
        // fall through to the stages.
        if (isNetworkMode()) return false;
        if (mediaViewer_) mediaViewer_->keyDown(code);
        return true;
    }
    if (ready_ && stageManager_) return stageManager_->onKey(code, modifiers);
    return false;
}

bool Course::onMouseDown(float x, float y) {
    // Window pixels become virtual screen units here. The viewer gets them cut to whole numbers,
    // the stages keep the fractions for the shot.
    const float vx = x * scaleX_, vy = y * scaleY_;
    if (mediaShowing_ && mediaViewer_) {
        mediaViewer_->mouseDown(static_cast<int>(vx), static_cast<int>(vy));
        return true;
    }
    if (ready_ && stageManager_) return stageManager_->onShot(vx, vy);
    return false;
}

bool Course::onMouseMove(float x, float y, bool ctrlHeld) {
    (void)ctrlHeld;
    if (mediaShowing_ && mediaViewer_) {
        mediaViewer_->mouseMove(static_cast<int>(x * scaleX_), static_cast<int>(y * scaleY_));
        return true;
    }
    // Pointer movement matters only to a showing medium; the stages are not told of it.
    return false;
}

}  // namespace player
