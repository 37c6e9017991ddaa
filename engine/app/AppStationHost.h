#pragma once
// The station link's view of the player: the app core's values and requests,
// the current course and its stage manager, the display's dialogs, the
// zeroing screen and the camera driver.
#include <memory>

#include "stationlink/StationHost.h"

namespace player {

std::shared_ptr<StationHost> makeAppStationHost();

}  // namespace player
