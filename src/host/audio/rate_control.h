// SPDX-License-Identifier: MIT
// How fast the output side takes input so that the queue between the card
// and the device stays near its target: a smoothed fill drives a
// proportional-integral controller whose factor is bounded to a few per cent.
// The integral takes up a steady clock difference (a device a few per cent
// off), the proportional part answers quickly; the factor moves by tiny
// steps, so the pitch never jumps.
#pragma once
#include <cstdint>

namespace audio {

struct RateControlSettings {
    double target_ms = 40;       // delay the controller steers to
    double max_deviation = 0.08; // factor stays within 1 +- this
    double kp = 0.3;             // factor change per unit of relative fill error
    double ki = 1.0;             // integral gain, per second
    double smoothing_s = 0.05;   // time constant of the fill's low-pass
    double max_slew_per_s = 0.5; // the factor moves at most this much a second
};

class RateControl {
public:
    explicit RateControl(const RateControlSettings& settings = {}) : s_(settings) {}

    // Starts again from the nominal rate with the fill at its target.
    void Reset();
    // Takes the fill measured now and the time since the last measurement;
    // returns the factor by which to speed up taking input (>1: the queue is
    // too long).
    double Update(double fill_ms, double elapsed_s);

    double factor() const { return factor_; }
    double smoothed_fill_ms() const { return smoothed_ms_; }
    const RateControlSettings& settings() const { return s_; }

private:
    RateControlSettings s_;
    double smoothed_ms_ = -1; // below 0: no measurement yet
    double integral_ = 0;
    double factor_ = 1;
};

} // namespace audio
