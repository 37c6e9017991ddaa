#include "engine/zeroing/ShotOffset.h"

#include "engine/app/AppCore.h"
#include "presentation/display/Display.h"
#include "presentation/menu/MenuManager.h"

namespace player {

bool ShotOffset::open() { return true; }

void ShotOffset::draw(float) {
    auto display = getDisplay();
    if (!display) return;
    display->beginFrame();
    display->clear();
    display->present();
}

void ShotOffset::save() {
    saveShotOffsets();
    if (auto menu = getMenuManager()) menu->request(0);
    if (!isNetworkMode()) close();
}

void ShotOffset::cancel() { close(); }

void ShotOffset::close() {
    if (auto menu = getMenuManager()) menu->request(0);
    setZeroingMode(false);
}

}  // namespace player
