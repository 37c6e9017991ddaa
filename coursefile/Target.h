#pragma once
// A target or object image placed on a stage of the course being edited: the
// settings the course file stores, its size and rectangle on the 1280 x 720
// scene, its selection, its pick test and its drawing into the offscreen scene.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "coursefile/CourseOutput.h"
#include "coursefile/SceneCanvas.h"
#include "coursefile/TargetEvent.h"

class TargetScale;
template <typename Owner>
class CourseElementTable;

namespace editor {


struct TargetBounds {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

class Target {
public:
    // A new target (or object) with the defaults; empty when its drawing resources
    // cannot be made (logged).
    static std::shared_ptr<Target> create(bool isObject);
    // A copy of source (see copyFrom); empty on failure.
    static std::shared_ptr<Target> createCopy(const std::shared_ptr<Target>& source, const std::string& name,
                                              bool appendCopy);
    static std::shared_ptr<Target> createFromXml(const tinyxml2::XMLElement* element);
    ~Target();

    // The target's brush in the scene; false (logged) without one.
    bool initRendering();

    // Loads "Targets/" (or "Objects/") + imageName and its size description.
    bool loadSettings(const std::string& imageName);
    bool copyFrom(const Target& source, const std::string& name, bool appendCopy);

    void setX(float x) { X = x; }
    void setY(float y) { Y = y; }
    void setPosition(float x, float y) { X = x; Y = y; }
    void moveTo(float x, float y);
    void updateBounds();
    void setDistance(float d);
    void resetDistance();
    // Reloads the size description's screen settings (from "ScreenSettings.ini" when
    // readScreenSettings is true, else the built-in 8 and 15 feet), recomputes the
    // size for the target's distance and the bounds. Nothing without a size description.
    void rescale(bool readScreenSettings);

    void centerHorizontally();
    void centerVertically();
    void moveToLeft();
    void moveToRight();
    void moveToTop();
    void moveToBottom();

    void setFaceSound(const std::string& name);
    void setSound(const std::string& name);
    void setHitsToDisable(int32_t count);

    // Distance in feet: Distance times the factor of Units (a unit outside 0 to 4
    // counts as feet, logged once per target and value).
    float distanceInFeet() const;

    bool hitTest(int x, int y) const;
    void draw();
    void drawOutline();

    // Course file ("Target" element at indent; children one tab deeper).
    bool write(CourseOutput out, const std::string& indent);
    bool writeEvents(CourseOutput out, const std::string& indent);
    bool load(const tinyxml2::XMLElement* element);
    bool readEvent(const tinyxml2::XMLElement* element);

    // Settings stored in the course file.
    std::string Image;
    std::string ScoreToken;
    std::string FaceSound = "None";
    std::string Sound = "None";
    float X = 0.0f;
    float Y = 0.0f;
    float Distance = 0.0f;
    int32_t Units = 1;
    float InitialDelay = 0.0f;
    float ShowTime = 5.0f;
    int32_t HitsToDisable = 0;
    int32_t TargetAction = 0;
    bool RepeatAction = false;
    float RepeatActionDelay = 0.0f;
    bool NoShoot = false;
    bool isObject = false;
    std::vector<TargetEvent> events;

    // Held only in memory.
    std::string Name;
    bool selected = false;
    int textureId = -1;
    std::shared_ptr<TargetScale> scale;
    TargetBounds bounds;

    // "Target " and a number from 1000 to 9999 from the system's random source.
    static std::string randomTargetName();

private:
    explicit Target(bool object);
    float feetForDistance(float d) const;

    std::unique_ptr<SceneCanvas::Brush> brush_;
    mutable int32_t loggedBadUnits_ = 1;

    // How the target element's children are read, and what is read for use
    // after them: the image name and a usable size factor (1 when none).
    static const CourseElementTable<Target>& readRules();
    std::string readImage_;
    float readScale_ = 1.0f;
};

}  // namespace editor
