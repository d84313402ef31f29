/*
 * Translates host keys to PC make codes through one constant table, searched from the top by
 * either browser code or USB usage. Each row ties the two host names of a key to its make code and
 * E0 flag, so both lookups give the same answer for the same key. The table is never changed, and
 * the searches keep no state, so calls may come in any order. A key without a row yields an empty
 * optional, which callers must test before use.
 */
#include "host/keys/pc_keys.h"

namespace keys {
namespace {

// For keys sent as the bare make code. Together with Grey it keeps the E0 flag visible in each
// row, where a wrong choice would name another key: Plain(0x48) is Numpad8 and Grey(0x48) is
// ArrowUp.
constexpr PcKey Plain(uint8_t code) { return {code, false}; }
constexpr PcKey Grey(uint8_t code) { return {code, true}; }

// By position on the 102-key layout. Pause is left out: it sends a make
// sequence and no break, which no host event can stand for.
constexpr KeyPlace kPlaces[] = {
    {0x04, "KeyA", Plain(0x1E)},
    {0x05, "KeyB", Plain(0x30)},
    {0x06, "KeyC", Plain(0x2E)},
    {0x07, "KeyD", Plain(0x20)},
    {0x08, "KeyE", Plain(0x12)},
    {0x09, "KeyF", Plain(0x21)},
    {0x0A, "KeyG", Plain(0x22)},
    {0x0B, "KeyH", Plain(0x23)},
    {0x0C, "KeyI", Plain(0x17)},
    {0x0D, "KeyJ", Plain(0x24)},
    {0x0E, "KeyK", Plain(0x25)},
    {0x0F, "KeyL", Plain(0x26)},
    {0x10, "KeyM", Plain(0x32)},
    {0x11, "KeyN", Plain(0x31)},
    {0x12, "KeyO", Plain(0x18)},
    {0x13, "KeyP", Plain(0x19)},
    {0x14, "KeyQ", Plain(0x10)},
    {0x15, "KeyR", Plain(0x13)},
    {0x16, "KeyS", Plain(0x1F)},
    {0x17, "KeyT", Plain(0x14)},
    {0x18, "KeyU", Plain(0x16)},
    {0x19, "KeyV", Plain(0x2F)},
    {0x1A, "KeyW", Plain(0x11)},
    {0x1B, "KeyX", Plain(0x2D)},
    {0x1C, "KeyY", Plain(0x15)},
    {0x1D, "KeyZ", Plain(0x2C)},
    {0x1E, "Digit1", Plain(0x02)},
    {0x1F, "Digit2", Plain(0x03)},
    {0x20, "Digit3", Plain(0x04)},
    {0x21, "Digit4", Plain(0x05)},
    {0x22, "Digit5", Plain(0x06)},
    {0x23, "Digit6", Plain(0x07)},
    {0x24, "Digit7", Plain(0x08)},
    {0x25, "Digit8", Plain(0x09)},
    {0x26, "Digit9", Plain(0x0A)},
    {0x27, "Digit0", Plain(0x0B)},
    {0x28, "Enter", Plain(0x1C)},
    {0x29, "Escape", Plain(0x01)},
    {0x2A, "Backspace", Plain(0x0E)},
    {0x2B, "Tab", Plain(0x0F)},
    {0x2C, "Space", Plain(0x39)},
    {0x2D, "Minus", Plain(0x0C)},
    {0x2E, "Equal", Plain(0x0D)},
    {0x2F, "BracketLeft", Plain(0x1A)},
    {0x30, "BracketRight", Plain(0x1B)},
    {0x31, "Backslash", Plain(0x2B)},
    // The key left of Enter on ISO layouts is the same PC key as the US
    // backslash; browsers call both "Backslash".
    {0x32, "Backslash", Plain(0x2B)},
    {0x33, "Semicolon", Plain(0x27)},
    {0x34, "Quote", Plain(0x28)},
    {0x35, "Backquote", Plain(0x29)},
    {0x36, "Comma", Plain(0x33)},
    {0x37, "Period", Plain(0x34)},
    {0x38, "Slash", Plain(0x35)},
    {0x39, "CapsLock", Plain(0x3A)},
    {0x3A, "F1", Plain(0x3B)},
    {0x3B, "F2", Plain(0x3C)},
    {0x3C, "F3", Plain(0x3D)},
    {0x3D, "F4", Plain(0x3E)},
    {0x3E, "F5", Plain(0x3F)},
    {0x3F, "F6", Plain(0x40)},
    {0x40, "F7", Plain(0x41)},
    {0x41, "F8", Plain(0x42)},
    {0x42, "F9", Plain(0x43)},
    {0x43, "F10", Plain(0x44)},
    {0x44, "F11", Plain(0x57)},
    {0x45, "F12", Plain(0x58)},
    {0x46, "PrintScreen", Grey(0x37)},
    {0x47, "ScrollLock", Plain(0x46)},
    // The grey cursor block sends E0 and the keypad's codes.
    {0x49, "Insert", Grey(0x52)},
    {0x4A, "Home", Grey(0x47)},
    {0x4B, "PageUp", Grey(0x49)},
    {0x4C, "Delete", Grey(0x53)},
    {0x4D, "End", Grey(0x4F)},
    {0x4E, "PageDown", Grey(0x51)},
    {0x4F, "ArrowRight", Grey(0x4D)},
    {0x50, "ArrowLeft", Grey(0x4B)},
    {0x51, "ArrowDown", Grey(0x50)},
    {0x52, "ArrowUp", Grey(0x48)},
    // The numeric keypad: the same codes whatever Num Lock says; the BIOS
    // reads them as digits or as cursor keys.
    {0x53, "NumLock", Plain(0x45)},
    {0x54, "NumpadDivide", Grey(0x35)},
    {0x55, "NumpadMultiply", Plain(0x37)},
    {0x56, "NumpadSubtract", Plain(0x4A)},
    {0x57, "NumpadAdd", Plain(0x4E)},
    {0x58, "NumpadEnter", Grey(0x1C)},
    {0x59, "Numpad1", Plain(0x4F)},
    {0x5A, "Numpad2", Plain(0x50)},
    {0x5B, "Numpad3", Plain(0x51)},
    {0x5C, "Numpad4", Plain(0x4B)},
    {0x5D, "Numpad5", Plain(0x4C)},
    {0x5E, "Numpad6", Plain(0x4D)},
    {0x5F, "Numpad7", Plain(0x47)},
    {0x60, "Numpad8", Plain(0x48)},
    {0x61, "Numpad9", Plain(0x49)},
    {0x62, "Numpad0", Plain(0x52)},
    {0x63, "NumpadDecimal", Plain(0x53)},
    {0x64, "IntlBackslash", Plain(0x56)},
    {0x65, "ContextMenu", Grey(0x5D)},
    {0xE0, "ControlLeft", Plain(0x1D)},
    {0xE1, "ShiftLeft", Plain(0x2A)},
    {0xE2, "AltLeft", Plain(0x38)},
    {0xE3, "MetaLeft", Grey(0x5B)},
    {0xE4, "ControlRight", Grey(0x1D)},
    {0xE5, "ShiftRight", Plain(0x36)},
    {0xE6, "AltRight", Grey(0x38)},
    {0xE7, "MetaRight", Grey(0x5C)},
};

} // namespace

// Gives callers the whole table to walk. The count comes from the array's own size, so it stays
// right when a row is added or removed.
const KeyPlace* KeyPlaces(size_t* count) {
    *count = sizeof kPlaces / sizeof kPlaces[0];
    // The array has static storage, so the pointer stays valid for the whole program and must not
    // be freed.
    return kPlaces;
}

// Compares the whole text and minds case: F1 does not match F10, and keya finds nothing. Backslash
// stands in two rows, but both hold Plain(0x2B), so stopping at the first loses nothing. Rows that
// share a code must keep the same PC key for this to hold.
std::optional<PcKey> PcKeyForCode(std::string_view code) {
    for (const KeyPlace& place : kPlaces) {
        if (code == place.code) return place.pc;
    }
    return std::nullopt;
}

// Takes a usage, not a make code; the two number ranges overlap. Usage 0x1E is Digit1 and gives
// make code 0x02, while make code 0x1E belongs to KeyA, usage 0x04.
std::optional<PcKey> PcKeyForUsage(uint16_t usage) {
    for (const KeyPlace& place : kPlaces) {
        if (usage == place.usage) return place.pc;
    }
    // Usage 0x48, for example, falls between the rows for ScrollLock and Insert and ends up here.
    return std::nullopt;
}

} // namespace keys
