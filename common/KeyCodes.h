#pragma once
// Keys as the player's code works with them: the virtual-key codes of the
// original platform, with names. Low in the stack, so that the station link
// (which presses keys for the station) and the GUI name them as the shell does;
// their translation from SDL's key codes is the GL layer's (platform/gl/Keys.h).

namespace platform {

// Virtual-key codes. Letters and digits are their upper-case ASCII codes ('A',
// '0'); F1..F12 are KeyF1 + 0..11; the keypad's 1..9 are KeyNumpad1 + 0..8.
enum Key : int {
    KeyNone = 0,
    KeyBackspace = 0x08,
    KeyTab = 0x09,
    KeyReturn = 0x0D,
    KeyPause = 0x13,
    KeyCapsLock = 0x14,
    KeyEscape = 0x1B,
    KeySpace = 0x20,
    KeyPageUp = 0x21,
    KeyPageDown = 0x22,
    KeyEnd = 0x23,
    KeyHome = 0x24,
    KeyLeft = 0x25,
    KeyUp = 0x26,
    KeyRight = 0x27,
    KeyDown = 0x28,
    KeyPrintScreen = 0x2C,
    KeyInsert = 0x2D,
    KeyDelete = 0x2E,
    KeyNumpad0 = 0x60,
    KeyNumpad1 = 0x61,
    KeyMultiply = 0x6A,
    KeyAdd = 0x6B,
    KeySubtract = 0x6D,
    KeyDecimal = 0x6E,
    KeyDivide = 0x6F,
    KeyF1 = 0x70,
    KeyF5 = 0x74,
    KeyNumLock = 0x90,
    KeyScrollLock = 0x91,
    KeyLeftShift = 0xA0,
    KeyRightShift = 0xA1,
    KeyLeftControl = 0xA2,
    KeyRightControl = 0xA3,
    KeyLeftAlt = 0xA4,
    KeyRightAlt = 0xA5,
    KeySemicolon = 0xBA,
    KeyEquals = 0xBB,
    KeyComma = 0xBC,
    KeyMinus = 0xBD,
    KeyPeriod = 0xBE,
    KeySlash = 0xBF,
    KeyBackquote = 0xC0,
    KeyLeftBracket = 0xDB,
    KeyBackslash = 0xDC,
    KeyRightBracket = 0xDD,
    KeyQuote = 0xDE,
};

// Modifier bits as the player's code works with them.
enum Modifier : int { ModifierShift = 1, ModifierControl = 2, ModifierAlt = 4 };

}  // namespace platform
