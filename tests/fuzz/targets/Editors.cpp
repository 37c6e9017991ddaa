// Entry points over what the two editors read from outside the data tree: the
// ballistic data files dropped on the system settings editor, and the pictures
// the course editor decodes for its scene and its pick test.
#include <memory>

#include "editor/render/EditorHooks.h"
#include "editor/render/OffscreenRenderer.h"
#include "editor/render/ResourceManager.h"
#include "sysedit/settings/QBal.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/Scratch.h"

namespace fuzz {

void qblImport(const uint8_t* data, size_t size) {
    enterScratch();
    writeInput("Dropped/F.qbl", data, size);
    removeScratch("Settings/Ammunition/F.ini");
    std::shared_ptr<sysedit::QBal> qbal = sysedit::QBal::create("Dropped/F.qbl");
    if (!qbal) return;
    (void)qbal->writeAmmunition("", "F");
}

void editorImages(const uint8_t* data, size_t size) {
    static const std::shared_ptr<editor::OffscreenRenderer> renderer = [] {
        auto made = std::make_shared<editor::OffscreenRenderer>();
        return made->create() ? made : nullptr;
    }();
    if (!renderer) return;
    enterScratch();
    writeInput("Targets/F.png", data, size);
    editor::setOffscreenRenderer(renderer);
    // A fresh cache each time: a cached path would not be decoded again.
    std::shared_ptr<editor::ResourceManager> resources = editor::ResourceManager::create();
    (void)resources->loadImage("Targets/F.png");
    const editor::CachedImage* image = resources->findTargetImage(resources->loadTargetImage("Targets/F.png"));
    if (!image) return;
    // The pick test reads the decoded pixels, corner to corner.
    (void)image->alphaAt(0, 0);
    (void)image->wordAt(image->width - 1, image->height - 1);
}

}  // namespace fuzz
