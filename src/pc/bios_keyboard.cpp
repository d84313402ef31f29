// SPDX-License-Identifier: MIT
// The BIOS keyboard: INT 09h turns the controller's bytes into keystrokes
// in the 15-entry queue of the BIOS data area; INT 16h functions 00h and 01h
// take them out.
#include "pc/private/address_space.h"
#include "pc/private/clock.h"
#include "pc/private/contract.h"
#include "pc/private/devices.h"
#include "pc/private/idle_poll.h"
#include "pc/private/interrupts.h"
#include "platform/bios.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace platform {

namespace {

constexpr uint32_t kKeyboardInterruptAddress = 0xF000E987;
constexpr uint16_t kShiftFlagsOffset = 0x17; // bit 0 right shift, 1 left shift, 2 ctrl, 3 alt, 4-6 locks
constexpr uint16_t kHeadOffset = 0x1A;
constexpr uint16_t kTailOffset = 0x1C;
constexpr uint16_t kBufferStart = 0x1E; // 16 words: one stays free, so 15 keystrokes fit
constexpr uint16_t kBufferEnd = 0x3E;
constexpr uint16_t kBufferStartPointer = 0x80;
constexpr uint16_t kBufferEndPointer = 0x82;
constexpr uint16_t kKeyboardModeOffset = 0x96; // bit 1: the last byte was E0h; bit 4: 101/102-key keyboard

// ASCII of the set 1 keys 00h-39h: unshifted, then with shift.
constexpr char kPlain[] =
    "\0\x1b"
    "1234567890-=\b\tqwertyuiop[]\r\0asdfghjkl;'`\0\\zxcvbnm,./\0*\0 ";
constexpr char kShifted[] =
    "\0\x1b"
    "!@#$%^&*()_+\b\tQWERTYUIOP{}\r\0ASDFGHJKL:\"~\0|ZXCVBNM<>?\0*\0 ";

bool Letter(uint8_t ascii) { return ascii >= 'a' && ascii <= 'z'; }

// The keystroke word (scan code << 8 | ASCII) that the enhanced BIOS stores
// for a make code; 0 for keys that store nothing.
uint16_t Keystroke(uint8_t code, bool extended, uint8_t flags) {
    bool shift = flags & 0x03;
    bool ctrl = flags & 0x04;
    bool alt = flags & 0x08;
    bool caps = flags & 0x40;
    bool num = flags & 0x20;
    auto word = [](uint8_t scan, uint8_t ascii) { return static_cast<uint16_t>(scan << 8 | ascii); };
    if (extended) {
        if (code == 0x1C) return word(0xE0, '\r');                 // keypad Enter
        if (code == 0x35) return word(0xE0, '/');                  // keypad /
        if (code >= 0x47 && code <= 0x53) return word(code, 0xE0); // grey cursor block
        return 0;
    }
    if (code >= 0x3B && code <= 0x44) { // F1-F10
        if (alt) return word(static_cast<uint8_t>(code + 0x2D), 0);
        if (ctrl) return word(static_cast<uint8_t>(code + 0x23), 0);
        if (shift) return word(static_cast<uint8_t>(code + 0x19), 0);
        return word(code, 0);
    }
    if (code == 0x57 || code == 0x58) return word(static_cast<uint8_t>(code + 0x2E), 0); // F11, F12
    if (code >= 0x47 && code <= 0x53) {                                                  // keypad
        if (code == 0x4A) return word(code, '-');
        if (code == 0x4E) return word(code, '+');
        static const char kDigits[] = "789-456+1230.";
        if (num != shift) return word(code, static_cast<uint8_t>(kDigits[code - 0x47]));
        return word(code, 0);
    }
    if (code >= sizeof kPlain - 1) return 0;
    uint8_t plain = static_cast<uint8_t>(kPlain[code]);
    if (plain == 0) return 0;
    if (alt) return word(code, 0);
    if (ctrl)
        return Letter(plain) ? word(code, static_cast<uint8_t>(plain - 'a' + 1))
                             : word(code, plain == '\r' ? '\n' : plain);
    bool upper = shift;
    if (Letter(plain) && caps) upper = !upper;
    return word(code, static_cast<uint8_t>(upper ? kShifted[code] : plain));
}

bool Enqueue(uint16_t keystroke) {
    uint16_t tail = BiosWord(kTailOffset);
    uint16_t next = static_cast<uint16_t>(tail + 2);
    if (next >= BiosWord(kBufferEndPointer)) next = BiosWord(kBufferStartPointer);
    if (next == BiosWord(kHeadOffset)) return false; // full: the BIOS beeps and drops the key
    SetBiosWord(tail, keystroke);
    SetBiosWord(kTailOffset, next);
    return true;
}

void KeyboardInterrupt() {
    // IN AL,60h: the BIOS takes the controller's byte, which empties its buffer.
    uint8_t code = KeyboardTakeByte();
    Spend(kPortAccessNs);
    uint8_t& mode = BiosByte(kKeyboardModeOffset);
    uint8_t& flags = BiosByte(kShiftFlagsOffset);
    if (code == 0xE0) {
        mode |= 0x02;
    } else if (code == 0x00 || code == 0xFF || code == 0xFA || code == 0xFE || code == 0xAA || code == 0xE1) {
        // Overrun, acknowledge, resend, self-test and pause prefix: no keystroke.
    } else {
        bool extended = mode & 0x02;
        mode &= static_cast<uint8_t>(~0x02);
        bool release = code & 0x80;
        uint8_t key = code & 0x7F;
        uint8_t shift_bit = 0;
        if (key == 0x36) shift_bit = 0x01;
        if (key == 0x2A) shift_bit = 0x02;
        if (key == 0x1D) shift_bit = 0x04;
        if (key == 0x38) shift_bit = 0x08;
        if (extended && (key == 0x2A || key == 0x36)) {
            // The shifts an enhanced keyboard adds around grey keys: ignored.
        } else if (shift_bit) {
            if (release) {
                flags &= static_cast<uint8_t>(~shift_bit);
            } else {
                flags |= shift_bit;
            }
        } else if (!release) {
            if (key == 0x3A) {
                flags ^= 0x40;
            } else if (key == 0x45) {
                flags ^= 0x20;
            } else if (key == 0x46) {
                flags ^= 0x10;
            } else if (uint16_t keystroke = Keystroke(key, extended, flags)) {
                Enqueue(keystroke);
            }
        }
    }
    PortOut(0x20, 0x20);
}

} // namespace

