/*
 * Plays a video through a MoviePlayer and lays its control icons over the picture. Each update
 * steps the icon fade, advances the player, draws the picture and then one of two icon sets,
 * chosen by ended(). mouseDown makes the same choice, so a click is tested only against the icons
 * of the present state. Key and click handling ask the player whether it is playing or paused.
 */
#include "presentation/media/VideoPlayer.h"

#include <algorithm>

#include "common/File.h"
#include "common/Log.h"
#include "common/VirtualScreen.h"
#include "engine/app/ProgramState.h"
#include "platform/gl/Draw.h"
#include "platform/video/MoviePlayer.h"
#include "presentation/resources/ResourceManager.h"

namespace player {

namespace {

constexpr float kFrameWidth = float(kVirtualWidth);
constexpr float kFrameHeight = float(kVirtualHeight);
constexpr double kJumpSeconds = 10.0;
// A jump forward stops this much short of the end.
constexpr double kEndMargin = 0.1;

// An icon of w x h whose left edge is at x1, centred on the frame's height.
MediaRect iconRow(float x1, int w, int h) {
    MediaRect r;
    r.x1 = x1;
    r.y1 = (kFrameHeight - static_cast<float>(h)) * 0.5f;
    r.x2 = x1 + static_cast<float>(w);
    r.y2 = r.y1 + static_cast<float>(h);
    return r;
}

// The min and max stop the value at the target instead of letting it swing past: 0.98 towards 1
// with a step of 0.04 gives 1. The step must not be negative.
float approach(float value, float target, float step) {
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}

}  // namespace

VideoPlayer::VideoPlayer() : video(platform::MoviePlayer::create()) {}

// Also runs for a viewer that create() gives up on, when the player may have no video open.
VideoPlayer::~VideoPlayer() {
    video->stop();
    playRequested = false;
    video->close();
}

std::shared_ptr<VideoPlayer> VideoPlayer::create(const std::string& name) {
    std::shared_ptr<VideoPlayer> viewer(new VideoPlayer());
    if (!viewer->loadIcons()) return nullptr;
    if (!viewer->loadVideo(name)) return nullptr;
    viewer->playRequested = false;
    // This comes after loadVideo, so the first report carries the state in which loading left the
    // player.
    reportPlaying(viewer->video->isPlaying());
    return viewer;
}

bool VideoPlayer::loadIcons() {
    if (!MediaViewer::loadIcons()) return false;
    if (!getResourceManager()) return true;
    int w = 0, h = 0;
    if (!loadIcon("res/Textures/ReplayIcon.png", "replay", replayIcon, w, h)) return false;
    replaySource = {0, 0, w, h};
    // The replay icon ends 20 left of the centre, mirroring the large exit icon, which starts 20
    // right of it. A 100 wide icon spans x 520 to 620.
    replayRect = iconRow(640.0f - static_cast<float>(w) - 20.0f, w, h);
    // Only the handle is kept: the play icon is drawn with the pause icon's source and
    // destination, so the two textures need the same size.
    playIcon = getResourceManager()->loadSpriteTexture("res/Textures/PlayIcon.png");
    if (playIcon == -1) {
        Log::error("Unable to load play icon");
        return false;
    }
    if (!loadIcon("res/Textures/PauseIcon.png", "pause", pauseIcon, w, h)) return false;
    playPauseSource = {0, 0, w, h};
    // Must be set before the rewind and fast-forward icons, which are placed from its edges. With
    // icons 100 wide this one spans 590 to 690, rewind 470 to 570 and fast-forward 710 to 810.
    playPauseRect = iconRow(static_cast<float>(static_cast<int>(kFrameWidth) - w) * 0.5f, w, h);
    if (!loadIcon("res/Textures/RewindIcon.png", "rewind", rewindIcon, w, h)) return false;
    rewindSource = {0, 0, w, h};
    rewindRect = iconRow(playPauseRect.x1 - static_cast<float>(w) - 20.0f, w, h);
    // The hover area runs from the top left of rewind to the bottom right of fast-forward, so the
    // gaps between the icons belong to it and the icons do not fade as the pointer crosses them.
    hoverArea.x1 = static_cast<int>(rewindRect.x1);
    hoverArea.y1 = static_cast<int>(rewindRect.y1);
    if (!loadIcon("res/Textures/FastForwardIcon.png", "fast forward", fastForwardIcon, w, h)) return false;
    fastForwardSource = {0, 0, w, h};
    fastForwardRect = iconRow(playPauseRect.x2 + 20.0f, w, h);
    hoverArea.x2 = static_cast<int>(fastForwardRect.x2);
    hoverArea.y2 = static_cast<int>(fastForwardRect.y2);
    return true;
}

bool VideoPlayer::loadVideo(const std::string& name) {
    platform::MoviePlayer::Options options;
    // A picture larger than the frame is scaled down to fit it.
    options.maxWidth = static_cast<int>(kFrameWidth);
    options.maxHeight = static_cast<int>(kFrameHeight);
    const std::string path = pathInFolder("Media/", name);
    if (path.empty() || !video->open(path, options)) {
        Log::error("Unable to load stage video");
        return false;
    }
    // In network mode the station's play command starts the video; a request
    // made here would start it on any later media command (a pause included).
    if (!isNetworkMode()) video->play();
    return true;
}

void VideoPlayer::reportState() { reportPlaying(video->isPlaying()); }

// A paused video keeps the rewind, play and fast-forward icons. Without the second test a player
// that counts a pause as stopped would switch to the replay icon.
bool VideoPlayer::ended() const { return video->isStopped() && !video->isPaused(); }

MediaRect VideoPlayer::videoRect() const {
    const float w = static_cast<float>(video->width()), h = static_cast<float>(video->height());
    MediaRect r;
    if (w <= kFrameWidth && h <= kFrameHeight) {
        r.x2 = w;
        r.y2 = h;
        return r;
    }
    // The smaller ratio makes both sides fit. For 1440 x 1080 the ratios are 0.89 and 0.67, so the
    // picture becomes 960 x 720 with x1 at 160 and y1 at 0.
    const float s = std::min(kFrameWidth / w, kFrameHeight / h);
    r.x1 = (kFrameWidth - w * s) * 0.5f;
    r.y1 = (kFrameHeight - h * s) * 0.5f;
    r.x2 = r.x1 + w * s;
    r.y2 = r.y1 + h * s;
    return r;
}

void VideoPlayer::update(float dt) {
    // A full fade takes 0.5 in units of dt: a dt of 0.1 moves the opacity by 0.2.
    iconAlpha = approach(iconAlpha, iconAlphaTarget, 2.0f * dt);
    video->update();
    // The done test keeps close() from being repeated on later updates after a failure.
    if (video->failed() && !done) {
        // The decoder logged why; the viewer ends as for a file it cannot open.
        close();
    }
    const MediaRect r = videoRect();
    video->draw(platform::Rectf(r.x1, r.y1, r.x2, r.y2));
    if (!getResourceManager()) return;
    platform::ScopedColor opaque(glm::vec4(1.0f));
    if (ended()) {
        drawIcon(replayIcon, replaySource, replayRect);
        drawIcon(exitIcon, exitSource, exitRect);
        return;
    }
    drawIcon(exitIcon, exitSource, exitCornerRect);
    // Only the three controls drawn from here on fade; the exit icon above stays opaque so that
    // the way out is always visible.
    platform::setColor(1.0f, 1.0f, 1.0f, iconAlpha);
    drawIcon(rewindIcon, rewindSource, rewindRect);
    drawIcon(video->isPaused() ? playIcon : pauseIcon, playPauseSource, playPauseRect);
    drawIcon(fastForwardIcon, fastForwardSource, fastForwardRect);
}

void VideoPlayer::mouseDown(int x, int y) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (ended()) {
        if (replayRect.contains(fx, fy)) {
            video->seek(0.0);
            video->play();
        } else if (exitRect.contains(fx, fy)) {
            close();
        }
        // Returning here matters because the two icon sets overlap. With icons 100 wide, x 550
        // lies in both replay and rewind, and x 670 in both the large exit icon and play/pause.
        return;
    }
    // The controls answer whatever their opacity.
    if (exitCornerRect.contains(fx, fy)) {
        close();
    } else if (rewindRect.contains(fx, fy)) {
        previous();
    } else if (fastForwardRect.contains(fx, fy)) {
        next();
    } else if (playPauseRect.contains(fx, fy)) {
        if (video->isPaused()) video->play();
        else video->pause();
        reportState();
    }
}

