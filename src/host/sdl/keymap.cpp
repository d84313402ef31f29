/*
 * Translates SDL's scancodes, which name a key by its position and not by the letter printed on
 * it, into the PC's scan codes of set 1. Two runs of keys are worked out by arithmetic and the
 * rest come from a switch. A result is a code and a flag for the grey keys; both are needed, since
 * many grey keys share their code with a key of the main block or the keypad. The function keeps
 * no state, so the same scancode gives the same answer on each call.
 */
#include "host/sdl/keymap.h"

namespace sdlhost {

std::optional<PcKey> PcKeyFor(SDL_Scancode scancode) {
    // The two helpers differ only in the flag, so a case shows at a glance which kind of key it
    // is.
    auto plain = [](uint8_t code) { return std::optional<PcKey>(PcKey{code, false}); };
    auto grey = [](uint8_t code) { return std::optional<PcKey>(PcKey{code, true}); };
    // SDL and the PC both number these keys in one unbroken run, so the distance from the first
    // carries over: 5 is four past 1 and gives 0x06.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return plain(static_cast<uint8_t>(0x02 + scancode - SDL_SCANCODE_1));
    // The same arithmetic for F1 to F10: F5 gives 0x3F and F10 gives 0x44. The run must stop
    // there, because 0x45 and 0x46 belong to Num Lock and Scroll Lock.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) return plain(static_cast<uint8_t>(0x3B + scancode - SDL_SCANCODE_F1));
    switch (scancode) {
    // Main block, by position on the 102-key layout.
    case SDL_SCANCODE_ESCAPE: return plain(0x01);
    // SDL places 0 after 9, as the PC does, so its code follows the 0x0A of 9.
    case SDL_SCANCODE_0: return plain(0x0B);
    case SDL_SCANCODE_MINUS: return plain(0x0C);
    case SDL_SCANCODE_EQUALS: return plain(0x0D);
    case SDL_SCANCODE_BACKSPACE: return plain(0x0E);
    case SDL_SCANCODE_TAB: return plain(0x0F);
    case SDL_SCANCODE_Q: return plain(0x10);
    case SDL_SCANCODE_W: return plain(0x11);
    case SDL_SCANCODE_E: return plain(0x12);
    case SDL_SCANCODE_R: return plain(0x13);
    case SDL_SCANCODE_T: return plain(0x14);
    case SDL_SCANCODE_Y: return plain(0x15);
    case SDL_SCANCODE_U: return plain(0x16);
    case SDL_SCANCODE_I: return plain(0x17);
    case SDL_SCANCODE_O: return plain(0x18);
    case SDL_SCANCODE_P: return plain(0x19);
    case SDL_SCANCODE_LEFTBRACKET: return plain(0x1A);
    case SDL_SCANCODE_RIGHTBRACKET: return plain(0x1B);
    case SDL_SCANCODE_RETURN: return plain(0x1C);
    case SDL_SCANCODE_LCTRL: return plain(0x1D);
    case SDL_SCANCODE_A: return plain(0x1E);
    case SDL_SCANCODE_S: return plain(0x1F);
    case SDL_SCANCODE_D: return plain(0x20);
    case SDL_SCANCODE_F: return plain(0x21);
    case SDL_SCANCODE_G: return plain(0x22);
    case SDL_SCANCODE_H: return plain(0x23);
    case SDL_SCANCODE_J: return plain(0x24);
    case SDL_SCANCODE_K: return plain(0x25);
    case SDL_SCANCODE_L: return plain(0x26);
    case SDL_SCANCODE_SEMICOLON: return plain(0x27);
    case SDL_SCANCODE_APOSTROPHE: return plain(0x28);
    case SDL_SCANCODE_GRAVE: return plain(0x29);
    case SDL_SCANCODE_LSHIFT: return plain(0x2A);
    case SDL_SCANCODE_BACKSLASH: return plain(0x2B);
    // The same code as the backslash key on purpose: SDL has two names for what is one key to the
    // PC, so the two cannot be told apart afterwards.
    case SDL_SCANCODE_NONUSHASH: return plain(0x2B);
    case SDL_SCANCODE_Z: return plain(0x2C);
    case SDL_SCANCODE_X: return plain(0x2D);
    case SDL_SCANCODE_C: return plain(0x2E);
    case SDL_SCANCODE_V: return plain(0x2F);
    case SDL_SCANCODE_B: return plain(0x30);
    case SDL_SCANCODE_N: return plain(0x31);
    case SDL_SCANCODE_M: return plain(0x32);
    case SDL_SCANCODE_COMMA: return plain(0x33);
    case SDL_SCANCODE_PERIOD: return plain(0x34);
    case SDL_SCANCODE_SLASH: return plain(0x35);
    case SDL_SCANCODE_RSHIFT: return plain(0x36);
    // Shares 0x37 with Print Screen below; only the flag separates them.
    case SDL_SCANCODE_KP_MULTIPLY: return plain(0x37);
    case SDL_SCANCODE_LALT: return plain(0x38);
    case SDL_SCANCODE_SPACE: return plain(0x39);
    case SDL_SCANCODE_CAPSLOCK: return plain(0x3A);
    case SDL_SCANCODE_NUMLOCKCLEAR: return plain(0x45);
    case SDL_SCANCODE_SCROLLLOCK: return plain(0x46);
    // Numeric keypad: the same codes whatever Num Lock says; the BIOS reads
    // them as digits or as cursor keys.
    case SDL_SCANCODE_KP_7: return plain(0x47);
    case SDL_SCANCODE_KP_8: return plain(0x48);
    case SDL_SCANCODE_KP_9: return plain(0x49);
    case SDL_SCANCODE_KP_MINUS: return plain(0x4A);
    case SDL_SCANCODE_KP_4: return plain(0x4B);
    case SDL_SCANCODE_KP_5: return plain(0x4C);
    case SDL_SCANCODE_KP_6: return plain(0x4D);
    case SDL_SCANCODE_KP_PLUS: return plain(0x4E);
    case SDL_SCANCODE_KP_1: return plain(0x4F);
    case SDL_SCANCODE_KP_2: return plain(0x50);
    case SDL_SCANCODE_KP_3: return plain(0x51);
    case SDL_SCANCODE_KP_0: return plain(0x52);
    case SDL_SCANCODE_KP_PERIOD: return plain(0x53);
    case SDL_SCANCODE_NONUSBACKSLASH: return plain(0x56);
    // F11 and F12 do not continue the run of F1 to F10, so they have cases of their own.
    case SDL_SCANCODE_F11: return plain(0x57);
    case SDL_SCANCODE_F12: return plain(0x58);
    // The grey keys of the extended keyboard.
    case SDL_SCANCODE_KP_ENTER: return grey(0x1C);
    // Right Ctrl and right Alt take the codes of their left counterparts, with the flag set.
    case SDL_SCANCODE_RCTRL: return grey(0x1D);
    case SDL_SCANCODE_KP_DIVIDE: return grey(0x35);
    case SDL_SCANCODE_PRINTSCREEN: return grey(0x37);
    case SDL_SCANCODE_RALT: return grey(0x38);
    // The cursor block repeats the codes of the keypad keys that bear the same functions: Home is
    // 0x47 like keypad 7. The gaps at 0x4A, 0x4C and 0x4E are keypad minus, 5 and plus, which have
    // no grey twin here.
    case SDL_SCANCODE_HOME: return grey(0x47);
    case SDL_SCANCODE_UP: return grey(0x48);
    case SDL_SCANCODE_PAGEUP: return grey(0x49);
    case SDL_SCANCODE_LEFT: return grey(0x4B);
    case SDL_SCANCODE_RIGHT: return grey(0x4D);
    case SDL_SCANCODE_END: return grey(0x4F);
    case SDL_SCANCODE_DOWN: return grey(0x50);
    case SDL_SCANCODE_PAGEDOWN: return grey(0x51);
    case SDL_SCANCODE_INSERT: return grey(0x52);
    case SDL_SCANCODE_DELETE: return grey(0x53);
    // These three codes appear in this table only as grey keys.
    case SDL_SCANCODE_LGUI: return grey(0x5B);
    case SDL_SCANCODE_RGUI: return grey(0x5C);
    case SDL_SCANCODE_APPLICATION: return grey(0x5D);
    // A key without a case gives an empty result, so callers must test for one before using the
    // code.
    default: return std::nullopt;
    }
}

} // namespace sdlhost
