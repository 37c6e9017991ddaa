/*
 * Turns SDL key codes and modifier masks into the program's own codes. Runs of consecutive keys
 * are translated by their offset and the rest one by one; the functions keep no state, though the
 * live modifiers are read from SDL's keyboard state.
 */
#include "platform/gl/Keys.h"

#include <SDL_keyboard.h>
#include <SDL_keycode.h>

namespace platform {

int virtualKeyFromSdl(int key) {
    // SDL names letter keys by their lower-case character, with or without Shift, so SDLK_c is
    // offset 2 and gives 'C'.
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    // The offset works only while the codes following KeyF1, and KeyNumpad1 below, run in the same
    // order without gaps. F13 and above fall through to KeyNone.
    if (key >= SDLK_F1 && key <= SDLK_F12) return KeyF1 + (key - SDLK_F1);
    // Starts at 1 because SDL places keypad 0 after keypad 9; it has its own case below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return KeyNumpad1 + (key - SDLK_KP_1);
    switch (key) {
        case SDLK_BACKSPACE: return KeyBackspace;
        case SDLK_TAB: return KeyTab;
        case SDLK_RETURN: return KeyReturn;
        // Both Enter keys give the same code, so a caller cannot tell them apart from the result.
        case SDLK_KP_ENTER: return KeyReturn;
        case SDLK_PAUSE: return KeyPause;
        case SDLK_CAPSLOCK: return KeyCapsLock;
        case SDLK_ESCAPE: return KeyEscape;
        case SDLK_SPACE: return KeySpace;
        case SDLK_PAGEUP: return KeyPageUp;
        case SDLK_PAGEDOWN: return KeyPageDown;
        case SDLK_END: return KeyEnd;
        case SDLK_HOME: return KeyHome;
        case SDLK_LEFT: return KeyLeft;
        case SDLK_UP: return KeyUp;
        case SDLK_RIGHT: return KeyRight;
        case SDLK_DOWN: return KeyDown;
        case SDLK_PRINTSCREEN: return KeyPrintScreen;
        case SDLK_INSERT: return KeyInsert;
        case SDLK_DELETE: return KeyDelete;
        case SDLK_KP_0: return KeyNumpad0;
        case SDLK_KP_MULTIPLY: return KeyMultiply;
        case SDLK_KP_PLUS: return KeyAdd;
        case SDLK_KP_MINUS: return KeySubtract;
        case SDLK_KP_PERIOD: return KeyDecimal;
        case SDLK_KP_DIVIDE: return KeyDivide;
        case SDLK_NUMLOCKCLEAR: return KeyNumLock;
        case SDLK_SCROLLLOCK: return KeyScrollLock;
        case SDLK_LSHIFT: return KeyLeftShift;
        case SDLK_RSHIFT: return KeyRightShift;
        case SDLK_LCTRL: return KeyLeftControl;
        case SDLK_RCTRL: return KeyRightControl;
        case SDLK_LALT: return KeyLeftAlt;
        case SDLK_RALT: return KeyRightAlt;
        case SDLK_SEMICOLON: return KeySemicolon;
        case SDLK_EQUALS: return KeyEquals;
        case SDLK_COMMA: return KeyComma;
        case SDLK_MINUS: return KeyMinus;
        case SDLK_PERIOD: return KeyPeriod;
        case SDLK_SLASH: return KeySlash;
        case SDLK_BACKQUOTE: return KeyBackquote;
        case SDLK_LEFTBRACKET: return KeyLeftBracket;
        case SDLK_BACKSLASH: return KeyBackslash;
        case SDLK_RIGHTBRACKET: return KeyRightBracket;
        case SDLK_QUOTE: return KeyQuote;
        default: return KeyNone;
    }
}

// Gives the modifiers held at the time of the call, which may differ from those stored in an event
// handled later. Each KMOD mask covers the left and right key, so either one sets the bit.
int liveModifierBits() {
    SDL_Keymod m = SDL_GetModState();
    int bits = 0;
    if (m & KMOD_SHIFT) bits |= ModifierShift;
    if (m & KMOD_CTRL) bits |= ModifierControl;
    if (m & KMOD_ALT) bits |= ModifierAlt;
    return bits;
}

// Tests the bits passed in, not the live state, so it suits the modifiers carried by a key event.
bool sdlModifiersHaveCtrl(unsigned modifiers) { return (modifiers & KMOD_CTRL) != 0; }

}  // namespace platform
