#pragma once
// The run engine reads the shared weapon settings; the settings editor writes them.
#include "common/WeaponInfo.h"

namespace player {
using ::ShooterInfo;
using ::WeaponInfo;
}  // namespace player
