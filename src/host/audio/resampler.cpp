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

// The inner product in wider vector registers where the processor has them.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define NUBRO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define NUBRO_VECTOR_CLONES
#endif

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

inline void Resampler::Store(float sample) {
    history_[write_] = sample;
    history_[write_ + taps_] = sample;
    if (++write_ == taps_) write_ = 0;
    if (need_ > 0) --need_;
}

void Resampler::Feed(float sample) { Store(sample); }

// One output: the window (the taps newest inputs, oldest first) against
// the two kernel rows around the output position, weighted by where it lies
// between them (the error of that is far under the card's 8-bit noise).
// Eight running sums let the compiler use vector registers. Inline, so that
// each processor variant of RunFromRing has its own.
inline float InnerProduct(const float* window, const float* row, int taps, float weight) {
    const float* next = row + taps;
    float sums[8] = {};
    for (int k = 0; k < taps; k += 8) {
        for (int j = 0; j < 8; ++j) sums[j] += (row[k + j] + weight * (next[k + j] - row[k + j])) * window[k + j];
    }
    return ((sums[0] + sums[1]) + (sums[2] + sums[3])) + ((sums[4] + sums[5]) + (sums[6] + sums[7]));
}

// One output at the present position, then on by step inputs. Inline, like
// InnerProduct, for the processor variants of RunFromRing.
inline float Resampler::Output(double step) {
    const double position = frac_ * kPhases;
    const int phase = std::min(static_cast<int>(position), kPhases - 1);
    const float out = InnerProduct(history_.data() + write_, kernel_.data() + static_cast<size_t>(phase) * taps_, taps_,
                                   static_cast<float>(position - phase));
    frac_ += step;
    const double whole = std::floor(frac_);
    frac_ -= whole;
    need_ += static_cast<int>(whole);
    return out;
}

float Resampler::Next(double step) { return Output(step); }

// The device's thread runs this 48,000 times a second after waking cold:
// everything it calls is inline, so one processor variant holds it all.
NUBRO_VECTOR_CLONES size_t Resampler::RunFromRing(float* out, size_t frames, double step, const uint8_t* ring,
                                                  size_t ring_mask, size_t first, size_t count, size_t* taken) {
    size_t used = 0;
    size_t made = 0;
    for (; made < frames; ++made) {
        while (need_ > 0) {
            if (used == count) {
                *taken = used;
                return made;
            }
            Store((static_cast<int>(ring[(first + used) & ring_mask]) - 128) * (1.0f / 128.0f));
            ++used;
        }
        out[made] = Output(step);
    }
    *taken = used;
    return made;
}

} // namespace audio