// Only the target changes here; update() moves the opacity towards it.
void VideoPlayer::mouseMove(int x, int y) { iconAlphaTarget = hoverArea.contains(x, y) ? 1.0f : 0.0f; }

void VideoPlayer::keyDown(int key) {
    switch (key) {
        case mediakey::kEscape:
        case mediakey::kF5:
            // By what the video really does, not by the last request: outside
            // network mode it starts by itself.
            if (video->isPlaying()) pause();
            else play();
            break;
        case mediakey::kPageUp: previous(); break;
        case mediakey::kPageDown: next(); break;
        case mediakey::kFullStop: close(); break;
        default: break;
    }
}

void VideoPlayer::previous() {
    // Stops at the start: from 25 it goes to 15, from 4 to 0. The play() that follows resumes a
    // paused video.
    video->seek(std::max(0.0, video->position() - kJumpSeconds));
    video->play();
}

void VideoPlayer::next() {
    double d = video->duration();
    // The test keeps the limit from turning negative when the duration is zero or very short. With
    // a duration of 60 the limit is 59.9, so a jump from 55 lands there and one from 20 lands on
    // 30.
    if (d > kEndMargin) d -= kEndMargin;
    video->seek(std::min(d, video->position() + kJumpSeconds));
    video->play();
}

void VideoPlayer::play() {
    // A repeated request returns early, so it sends no second report; pause() does the same.
    if (video->isPlaying()) return;
    video->play();
    playRequested = true;
    reportState();
}

void VideoPlayer::pause() {
    if (!video->isPlaying()) return;
    video->pause();
    playRequested = false;
    reportState();
}

void VideoPlayer::close() {
    MediaViewer::close();
    // Stopping here ends playback at once instead of leaving it to the destructor, which may run
    // later.
    video->stop();
}

}  // namespace player
