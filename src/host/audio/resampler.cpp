#include "host/audio/resampler.h"

#include <algorithm>
#include <cmath>

namespace audio {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Kaiser window shape: about 80 dB of stop-band attenuation.
constexpr double kKaiserBeta = 8.0;
// Input samples on each side at a cut-off of the full input band.
constexpr int kBaseHalfWidth = 32;
// The pass band ends this far below the lower Nyquist frequency; the rest is
// the kernel's transition band.
constexpr double kPassFraction = 0.90;

double BesselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
        if (term < sum * 1e-12) break;
    }
    return sum;
}

} // namespace

Resampler::Resampler(uint32_t in_rate_hz, uint32_t out_rate_hz) {
    const double in = in_rate_hz ? in_rate_hz : 1;
    const double out = out_rate_hz ? out_rate_hz : 1;
    // Cut-off as a fraction of the input's Nyquist frequency.
    const double cutoff = std::min(1.0, out / in) * kPassFraction;
    half_width_ = static_cast<int>(std::ceil(kBaseHalfWidth / std::min(1.0, out / in)));
    half_width_ = std::min((half_width_ + 3) / 4 * 4, 256); // taps_ a multiple of 8
    taps_ = 2 * half_width_;
    kernel_.assign(static_cast<size_t>(kPhases + 1) * taps_, 0.0f);
    const double i0_beta = BesselI0(kKaiserBeta);
    for (int p = 0; p <= kPhases; ++p) {
        const double frac = static_cast<double>(p) / kPhases;
        double sum = 0;
        std::vector<double> row(taps_);
        for (int k = 0; k < taps_; ++k) {
            // Distance of tap k from the output position, in input samples.
            const double x = (k - half_width_ + 1) - frac;
            const double arg = cutoff * x;
            const double sinc = std::abs(arg) < 1e-12 ? 1.0 : std::sin(kPi * arg) / (kPi * arg);
            const double r = x / half_width_;
            const double window = std::abs(r) >= 1 ? 0.0 : BesselI0(kKaiserBeta * std::sqrt(1 - r * r)) / i0_beta;
            row[k] = cutoff * sinc * window;
            sum += row[k];
        }
        // Each row passes a constant unchanged: no level ripple with the phase.
        for (int k = 0; k < taps_; ++k) kernel_[static_cast<size_t>(p) * taps_ + k] = static_cast<float>(row[k] / sum);
    }
    history_.assign(static_cast<size_t>(2 * taps_), 0.0f);
    Clear();
}

void Resampler::Clear() {
    std::fill(history_.begin(), history_.end(), 0.0f);
    write_ = 0;
    // The window ends half_width_ samples past its centre: that many inputs
    // come before the first output.
    need_ = half_width_;
    frac_ = 0;
}

void Resampler::Feed(float sample) {
    history_[write_] = sample;
    history_[write_ + taps_] = sample;
    if (++write_ == taps_) write_ = 0;
    if (need_ > 0) --need_;
}

float Resampler::Next(double step) {
    // The window: the taps_ newest inputs, oldest first, against the kernel
    // row of the nearest tabulated position (kPhases of them between two
    // inputs: a timing error below 1/1000 of a sample, far under the card's
    // 8-bit noise). Eight running sums let the compiler use vector registers.
    const float* window = history_.data() + write_;
    const int phase = static_cast<int>(frac_ * kPhases + 0.5);
    const float* row = kernel_.data() + static_cast<size_t>(phase) * taps_;
    float sums[8] = {};
    for (int k = 0; k < taps_; k += 8) {
        for (int j = 0; j < 8; ++j) sums[j] += row[k + j] * window[k + j];
    }
    frac_ += step;
    const double whole = std::floor(frac_);
    frac_ -= whole;
    need_ += static_cast<int>(whole);
    return ((sums[0] + sums[1]) + (sums[2] + sums[3])) + ((sums[4] + sums[5]) + (sums[6] + sums[7]));
}

} // namespace audio
