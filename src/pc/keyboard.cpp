// SPDX-License-Identifier: MIT
// The keyboard and its controller: data port 60h (the last byte stays
// readable; a read empties the output buffer), status port 64h, interrupt line 1. Keys send set 1 make and
// break codes, the grey keys with an E0h prefix, and the last key pressed
// repeats while it is held.
#include <deque>
#include <set>
#include <utility>

#include "pc/device.h"
#include "pc/private/devices.h"
#include "pc/private/machine_state.h"
#include "platform/diagnostics.h"

namespace platform {

namespace {

constexpr uint16_t kDataPort = 0x60;
constexpr uint16_t kStatusPort = 0x64;
constexpr uint8_t kIrqLine = 1;
// One byte on the keyboard's serial line: 11 bits at about 11 kHz.
constexpr uint64_t kByteTransferNs = 1'000'000;
constexpr size_t kKeyboardBufferBytes = 16; // the keyboard's own buffer
constexpr uint8_t kOverrun = 0x00;          // set 1 buffer-overrun code
constexpr uint8_t kAck = 0xFA;
// Typematic byte 2Bh, the keyboard's power-on setting: 500 ms delay, 10.9 a second.
constexpr uint8_t kDefaultTypematic = 0x2B;

struct Keyboard {
    // Controller
    uint8_t output_buffer = 0; // port 60h: the last byte the keyboard sent
    bool output_full = false;  // status bit 0: the byte has not been read yet
    bool enabled = true;       // commands ADh / AEh
    // Keyboard
    std::deque<uint8_t> pending; // bytes still to send
    EventId transfer_event = 0;
    std::set<std::pair<uint8_t, bool>> held; // (make code, extended)
    std::pair<uint8_t, bool> repeating{0, false};
    EventId repeat_event = 0;
    uint8_t typematic = kDefaultTypematic;
    uint8_t expect_argument = 0; // a command byte that waits for its argument
};

Keyboard g_keyboard;

uint64_t TypematicDelayNs() { return (((g_keyboard.typematic >> 5) & 3) + 1) * 250'000'000ull; }

uint64_t TypematicPeriodNs() {
    // Period = (8 + A) x 2^B x 4.17 ms, A = bits 0-2, B = bits 3-4.
    uint64_t a = g_keyboard.typematic & 7;
    uint64_t b = (g_keyboard.typematic >> 3) & 3;
    return (8 + a) * (1ull << b) * 4'170'000ull;
}

void StartTransfer();

void Deliver() {
    g_keyboard.transfer_event = 0;
    if (g_keyboard.pending.empty() || g_keyboard.output_full || !g_keyboard.enabled) return;
    uint8_t byte = g_keyboard.pending.front();
    g_keyboard.pending.pop_front();
    g_keyboard.output_buffer = byte;
    g_keyboard.output_full = true;
    if (g_tracing) TraceEvent("key", "\"code\":" + std::to_string(byte));
    RaiseIrq(kIrqLine);
}

// The keyboard sends its next byte once the controller's buffer is free.
void StartTransfer() {
    if (g_keyboard.transfer_event || g_keyboard.pending.empty() || g_keyboard.output_full || !g_keyboard.enabled) {
        return;
    }
    g_keyboard.transfer_event = ScheduleIn(kByteTransferNs, Deliver);
}

void Send(uint8_t byte) {
    if (g_keyboard.pending.size() >= kKeyboardBufferBytes) {
        // A full keyboard buffer ends with the overrun code and drops the rest.
        if (g_keyboard.pending.back() != kOverrun) g_keyboard.pending.back() = kOverrun;
        return;
    }
    g_keyboard.pending.push_back(byte);
    StartTransfer();
}

void SendKey(std::pair<uint8_t, bool> key, bool release) {
    if (key.second) Send(0xE0);
    Send(static_cast<uint8_t>(key.first | (release ? 0x80 : 0x00)));
}

void Repeat() {
    g_keyboard.repeat_event = 0;
    SendKey(g_keyboard.repeating, false);
    g_keyboard.repeat_event = ScheduleIn(TypematicPeriodNs(), Repeat);
}

void StopRepeat() {
    if (g_keyboard.repeat_event) CancelEvent(g_keyboard.repeat_event);
    g_keyboard.repeat_event = 0;
}

// Reading port 60h empties the output buffer, as on a real controller: the
// busy bit of port 64h clears, interrupt line 1 drops and the keyboard may
// send its next byte. The byte itself stays latched and reads again and
// again until the next one arrives.
uint8_t ReadData(uint16_t) { return KeyboardTakeByte(); }

// Commands to the keyboard through port 60h; it answers each byte with FAh.
void WriteData(uint16_t, uint8_t value) {
    if (g_keyboard.expect_argument == 0xF3) {
        g_keyboard.typematic = value & 0x7F;
    }
    if (g_keyboard.expect_argument) {
        g_keyboard.expect_argument = 0;
    } else if (value == 0xF3 || value == 0xED) {
        g_keyboard.expect_argument = value; // typematic rate, LEDs
    } else if (value == 0xFF) {
        g_keyboard.pending.clear();
        g_keyboard.typematic = kDefaultTypematic;
        Send(kAck);
        Send(0xAA); // self-test passed
        return;
    }
    Send(kAck);
}

uint8_t ReadStatus(uint16_t) {
    // Bit 0 output buffer full, bit 2 system flag (self-test passed), bit 4
    // keyboard not inhibited.
    return static_cast<uint8_t>(0x14 | (g_keyboard.output_full ? 0x01 : 0x00));
}

void WriteCommand(uint16_t, uint8_t value) {
    if (value == 0xAD) g_keyboard.enabled = false;
    if (value == 0xAE) {
        g_keyboard.enabled = true;
        StartTransfer();
    }
}

} // namespace

uint8_t KeyboardTakeByte() {
    if (g_keyboard.output_full) {
        g_keyboard.output_full = false;
        LowerIrq(kIrqLine);
        StartTransfer();
    }
    return g_keyboard.output_buffer;
}

void ResetKeyboard(const Config&) {
    g_keyboard = Keyboard{};
    RegisterPorts(kDataPort, 1, ReadData, WriteData);
    RegisterPorts(kStatusPort, 1, ReadStatus, WriteCommand);
}

// The ports this device answers whatever the configuration (devices.cpp
// collects them for the configuration check).
FixedPortList KeyboardFixedPorts() {
    static constexpr FixedPorts kPorts[] = {
        {kDataPort, 1, "keyboard controller"},
        {kStatusPort, 1, "keyboard controller"},
    };
    return kPorts;
}

void KeyDown(uint8_t make_code, bool extended) {
    std::pair<uint8_t, bool> key{static_cast<uint8_t>(make_code & 0x7F), extended};
    if (!g_keyboard.held.insert(key).second) return; // already down: the typematic repeats it
    SendKey(key, false);
    // Only the key pressed last repeats.
    StopRepeat();
    g_keyboard.repeating = key;
    g_keyboard.repeat_event = ScheduleIn(TypematicDelayNs(), Repeat);
}

void KeyUp(uint8_t make_code, bool extended) {
    std::pair<uint8_t, bool> key{static_cast<uint8_t>(make_code & 0x7F), extended};
    if (!g_keyboard.held.erase(key)) return;
    SendKey(key, true);
    if (g_keyboard.repeating == key) StopRepeat();
}

} // namespace platform
