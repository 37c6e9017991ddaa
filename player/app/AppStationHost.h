#pragma once
// The station link's view of the player: the app core's values and requests,
// the current course and its stage manager, the display's dialogs, the
// zeroing screen and the camera driver.
#include <memory>

#include "engine/app/Interfaces.h"
#include "stationlink/StationHost.h"

namespace player {

class Client;

std::shared_ptr<StationHost> makeAppStationHost();
// The client as the run engine reaches it (its program-wide station).
std::shared_ptr<StationInterface> makeStationInterface(std::shared_ptr<Client> client);

}  // namespace player
