/*
 * Decides whether a frame needs drawing by flattening the display inputs into one byte string and
 * comparing it with the string kept from the last change. The raw frame count stays out of it,
 * since it would make every frame differ.
 */
#include "host/web/display_change.h"

namespace webhost {

bool DisplayChange::Changed(const platform::DisplayState& d) {
    const auto append = [this](const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        // A null block becomes zeros of the same size, so later blocks keep their offsets.
        if (bytes) next_.insert(next_.end(), bytes, bytes + size);
        else next_.insert(next_.end(), size, 0);
    };
    next_.clear();
    // The blink phases count only where something blinks: the cursor, or a
    // character with attribute bit 7.
    uint8_t phases = 0;
    if (!d.graphics) {
        // Bit 3 flips every 8 frames for the cursor, bit 4 every 16 for characters: frame 24 sets
        // both phases.
        if (d.cursor_visible) phases |= (d.frame_count >> 3) & 1;
        if (d.text_memory) {
            for (size_t i = 1; i < 32 * 1024; i += 2) {
                if (d.text_memory[i] & 0x80) {
                    phases |= ((d.frame_count >> 4) & 1) << 1;
                    break;
                }
            }
        }
    }
    const uint8_t flags[] = {
        static_cast<uint8_t>(d.graphics), static_cast<uint8_t>(d.cursor_visible), d.cursor_start, d.cursor_end,
        static_cast<uint8_t>(d.cursor_address), static_cast<uint8_t>(d.cursor_address >> 8), phases};
    append(flags, sizeof flags);
    append(d.dac, 768);
    if (d.graphics) {
        append(d.video_memory, 640 * 480);
    } else {
        append(d.crtc, 25);
        append(d.attribute_palette, 16);
        append(d.font, 256 * 32);
        append(d.text_memory, 32 * 1024);
    }
    if (next_ == shown_) return false;
    // Swapping keeps both buffers' storage for the next call.
    shown_.swap(next_);
    return true;
}

} // namespace webhost
