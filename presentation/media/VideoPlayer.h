#pragma once
// A ".mp4" video under "Media/" played into the display frame with its sound.
// Rewind, play/pause and fast-forward icons fade in while the pointer is over
// them, a small exit icon sits in the corner; once the video has run to its
// end a replay icon and a large exit icon take their place. In network mode
// the playing state is reported to the station.
#include <memory>
#include <string>

#include "presentation/media/MediaViewer.h"

namespace platform {
class MoviePlayer;
}

namespace player {

class VideoPlayer : public MediaViewer {
public:
    // Empty when an icon cannot be loaded or the video is refused (logged).
    static std::shared_ptr<VideoPlayer> create(const std::string& name);
    ~VideoPlayer() override;

    void update(float dt) override;
    void keyDown(int key) override;
    void mouseDown(int x, int y) override;
    void mouseMove(int x, int y) override;
    std::string typeName() const override { return "Video"; }
    void previous() override;
    void next() override;
    void play() override;
    void pause() override;
    void close() override;
    bool loadIcons() override;

    // Opens "Media/" + name; false, logged "Unable to load stage video", when refused.
    bool loadVideo(const std::string& name);
    // "ENPL" with whether the video plays.
    void reportState();

    // Where the picture is drawn: at its own size from the top-left corner, or,
    // when larger than the frame, scaled down to fit it and centred.
    MediaRect videoRect() const;
    platform::MoviePlayer& kit() { return *video; }
    float iconOpacity() const { return iconAlpha; }
    const MediaRect& replayArea() const { return replayRect; }
    const MediaRect& rewindArea() const { return rewindRect; }
    const MediaRect& playPauseArea() const { return playPauseRect; }
    const MediaRect& fastForwardArea() const { return fastForwardRect; }

private:
    VideoPlayer();
    // Ran to its end or was stopped (paused does not count).
    bool ended() const;

    std::unique_ptr<platform::MoviePlayer> video;
    int replayIcon = -1;
    int rewindIcon = -1;
    int fastForwardIcon = -1;
    int pauseIcon = -1;
    int playIcon = -1;
    MediaArea replaySource;
    MediaRect replayRect;
    MediaArea rewindSource;
    MediaRect rewindRect;
    MediaArea fastForwardSource;
    MediaRect fastForwardRect;
    MediaArea playPauseSource;
    MediaRect playPauseRect;
    MediaArea hoverArea;
    float iconAlpha = 0.0f;
    float iconAlphaTarget = 0.0f;
    bool playRequested = false;
};

}  // namespace player
