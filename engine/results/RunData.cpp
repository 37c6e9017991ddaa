#include "engine/results/RunData.h"

#include "engine/app/AppCore.h"

namespace player {

void RunData::startSession() { startShotCount = getCameraShotCount(); }

bool RunData::writeResults() {
    endShotCount = getCameraShotCount();
    return true;
}

}  // namespace player
