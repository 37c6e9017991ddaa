#pragma once
// Shot markers: the small pulsing sprite drawn where a shot landed (green
// towards red for a hit, red towards black for a miss, steady yellow when
// highlighted), and a fixed pool of 128 of them for one lane.
#include <array>
#include <memory>

#include <glm/glm.hpp>

namespace platform {
class Texture;
struct Image;
}

namespace player {

class Shot {
public:
    static constexpr const char* kSpritePath = "res/Textures/WhiteShot.png";

    // A review stamp pulses with a 2 s period, a lane marker with 0.5 s.
    // Empty when the sprite cannot be loaded (logged).
    static std::shared_ptr<Shot> create(bool reviewStamp);
    // The same with the sprite already decoded: the marker still gets a
    // texture of its own (a pool decodes the file once for all its markers).
    static std::shared_ptr<Shot> create(bool reviewStamp, const platform::Image& sprite);
    // A fresh marker like source (never placed), drawing with source's texture,
    // which no marker changes once made.
    static std::shared_ptr<Shot> createSharing(const Shot& source);

    // Shows the marker centred on (x, y), virtual-screen pixels; its square is
    // 2 x radius x scale wide. A miss (targetIndex -1) lives 0.5 s.
    void place(float x, float y, int targetIndex, float scale);
    void draw(float dt, bool highlighted);
    void hide();

    bool visible() const { return visible_; }
    int targetIndex() const { return targetIndex_; }
    float life() const { return life_; }
    float radius() const { return radius_; }
    float blinkPeriod() const { return blinkPeriod_; }
    const float* destination() const { return destination_; }
    // The colour of the last draw.
    const glm::vec4& lastColour() const { return lastColour_; }

private:
    Shot() = default;
    std::shared_ptr<platform::Texture> texture_;
    float blinkRemaining_ = 0.5f;
    float blinkPeriod_ = 0.5f;
    float life_ = -1.0f;
    int targetIndex_ = -1;
    float radius_ = 2.0f;
    int source_[4] = {0, 0, 0, 0};
    float destination_[4] = {0, 0, 0, 0};
    bool visible_ = false;
    glm::vec4 lastColour_ = glm::vec4(0.0f);
};

class ShotManager {
public:
    static constexpr int kMarkers = 128;

    // Empty when any marker cannot be made.
    static std::shared_ptr<ShotManager> create();

    // The first free marker is placed at (x, y) and the shot sound plays;
    // with all 128 in use nothing happens.
    void addShot(float x, float y, int targetIndex);
    void hideTarget(int targetIndex);
    void draw(float dt);
    void clear();

    int visibleCount() const;
    const std::shared_ptr<Shot>& marker(int i) const { return shots_[static_cast<size_t>(i)]; }

private:
    ShotManager() = default;
    std::array<std::shared_ptr<Shot>, kMarkers> shots_;
};

}  // namespace player
