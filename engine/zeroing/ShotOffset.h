#pragma once
// The zeroing screen: one aim target per shooter lane; three zeroing shots
// per lane measure the lane's offset, the correction added to every later shot
// of that lane (window pixels, in the program-wide shotOffsets). After that
// the lane's shots are test shots drawn with the offset applied. Save stores
// the offsets in the machine-wide settings, Exit (cancel) returns to the values
// of the last load or save. While open the app core gives it every shot,
// release, update and draw instead of the course.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/zeroing/ShotOffsetScreen.h"

namespace player {

class ShotOffset {
public:
    static constexpr int kLanes = 5;
    static constexpr int kZeroShots = 3;
    static constexpr int kPressed = 10;
    static constexpr const char* kTitle = "Zero Firearm";
    static constexpr const char* kSaveFailed = "Unable to save shot offsets.";

    // Empty when the screen is missing or one of its creation steps fails.
    static std::shared_ptr<ShotOffset> create(std::unique_ptr<ShotOffsetScreen> screen);

    // Lays the screen out and arms the lanes of the shooters (offsets (0, 0));
    // the other positions keep their offsets. Button presses queued before it
    // opened are dropped.
    bool open();
    // A shot or press at integer window pixels; always consumed.
    bool onShot(int x, int y);
    bool onRelease(int x, int y);
    // The queued button messages.
    void update(float frameTime);
    void draw(float frameTime);
    void resetLane(int lane);
    void setProne(bool on);
    void save();
    void cancel();
    void close();

    bool isProne() const { return prone_; }
    bool isArmed(int lane) const { return validLane(lane) && armed_[static_cast<size_t>(lane)]; }
    int zeroShotCount(int lane) const { return validLane(lane) ? zeroShotCount_[static_cast<size_t>(lane)] : 0; }
    ZeroingPoint aimPoint(int lane) const { return validLane(lane) ? aimPoint_[static_cast<size_t>(lane)] : ZeroingPoint(); }
    const std::vector<ZeroingPoint>& testShots(int lane) const { return testShots_[static_cast<size_t>(lane < 0 || lane >= kLanes ? 0 : lane)]; }
    const std::array<float, 10>& savedOffsets() const { return savedOffsets_; }
    const std::string& errorText() const { return errorText_; }
    // What the next draw shows.
    ZeroingFrame frame() const;
    ShotOffsetScreen& screen() const { return *screen_; }

private:
    explicit ShotOffset(std::unique_ptr<ShotOffsetScreen> screen) : screen_(std::move(screen)) {}
    static bool validLane(int lane) { return lane >= 0 && lane < kLanes; }
    void layout();
    void refreshProne();
    void arm(int lane);
    void addZeroShot(int lane, int dx, int dy);
    void addTestShot(int lane, int x, int y);
    void pressed(const std::string& name);

    std::unique_ptr<ShotOffsetScreen> screen_;
    std::array<FloatRect, kLanes> targetRects_{};
    std::array<LaneArea, 6> barSources_{};
    std::array<FloatRect, 6> barRects_{};
    std::array<ZeroingPoint, kLanes> textAnchors_{};
    std::array<ZeroingPoint, kLanes> aimPoint_{};
    std::array<int, kLanes> zeroShotCount_{};
    std::array<float, 10> savedOffsets_{};
    std::array<bool, kLanes> armed_{};
    std::array<std::vector<ZeroingPoint>, kLanes> testShots_;
    std::array<std::array<ZeroingPoint, kZeroShots>, kLanes> zeroShots_{};
    bool prone_ = false;
    std::string errorText_;
};

}  // namespace player
