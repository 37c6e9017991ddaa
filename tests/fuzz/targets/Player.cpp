// Entry points over the player's readers: course files, GUI layouts and
// atlases, fonts, ammunition files, the camera ring and pictures.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "engine/ballistics/Ballistics.h"
#include "engine/camera/CameraInterface.h"
#include "engine/course/Course.h"
#include "platform/gl/HeadlessContext.h"
#include "platform/gl/Image.h"
#include "presentation/gui/GUIGraphic.h"
#include "presentation/gui/GUILayer.h"
#include "presentation/gui/GlyphContext.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/Scratch.h"

namespace fuzz {

void coursePlayerReader(const uint8_t* data, size_t size) {
    enterScratch();
    writeInput("Courses/Fuzz/F.crs", data, size);
    (void)player::Course::create("Courses/Fuzz/F.crs");
}

void guiLayouts(const uint8_t* data, size_t size) {
    enterScratch();
    writeInput("GUI/Layout.xml", data, size);
    (void)player::GUILayer::create(nullptr, "GUI/Layout.xml");
}

void atlases(const uint8_t* data, size_t size) {
    enterScratch();
    // The atlas's picture needs a context to become a texture; without one the
    // reader still runs up to the texture.
    static std::shared_ptr<platform::HeadlessContext> context = [] {
        // This runs once per process, on the first call, and comes after enterScratch because the
        // path is relative. The picture is 4 x 4 with four bytes a pixel, 64 bytes in all, each
        // 0xFF.
        platform::Image sheet;
        sheet.width = sheet.height = 4;
        sheet.pixels.assign(4 * 4 * 4, 0xFF);
        sheet.savePng("GUI/Sheet.png");
        return platform::HeadlessContext::create();
    }();
    // Creation is tried once and a null result is kept by the static, so later calls go on without
    // a context too.
    if (context) context->makeCurrent();
    writeInput("GUI/Atlas.xml", data, size);
    std::shared_ptr<player::GUIGraphic> atlas = player::GUIGraphic::create("GUI/Atlas.xml", "GUI/");
    if (!atlas) return;
    player::GUIRect r;
    (void)atlas->getSprite("ToggleButton", r);
}

void fonts(const uint8_t* data, size_t size) {
    // Stubs take the place of a renderer: create and resize answer 1 and the rest do nothing, so
    // font code runs without any graphics context.
    player::GlyphRenderCallbacks callbacks;
    callbacks.create = [](void*, int, int) { return 1; };
    callbacks.resize = callbacks.create;
    callbacks.update = [](void*, const int*, const uint8_t*) {};
    callbacks.draw = [](void*, const float*, const float*, const uint32_t*, int) {};
    callbacks.remove = [](void*) {};
    std::unique_ptr<player::GlyphContext> context = player::GlyphContext::create(256, 256, callbacks);
    if (!context) return;
    // The font reader keeps the bytes: hand it a copy it owns.
    uint8_t* copy = new uint8_t[size > 0 ? size : 1];
    // An empty input may come with a null pointer, which memcpy must not be given. The buffer then
    // still has one byte, while the size passed on stays 0.
    if (size > 0) std::memcpy(copy, data, size);
    const int font = context->addFontMemory("F", copy, size, true);
    // A negative id means the bytes were refused as a font, and there is nothing to select or
    // draw.
    if (font < 0) return;
    context->setFont(font);
    for (float pixels : {12.0f, 30.0f, 0.5f}) {
        context->setSize(pixels);
        // The string drawn next mixes ASCII with UTF-8 sequences of two, three and four bytes, so
        // each length of sequence is decoded. The sizes include 0.5, less than a pixel.
        context->setAlign(player::GlyphAlignCenter | player::GlyphAlignMiddle);
        (void)context->drawText(10, 40, "AV Wo\xC3\xA4 \xE2\x82\xAC \xEF\xAC\x81 \xF0\x9F\x98\x80");
        float bounds[4];
        (void)context->textBounds(0, 0, "Lane 5: 10 X", nullptr, bounds);
    }
}

void ammunition(const uint8_t* data, size_t size) {
    enterScratch();
    writeInput("Settings/Ammunition/F.ini", data, size);
    std::shared_ptr<player::Ballistics> ballistics = player::Ballistics::create("Settings/Ammunition/F.ini");
    if (!ballistics) return;
    for (double range : {50.0, 300.0, 1500.0}) (void)ballistics->solve(range, 10.0, 90.0, 0.0);
}

void cameraRing(const uint8_t* data, size_t size) {
    static std::shared_ptr<player::CameraInterface> ring = [] {
        // The process id keeps fuzzers running side by side from sharing one ring.
        const std::string name = "/tessfuzz-ring-" + std::to_string(::getpid());
        auto made = player::CameraInterface::create(name);
        shm_unlink(name.c_str());  // the mapping stays; nothing is left behind
        return made;
    }();
    if (!ring || !ring->view()) return;
    // The mapping lives as long as the process, so it is zeroed first: otherwise an input shorter
    // than the ring would leave bytes of the run before behind it, and a result could not be
    // repeated from its input alone.
    std::memset(ring->view(), 0, player::camera_ring::kSize);
    // The copy is cut at kSize, the length of the ring; input beyond that is ignored.
    std::memcpy(ring->view(), data, size < player::camera_ring::kSize ? size : player::camera_ring::kSize);
    (void)ring->isEnabled();
    float x, y;
    int32_t i;
    int64_t w;
    // The positions in the ring come from the input, so the number of entries it claims cannot be
    // trusted to end the loop. Forty reads are the limit.
    for (int n = 0; n < 40 && ring->next(x, y, i, w); ++n) {
    }
}

void images(const uint8_t* data, size_t size) {
    // Decoding works straight from memory, so no scratch file is needed.
    platform::Image image;
    (void)platform::Image::decode(data, size, image);
}

}  // namespace fuzz
