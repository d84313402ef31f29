// What the display shows: a copy of the video state taken at the start of
// each vertical retrace, for the hosts and the renderer.
#include <cstring>
#include <vector>

#include "platform/display.h"
#include "platform/machine_internal.h"
#include "platform/memory.h"
#include "platform/video_internal.h"

namespace platform {

namespace {

constexpr size_t kTextMemoryBytes = 32 * 1024;
// 640 x 512 is 327,680 bytes, exactly the five 64 KB windows that ShowPicture fills, so the copy
// runs past the 307,200 visible pixels.
constexpr size_t kShownVideoBytes = 640 * 512;

// The vectors get their full size here and are never resized, so the pointers CurrentDisplay gives
// out stay valid while their contents change.
struct Snapshot {
    std::vector<uint8_t> text = std::vector<uint8_t>(kTextMemoryBytes);
    std::vector<uint8_t> video = std::vector<uint8_t>(kShownVideoBytes);
    uint8_t dac[kDacComponents] = {};
    uint8_t crtc[kCrtcRegisterCount] = {};
    uint8_t attribute_palette[16] = {};
    uint8_t font[kFontBlockBytes] = {};
    bool graphics = false;
    uint64_t frame_count = 0;
};

Snapshot g_snapshot;

} // namespace

// Retrace calls this after LatchCrtc, StoreWindow and the frame count increment, so the copy holds
// the registers, window contents and number of the same frame.
void TakeDisplaySnapshot() {
    std::memcpy(g_snapshot.text.data(), RealPointer(kTextSegment, 0), kTextMemoryBytes);
    // Video memory is copied only when it changed (it is large).
    if (TakeVideoMemoryChanged()) std::memcpy(g_snapshot.video.data(), VideoMemory(), kShownVideoBytes);
    std::memcpy(g_snapshot.dac, DacComponents(), kDacComponents);
    std::memcpy(g_snapshot.crtc, LatchedCrtcRegisters(), kCrtcRegisterCount);
    std::memcpy(g_snapshot.attribute_palette, AttributePalette(), 16);
    // Only font block 0 is copied; glyphs loaded into another block do not reach the renderer.
    std::memcpy(g_snapshot.font, FontBlock(0), kFontBlockBytes);
    g_snapshot.graphics = GraphicsMode();
    g_snapshot.frame_count = FrameCount();
}

// Runs after the video devices and bios_video in kDevices, so the first snapshot holds the state
// they set up.
void ResetDisplaySnapshot(const Config&) { TakeDisplaySnapshot(); }

// Copies no buffers: the pointers lead into g_snapshot, and the next TakeDisplaySnapshot
// overwrites what they show.
DisplayState CurrentDisplay() {
    DisplayState state;
    state.graphics = g_snapshot.graphics;
    state.text_memory = g_snapshot.text.data();
    state.video_memory = g_snapshot.video.data();
    state.dac = g_snapshot.dac;
    state.crtc = g_snapshot.crtc;
    state.attribute_palette = g_snapshot.attribute_palette;
    state.font = g_snapshot.font;
    state.cursor_start = g_snapshot.crtc[0x0A] & 0x1F;
    state.cursor_end = g_snapshot.crtc[0x0B] & 0x1F;
    state.cursor_visible = !(g_snapshot.crtc[0x0A] & 0x20);
    // High byte first: 07h and D0h give 2000, one past the last cell of an 80 x 25 page at address
    // 0.
    state.cursor_address = static_cast<uint16_t>(g_snapshot.crtc[0x0E] << 8 | g_snapshot.crtc[0x0F]);
    state.frame_count = g_snapshot.frame_count;
    return state;
}

} // namespace platform
