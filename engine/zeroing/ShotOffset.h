#pragma once
// The zeroing screen (small form until the zeroing screen with its aim targets
// and buttons takes its place: it takes the shots while open and draws a black
// frame; Save and Cancel close it).
#include <memory>

namespace player {

class ShotOffset {
public:
    static std::shared_ptr<ShotOffset> create() { return std::shared_ptr<ShotOffset>(new ShotOffset()); }

    bool open();
    bool onShot(int x, int y) { (void)x; (void)y; return true; }
    bool onRelease(int x, int y) { (void)x; (void)y; return false; }
    void update(float frameTime) { (void)frameTime; }
    void draw(float frameTime);
    void resetLane(int lane) { (void)lane; }
    void setProne(bool on) { prone = on; }
    void save();
    void cancel();
    void close();

    bool prone = false;

private:
    ShotOffset() = default;
};

}  // namespace player
