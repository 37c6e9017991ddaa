/*
 * Handles one image placed on the scene, from creation through editing, picking and drawing to
 * saving. A copied or loaded target gets its brush first, then its plain settings, and only then
 * its texture and size description through loadSettings, which needs those settings. X and Y hold
 * the centre, while bounds is derived from them and the scale's pixel size, so a change to either
 * must be followed by updateBounds before hitTest and draw agree with it. Editing calls such as
 * moveTo and setDistance also mark the course modified; loading and rescaling do not.
 */
#include "coursefile/Target.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "common/CourseElementTable.h"
#include "common/CourseXml.h"
#include "common/File.h"
#include "common/Log.h"
#include "coursefile/CourseFileFormat.h"
#include "coursefile/DocumentHooks.h"
#include "coursefile/SceneCanvas.h"
#include "coursefile/SceneImages.h"
#include "geometry/TargetScale.h"

namespace editor {

namespace {
constexpr float kSceneWidth = static_cast<float>(SceneCanvas::kWidth);
constexpr float kSceneHeight = static_cast<float>(SceneCanvas::kHeight);

// Whole pixels of a scene coordinate, kept in a range that converts safely.
int wholePixels(float v) {
    // NaN and infinity have no integer value, so they become 0. The clamp below covers finite
    // values too large for int, whose conversion would be undefined.
    if (!std::isfinite(v)) return 0;
    v = std::max(-1.0e8f, std::min(1.0e8f, v));
    return static_cast<int>(v);  // truncation toward zero
}

// Returns 32 random bits. random_device may throw when no source is available; the generator used
// instead is static, so it is seeded from the clock once and later calls continue its sequence.
uint32_t drawRandom() {
    try {
        std::random_device rd;
        return static_cast<uint32_t>(rd());
    } catch (const std::exception&) {
        static std::mt19937 fallback(static_cast<uint32_t>(
            std::chrono::steady_clock::now().time_since_epoch().count()));
        return fallback();
    }
}
}  // namespace

Target::Target(bool object) : isObject(object) {}

Target::~Target() = default;

std::string Target::randomTargetName() {
    // Draws are rejected until d is below 477218 * 9000 = 4294962000, the largest multiple of 9000
    // that fits in 32 bits. Without this the lowest remainders would come up slightly more often.
    // A draw of 12345 leaves remainder 3345 and gives "Target 4345". Names are not checked against
    // other targets, so two may be equal.
    uint32_t d = 0;
    do {
        d = drawRandom();
    } while (d / 9000u >= 477218u);
    return "Target " + std::to_string(1000u + d % 9000u);
}

std::shared_ptr<Target> Target::create(bool object) {
    std::shared_ptr<Target> t(new Target(object));
    if (!t->initRendering()) return nullptr;
    return t;
}

std::shared_ptr<Target> Target::createCopy(const std::shared_ptr<Target>& source, const std::string& name,
                                           bool appendCopy) {
    if (!source) return nullptr;
    // The false passed here is provisional: copyFrom takes isObject from the source before it
    // loads the image.
    std::shared_ptr<Target> t(new Target(false));
    if (!t->initRendering()) return nullptr;
    if (!t->copyFrom(*source, name, appendCopy)) return nullptr;
    return t;
}

std::shared_ptr<Target> Target::createFromXml(const tinyxml2::XMLElement* element) {
    // Starts as a target, not an object; a TargetType child can change that while load reads the
    // element.
    std::shared_ptr<Target> t(new Target(false));
    if (!t->initRendering()) return nullptr;
    if (!t->load(element)) return nullptr;
    return t;
}

bool Target::initRendering() {
    std::shared_ptr<SceneCanvas> canvas = getSceneCanvas();
    if (!canvas) {
        Log::error("Unable to get offscreen renderer");
        return false;
    }
    brush_ = canvas->createBrush(true);
    return brush_ != nullptr;
}

// Converts a distance given in this target's Units to feet. Units is checked first because it
// indexes the factor table. Only the last bad value logged is remembered, so repeated calls with
// one bad unit log once, while a different bad value logs again.
float Target::feetForDistance(float d) const {
    if (!isValidDistanceUnit(Units)) {
        if (loggedBadUnits_ != Units) {
            Log::error("Units %d of target %s is not a distance unit; feet are used", Units, Name.c_str());
            loggedBadUnits_ = Units;
        }
        return d * kFeetPerUnit[UnitFeet];
    }
    return d * kFeetPerUnit[Units];
}

float Target::distanceInFeet() const { return feetForDistance(Distance); }

bool Target::loadSettings(const std::string& imageName) {
    auto images = getSceneImages();
    if (!images) return false;
    // isObject picks the folder here and is also passed to the size description below, so it has
    // to be final before this call.
    const std::string path = std::string(isObject ? "Objects/" : "Targets/") + imageName;
    textureId = images->loadTargetImage(path);
    if (textureId == -1) return false;
    // Image changes only once the texture is found. After a missing image it still holds the
    // former name, though textureId is already -1 and draw then does nothing.
    Image = imageName;
    scale.reset();
    scale = TargetScale::create(fileBaseName(imageName), 0, isObject ? 1 : 0, 0,
                                readScreenSettingsForCurrentCourse() ? 1 : 0);
    if (!scale) {
        Log::error("Unable to load target settings");
        return false;
    }
    // The new description is sized for the distance the target already has, so callers set
    // Distance and Units beforehand. updateBounds follows because it copies the resulting pixel
    // size.
    scale->setDistance(feetForDistance(Distance));
    updateBounds();
    return true;
}

bool Target::copyFrom(const Target& source, const std::string& name, bool appendCopy) {
    // A given name wins and appendCopy is then ignored. Without one, "Target 4345" becomes "Target
    // 4345 Copy" or stays as it is. Selection is not copied.
    if (!name.empty()) Name = name;
    else Name = appendCopy ? source.Name + " Copy" : source.Name;
    ScoreToken = source.ScoreToken;
    Sound = source.Sound;
    FaceSound = source.FaceSound;
    X = source.X;
    Y = source.Y;
    Units = source.Units;
    Distance = source.Distance;
    InitialDelay = source.InitialDelay;
    ShowTime = source.ShowTime;
    RepeatActionDelay = source.RepeatActionDelay;
    HitsToDisable = source.HitsToDisable;
    TargetAction = source.TargetAction;
    isObject = source.isObject;
    RepeatAction = source.RepeatAction;
    NoShoot = source.NoShoot;
    // Events are appended, not replaced, so the result equals the source's list only when this
    // target had none, as in createCopy.
    events.insert(events.end(), source.events.begin(), source.events.end());
    // A source without an image counts as a failed copy, although the settings above have already
    // been taken over.
    if (source.Image.empty()) return false;
    if (!loadSettings(source.Image)) return false;
    updateBounds();
    return true;
}

// Unlike setPosition, which only stores the coordinates, this also refreshes the rectangle and
// marks the course modified.
void Target::moveTo(float x, float y) {
    setPosition(x, y);
    updateBounds();
    markCourseModified();
}

// Recomputes the rectangle around the centre: X = 640 with a pixel width of 100 gives left = 590.
// Without a size description the rectangle is empty, and hitTest then misses at every point. The
// scene is marked dirty on each call, even if nothing moved.
void Target::updateBounds() {
    const float w = scale ? scale->pixelWidth : 0.0f;
    const float h = scale ? scale->pixelHeight : 0.0f;
    bounds.width = w;
    bounds.height = h;
    bounds.left = X - w / 2.0f;
    bounds.top = Y - h / 2.0f;
    markSceneDirty();
}

void Target::setDistance(float d) {
    Distance = d;
    // The scale must get the distance before updateBounds runs, since the bounds are copied from
    // its pixel size. Distance itself stays in the target's own Units.
    if (scale) scale->setDistance(feetForDistance(d));
    updateBounds();
    markCourseModified();
}

void Target::resetDistance() {
    setDistance(scale ? scale->shooterDistance : 0.0f);
    updateBounds();
}

// Only the size on the scene changes here; Distance and the other stored settings stay, so the
// course is not marked modified.
void Target::rescale(bool readScreenSettings) {
    if (!scale) return;
    scale->reloadScreenSettings(readScreenSettings);
    scale->setDistance(feetForDistance(Distance));
    updateBounds();
}

void Target::centerHorizontally() {
    X = kSceneWidth / 2.0f;
    updateBounds();
    markCourseModified();
}

void Target::centerVertically() {
    Y = kSceneHeight / 2.0f;
    updateBounds();
    markCourseModified();
}

void Target::moveToLeft() {
    // Half the width puts the left edge at 0, because X is the centre. This and the other edge
    // moves rely on bounds already holding the current size.
    X = bounds.width / 2.0f;
    updateBounds();
    markCourseModified();
}

void Target::moveToRight() {
    // For a width of 100 on the 1280 pixel scene, X becomes 1230 and the right edge lands exactly
    // on 1280.
    X = kSceneWidth - bounds.width / 2.0f;
    updateBounds();
    markCourseModified();
}

void Target::moveToTop() {
    Y = bounds.height / 2.0f;
    updateBounds();
    markCourseModified();
}

void Target::moveToBottom() {
    Y = kSceneHeight - bounds.height / 2.0f;
    updateBounds();
    markCourseModified();
}

void Target::setFaceSound(const std::string& name) {
    // Setting the same value again returns early, so the course is not marked modified without a
    // change. setSound and setHitsToDisable follow the same rule.
    if (FaceSound == name) return;
    FaceSound = name;
    markCourseModified();
}

void Target::setSound(const std::string& name) {
    if (Sound == name) return;
    Sound = name;
    markCourseModified();
}

void Target::setHitsToDisable(int32_t count) {
    if (HitsToDisable == count) return;
    HitsToDisable = count;
    markCourseModified();
}

// Tests the rectangle first, then the alpha of the image pixel under the point, so transparent
// parts of the image do not count as hits. When the image cannot be looked up, being inside the
// rectangle is enough.
bool Target::hitTest(int x, int y) const {
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    // Left and top edges are inside, right and bottom edges outside. The condition is written as a
    // negation so that NaN bounds, for which every comparison is false, count as a miss.
    if (!(bounds.left <= fx && fx < bounds.left + bounds.width && bounds.top <= fy && fy < bounds.top + bounds.height))
        return false;
    // A rectangle narrower or lower than one pixel counts as one pixel across.
    const float w = std::max(1.0f, std::trunc(bounds.width));
    const float h = std::max(1.0f, std::trunc(bounds.height));
    // Turns the point into a fraction of the rectangle in whole pixels. With left 10.5, width
    // 100.4 and x = 60, this is (60 - 10) / 100 = 0.5, which is column 100 of an image 200 wide.
    const float u = (fx - std::trunc(bounds.left)) / w;
    const float v = (fy - std::trunc(bounds.top)) / h;
    if (textureId == -1) return true;
    auto images = getSceneImages();
    if (!images) return true;
    const ImagePixels* image = images->findTargetImage(textureId);
    if (!image || !image->pixels || image->width == 0 || image->height == 0) return true;
    const float lastColumn = static_cast<float>(image->width - 1);
    const float lastRow = static_cast<float>(image->height - 1);
    float column = std::trunc(static_cast<float>(image->width) * u);
    float row = std::trunc(static_cast<float>(image->height) * v);
    // The fraction can reach 1: in the same example x = 110 is still inside, gives column 200 and
    // is clamped to 199, the last one. Values that are not finite become 0 before the cast to
    // unsigned.
    column = std::isfinite(column) ? std::max(0.0f, std::min(column, lastColumn)) : 0.0f;
    row = std::isfinite(row) ? std::max(0.0f, std::min(row, lastRow)) : 0.0f;
    return image->alphaAt(static_cast<uint32_t>(column), static_cast<uint32_t>(row)) != 0;
}

void Target::draw() {
    if (textureId == -1) return;
    auto images = getSceneImages();
    if (!images || !images->findTargetImage(textureId)) return;
    // Each edge is truncated by itself, not the width: left 10.5 and width 100.4 give 10 and 110.
    const int left = wholePixels(bounds.left);
    const int top = wholePixels(bounds.top);
    const int right = wholePixels(bounds.left + bounds.width);
    const int bottom = wholePixels(bounds.top + bounds.height);
    if (brush_) brush_->drawImage(textureId, true, left, top, right, bottom);
    // The outline comes after the image so that it lies on top. A selected target whose image is
    // not found gets no outline, because of the return above.
    if (selected) drawOutline();
}

void Target::drawOutline() {
    if (!brush_) return;
    const float l = bounds.left, t = bounds.top;
    const float r = bounds.left + bounds.width, b = bounds.top + bounds.height;
    if (!std::isfinite(l) || !std::isfinite(t) || !std::isfinite(r) || !std::isfinite(b)) return;
    brush_->drawOutline(l, t, r, b);
}

// Course file -------------------------------------------------------------------------

bool Target::write(CourseOutput out, const std::string& indent) {
    // A target without an image is left out of the file and still reports success, so it does not
    // stop the saving of the others.
    if (Image.empty()) return true;
    // Repeat settings are cleared when there is no action. This changes the target in memory too,
    // not just the written text.
    if (TargetAction == 0) {
        RepeatAction = false;
        RepeatActionDelay = 0.0f;
    }
    // writeEvents catches its own errors and reports them as false, so nothing is thrown here. The
    // return inside the lambda leaves only the lambda; this flag carries the failure out to the
    // final result.
    bool eventsWritten = true;
    const bool ok = catchAndLog([&] {
        const std::string in = indent + "\t";
        writeOpenTag(out, indent, "Target");
        writeTextValue(out, in, "Image", Image);
        writeTextValue(out, in, "ScoreToken", ScoreToken);
        writeTextValue(out, in, "FaceSound", FaceSound);
        writeTextValue(out, in, "Sound", Sound);
        writeRealValue(out, in, "X", X);
        writeRealValue(out, in, "Y", Y);
        writeRealValue(out, in, "Distance", Distance);
        writeIntValue(out, in, "Units", Units);
        writeRealValue(out, in, "InitialDelay", InitialDelay);
        writeRealValue(out, in, "ShowTime", ShowTime);
        writeIntValue(out, in, "HitsToDisable", HitsToDisable);
        writeIntValue(out, in, "TargetAction", TargetAction);
        writeBoolValue(out, in, "RepeatAction", RepeatAction);
        writeRealValue(out, in, "RepeatActionDelay", RepeatActionDelay);
        writeBoolValue(out, in, "NoShoot", NoShoot);
        writeTextValue(out, in, "TargetType", isObject ? "Object" : "Target");
        if (!events.empty() && !writeEvents(out, in)) {
            eventsWritten = false;
            return;
        }
        writeCloseTag(out, indent, "Target");
    });
    return ok && eventsWritten;
}

bool Target::writeEvents(CourseOutput out, const std::string& indent) {
    return catchAndLog([&] {
        writeOpenTag(out, indent, "TargetEvents");
        for (const TargetEvent& event : events) writeTargetEvent(out, indent + "\t", event);
        writeCloseTag(out, indent, "TargetEvents");
    });
}

bool Target::readEvent(const tinyxml2::XMLElement* element) {
    TargetEvent event;
    readTargetEvent(element, event);
    events.push_back(std::move(event));
    return true;
}

const CourseElementTable<Target>& Target::readRules() {
    using Rules = CourseElementTable<Target>;
    // Being static, this table can be used by the captureless lambda in the main table below.
    static const Rules eventList{
        Rules::custom("TargetEvent", [](Target& t, const tinyxml2::XMLElement* child) { return t.readEvent(child); }),
    };
    // Maps child element names to the fields they fill and is built once, on first use. Image goes
    // to readImage_ instead of Image because loading has to wait: write puts TargetType after
    // Image, and the folder depends on it.
    static const Rules rules{
        Rules::field("Image", &Target::readImage_, courseText),
        Rules::field("ScoreToken", &Target::ScoreToken, courseText),
        Rules::field("Sound", &Target::Sound, courseText),
        Rules::field("FaceSound", &Target::FaceSound, courseText),
        Rules::field("X", &Target::X, courseReal),
        Rules::field("Y", &Target::Y, courseReal),
        // Older courses give a size factor instead of a distance; only a usable
        // one counts.
        Rules::custom("Scale",
                      [](Target& t, const tinyxml2::XMLElement* child) {
                          const float s = courseReal(child);
                          // load later divides by this value, so zero, negative and non-finite
                          // factors are refused and readScale_ keeps its value. The handler still
                          // returns true, so a bad factor does not fail the target.
                          if (std::isfinite(s) && s > 0.0f) {
                              t.readScale_ = s;
                          } else {
                              Log::error("Scale %s of target image %s is not a usable scale and is ignored",
                                         courseText(child).c_str(), t.readImage_.c_str());
                          }
                          return true;
                      }),
        Rules::field("Distance", &Target::Distance, courseReal),
        Rules::field("Units", &Target::Units, courseInt),
        Rules::field("InitialDelay", &Target::InitialDelay, courseReal),
        Rules::field("ShowTime", &Target::ShowTime, courseReal),
        Rules::field("HitsToDisable", &Target::HitsToDisable, courseInt),
        Rules::field("TargetAction", &Target::TargetAction, courseInt),
        Rules::field("RepeatAction", &Target::RepeatAction, courseBool),
        Rules::field("RepeatActionDelay", &Target::RepeatActionDelay, courseReal),
        Rules::field("NoShoot", &Target::NoShoot, courseBool),
        Rules::field("TargetType", &Target::isObject,
                     [](const tinyxml2::XMLElement* child) { return courseText(child) == "Object"; }),
        Rules::custom("TargetEvents",
                      [](Target& t, const tinyxml2::XMLElement* child) { return eventList.read(t, child); }),
    };
    return rules;
}

bool Target::load(const tinyxml2::XMLElement* element) {
    // Both scratch values are reset so that nothing from an earlier read carries over.
    readImage_.clear();
    readScale_ = 1.0f;
    if (!readRules().read(*this, element)) return false;
    const std::string imageName = readImage_;
    if (!isValidDistanceUnit(Units)) {
        Log::error("Units %d of target image %s is not a distance unit; feet are used", Units, imageName.c_str());
        // The replacement is stored, so a later save writes feet instead of the bad value.
        Units = UnitFeet;
    }
    if (imageName.empty() || !loadSettings(imageName)) {
        Log::error("Unable to find or load target image %s", imageName.c_str());
        return false;
    }
    // write does not store Name, so a target read from a course file gets a random one here.
    if (Name.empty()) Name = randomTargetName();
    // Has to follow loadSettings, which creates the scale. A size factor replaces any Distance
    // read: with a shooterDistance of 15, a factor of 0.5 gives 30, so half the size means twice
    // as far. The scale and bounds are then brought up to date, as loadSettings had used the
    // earlier Distance.
    if (readScale_ != 1.0f) Distance = scale->shooterDistance / readScale_;
    if (scale) scale->setDistance(feetForDistance(Distance));
    updateBounds();
    return true;
}

}  // namespace editor
