#pragma once
// Size of a target in pixels of the 1280 x 720 virtual screen for a simulated
// distance, from its real size and the lane's screen ("ScreenSettings.ini").
#include <memory>
#include <string>

#include "geometry/TargetInfo.h"

// Path of the lane's screen settings, relative to the working folder.
extern const char* const kScreenSettingsPath;  // "../../../Settings/ScreenSettings.ini"

class TargetScale {
public:
    // name: the image's file name without folder and extension. useIni 1 takes the
    // size from TargetINI, anything else from TargetDat; fromHeight 1 takes the half
    // angle from the screen's height; readScreenSettings 1 reads "ScreenSettings.ini".
    // Empty when the TargetInfo cannot be made.
    static std::shared_ptr<TargetScale> create(const std::string& name, int useIni, int isObject,
                                               int fromHeight, int readScreenSettings);

    // The window whose aspect gives the screen's height: the program's one window
    // size (common/WindowSize.h), which the player's shell sets; without one (the
    // course editor) the aspect is 16:9.
    static void setApplicationWindowSize(int width, int height);
    static void clearApplicationWindowSize();

    // d in feet; never nearer than shooterDistance.
    void setDistance(float d);
    // Reads the screen settings again (or takes the built-in 8 and 15 feet when
    // readScreenSettings is false), recomputes the half angle and applies the
    // distance last asked for again.
    void reloadScreenSettings(bool readScreenSettings);

    float heightFeet() const;  // 4 without info
    float widthFeet() const;   // 2 without info
    bool zoneValue(float u, float v, int32_t& value) const;

    float pixelWidth = 1.0f;
    float pixelHeight = 2.0f;

    std::shared_ptr<TargetInfo> info;
    float screenWidth = 8.0f;
    float screenHeight = 4.5f;
    float aspect = 1.7777778f;
    float shooterDistance = 15.0f;
    float halfAngle;
    float distance = 0.0f;
    float viewAtScreen = 8.0f;
    float viewAtTarget = 1.0f;
    float apparentWidth = 1.0f;
    float apparentHeight = 2.0f;

    TargetScale();

private:
    void loadScreenSettings(bool readFile);
    bool fromHeight_ = false;
    float requested_ = 0.0f;  // the distance last passed to setDistance, feet
};
