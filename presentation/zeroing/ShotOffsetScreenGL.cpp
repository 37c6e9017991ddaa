/*
 * Draws a zeroing frame worked out by the caller and passes mouse input to the buttons. create()
 * must succeed before the first draw(), since it loads the textures, font, buttons and sound that
 * drawing and input use. Presses and releases go in through pressButton() and releaseButton();
 * what the GUI makes of them is fetched from the manager's message queue with nextMessage(). The
 * button list has a fixed order on which placing, captions and drawing depend.
 */
#include "presentation/zeroing/ShotOffsetScreenGL.h"

#include <vector>

#include "common/Log.h"
#include "common/VirtualScreen.h"
#include "engine/app/ProgramState.h"
#include "presentation/gui/GUIEnvironment.h"
#include "engine/course/Background.h"
#include "platform/audio/Audio.h"
#include "platform/gl/Draw.h"
#include "platform/gl/GL.h"
#include "platform/gl/Texture.h"
#include "presentation/display/Display.h"
#include "presentation/gui/GUIButton.h"
#include "presentation/gui/GUIFont.h"
#include "presentation/gui/GUIManager.h"
#include "presentation/gui/GUIRoot.h"
#include "presentation/resources/ResourceManager.h"

namespace player {

namespace {

const char* const kBackground = "Background4.png";
const char* const kTargetTexture = "res/Textures/Target.png";
const char* const kBarTexture = "res/Textures/Bar.png";
const char* const kShotTexture = "res/Textures/Shot.png";
const char* const kShotSound = "Sounds/Shot.wav";
const char* const kWhite = "FFFFFFFF";
const char* const kSprite = "Button";
constexpr float kButtonSize = 24.0f;
// Both the number of reset buttons and the list index of the prone button: 0 to 4 are the lanes'
// resets, 5 is prone, and outside network mode 6 is save and 7 is exit.
constexpr int kProne = 5;

const glm::vec4 kBlack(0.0f, 0.0f, 0.0f, 1.0f);
const glm::vec4 kRed(1.0f, 0.0f, 0.0f, 1.0f);

class ShotOffsetScreenGL : public ShotOffsetScreen {
public:
    ~ShotOffsetScreenGL() override {
        auto manager = getGUIManager();
        // Only a root that is still this screen's own is taken down; if another screen has
        // activated its root meanwhile, that one stays.
        if (manager && root_ && manager->getActiveRoot() == root_) manager->setActiveRoot(nullptr);
    }

    bool create(bool networkMode) override {
        background_ = Background::create();
        if (!background_) return fail("Unable to create shot offset background");
        background_->setImage(kBackground);

        if (!loadTexture(kTargetTexture, "target", target_)) return fail("Unable to create shot offset targets");

        root_ = GUIRoot::create();
        if (!root_) return fail("Unable to create shot offset GUI root");
        activateRoot();

        font_ = GUIFont::create("Font", "GUI/" + guiLanguage() + ".ttf");
        // A language without a font file of its own falls back to the English one; creation fails
        // only when both are missing.
        if (!font_) font_ = GUIFont::create("Font", "GUI/English.ttf");
        if (!font_) return fail("Unable to setup shot offset status text");

        if (!createButtons(networkMode)) return fail("Unable to create shot offset buttons");

        if (!loadTexture(kBarTexture, "bar", bar_)) return fail("Unable to create shot offset bars");
        if (!loadTexture(kShotTexture, "shot", shot_)) return fail("Unable to create shot offset shot sprite");

        // A voice of the screen's own, separate from the shot slot of the sound system.
        sound_ = platform::SoundVoice::load(kShotSound);
        if (!sound_) return fail("Unable to load shot offset sounds");
        return true;
    }

    ZeroingSize targetSize() const override { return size(target_); }
    ZeroingSize barSize() const override { return size(bar_); }

    void activateRoot() override {
        if (auto manager = getGUIManager()) manager->setActiveRoot(root_);
    }
    void deactivateRoot() override {
        if (auto manager = getGUIManager()) manager->setActiveRoot(nullptr);
    }

