// Keeps the audio device's queue between two bounds so that the sound
// stays within about 100 ms of the picture, never runs dry while the card
// plays, and does not drift: when the queue grows past the upper bound a
// few samples of each new block are left out, when it shrinks below the
// lower bound a few are played twice.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sdlhost {

class AudioQueue {
public:
    explicit AudioQueue(uint32_t rate_hz);

    // Queue length (in samples) to fill before playing starts, and the two
    // bounds the running queue is kept between.
    size_t start_samples() const { return start_; }
    size_t low_samples() const { return low_; }
    size_t high_samples() const { return high_; }

    // Turns a block of new samples into what to queue, given how many
    // samples the device still holds. One sample in 32 at most is dropped
    // or repeated per block.
    void Adjust(size_t queued_samples, std::vector<uint8_t>* block) const;

private:
    size_t start_, low_, high_;
};

} // namespace sdlhost
