#include "engine/results/RunData.h"

#include "common/Strings.h"
#include "engine/app/AppCore.h"

namespace player {

void RunData::startSession() {
    startShotCount = getCameraShotCount();
    resultsName = formatDate("%y-%m-%d") + " " + formatTime("%H%M");
}

bool RunData::writeResults() {
    endShotCount = getCameraShotCount();
    return true;
}

}  // namespace player
