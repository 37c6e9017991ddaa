// A screen of text, 18 lines of 80 characters, per frame: laid out only (the
// glyph engine with empty callbacks) and drawn into a 1280 x 720 frame buffer on
// the headless context; cold (a fresh atlas every frame) and warm.
#include <epoxy/gl.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/gl/Draw.h"
#include "platform/gl/Framebuffer.h"
#include "platform/gl/HeadlessContext.h"
#include "presentation/gui/GUIFont.h"
#include "presentation/gui/GlyphContext.h"

namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Makes 18 lines of 80 characters for the layout and draw benchmarks alike, so both handle the
// same text.
std::vector<std::string> screenLines() {
    std::vector<std::string> lines;
    const std::string base =
        "Stage 3 of 7: engage every target from the left, two rounds each, par 12.5 s. ";
    for (int i = 0; i < 18; ++i) {
        std::string l = base.substr(static_cast<size_t>(i) % 7) + base;
        l.resize(80, '.');
        lines.push_back(l);
    }
    return lines;
}

void layoutScreen(player::GlyphContext& ctx, const std::vector<std::string>& lines) {
    float y = 30;
    for (const auto& l : lines) {
        // Passing the result on keeps the compiler from treating it as unused.
        benchmark::DoNotOptimize(ctx.drawText(10, y, l.c_str()));
        y += 38;
    }
}

void BM_LayoutCold(benchmark::State& state) {
    const auto lines = screenLines();
    for (auto _ : state) {
        // Made inside the timed loop, so creating the context and adding the font count towards
        // each iteration.
        auto ctx = player::GlyphContext::create(1024, 1024, player::GlyphRenderCallbacks());
        ctx->addFont("Font", kFont);
        ctx->setSize(24.0f);
        layoutScreen(*ctx, lines);
    }
}
BENCHMARK(BM_LayoutCold)->Unit(benchmark::kMillisecond);

void BM_LayoutWarm(benchmark::State& state) {
    const auto lines = screenLines();
    auto ctx = player::GlyphContext::create(1024, 1024, player::GlyphRenderCallbacks());
    ctx->addFont("Font", kFont);
    ctx->setSize(24.0f);
    // One untimed pass over the same lines, so that glyphs met for the first time are not charged
    // to the timed passes.
    layoutScreen(*ctx, lines);
    for (auto _ : state) layoutScreen(*ctx, lines);
}
BENCHMARK(BM_LayoutWarm)->Unit(benchmark::kMicrosecond);

// The order of the members matters: frame is built from context, and it is destroyed before
// context. With no context frame stays null, so callers test it before begin(), which uses it
// unchecked.
struct GL {
    std::shared_ptr<platform::HeadlessContext> context = platform::HeadlessContext::create();
    std::shared_ptr<platform::Framebuffer> frame = context ? platform::Framebuffer::create(1280, 720) : nullptr;
    void begin() {
        frame->bind();
        platform::setViewport(0, 0, 1280, 720);
        platform::setMatricesWindow(1280, 720);
        platform::clear(glm::vec4(0, 0, 0, 1));
    }
};

void drawScreen(player::GUIFont& font, const std::vector<std::string>& lines) {
    float y = 10;
    for (const auto& l : lines) {
        font.drawTextTopLeft(l, 10, y, glm::vec4(1, 1, 1, 1), 24.0f);
        // With a step of 38 the last of the 18 lines is at 10 + 17 * 38 = 656, still inside the
        // 720 rows of the frame.
        y += 38;
    }
}

void BM_DrawCold(benchmark::State& state) {
    GL gl;
    if (!gl.frame) {
        state.SkipWithError("no headless OpenGL context");
        return;
    }
    const auto lines = screenLines();
    for (auto _ : state) {
        auto font = player::GUIFont::create("Font", kFont);
        gl.begin();
        drawScreen(*font, lines);
        // Kept inside the loop so that a frame is timed up to the end of its drawing and not just
        // to the last call made.
        platform::finishDrawing();
    }
}
BENCHMARK(BM_DrawCold)->Unit(benchmark::kMillisecond);

void BM_DrawWarm(benchmark::State& state) {
    GL gl;
    if (!gl.frame) {
        state.SkipWithError("no headless OpenGL context");
        return;
    }
    const auto lines = screenLines();
    auto font = player::GUIFont::create("Font", kFont);
    gl.begin();
    drawScreen(*font, lines);
    for (auto _ : state) {
        gl.begin();
        drawScreen(*font, lines);
        platform::finishDrawing();
    }
    // The font goes while gl still holds the context.
    font.reset();
}
BENCHMARK(BM_DrawWarm)->Unit(benchmark::kMillisecond);

}  // namespace
