// SPDX-License-Identifier: MIT
// The card's samples as a 48 kHz track on the run's virtual time: sample n
// of the track sounds at n / 48,000 s, whatever the card did. What the card
// plays goes through the shared band-limited resampler; where it plays
// nothing (before its first block, between the passes, after the end) the
// track holds silence of the same length, so sound and picture stay
// together from the first frame to the last.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "host/audio/resampler.h"

namespace video {

inline constexpr uint32_t kTrackRateHz = 48'000;

class SoundTimeline {
public:
    SoundTimeline() = default;

    // One card sample (unsigned 8-bit, 128 = silence) played at at_ns.
    void Add(uint8_t sample, uint32_t card_rate_hz, uint64_t at_ns);
    // Fills the track with silence or the last sound's tail up to end_ns.
    void Finish(uint64_t end_ns);

    // The track samples made since the last Take, in [-1, 1]; the caller
    // empties it.
    std::vector<float>& pending() { return pending_; }
    // Track samples made so far, pending ones included.
    uint64_t made() const { return made_; }

private:
    // The track sample that sounds at at_ns.
    static uint64_t TrackIndexAt(uint64_t at_ns);
    void EndStream();
    void SilenceTo(uint64_t index);
    void Emit(float value);

    std::unique_ptr<audio::Resampler> resampler_;
    uint32_t card_rate_hz_ = 0;      // of the stream playing; 0 when none is
    uint32_t resampler_rate_hz_ = 0; // the input rate resampler_ was made for
    double step_ = 0;                // card samples per track sample
    uint64_t next_ns_ = 0;           // when the stream's next card sample falls due
    std::vector<float> pending_;
    uint64_t made_ = 0;
};

} // namespace video
