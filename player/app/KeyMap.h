#pragma once
// Windows virtual-key codes are what the player's code works with; the one
// table here maps SDL key codes to them.
namespace player {

// The virtual-key code of an SDL key code; 0 for a key without one.
int virtualKeyFromSdl(int sdlKey);
// The live modifier bits: Shift 1, Ctrl 2, Alt 4.
int liveModifierBits();
// Ctrl in a set of SDL modifier bits.
bool sdlModifiersHaveCtrl(unsigned modifiers);

}  // namespace player
