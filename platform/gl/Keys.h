#pragma once
// The translation of SDL's key codes and modifier bits into the player's key
// codes (common/KeyCodes.h).
#include <cstdint>

#include "common/KeyCodes.h"

namespace platform {

// The virtual-key code of an SDL key code; KeyNone for a key without one.
int virtualKeyFromSdl(int sdlKey);
// The live modifier bits (Modifier).
int liveModifierBits();
// Ctrl in a set of SDL modifier bits.
bool sdlModifiersHaveCtrl(unsigned modifiers);

}  // namespace platform
