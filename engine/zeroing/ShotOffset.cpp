/*
 * Turns three shots at a lane's aim target into that lane's aiming correction, then shows test
 * shots with it applied. open() arms the lanes in use, onShot() sorts each shot by lane into
 * zeroing or testing, and update() turns queued button messages into resets, saves or exits. The
 * live offsets in programState() are window pixels while layout and marks are frame pixels, so
 * values are scaled whenever they cross over. savedOffsets_ keeps the copy that cancel() puts
 * back. layout() has to run before the first shot, because the aim points are zero until then.
 */
#include "engine/zeroing/ShotOffset.h"

#include <cctype>
#include <climits>
#include <cstdlib>

#include "common/Log.h"
#include "common/ProgramSettings.h"
#include "common/Strings.h"
#include "common/VirtualScreen.h"
#include "common/StationCodes.h"
#include "engine/app/ProgramState.h"
#include "engine/course/StationReports.h"

namespace player {

namespace {

constexpr float kFrameWidth = float(kVirtualWidth);
constexpr float kFrameHeight = float(kVirtualHeight);

// Clamped to 1..kLanes, so the lane widths divided by it stay finite and loops up to it stay
// inside the per-lane arrays.
int laneCount() {
    const int n = sharedValue(&SharedValues::shooterCount);
    return n < 1 ? 1 : n > ShotOffset::kLanes ? ShotOffset::kLanes : n;
}

// A window without a positive size falls back to the frame size, which makes the scale 1 and keeps
// these usable as divisors.
float windowWidth() { return static_cast<float>(getWindowWidth() > 0 ? getWindowWidth() : kVirtualWidth); }
float windowHeight() { return static_cast<float>(getWindowHeight() > 0 ? getWindowHeight() : kVirtualHeight); }

// The lane number of a reset button's name: the text after its first five
// characters as a decimal integer (leading blanks skipped, the first non-digit
// ends it). False with the reason when there is none or it is out of range.
bool resetLaneNumber(const std::string& name, int& lane, std::string& error) {
    // The number must start at the sixth character: "Reset2" gives lane 2, counted from zero. A
    // name of five characters or fewer leaves nothing to parse and fails below.
    const std::string rest = name.size() > 5 ? name.substr(5) : std::string();
    size_t i = 0;
    while (i < rest.size() && std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
    bool negative = false;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) negative = rest[i++] == '-';
    if (i >= rest.size() || !std::isdigit(static_cast<unsigned char>(rest[i]))) {
        error = "invalid stoi argument";
        return false;
    }
    long long value = 0;
    for (; i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])); ++i) {
        value = value * 10 + (rest[i] - '0');
        // One past INT_MAX is let through because the sign is applied later: 2147483648 is valid
        // as a negative number, and the final check rejects it as a positive one. Stopping here
        // also keeps a long digit string from overflowing value.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            error = "stoi argument out of range";
            return false;
        }
    }
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) {
        error = "stoi argument out of range";
        return false;
    }
    lane = static_cast<int>(value);
    return true;
}

}  // namespace

std::shared_ptr<ShotOffset> ShotOffset::create(std::unique_ptr<ShotOffsetScreen> screen) {
    if (!screen) return nullptr;
    std::shared_ptr<ShotOffset> offset(new ShotOffset(std::move(screen)));
    // Taken before any lane is armed, so cancel() has the original offsets to return to even if
    // nothing is ever saved.
    offset->savedOffsets_ = programState().shotOffsets;
    if (auto settings = getProgramSettings()) offset->prone_ = settings->BottomTargets;
    if (!offset->screen_->create(isNetworkMode())) return nullptr;
    return offset;
}

bool ShotOffset::open() {
    // A press that another screen's button posted while this one was closed
    // (the review's "Exit", say) must not act here.
    std::string name;
    int type = 0;
    while (screen_->nextMessage(name, type)) {
    }
    errorText_.clear();
    layout();
    // Only the shooters on the lane are zeroed; the other positions keep their
    // offsets and take test shots.
    const int n = laneCount();
    for (int lane = 0; lane < kLanes; ++lane) {
        if (lane < n) {
            arm(lane);
            continue;
        }
        const size_t i = static_cast<size_t>(lane);
        armed_[i] = false;
        zeroShotCount_[i] = 0;
        testShots_[i].clear();
    }
    return true;
}

// Clears the live offset at once, so an armed lane has no correction until its third shot.
// savedOffsets_ is left alone, which lets cancel() undo a reset.
void ShotOffset::arm(int lane) {
    const size_t i = static_cast<size_t>(lane);
    armed_[i] = true;
    zeroShotCount_[i] = 0;
    programState().shotOffsets[2 * i] = 0.0f;
    programState().shotOffsets[2 * i + 1] = 0.0f;
    testShots_[i].clear();
}

