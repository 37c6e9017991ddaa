// Cost of reading a layout file into widgets and of routing presses through it,
// without OpenGL: the GUI manager is made over a back end that draws nothing.
#include <benchmark/benchmark.h>

#include "presentation/gui/GUIDrawBackend.h"
#include "presentation/gui/GUILayer.h"
#include "presentation/gui/GUIManager.h"
#include "presentation/gui/GUIRoot.h"

namespace {

using namespace player;

// Answers yes to each question about atlases, sprites and the font, so that code asking for them
// follows the same path as with real resources, while the draw calls cost next to nothing.
class NullBackend : public GUIDrawBackend {
public:
    bool hasAtlas(GUIAtlasKind) const override { return true; }
    bool getSprite(GUIAtlasKind, const std::string&, GUIRect& rect) const override {
        // The same 192 by 32 rectangle for each name, so no lookup is timed.
        rect = GUIRect{0, 0, 192, 32};
        return true;
    }
    float getSpriteX(GUIAtlasKind, const std::string&) const override { return 0.0f; }
    void drawSprite(GUIAtlasKind, const GUIRect&, const GUIRect&, const WidgetColor&) override {}
    bool hasFont() const override { return true; }
    void drawText(const std::string&, float, float, const WidgetColor&, float, int) override {}
    void drawTextInRect(const std::string&, const GUIRect&, const WidgetColor&, float, int) override {}
    void drawTextTopLeft(const std::string&, float, float, const WidgetColor&, float) override {}
    void measureText(const std::string& text, float size, float& w, float& h) override {
        // Half the size for each byte of text: "Start" at size 24 measures 5 * 24 / 2 = 60 wide
        // and 24 high.
        w = static_cast<float>(text.size()) * size / 2.0f;
        h = size;
    }
};

const std::string kWork = TESS_WORKDIR;

// Installs the new manager as the global one with an empty active root. The result is null when
// the manager cannot be made, so callers test it first.
std::shared_ptr<GUIManager> makeManager() {
    std::shared_ptr<GUIManager> manager =
        GUIManager::createWithBackend(kWork + "/GUI", std::make_shared<NullBackend>());
    if (manager) manager->setActiveRoot(GUIRoot::create());
    setGUIManager(manager);
    return manager;
}

void BM_LoadSampleLayout(benchmark::State& state) {
    std::shared_ptr<GUIManager> manager = makeManager();
    if (!manager) {
        state.SkipWithError("no GUI folder");
        return;
    }
    for (auto _ : state) {
        // A new root for each load, so that no iteration builds on a root used by an earlier one.
        // Its creation is part of the measured time.
        manager->setActiveRoot(GUIRoot::create());
        std::shared_ptr<GUILayer> layer = GUILayer::create(nullptr, kWork + "/GUI/SampleLayout.xml");
        benchmark::DoNotOptimize(layer.get());
    }
    // Clears the global manager so that the next benchmark does not start with this one.
    setGUIManager(nullptr);
}
BENCHMARK(BM_LoadSampleLayout);

void BM_PressAndRelease(benchmark::State& state) {
    std::shared_ptr<GUIManager> manager = makeManager();
    std::shared_ptr<GUILayer> layer =
        manager ? GUILayer::create(nullptr, kWork + "/GUI/SampleLayout.xml") : nullptr;
    if (!layer) {
        state.SkipWithError("no sample layout");
        return;
    }
    GUIMessage message;
    for (auto _ : state) {
        layer->mouseDown(720, 590);
        layer->mouseUp(720, 590);
        // Empties the queue in each iteration, so messages from earlier presses cannot pile up and
        // change the cost of later ones.
        while (manager->getMessageQueue()->pop(message)) {
        }
    }
    // The layer is released while the manager it was made under is still installed.
    layer.reset();
    setGUIManager(nullptr);
}
BENCHMARK(BM_PressAndRelease);

}  // namespace
