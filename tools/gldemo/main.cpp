// gldemo: a look at the player's graphics layer. Draws a generated sprite
// sheet (through a texture atlas file) and text in several sizes, colours and
// alignments into a 1280 x 720 PNG; with a display it also shows the picture
// in a window until it is closed or the time runs out.
//
//   gldemo [--out file.png] [--font file.ttf] [--seconds n] [--no-window]
//   gldemo --gui [working folder]   click through the GUI sample layout
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/File.h"
#include "platform/gl/Draw.h"
#include "platform/gl/Framebuffer.h"
#include "platform/gl/HeadlessContext.h"
#include "platform/gl/Image.h"
#include "platform/gl/Window.h"
#include "presentation/gui/GUIFont.h"
#include "presentation/gui/GUIGraphic.h"
#include "presentation/gui/GUISprite.h"
#include "tools/gldemo/GuiSample.h"

using player::GUIFont;
using player::GUIGraphic;
using player::GUIRect;

namespace {

// The layout size of the scene. The window pass keeps these coordinates too, whatever the size of
// its drawable area.
const int kWidth = 1280;
const int kHeight = 720;

// A 300 x 120 sheet: a three-frame button (normal, pressed, disabled) and a
// six-frame toggle, each frame a framed box of its own colour.
bool writeSheet(const std::string& folder) {
    // Four bytes per pixel, zeroed to transparent. The boxes below then cover the whole sheet:
    // three of 100 x 60 in the upper row and six of 50 x 60 in the lower one, both 300 wide.
    platform::Image sheet;
    sheet.width = 300;
    sheet.height = 120;
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 0);
    auto box = [&](int x0, int y0, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                // The border is three pixels wide and lies inside the box, so neighbouring frames
                // don't overlap: a box at x0 = 50 with w = 50 has its side borders at 50 to 52 and
                // 97 to 99.
                const bool edge = x < x0 + 3 || y < y0 + 3 || x >= x0 + w - 3 || y >= y0 + h - 3;
                uint8_t* p = sheet.pixel(x, y);
                p[0] = edge ? 240 : r;
                p[1] = edge ? 240 : g;
                p[2] = edge ? 240 : b;
                p[3] = 255;
            }
    };
    const uint8_t button[3][3] = {{40, 90, 200}, {20, 50, 140}, {90, 90, 90}};
    for (int i = 0; i < 3; ++i) box(i * 100, 0, 100, 60, button[i][0], button[i][1], button[i][2]);
    const uint8_t toggle[6][3] = {{200, 60, 40}, {140, 30, 20}, {90, 90, 90}, {40, 180, 60}, {20, 120, 40}, {70, 110, 70}};
    for (int i = 0; i < 6; ++i) box(i * 50, 60, 50, 60, toggle[i][0], toggle[i][1], toggle[i][2]);
    // The file names are appended directly, so the folder must end with a slash.
    if (!sheet.savePng(folder + "DemoSheet.png")) return false;
    // Each entry names a whole strip of frames, not one frame; drawScene cuts the strips with
    // GUIGraphic::frame. The rectangles must match the boxes painted above, such as y = 60 for the
    // toggle row.
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<TextureAtlas imagePath=\"DemoSheet.png\">\n"
        "  <sprite n=\"Button\" x=\"0\" y=\"0\" w=\"300\" h=\"60\"/>\n"
        "  <sprite n=\"ToggleButton\" x=\"0\" y=\"60\" w=\"300\" h=\"60\"/>\n"
        "</TextureAtlas>\n";
    return writeFileWhole(folder + "DemoSheet.xml", xml);
}

// Holds objects that belong to the GL context current when they were loaded, so a scene can't be
// carried from one context to another and must be released before its own context goes.
struct Scene {
    std::shared_ptr<GUIGraphic> atlas;
    std::shared_ptr<GUIFont> font;
};