void ShotOffset::layout() {
    const int n = laneCount();
    const float laneWidth = kFrameWidth / static_cast<float>(n);
    const ZeroingSize target = screen_->targetSize();
    const float tw = static_cast<float>(target.width), th = static_cast<float>(target.height);
    for (int i = 0; i < kLanes; ++i) {
        const size_t k = static_cast<size_t>(i);
        // Centres the lanes in use around the frame's middle. With two lanes of 640 the centres
        // are 320 and 960; the unused third position lands at 1600, outside the frame.
        const float cx = 640.0f - static_cast<float>(n - 1) * laneWidth / 2.0f + static_cast<float>(i) * laneWidth;
        FloatRect& rect = targetRects_[k];
        // Prone targets stand on the frame's bottom edge, the others are centred on its height.
        // The aim point is the target's centre either way.
        if (prone_) {
            rect = {cx - tw / 2.0f, kFrameHeight - th, cx + tw / 2.0f, kFrameHeight};
            aimPoint_[k] = {cx, kFrameHeight - th / 2.0f};
        } else {
            rect = {cx - tw / 2.0f, 360.0f - th / 2.0f, cx + tw / 2.0f, 360.0f + th / 2.0f};
            aimPoint_[k] = {cx, 360.0f};
        }
        textAnchors_[k] = {cx, rect.y1 - 64.0f};
    }

    const ZeroingSize bar = screen_->barSize();
    // The frame's edge bars show only half a bar: the left edge takes the texture's right half and
    // the right edge its left half. The four between are whole and centred on lane borders; those
    // past the last lane fall at or beyond the right edge.
    const int half = bar.width / 2;
    const float bw = static_cast<float>(bar.width);
    barSources_[0] = {half, 0, 2 * half, bar.height};
    barRects_[0] = {0.0f, 0.0f, bw / 2.0f, kFrameHeight};
    for (int k = 1; k <= 4; ++k) {
        const float x = static_cast<float>(k) * laneWidth;
        barSources_[static_cast<size_t>(k)] = {0, 0, bar.width, bar.height};
        barRects_[static_cast<size_t>(k)] = {x - bw / 2.0f, 0.0f, x + bw / 2.0f, kFrameHeight};
    }
    barSources_[5] = {0, 0, half, bar.height};
    barRects_[5] = {kFrameWidth - bw / 2.0f, 0.0f, kFrameWidth, kFrameHeight};

    screen_->activateRoot();
    const float w = windowWidth(), h = windowHeight();
    for (int i = 0; i < kLanes; ++i) {
        const ZeroingPoint aim = aimPoint_[static_cast<size_t>(i)];
        // Layout is in frame pixels but buttons are placed in window pixels, so the point 48 above
        // the target's top is scaled here. A 1920-wide window moves x 320 to 480.
        screen_->placeResetButton(i, aim.x * w / kFrameWidth, (aim.y - th / 2.0f - 48.0f) * h / kFrameHeight);
    }
}

bool ShotOffset::onShot(int x, int y) {
    // Buttons come first, so a press on one neither sounds nor counts as a shot.
    if (screen_->pressButton(x, y)) return true;
    screen_->playShot();
    const float w = windowWidth(), h = windowHeight();
    const int laneWidth = kVirtualWidth / laneCount();
    const int vx = truncToInt(static_cast<float>(x) * kFrameWidth / w);
    // Left of the window there is no lane (a plain division would give lane 0),
    // and nothing beyond the five.
    const int lane = vx < 0 ? -1 : vx / laneWidth;
    if (!validLane(lane)) return true;
    if (armed_[static_cast<size_t>(lane)]) {
        const ZeroingPoint aim = aimPoint_[static_cast<size_t>(lane)];
        // Both terms are cut to whole pixels before subtracting. With three lanes the first centre
        // is 213.33, so a shot at 220 is 7 to the right.
        addZeroShot(lane, vx - truncToInt(aim.x),
                    truncToInt(static_cast<float>(y) * kFrameHeight / h) - truncToInt(aim.y));
    } else {
        addTestShot(lane, x, y);
    }
    return true;
}

// Collects distances from the aim point in frame pixels. The count is always below kZeroShots on
// entry, because the last shot sets it back to zero and disarms the lane.
void ShotOffset::addZeroShot(int lane, int dx, int dy) {
    const size_t i = static_cast<size_t>(lane);
    zeroShots_[i][static_cast<size_t>(zeroShotCount_[i])] = {static_cast<float>(dx), static_cast<float>(dy)};
    if (++zeroShotCount_[i] < kZeroShots) return;
    float sx = 0.0f, sy = 0.0f;
    for (const ZeroingPoint& d : zeroShots_[i]) {
        sx += d.x;
        sy += d.y;
    }
    // The divisor is written out and has to match kZeroShots. The offset is the negated mean in
    // window pixels: dx of 10, 20 and 30 average 20, which in a 1920-wide window stores -30.
    const float meanX = sx / 3.0f, meanY = sy / 3.0f;
    // The course uses the new offset from now on, saved or not.
    programState().shotOffsets[2 * i] = -(meanX * windowWidth() / kFrameWidth);
    programState().shotOffsets[2 * i + 1] = -(meanY * windowHeight() / kFrameHeight);
    zeroShotCount_[i] = 0;
    armed_[i] = false;
}