void ResetBiosKeyboard(const Config&) {
    SetBiosWord(kBufferStartPointer, kBufferStart);
    SetBiosWord(kBufferEndPointer, kBufferEnd);
    SetBiosWord(kHeadOffset, kBufferStart);
    SetBiosWord(kTailOffset, kBufferStart);
    BiosByte(kShiftFlagsOffset) = 0;
    BiosByte(kKeyboardModeOffset) = 0x10;
    RegisterBiosRoutine(kKeyboardInterruptAddress, KeyboardInterrupt);
    WriteDword(0x09 * 4, kKeyboardInterruptAddress);
}

} // namespace platform

using namespace platform;

bool BiosKeyAvailable() {
    CheckService("INT 16h function 01h");
    Spend(kServiceCallNs);
    const bool available = BiosWord(kHeadOffset) != BiosWord(kTailOffset);
    SkipIdlePolls(IdlePoll::kKeyQueue, 0, available, kServiceCallNs);
    return available;
}

uint16_t BiosReadKey() {
    // The BIOS waits with interrupts enabled until INT 09h queues a key;
    // nothing else happens meanwhile, so time may go from event to event.
    CheckService("INT 16h function 00h");
    bool saved = g_interrupt_flag;
    g_interrupt_flag = true;
    RecomputeInterruptReady();
    Spend(kServiceCallNs);
    while (BiosWord(kHeadOffset) == BiosWord(kTailOffset)) {
        WatchPoll(Poll::kKeystroke, BiosWord(kTailOffset));
        WaitForNextEvent(UINT64_MAX);
    }
    g_interrupt_flag = saved;
    RecomputeInterruptReady();
    uint16_t head = BiosWord(kHeadOffset);
    uint16_t keystroke = BiosWord(head);
    uint16_t next = static_cast<uint16_t>(head + 2);
    if (next >= BiosWord(kBufferEndPointer)) next = BiosWord(kBufferStartPointer);
    SetBiosWord(kHeadOffset, next);
    // Function 00h gives the keystrokes of the grey keys as the keys of the
    // 83-key keyboard gave them.
    uint8_t scan = static_cast<uint8_t>(keystroke >> 8);
    uint8_t ascii = static_cast<uint8_t>(keystroke);
    if (scan == 0xE0) scan = ascii == '/' ? 0x35 : 0x1C;
    else if (ascii == 0xE0 && scan != 0) ascii = 0;
    return static_cast<uint16_t>(scan << 8 | ascii);
}
