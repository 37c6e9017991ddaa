// The GUI manager's OpenGL side: the font and the three atlases, and the draw
// back end that widgets use over them.
#include <glm/glm.hpp>

#include "common/File.h"
#include "presentation/gui/GUIEnvironment.h"
#include "presentation/gui/GUIFont.h"
#include "presentation/gui/GUIGraphic.h"
#include "presentation/gui/GUIManager.h"
#include "presentation/gui/GUISprite.h"

namespace player {

namespace {

glm::vec4 toVec4(const WidgetColor& c) { return glm::vec4(c.r, c.g, c.b, c.a); }

// Passes the widgets' drawing calls on to the font and the atlases, converting colours on the way.
// It shares ownership of them, so they live at least as long as the back end does. A missing atlas
// or font is no error: drawing is skipped, and lookups answer false or -1.
class GLDrawBackend : public GUIDrawBackend {
public:
    GLDrawBackend(std::shared_ptr<GUIFont> font, std::shared_ptr<GUIGraphic> buttons,
                  std::shared_ptr<GUIGraphic> dialog, std::shared_ptr<GUIGraphic> edit)
        : font_(std::move(font)) {
        // The slot order has to match the numeric values of GUIAtlasKind, because get() uses the
        // value as the index: 0 for buttons, 1 for dialog, 2 for edit.
        atlases_[0] = std::move(buttons);
        atlases_[1] = std::move(dialog);
        atlases_[2] = std::move(edit);
    }

    bool hasAtlas(GUIAtlasKind atlas) const override { return static_cast<bool>(get(atlas)); }
    bool getSprite(GUIAtlasKind atlas, const std::string& name, GUIRect& rect) const override {
        const std::shared_ptr<GUIGraphic>& graphic = get(atlas);
        // The null test comes first, so without an atlas the caller's rectangle is left unchanged,
        // as it is for an unknown name.
        return graphic && graphic->getSprite(name, rect);
    }
    float getSpriteX(GUIAtlasKind atlas, const std::string& name) const override {
        const std::shared_ptr<GUIGraphic>& graphic = get(atlas);
        return graphic ? graphic->getSpriteX(name) : -1.0f;
    }
    void drawSprite(GUIAtlasKind atlas, const GUIRect& destination, const GUIRect& source,
                    const WidgetColor& color) override {
        const std::shared_ptr<GUIGraphic>& graphic = get(atlas);
        if (!graphic) return;
        std::shared_ptr<GUISprite> sprite = graphic->getAtlasSprite();
        if (sprite) sprite->draw(destination, source, toVec4(color));
    }

    bool hasFont() const override { return static_cast<bool>(font_); }
    void drawText(const std::string& text, float x, float y, const WidgetColor& color, float size,
                  int flags) override {
        if (font_) font_->drawText(text, x, y, toVec4(color), size, flags);
    }
    void drawTextInRect(const std::string& text, const GUIRect& rect, const WidgetColor& color, float size,
                        int flags) override {
        if (font_) font_->drawTextInRect(text, rect, toVec4(color), size, flags);
    }
    void drawTextTopLeft(const std::string& text, float x, float y, const WidgetColor& color,
                         float size) override {
        if (font_) font_->drawTextTopLeft(text, x, y, toVec4(color), size);
    }
    void measureText(const std::string& text, float size, float& width, float& height) override {
        // Cleared first, so that without a font the caller gets a zero size and not whatever its
        // variables held before.
        width = 0.0f;
        height = 0.0f;
        if (font_) font_->measureText(text, size, width, height);
    }

private:
    // Returns a reference to avoid a reference count change on each call. The index is not
    // checked, so a new atlas kind also needs a larger array and another constructor argument.
    const std::shared_ptr<GUIGraphic>& get(GUIAtlasKind atlas) const { return atlases_[static_cast<int>(atlas)]; }

    std::shared_ptr<GUIFont> font_;
    std::shared_ptr<GUIGraphic> atlases_[3];
};

}  // namespace

std::shared_ptr<GUIManager> GUIManager::create(const std::string& folder) {
    std::shared_ptr<GUIManager> manager(new GUIManager());
    manager->folder_ = folder;
    appendPathSeparator(manager->folder_);
    // Taken after the separator is appended, so the file names below can be joined to it directly.
    const std::string& f = manager->folder_;

    // A language without a font of its own falls back to English without a word.
    std::string languageFont = f + guiLanguage() + ".ttf";
    // Testing for the file first keeps GUIFont::create from logging an error for a language that
    // merely has no font. A file that exists but does not load is logged, and English is tried
    // next all the same.
    if (fileExists(languageFont, true)) manager->font_ = GUIFont::create("Font", languageFont);
    if (!manager->font_) manager->font_ = GUIFont::create("Font", f + "English.ttf");
    if (!manager->font_) return nullptr;

    // Every early return below drops the only pointer to the half-built manager, which releases
    // what was loaded so far.
    manager->buttonsAtlas_ = GUIGraphic::create(f + "Buttons.xml", f);
    if (!manager->buttonsAtlas_) return nullptr;
    manager->dialogAtlas_ = GUIGraphic::create(f + "Dialog.xml", f);
    if (!manager->dialogAtlas_) return nullptr;
    manager->editAtlas_ = GUIGraphic::create(f + "Edit.xml", f);
    if (!manager->editAtlas_) return nullptr;

    // Built only once the font and all three atlases exist: the back end copies the pointers here
    // and would not notice a later change to the manager's fields.
    manager->backend_ = std::make_shared<GLDrawBackend>(manager->font_, manager->buttonsAtlas_,
                                                        manager->dialogAtlas_, manager->editAtlas_);
    // The queue and sounds come last, as in createWithBackend, so both ways of creation end in the
    // same state apart from the font and atlases, which only this one fills in.
    if (!manager->finish()) return nullptr;
    return manager;
}

}  // namespace player
