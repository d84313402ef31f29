/*
 * Each Update low-passes the fill, turns its relative error into a wanted factor and moves factor_
 * towards that, so every result depends on the calls since Reset.
 */
#include "host/audio/rate_control.h"

#include <algorithm>

namespace audio {

void RateControl::Reset() {
    smoothed_ms_ = -1;
    integral_ = 0;
    factor_ = 1;
}

double RateControl::Update(double fill_ms, double elapsed_s) {
    if (smoothed_ms_ < 0) {
        smoothed_ms_ = fill_ms;
    } else {
        const double alpha = std::min(1.0, elapsed_s / s_.smoothing_s);
        smoothed_ms_ += (fill_ms - smoothed_ms_) * alpha;
    }
    const double error = std::clamp((smoothed_ms_ - s_.target_ms) / s_.target_ms, -1.0, 1.0);
    // Bounded by itself, so a long stretch off target cannot wind it up beyond max_deviation.
    integral_ = std::clamp(integral_ + s_.ki * error * elapsed_s, -s_.max_deviation, s_.max_deviation);
    const double wanted = std::clamp(1 + s_.kp * error + integral_, 1 - s_.max_deviation, 1 + s_.max_deviation);
    const double slew = s_.max_slew_per_s * elapsed_s;
    factor_ = std::clamp(wanted, factor_ - slew, factor_ + slew);
    return factor_;
}

} // namespace audio
