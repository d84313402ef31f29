/*
 * Trims or stretches each block of sound slightly, so that the device's queue drifts back between
 * two bounds worked out from the sample rate.
 */
#include "host/sdl/audio_queue.h"

namespace sdlhost {

namespace {
constexpr uint32_t kStartMs = 50;
constexpr uint32_t kLowMs = 30;
constexpr uint32_t kHighMs = 80;
constexpr size_t kStep = 32;  // one sample in this many is dropped or repeated
}  // namespace

// The integer division rounds down: 11025 Hz gives 551, 330 and 882 samples.
AudioQueue::AudioQueue(uint32_t rate_hz)
    : start_(rate_hz * kStartMs / 1000), low_(rate_hz * kLowMs / 1000), high_(rate_hz * kHighMs / 1000) {}

void AudioQueue::Adjust(size_t queued_samples, std::vector<uint8_t>* block) const {
    if (block->empty()) return;
    if (queued_samples > high_) {
        std::vector<uint8_t> shorter;
        shorter.reserve(block->size());
        for (size_t i = 0; i < block->size(); ++i) {
            // Positions count from the block's start, so a block under 32 samples passes
            // unchanged; 100 samples lose those at 31, 63 and 95, leaving 97.
            if (i % kStep != kStep - 1) shorter.push_back((*block)[i]);
        }
        block->swap(shorter);
    } else if (queued_samples < low_) {
        std::vector<uint8_t> longer;
        longer.reserve(block->size() + block->size() / kStep + 1);
        for (size_t i = 0; i < block->size(); ++i) {
            longer.push_back((*block)[i]);
            if (i % kStep == kStep - 1) longer.push_back((*block)[i]);
        }
        block->swap(longer);
    }
}

} // namespace sdlhost