// Draws one complete frame in kWidth x kHeight coordinates. It clears first and changes nothing in
// the scene, so the picture pass can call it once and the window pass on every turn of its loop.
// The caller sets the viewport and matrices beforehand.
void drawScene(const Scene& s) {
    platform::clear(glm::vec4(0.08f, 0.09f, 0.12f, 1.0f));
    const glm::vec4 white(1, 1, 1, 1), grey(0.6f, 0.6f, 0.65f, 1), yellow(1, 0.85f, 0.2f, 1);

    // The sprite sheet: the whole image, then every frame on its own.
    s.font->drawTextTopLeft("Sprite sheet (atlas image, frames cut by name)", 40, 20, grey, 20);
    auto sprite = s.atlas->getAtlasSprite();
    // Source and destination have the same size here, so the sheet appears unscaled.
    sprite->draw(GUIRect{40, 50, 300, 120}, GUIRect{0, 0, 300, 120});
    GUIRect button, toggle;
    s.atlas->getSprite("Button", button);
    s.atlas->getSprite("ToggleButton", toggle);
    const char* buttonNames[3] = {"normal", "pressed", "disabled"};
    for (int i = 0; i < 3; ++i) {
        // The 100 x 60 frames are stretched to 120 x 50. A step of 130 leaves a gap of 10 between
        // them.
        const GUIRect dst{380.0f + i * 130.0f, 50, 120, 50};
        sprite->draw(dst, GUIGraphic::frame(button, i, 3));
        s.font->drawTextInRect(buttonNames[i], dst, white, 18, GUIFont::AlignCenter | GUIFont::AlignMiddle);
    }
    for (int i = 0; i < 6; ++i) {
        // The sixth frame starts at 380 + 5 * 65 = 705 and ends at 765, just left of the caption
        // at 780.
        const GUIRect dst{380.0f + i * 65.0f, 115, 60, 55};
        sprite->draw(dst, GUIGraphic::frame(toggle, i, 6), glm::vec4(1, 1, 1, i < 3 ? 1.0f : 0.6f));
    }
    s.font->drawTextTopLeft("tinted frames: alpha 1.0, then 0.6", 780, 135, grey, 16);

    // Sizes and colours.
    const float sizes[] = {10, 12, 16, 20, 24, 33, 48, 64};
    const glm::vec4 colours[] = {white, {1, 0.3f, 0.3f, 1}, {0.3f, 1, 0.4f, 1}, {0.4f, 0.6f, 1, 1},
                                 yellow, {1, 0.5f, 1, 1}, {0.3f, 1, 1, 1}, {1, 1, 1, 0.5f}};
    float y = 200;
    for (int i = 0; i < 8; ++i) {
        char line[96];
        // The escapes are UTF-8 bytes, so each line also draws characters beyond ASCII.
        std::snprintf(line, sizeof line, "%g px  Quick fox \xE2\x80\x93 \xC3\x84\xC3\xB6\xC3\xBC \xE2\x82\xAC 0123", sizes[i]);
        s.font->drawTextTopLeft(line, 40, y, colours[i], sizes[i]);
        // The step grows with the font size: the 10 px line moves y from 200 to 216.5, and the 64
        // px line by 84. After all eight, y is 515.75, clear of the shadowed text at 638.
        y += sizes[i] * 1.25f + 4;
    }

    // Alignments against guide lines.
    const GUIRect box{880, 210, 380, 300};
    // The object needs a name: a temporary would be destroyed at the end of this statement, before
    // the guide lines are drawn.
    platform::ScopedColor guide(glm::vec4(0.35f, 0.35f, 0.4f, 1));
    platform::drawStrokedRect(platform::Rectf(box.x, box.y, box.x + box.w, box.y + box.h));
    platform::drawLine(glm::vec2(box.x + box.w / 2, box.y), glm::vec2(box.x + box.w / 2, box.y + box.h));
    platform::drawLine(glm::vec2(box.x, box.y + box.h / 2), glm::vec2(box.x + box.w, box.y + box.h / 2));
    // Each anchor point lies on the box edge or centre line that its flags name, so a wrong
    // alignment shows as text standing off its guide line.
    struct A {
        int flags;
        float x, y;
        const char* text;
    } aligns[] = {
        {GUIFont::AlignLeft | GUIFont::AlignTop, box.x, box.y, "left top"},
        {GUIFont::AlignCenter | GUIFont::AlignTop, box.x + box.w / 2, box.y, "centre top"},
        {GUIFont::AlignRight | GUIFont::AlignTop, box.x + box.w, box.y, "right top"},
        {GUIFont::AlignLeft | GUIFont::AlignMiddle, box.x, box.y + box.h / 2, "left middle"},
        {GUIFont::AlignCenter | GUIFont::AlignMiddle, box.x + box.w / 2, box.y + box.h / 2, "centre"},
        {GUIFont::AlignRight | GUIFont::AlignMiddle, box.x + box.w, box.y + box.h / 2, "right middle"},
        {GUIFont::AlignLeft | GUIFont::AlignBottom, box.x, box.y + box.h, "left bottom"},
        {GUIFont::AlignCenter | GUIFont::AlignBottom, box.x + box.w / 2, box.y + box.h, "centre bottom"},
        {GUIFont::AlignRight | GUIFont::AlignBottom, box.x + box.w, box.y + box.h, "right bottom"},
    };
    for (const auto& a : aligns) s.font->drawText(a.text, a.x, a.y, yellow, 18, a.flags);
    s.font->drawTextTopLeft("Alignment flags against the box and its centre lines", box.x, box.y + box.h + 12, grey, 14);

    // A shadowed review line, as the review screen draws its texts.
    s.font->drawTextTopLeft("Target Hits = 7", 40, 640, glm::vec4(0, 0, 0, 1), 33);
    s.font->drawTextTopLeft("Target Hits = 7", 38, 638, white, 33);
}

}  // namespace