    void placeResetButton(int lane, float x, float y) override {
        // Lanes 0 to 4 only: a higher number would reach the prone button and those after it. The
        // size check also covers a call before the buttons exist.
        if (lane < 0 || lane >= kProne || static_cast<size_t>(lane) >= buttons_.size()) return;
        // The name carries the lane, "Reset2" for lane 2, which tells the five buttons apart
        // although they share one caption key.
        buttons_[static_cast<size_t>(lane)]->setup(x, y, "Reset" + std::to_string(lane), "ResetButton", kWhite,
                                                   kButtonSize, true, kSprite, true, false);
    }

    void setProneCaption(const std::string& key) override {
        if (buttons_.size() > kProne) buttons_[kProne]->setText(key);
    }

    bool pressButton(int x, int y) override {
        // The search ends at the first button that takes the press, so where two overlap the one
        // earlier in the list wins.
        for (auto& button : buttons_)
            if (button->mouseDown(x, y)) return true;
        return false;
    }

    bool releaseButton(int x, int y) override {
        for (auto& button : buttons_)
            if (button->mouseUp(x, y)) return true;
        return false;
    }

    // Takes one message per call, so call it until it returns false. That means no manager, no
    // queue or an empty queue, and name and type are then left as they were.
    bool nextMessage(std::string& name, int& type) override {
        auto manager = getGUIManager();
        auto queue = manager ? manager->getMessageQueue() : nullptr;
        GUIMessage message;
        if (!queue || !queue->pop(message)) return false;
        name = message.name;
        type = message.type;
        return true;
    }

    void playShot() override {
        if (!sound_) return;
        sound_->stop();
        sound_->play();
    }

    void draw(const ZeroingFrame& frame) override {
        auto display = getDisplay();
        if (!display) return;
        display->beginFrame();
        display->clear();
        // Without a live context the colour and texture calls made directly here are skipped.
        const bool gl = platform::contextAlive();
        for (int i = 0; i < frame.laneCount; ++i) {
            // Set again for each lane, so that no colour from earlier drawing is still in force.
            if (gl) platform::setColor(1.0f, 1.0f, 1.0f, 1.0f);
            background_->draw(i);
            if (gl && target_) drawTexture(*target_, frame.targetRects[static_cast<size_t>(i)]);
        }
        if (gl && shot_) {
            const float sw = static_cast<float>(shot_->width()), sh = static_cast<float>(shot_->height());
            for (const ZeroingPoint& p : frame.testShots) {
                // The centre is cut to a whole pixel before the sprite is laid around it: with a
                // texture 16 pixels wide, a shot at x 100.7 is centred on 100 and spans 92 to 108.
                const float x = static_cast<float>(truncToInt(p.x)), y = static_cast<float>(truncToInt(p.y));
                drawTexture(*shot_, FloatRect{x - sw / 2.0f, y - sh / 2.0f, x + sw / 2.0f, y + sh / 2.0f});
            }
        }
        // A pass of its own after all targets and shots, so that no lane's picture covers a status
        // text. The bars follow for the same reason and lie on top of everything in the frame.
        for (int i = 0; i < frame.laneCount; ++i) {
            const ZeroingPoint anchor = frame.textAnchors[static_cast<size_t>(i)];
            shadowedText(frame.statusTexts[static_cast<size_t>(i)], anchor.x, anchor.y, 24.0f);
        }
        if (gl && bar_) {
            // One bar more than there are lanes: three lanes draw bars 0 to 3. The limit of six
            // fits five lanes.
            for (int k = 0; k <= frame.laneCount && k < 6; ++k) {
                const LaneArea& s = frame.barSources[static_cast<size_t>(k)];
                const FloatRect& r = frame.barRects[static_cast<size_t>(k)];
                // Each bar shows its own part of the one bar texture, cut out by the source
                // rectangle.
                platform::drawTexture(*bar_, platform::Rectf(float(s.x1), float(s.y1), float(s.x2), float(s.y2)),
                                      platform::Rectf(r.x1, r.y1, r.x2, r.y2));
            }
        }
        display->present();

        // Only lanes in the frame show their reset button: with three lanes, buttons 3 and 4 are
        // left out. The next loop draws prone and whatever follows it.
        for (int i = 0; i < frame.laneCount && static_cast<size_t>(i) < buttons_.size(); ++i)
            buttons_[static_cast<size_t>(i)]->draw(0.0f);
        for (size_t i = kProne; i < buttons_.size(); ++i) buttons_[i]->draw(0.0f);
        const float w = static_cast<float>(getWindowWidth()), h = static_cast<float>(getWindowHeight());
        // Positions are given in virtual screen units and scaled to the window, so a window twice
        // as wide doubles x. The text size is not scaled.
        shadowedText(frame.title, 640.0f * w / float(kVirtualWidth), 16.0f * h / float(kVirtualHeight), 32.0f);
        if (!frame.errorText.empty()) shadowedText(frame.errorText, 640.0f * w / float(kVirtualWidth), 112.0f * h / float(kVirtualHeight), 24.0f);
    }

private:
    static bool fail(const char* message) {
        Log::error("%s", message);
        return false;
    }