void ShotOffset::addTestShot(int lane, int x, int y) {
    const size_t i = static_cast<size_t>(lane);
    const float w = windowWidth(), h = windowHeight();
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // Shot and offset are both window pixels and are scaled to the frame separately. At 1920 wide,
    // a shot at 990 with offset -30 becomes 660 - 20 = 640.
    testShots_[i].push_back({fx * kFrameWidth / w + programState().shotOffsets[2 * i] * kFrameWidth / w,
                             fy * kFrameHeight / h + programState().shotOffsets[2 * i + 1] * kFrameHeight / h});
}

bool ShotOffset::onRelease(int x, int y) { return screen_->releaseButton(x, y); }

void ShotOffset::update(float) {
    std::string name;
    int type = 0;
    // A handler may close the screen; the messages queued behind it still go.
    while (screen_->nextMessage(name, type)) {
        // Other message types are taken off the queue and dropped.
        if (type != kPressed) continue;
        pressed(name);
    }
}

void ShotOffset::pressed(const std::string& name) {
    // Matched by substring because the lane number follows the word; the remaining names must
    // match exactly.
    if (name.find("Reset") != std::string::npos) {
        int lane = 0;
        std::string error;
        if (!resetLaneNumber(name, lane, error)) {
            Log::error("ShotOffset: Error %s", error.c_str());
            return;
        }
        resetLane(lane);
    } else if (name == "Prone") {
        prone_ = !prone_;
        refreshProne();
        if (isNetworkMode()) reportToStation(reports::kZeroingProne, boolToString(prone_));
    } else if (name == "Save") {
        save();
        if (isNetworkMode()) reportToStation(reports::kZeroingExited, boolToString(prone_));
    } else if (name == "Exit") {
        cancel();
        if (isNetworkMode()) reportToStation(reports::kZeroingExited, boolToString(prone_));
    }
}

void ShotOffset::resetLane(int lane) {
    // Stricter than validLane() alone: a position without a shooter is never armed, so its offset
    // survives.
    if (!validLane(lane) || lane >= laneCount()) return;
    arm(lane);
}

void ShotOffset::setProne(bool on) {
    prone_ = on;
    refreshProne();
}

// The targets move, so test shots marked against the old position are dropped. Zeroing shots
// already counted stay valid, being distances from the aim point.
void ShotOffset::refreshProne() {
    screen_->setProneCaption(prone_ ? "Normal" : "Prone");
    layout();
    for (auto& shots : testShots_) shots.clear();
}

void ShotOffset::save() {
    // A failed write keeps the screen open with the failure on it; the old
    // settings file is left whole by the store.
    if (!saveShotOffsets(laneCount())) {
        Log::error("%s", kSaveFailed);
        errorText_ = kSaveFailed;
        return;
    }
    errorText_.clear();
    if (auto menu = getMenuManager()) menu->request(0);
    if (auto settings = getProgramSettings()) {
        settings->BottomTargets = prone_;
        settings->save();
    }
    if (!isNetworkMode()) close();
    // From here on cancel() returns to the offsets just saved.
    savedOffsets_ = programState().shotOffsets;
}

void ShotOffset::cancel() {
    // Restores every lane, including those zeroed or reset since the last save.
    programState().shotOffsets = savedOffsets_;
    close();
}

void ShotOffset::close() {
    if (auto menu = getMenuManager()) menu->request(0);
    screen_->deactivateRoot();
    setZeroingMode(false);
}

// Builds a fresh snapshot from the current state for each draw, so the screen needs no access to
// the zeroing data itself.
ZeroingFrame ShotOffset::frame() const {
    ZeroingFrame f;
    f.laneCount = laneCount();
    f.targetRects = targetRects_;
    f.textAnchors = textAnchors_;
    f.barSources = barSources_;
    f.barRects = barRects_;
    for (int i = 0; i < kLanes; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (armed_[k]) {
            char text[64];
            // Counts down the shots still needed: after one shot it reads "Shoot the center 2
            // times."
            std::snprintf(text, sizeof text, "Shoot the center %d times.", kZeroShots - zeroShotCount_[k]);
            f.statusTexts[k] = text;
        } else {
            f.statusTexts[k] = "Shoot to test shot offset.";
        }
        f.testShots.insert(f.testShots.end(), testShots_[k].begin(), testShots_[k].end());
    }
    f.title = kTitle;
    if (isNetworkMode()) {
        if (auto client = getNetworkClient()) f.title = client->screenName();
    }
    f.errorText = errorText_;
    return f;
}

void ShotOffset::draw(float) { screen_->draw(frame()); }

}  // namespace player
