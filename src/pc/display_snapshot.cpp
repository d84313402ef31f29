// SPDX-License-Identifier: MIT
// What the display shows: a copy of the video state taken at the start of
// each vertical retrace, for the hosts and the renderer.
#include <cstring>
#include <vector>

#include "pc/display.h"
#include "pc/private/devices.h"
#include "pc/private/machine_state.h"
#include "pc/private/video.h"
#include "platform/memory.h"

namespace platform {

namespace {

constexpr size_t kTextMemoryBytes = 32 * 1024;
constexpr size_t kShownVideoBytes = 640 * 512;

struct Snapshot {
    std::vector<uint8_t> text = std::vector<uint8_t>(kTextMemoryBytes);
    std::vector<uint8_t> video = std::vector<uint8_t>(kShownVideoBytes);
    uint8_t dac[kDacComponents] = {};
    uint8_t crtc[kCrtcRegisterCount] = {};
    uint8_t attribute_palette[16] = {};
    uint8_t font[kFontBlockBytes] = {};
    bool graphics = false;
    uint64_t frame_count = 0;
    uint64_t change_count = 0;
    bool text_blinks = false; // a cell of the text memory has attribute bit 7
    uint8_t phases = 0;       // the blink phases that count (see BlinkPhases)
    // The DAC's and the font's write counts at the last comparison: only
    // platform calls write them, so unchanged counts mean unchanged bytes.
    uint64_t dac_writes = UINT64_MAX;
    uint64_t font_writes = UINT64_MAX;
};

Snapshot g_snapshot;
bool g_wanted = true; // the host looks at the display

// Copies size bytes when they differ from the copy; true when they did.
bool Update(void* copy, const void* source, size_t size) {
    if (std::memcmp(copy, source, size) == 0) return false;
    std::memcpy(copy, source, size);
    return true;
}

bool AnyBlinkAttribute(const uint8_t* text) {
    for (size_t i = 1; i < kTextMemoryBytes; i += 2) {
        if (text[i] & 0x80) return true;
    }
    return false;
}

// The blink phases of the renderer that can show in text mode: the cursor's
// (every 8 frames) while it is visible, the characters' (every 16 frames)
// while a cell has attribute bit 7.
uint8_t BlinkPhases() {
    if (g_snapshot.graphics) return 0;
    uint8_t phases = 0;
    if (!(g_snapshot.crtc[0x0A] & 0x20)) phases |= (g_snapshot.frame_count >> 3) & 1;
    if (g_snapshot.text_blinks) phases |= ((g_snapshot.frame_count >> 4) & 1) << 1;
    return static_cast<uint8_t>(phases | 0x80);
}

} // namespace

bool DisplayWanted() { return g_wanted; }

void TakeDisplaySnapshot() {
    if (!g_wanted) return;
    bool changed = false;
    // Text memory is looked at in text mode only: a picture shows none of
    // it, and the first retrace back in text mode brings the copy up to date.
    if (!GraphicsMode() && Update(g_snapshot.text.data(), RealPointer(kTextSegment, 0), kTextMemoryBytes)) {
        g_snapshot.text_blinks = AnyBlinkAttribute(g_snapshot.text.data());
        changed = true;
    }
    // Video memory is looked at only when it was written (it is large).
    if (TakeVideoMemoryChanged()) changed |= Update(g_snapshot.video.data(), VideoMemory(), kShownVideoBytes);
    if (g_snapshot.dac_writes != DacWriteCount()) {
        g_snapshot.dac_writes = DacWriteCount();
        changed |= Update(g_snapshot.dac, DacComponents(), kDacComponents);
    }
    changed |= Update(g_snapshot.crtc, LatchedCrtcRegisters(), kCrtcRegisterCount);
    changed |= Update(g_snapshot.attribute_palette, AttributePalette(), 16);
    if (g_snapshot.font_writes != FontWriteCount()) {
        g_snapshot.font_writes = FontWriteCount();
        changed |= Update(g_snapshot.font, FontBlock(0), kFontBlockBytes);
    }
    if (g_snapshot.graphics != GraphicsMode()) {
        g_snapshot.graphics = GraphicsMode();
        changed = true;
    }
    g_snapshot.frame_count = FrameCount();
    const uint8_t phases = BlinkPhases();
    if (phases != g_snapshot.phases) {
        g_snapshot.phases = phases;
        changed = true;
    }
    if (changed) ++g_snapshot.change_count;
}

void ResetDisplaySnapshot(const Config&) {
    g_wanted = true; // the display at Boot, for every host
    g_snapshot = Snapshot{};
    std::memcpy(g_snapshot.video.data(), VideoMemory(), kShownVideoBytes);
    TakeDisplaySnapshot();
    g_wanted = !g_host || g_host->WantsDisplay();
}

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
    state.cursor_address = static_cast<uint16_t>(g_snapshot.crtc[0x0E] << 8 | g_snapshot.crtc[0x0F]);
    state.frame_count = g_snapshot.frame_count;
    state.change_count = g_snapshot.change_count;
    return state;
}

} // namespace platform