    static ZeroingSize size(const std::shared_ptr<platform::Texture>& texture) {
        // A texture that is not loaded yet gives a default size instead of a null access.
        return texture ? ZeroingSize{texture->width(), texture->height()} : ZeroingSize{};
    }

    static void drawTexture(const platform::Texture& texture, const FloatRect& r) {
        platform::drawTexture(texture, platform::Rectf(r.x1, r.y1, r.x2, r.y2));
    }

    static bool loadTexture(const char* path, const char* what, std::shared_ptr<platform::Texture>& texture) {
        auto resources = getResourceManager();
        // No resource manager counts as a failed load, so both cases end in the same log entry.
        const int index = resources ? resources->loadTexture(path) : -1;
        if (index == -1) {
            Log::error("Unable to load shot offset %s texture", what);
            return false;
        }
        texture = resources->getTexture(index);
        if (!texture) {
            Log::error("Unable to get shot offset %s texture", what);
            return false;
        }
        return true;
    }

    bool addButton(float x, float y, const char* name, const char* key) {
        auto button = std::make_unique<GUIButton>(nullptr);
        // The button joins the list only after its setup succeeded, so a failure leaves no
        // half-made entry behind.
        if (!button->setup(x, y, name, key, kWhite, kButtonSize, true, kSprite, true, false)) return false;
        buttons_.push_back(std::move(button));
        return true;
    }

    bool createButtons(bool networkMode) {
        // The five reset buttons come first and without setup, which placeResetButton() does once
        // a lane's position is known. They must be in the list before addButton() runs, or prone
        // would not land at index 5.
        for (int i = 0; i < kProne; ++i) buttons_.push_back(std::make_unique<GUIButton>(nullptr));
        const float w = static_cast<float>(getWindowWidth()), h = static_cast<float>(getWindowHeight());
        if (!addButton(640.0f * w / float(kVirtualWidth), 64.0f * h / float(kVirtualHeight), "Prone", "ProneButton"))
            return fail("Unable to setup prone button");
        // Network mode ends the list at prone, with six buttons instead of eight.
        if (networkMode) return true;
        if (!addButton(520.0f * w / float(kVirtualWidth), 64.0f * h / float(kVirtualHeight), "Save", "SaveButton"))
            return fail("Unable to setup save button");
        if (!addButton(760.0f * w / float(kVirtualWidth), 64.0f * h / float(kVirtualHeight), "Exit", "ExitButton"))
            return fail("Unable to setup exit button");
        return true;
    }

    // Black one pixel down and right, then red one pixel up and left; centred on (x, y).
    void shadowedText(const std::string& text, float x, float y, float size) {
        if (!font_ || text.empty()) return;
        const int align = GUIFont::AlignCenter | GUIFont::AlignMiddle;
        font_->drawText(text, x + 1.0f, y + 1.0f, kBlack, size, align);
        font_->drawText(text, x - 1.0f, y - 1.0f, kRed, size, align);
    }

    std::shared_ptr<Background> background_;
    std::shared_ptr<platform::Texture> target_, bar_, shot_;
    std::shared_ptr<GUIRoot> root_;
    std::shared_ptr<GUIFont> font_;
    std::vector<std::unique_ptr<GUIButton>> buttons_;
    std::unique_ptr<platform::SoundVoice> sound_;
};

}  // namespace

std::unique_ptr<ShotOffsetScreen> createShotOffsetScreen() { return std::make_unique<ShotOffsetScreenGL>(); }

}  // namespace player