// Returns 2 for bad arguments and 1 for a failure. Once the picture is written, having no display
// or getting no window still counts as success.
int main(int argc, char** argv) {
    std::string out = "gldemo.png";
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    double seconds = 10.0;
    bool window = true;
    bool gui = false;
    std::string guiFolder = TESS_WORKDIR;
    // An option that lacks its value matches no branch and ends in the usage text; for example,
    // "--out" as the last argument returns 2.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--font" && i + 1 < argc) fontPath = argv[++i];
        else if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (a == "--no-window") window = false;
        else if (a == "--gui") {
            gui = true;
            // The folder is optional: a following argument that starts with "--" is left for the
            // next turn as an option, and the default folder stays.
            if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) guiFolder = argv[++i];
        } else {
            std::fprintf(stderr, "usage: gldemo [--out file.png] [--font file.ttf] [--seconds n] [--no-window]\n"
                                 "       gldemo --gui [working folder]\n");
            return 2;
        }
    }
    if (gui) {
        platform::WindowOptions o;
        o.title = "gldemo: GUI sample";
        o.borderless = false;
        auto win = platform::Window::create(o);
        if (!win) return 1;
        return gldemo::runGuiSample(*win, guiFolder);
    }

    // The sheet files go beside the picture. A bare name such as "gldemo.png" becomes
    // "./gldemo.png" first, so that it has a folder part.
    const std::string folder = fileFolder(out.find('/') == std::string::npos ? "./" + out : out);
    std::string assets = (folder.empty() ? std::string(".") : folder) + "/";

    {
        // The block ends the headless context before a window is opened. The scene is declared
        // after the context and so is destroyed before it.
        auto ctx = platform::HeadlessContext::create(kWidth, kHeight);
        if (!ctx) {
            std::fprintf(stderr, "gldemo: no OpenGL context: %s\n", platform::HeadlessContext::lastError().c_str());
            return 1;
        }
        // Must come before the atlas is created, which loads the files written here.
        if (!writeSheet(assets)) {
            std::fprintf(stderr, "gldemo: cannot write the sprite sheet into %s\n", assets.c_str());
            return 1;
        }
        Scene scene;
        scene.atlas = GUIGraphic::create(assets + "DemoSheet.xml", assets);
        scene.font = GUIFont::create("Font", fontPath);
        if (!scene.atlas || !scene.font) {
            std::fprintf(stderr, "gldemo: cannot load the atlas or the font %s\n", fontPath.c_str());
            return 1;
        }
        platform::Framebuffer::bindWindow();
        platform::setViewport(0, 0, kWidth, kHeight);
        platform::setMatricesWindow(kWidth, kHeight);
        drawScene(scene);
        platform::Image image;
        if (!ctx->readWindow(image) || !image.savePng(out)) {
            std::fprintf(stderr, "gldemo: cannot write %s\n", out.c_str());
            return 1;
        }
        std::printf("gldemo: wrote %s\n", out.c_str());
    }

    if (!window || !platform::Window::displayAvailable()) return 0;
    platform::WindowOptions o;
    o.title = "gldemo";
    o.borderless = false;
    auto win = platform::Window::create(o);
    if (!win) return 0;
    // Loaded a second time, because the first scene's GL objects went with the headless context.
    Scene scene;
    scene.atlas = GUIGraphic::create(assets + "DemoSheet.xml", assets);
    scene.font = GUIFont::create("Font", fontPath);
    if (!scene.atlas || !scene.font) return 1;
    const auto start = std::chrono::steady_clock::now();
    bool running = true;
    while (running) {
        platform::WindowEvent e;
        while (win->pollEvent(e))
            if (e.type == platform::WindowEvent::Quit ||
                (e.type == platform::WindowEvent::KeyDown && e.key == 27 /* escape */))
                running = false;
        int dw = 0, dh = 0;
        // The drawable size in pixels can differ from the window size on high-density displays.
        // The viewport follows it while the matrices keep the layout size, so the scene is scaled
        // to fill the window.
        win->drawableSize(dw, dh);
        platform::setViewport(0, 0, dw, dh);
        platform::setMatricesWindow(kWidth, kHeight);
        drawScene(scene);
        win->swapBuffers();
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Checked after the swap, so at least one frame is shown. With zero or less there is no
        // time limit, and only closing the window or Escape ends the loop.
        if (seconds > 0 && t > seconds) running = false;
    }
    scene = Scene();  // GL objects go before the context
    return 0;
}
