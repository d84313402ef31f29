// SPDX-License-Identifier: MIT
// Band-limited resampling of one mono stream by a ratio that may change from
// one output frame to the next: a windowed-sinc kernel, tabulated at a few
// dozen fractional positions and interpolated linearly between the two
// nearest. Plain C++, no
// allocation after construction, so the browser build can use it as is.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace audio {

class Resampler {
public:
    // in_rate_hz / out_rate_hz is the nominal ratio; the kernel's cut-off
    // sits just below the lower of the two Nyquist frequencies.
    Resampler(uint32_t in_rate_hz, uint32_t out_rate_hz);

    // True when the next output frame can be made without more input.
    bool Ready() const { return need_ == 0; }
    // Adds one input sample; only while !Ready().
    void Feed(float sample);
    // Makes one output frame and moves on by step input samples (the nominal
    // ratio times the rate controller's factor). Only while Ready().
    float Next(double step);
    // Forgets the input: the history is silence again.
    void Clear();

    // Feed and Next for a whole device buffer: up to frames outputs at step,
    // the input taken from count card samples (unsigned 8-bit, 128 =
    // silence) in a ring of ring_mask + 1 bytes from index first. Returns the
    // outputs made (fewer when the input runs out); *taken: inputs used.
    size_t RunFromRing(float* out, size_t frames, double step, const uint8_t* ring, size_t ring_mask, size_t first,
                       size_t count, size_t* taken);

    // Input samples the kernel reaches ahead of the output position (its delay).
    int half_width() const { return half_width_; }

private:
    // Inline in the .cpp, for the processor variants of RunFromRing.
    void Store(float sample);
    float Output(double step);

    int half_width_; // input samples on each side of the output position
    int taps_;       // 2 * half_width_
    // Few enough rows that the table stays in the first-level cache of a
    // thread that wakes a hundred times a second: a larger table, looked up
    // cold at each wake-up, cost several times the arithmetic.
    static constexpr int kPhases = 64;
    std::vector<float> kernel_;  // (kPhases + 1) rows of taps_ coefficients (the last: one input on)
    std::vector<float> history_; // the last taps_ inputs, stored twice so that a window is contiguous
    int write_ = 0;              // where the next input goes in the first copy
    int need_ = 0;               // inputs still to come before the next output
    double frac_ = 0;            // output position past the centre sample, in [0, 1)
};

} // namespace audio
