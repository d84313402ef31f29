// SPDX-License-Identifier: MIT
// The VESA BIOS extension of the card, functions 4F01h, 4F02h and 4F05h for
// mode 101h (640 x 480, 256 colours), and the card's video memory seen
// through window A at A000:0000.
#include <algorithm>
#include <cstring>
#include <vector>

#include "pc/device.h"
#include "pc/private/address_space.h"
#include "pc/private/clock.h"
#include "pc/private/contract.h"
#include "pc/private/devices.h"
#include "pc/private/machine_state.h"
#include "pc/private/video.h"
#include "platform/bios.h"
#include "platform/memory.h"

namespace platform {

void SetTextModeRegisters(bool clear); // bios_video.cpp

namespace {

constexpr uint16_t kSuccess = 0x004F;
constexpr uint16_t kFailed = 0x014F;
constexpr uint16_t kMode101 = 0x101;
constexpr uint16_t kKeepMemory = 0x8000;
constexpr uint16_t kLinearFrameBuffer = 0x4000;
constexpr uint32_t kWindowFunctionAddress = 0xC0000F70; // in the video BIOS

struct Vesa {
    std::vector<uint8_t> memory = std::vector<uint8_t>(kVideoMemoryBytes);
    bool graphics = false;
    uint32_t window_offset = 0; // first byte of video memory in window A
    bool memory_changed = true;
};

Vesa g_vesa;

uint8_t* Window() { return g_memory + PhysicalAddress(kWindowASegment, 0); }

// The part of video memory that window A shows at window_offset.
size_t WindowSpan() {
    return g_vesa.window_offset >= kVideoMemoryBytes ? 0
                                                     : std::min(kWindowBytes, kVideoMemoryBytes - g_vesa.window_offset);
}

void LoadWindow() {
    size_t span = WindowSpan();
    std::memcpy(Window(), g_vesa.memory.data() + g_vesa.window_offset, span);
    // Deliberate: window bytes beyond the end of video memory read 0 and
    // their writes are lost, instead of wrapping around.
    std::memset(Window() + span, 0, kWindowBytes - span);
}

void PutWord(uint8_t* block, int offset, uint16_t value) {
    block[offset] = static_cast<uint8_t>(value);
    block[offset + 1] = static_cast<uint8_t>(value >> 8);
}

} // namespace

uint8_t* VideoMemory() { return g_vesa.memory.data(); }
bool GraphicsMode() { return g_vesa.graphics; }

bool StoreWindow() {
    size_t span = WindowSpan();
    uint8_t* target = g_vesa.memory.data() + g_vesa.window_offset;
    if (span == 0 || std::memcmp(target, Window(), span) == 0) return false;
    std::memcpy(target, Window(), span);
    g_vesa.memory_changed = true;
    return true;
}

bool TakeVideoMemoryChanged() {
    bool changed = g_vesa.memory_changed;
    g_vesa.memory_changed = false;
    return changed;
}

void LeaveGraphicsMode() {
    if (g_vesa.graphics) StoreWindow();
    g_vesa.graphics = false;
}

void ResetVesa(const Config&) {
    g_vesa.memory.assign(kVideoMemoryBytes, 0);
    g_vesa.graphics = false;
    g_vesa.window_offset = 0;
    g_vesa.memory_changed = true;
}

} // namespace platform

using namespace platform;

uint16_t VesaGetModeInfo(uint16_t mode, uint8_t* block) {
    platform::CheckService("INT 10h function 4F01h");
    Spend(kServiceCallNs);
    if ((mode & 0x1FF) != kMode101 || block == nullptr) return kFailed;
    std::memset(block, 0, 256);
    uint16_t granularity = g_config.vesa_granularity_kb;
    PutWord(block, 0x00, 0x009B);      // supported, extended information, colour, graphics, BIOS output off
    block[0x02] = 0x07;                // window A: exists, readable, writable
    block[0x03] = 0x00;                // window B: none
    PutWord(block, 0x04, granularity); // window granularity in KB
    PutWord(block, 0x06, 64);          // window size in KB
    PutWord(block, 0x08, kWindowASegment);
    PutWord(block, 0x0A, 0x0000);
    PutWord(block, 0x0C, static_cast<uint16_t>(kWindowFunctionAddress));
    PutWord(block, 0x0E, static_cast<uint16_t>(kWindowFunctionAddress >> 16));
    PutWord(block, 0x10, 640);                                               // bytes per scan line
    PutWord(block, 0x12, 640);                                               // width in pixels
    PutWord(block, 0x14, 480);                                               // height in pixels
    block[0x16] = 8;                                                         // character cell width
    block[0x17] = 16;                                                        // character cell height
    block[0x18] = 1;                                                         // memory planes
    block[0x19] = 8;                                                         // bits per pixel
    block[0x1A] = 1;                                                         // banks
    block[0x1B] = 4;                                                         // memory model: packed pixel
    block[0x1C] = 0;                                                         // bank size
    block[0x1D] = static_cast<uint8_t>(kVideoMemoryBytes / (640 * 480) - 1); // further image pages
    block[0x1E] = 1;                                                         // reserved, 1 by the standard
    return kSuccess;
}

uint16_t VesaSetMode(uint16_t mode) {
    platform::CheckService("INT 10h function 4F02h");
    Spend(kServiceCallNs);
    if (mode & kLinearFrameBuffer) return kFailed; // this card has windows only
    uint16_t number = mode & 0x1FF;
    bool clear = !(mode & kKeepMemory);
    if (number == 0x003) {
        // Standard VGA modes go through 4F02h too.
        SetTextModeRegisters(clear);
        return kSuccess;
    }
    if (number != kMode101) return kFailed;
    if (g_tracing) TraceEvent("mode", "\"mode\":257");
    LeaveGraphicsMode();
    LoadCrtc(CrtcSetting::kVesa640x480);
    LoadAttributes(CrtcSetting::kVesa640x480);
    // Deliberate: the DAC keeps its contents; every picture sets its own palette.
    if (clear) std::fill(g_vesa.memory.begin(), g_vesa.memory.end(), 0);
    g_vesa.memory_changed = true;
    g_vesa.window_offset = 0;
    g_vesa.graphics = true;
    LoadWindow();
    StartVideoTiming(VideoTiming::kVesa60Hz);
    return kSuccess;
}

uint16_t VesaSetWindow(uint8_t window, uint16_t position) {
    platform::CheckService("INT 10h function 4F05h");
    Spend(kServiceCallNs);
    if (window != 0) return kFailed; // no window B
    // Deliberate: a granularity of 0 reported by 4F01h makes every position
    // show the start of video memory.
    uint64_t offset = static_cast<uint64_t>(position) * g_config.vesa_granularity_kb * 1024;
    if (g_tracing) TraceEvent("window", "\"position\":" + std::to_string(position));
    if (offset >= kVideoMemoryBytes) return kFailed; // beyond the card's memory: the window stays
    StoreWindow();
    g_vesa.window_offset = static_cast<uint32_t>(offset);
    LoadWindow();
    return kSuccess;
}
