/*
 * Computes a small instrument set from formulas: each builder fills a vector of doubles one byte
 * position at a time, and the vector ends in Finish, which scales and rounds it to signed bytes.
 * Pitched sounds go there directly with a loop; drums pass through FinishOneShot, which fades the
 * tail and sets no loop. Amplitudes inside a builder therefore matter only relative to each other,
 * as the peak is normalised afterwards. No state outlives a call: the noise generators are locals
 * started from the caller's seed.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace compose::synth {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Half the period plays twice as fast, so drums built at this rate have twice the bytes per
// second.
constexpr double kRateAt214_hz = 2.0 * kRateAt428_hz;

// Scales to the full 8-bit range (peak 126) and rounds; an odd length gets one
// more zero byte so that the word counts of the file hold it exactly.
Sample Finish(const std::string& name, const std::vector<double>& wave, uint8_t volume, uint32_t loop_start,
              uint32_t loop_length) {
    double peak = 0.0;
    for (double v : wave) peak = std::max(peak, std::fabs(v));
    // An empty or all-zero wave has no peak to divide by; scale 0 then gives silence instead of a
    // division by zero.
    const double scale = peak > 0.0 ? 126.0 / peak : 0.0;
    Sample s;
    s.name = name;
    s.volume = volume;
    s.data.reserve(wave.size() + 1);
    for (double v : wave) {
        const long q = std::lround(v * scale);
        s.data.push_back(static_cast<int8_t>(std::clamp(q, -127L, 127L)));
    }
    // The pad comes after the loop points were chosen, so a looped wave must have an even length
    // already for the loop to end with the data.
    if (s.data.size() % 2 != 0) s.data.push_back(0);
    s.loopStart_bytes = loop_start;
    s.loopLength_bytes = loop_length;
    return s;
}

// Takes the wave by value because the fade changes it. Loop start and length 0 mark the sample as
// unlooped.
Sample FinishOneShot(const std::string& name, std::vector<double> wave, uint8_t volume) {
    // A short fade over the last bytes, so that the end of a drum does not click.
    const size_t fade = std::min<size_t>(64, wave.size());
    // Counts back from the end: the last value is multiplied by 0, the one before by 1/64, the
    // 64th from the end by 63/64. A shorter wave is faded over its whole length.
    for (size_t k = 0; k < fade; ++k) wave[wave.size() - 1 - k] *= static_cast<double>(k) / static_cast<double>(fade);
    return Finish(name, wave, volume, 0, 0);
}

double Seconds(size_t n, double rate_hz) { return static_cast<double>(n) / rate_hz; }

} // namespace

// State 0 would stay 0 under the shifts and xors, so the constructor replaces a zero seed by 1.
// Dividing 32 bits by 2^31 gives 0 to just under 2, which is then centred on zero.
double Noise::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
}

Sample PluckBass(const std::string& name, int cycle_bytes, int attack_cycles, double brightness, double square_mix) {
    // The highest harmonic still gets four bytes per period, half the limit of the sample rate, so
    // none folds back.
    const int harmonics = cycle_bytes / 4;
    std::vector<double> wave;
    // Runs one cycle past the attack: that last one, at t = 1, is the loop. With 64 bytes and 24
    // attack cycles the loop starts at byte 1536 of 1600. With no attack cycles only the settled
    // cycle is made.
    for (int c = 0; c <= attack_cycles; ++c) {
        const double t = attack_cycles > 0 ? static_cast<double>(c) / attack_cycles : 1.0;
        // A larger rolloff damps high harmonics more. It moves from 0.06 to 0.42 / brightness, so
        // brightness 0.8 settles at 0.525; brightness must not be zero.
        const double rolloff = 0.06 * (1.0 - t) + (0.42 / brightness) * t;
        const double env = 0.72 + 0.28 * std::exp(-4.0 * t);
        for (int n = 0; n < cycle_bytes; ++n) {
            const double x = static_cast<double>(n) / cycle_bytes;
            double v = 0.0;
            for (int h = 1; h <= harmonics; ++h) {
                const double saw = 1.0 / h;
                const double square = (h % 2 == 1) ? 1.0 / h : 0.0;
                const double a = (1.0 - square_mix) * saw + square_mix * square;
                v += a * std::exp(-(h - 1) * rolloff) * std::sin(2.0 * kPi * h * x);
            }
            wave.push_back(env * v);
        }
    }
    const auto loop_start = static_cast<uint32_t>(attack_cycles * cycle_bytes);
    return Finish(name, wave, 64, loop_start, static_cast<uint32_t>(cycle_bytes));
}

Sample PulseLead(const std::string& name, int loop_cycles, int harmonics, double width_min, double width_max) {
    constexpr int kCycle = 32;
    std::vector<double> wave;
    for (int c = 0; c < loop_cycles; ++c) {
        for (int n = 0; n < kCycle; ++n) {
            const double pos = (c * kCycle + n) / static_cast<double>(loop_cycles * kCycle);
            // The raised cosine starts at width_min, reaches width_max halfway and returns, so the
            // width matches where the loop wraps.
            const double width = width_min + (width_max - width_min) * (0.5 - 0.5 * std::cos(2.0 * kPi * pos));
            const double x = static_cast<double>(n) / kCycle;
            double v = 0.0;
            for (int h = 1; h <= harmonics; ++h) {
                // Lanczos sigma factors taper the upper harmonics, which reduces the ringing a
                // cut-off Fourier series has at the pulse edges.
                const double sigma = h == 0 ? 1.0 : std::sin(kPi * h / (harmonics + 1)) / (kPi * h / (harmonics + 1));
                v += sigma * std::sin(kPi * h * width) / h * std::cos(2.0 * kPi * h * x);
            }
            wave.push_back(v);
        }
    }
    return Finish(name, wave, 64, 0, static_cast<uint32_t>(wave.size()));
}

Sample SoftLead(const std::string& name, double second, double third) {
    std::vector<double> wave;
    for (int n = 0; n < 64; ++n) {
        const double x = static_cast<double>(n) / 32.0;
        wave.push_back(std::sin(2.0 * kPi * x) + second * std::sin(4.0 * kPi * x) + third * std::sin(6.0 * kPi * x));
    }
    return Finish(name, wave, 64, 0, 64);
}

Sample ChipSquare(const std::string& name, double duty) {
    std::vector<double> wave;
    // Duty 0.25 gives 8 high bytes of 32. At least one byte stays high, so a tiny duty does not
    // yield a flat line.
    const int high = std::max(1, static_cast<int>(std::lround(duty * 32.0)));
    for (int n = 0; n < 64; ++n) wave.push_back((n % 32) < high ? 1.0 : -1.0);
    return Finish(name, wave, 64, 0, 64);
}

Sample ChordPad(const std::string& name, bool minor, int harmonics, double brightness) {
    // Root cycles in the loop: a loop of 32 × root bytes sounds the root's note name.
    const int root = minor ? 160 : 128;
    // Both roots divide exactly in integers: 128, 160, 192 for major and 160, 192, 240 for minor.
    // Another root must keep these divisions exact, or the chord goes out of tune.
    const int third = minor ? root * 6 / 5 : root * 5 / 4;
    const int fifth = root * 3 / 2;
    const int length = 32 * root;
    // The first partial is the root an octave lower, mixed in at less than half weight.
    const int partials[4] = {root / 2, root, third, fifth};
    const double weights[4] = {0.45, 1.0, 0.8, 0.8};
    std::vector<double> wave(static_cast<size_t>(length), 0.0);
    for (int p = 0; p < 4; ++p) {
        for (int h = 1; h <= harmonics; ++h) {
            const double a = weights[p] * std::pow(brightness, h - 1) / h;
            const int cycles_a = partials[p] * h;
            // One extra cycle per loop detunes the voice yet still closes the loop: harmonic h
            // beats h times per pass. With the fifth at 240 + 1 cycles in 5120 bytes, harmonics
            // above 10 would pass half the sample rate.
            const int cycles_b = (partials[p] + 1) * h; // the detuned second voice
            const double phase_b = 0.37 * p + 0.11 * h;
            for (int n = 0; n < length; ++n) {
                const double x = static_cast<double>(n) / length;
                wave[static_cast<size_t>(n)] += a * (std::sin(2.0 * kPi * cycles_a * x) +
                                                     0.8 * std::sin(2.0 * kPi * cycles_b * x + 2.0 * kPi * phase_b));
            }
        }
    }
    return Finish(name, wave, 64, 0, static_cast<uint32_t>(length));
}

Sample FmKeys(const std::string& name, int ratio, double index, int decay_cycles) {
    constexpr int kCycle = 32;
    const int cycles = 3 * decay_cycles;
    std::vector<double> wave;
    for (int c = 0; c <= cycles; ++c) {
        for (int n = 0; n < kCycle; ++n) {
            const double t = std::min<double>(c, cycles) + static_cast<double>(n) / kCycle;
            // Holding the time at the final value freezes index and envelope through the extra
            // last cycle, so it repeats without a step. The modulator ratio is an integer for the
            // same reason: its cycles must fit the carrier's.
            const double tc = std::min(t, static_cast<double>(cycles));
            const double i = index * (0.15 + 0.85 * std::exp(-tc / decay_cycles));
            const double env = 0.45 + 0.55 * std::exp(-tc / (1.5 * decay_cycles));
            const double x = static_cast<double>(n) / kCycle;
            wave.push_back(env * std::sin(2.0 * kPi * x + i * std::sin(2.0 * kPi * ratio * x)));
        }
    }
    return Finish(name, wave, 64, static_cast<uint32_t>(cycles * kCycle), kCycle);
}

Sample Kick(const std::string& name, double punch, uint32_t seed) {
    Noise noise(seed);
    const size_t count = static_cast<size_t>(0.32 * kRateAt428_hz);
    std::vector<double> wave;
    double phase = 0.0;
    for (size_t n = 0; n < count; ++n) {
        const double t = Seconds(n, kRateAt428_hz);
        const double f = 46.0 + 120.0 * punch * std::exp(-t / 0.035);
        // The phase is summed step by step because the frequency falls; sin(2πft) with a changing
        // f would sweep wrongly. At punch 0.8 the pitch drops from 142 Hz towards 46 Hz.
        phase += 2.0 * kPi * f / kRateAt428_hz;
        const double body = std::sin(phase) * std::exp(-t / 0.17);
        const double click = 0.35 * noise.Next() * std::exp(-t / 0.003);
        // tanh rounds off peaks softly, which thickens the attack while the quiet tail stays
        // nearly linear.
        wave.push_back(std::tanh(1.8 * (body + click)));
    }
    return FinishOneShot(name, wave, 64);
}

Sample Snare(const std::string& name, double tone, uint32_t seed) {
    Noise noise(seed);
    const size_t count = static_cast<size_t>(0.28 * kRateAt428_hz);
    std::vector<double> wave;
    double low = 0.0;
    for (size_t n = 0; n < count; ++n) {
        const double t = Seconds(n, kRateAt428_hz);
        const double body =
            tone * (std::sin(2.0 * kPi * 185.0 * t) + 0.5 * std::sin(2.0 * kPi * 330.0 * t)) * std::exp(-t / 0.045);
        const double white = noise.Next();
        // A one-pole low pass follows the noise; taking 60% of it away below thins the lows,
        // leaving room for the two tones of the body.
        low += 0.25 * (white - low);
        const double rattle = (white - 0.6 * low) * std::exp(-t / 0.09);
        wave.push_back(std::tanh(1.4 * (body + rattle)));
    }
    return FinishOneShot(name, wave, 64);
}

Sample Clap(const std::string& name, uint32_t seed) {
    Noise noise(seed);
    const size_t count = static_cast<size_t>(0.25 * kRateAt428_hz);
    std::vector<double> wave;
    double low = 0.0, band = 0.0;
    for (size_t n = 0; n < count; ++n) {
        const double t = Seconds(n, kRateAt428_hz);
        double env = 0.0;
        // Three bursts 11 ms apart imitate several hands. The larger envelope wins instead of the
        // sum, and the slower 70 ms tail takes over once the third burst has decayed below it.
        for (double start : {0.0, 0.011, 0.022}) {
            if (t >= start) env = std::max(env, std::exp(-(t - start) / 0.006));
        }
        if (t >= 0.022) env = std::max(env, 0.6 * std::exp(-(t - 0.022) / 0.07));
        const double white = noise.Next();
        low += 0.45 * (white - low);
        // Smoothing what the first low pass left over makes a band pass: lows are removed first,
        // then the top is softened.
        band += 0.35 * ((white - low) - band);
        wave.push_back(band * env);
    }
    return FinishOneShot(name, wave, 64);
}

namespace {

// Times are computed at 16896 bytes per second, so the decay lasts decay_s only when played at
// period 214.
std::vector<double> HighNoise(size_t count, double decay_s, uint32_t seed) {
    Noise noise(seed);
    std::vector<double> wave;
    double previous = 0.0;
    for (size_t n = 0; n < count; ++n) {
        const double t = Seconds(n, kRateAt214_hz);
        const double white = noise.Next();
        const double high = white - previous; // first difference: a gentle high pass
        previous = white;
        wave.push_back(high * std::exp(-t / decay_s));
    }
    return wave;
}

} // namespace

Sample HatClosed(const std::string& name, uint32_t seed) {
    return FinishOneShot(name, HighNoise(static_cast<size_t>(0.07 * kRateAt214_hz), 0.018, seed), 48);
}

Sample HatOpen(const std::string& name, uint32_t seed) {
    return FinishOneShot(name, HighNoise(static_cast<size_t>(0.4 * kRateAt214_hz), 0.12, seed), 44);
}

Sample Crash(const std::string& name, double seconds, uint32_t seed) {
    const size_t count = static_cast<size_t>(seconds * kRateAt214_hz);
    // A decay of a third of the length brings noise and ring down to about 5% at the end, before
    // the short fade.
    std::vector<double> wave = HighNoise(count, seconds / 3.0, seed);
    for (size_t n = 0; n < count; ++n) {
        const double t = Seconds(n, kRateAt214_hz);
        double ring = 0.0;
        // Three square waves at frequencies without a simple common ratio give a metallic ring
        // rather than a note.
        for (double f : {3120.0, 4410.0, 5830.0}) ring += (std::sin(2.0 * kPi * f * t) > 0 ? 0.12 : -0.12);
        wave[n] += ring * std::exp(-t / (seconds / 3.0));
    }
    return FinishOneShot(name, wave, 50);
}

Sample Tom(const std::string& name) {
    const size_t count = static_cast<size_t>(0.4 * kRateAt428_hz);
    std::vector<double> wave;
    double phase = 0.0;
    for (size_t n = 0; n < count; ++n) {
        const double t = Seconds(n, kRateAt428_hz);
        const double f = 95.0 + 60.0 * std::exp(-t / 0.05);
        // Summed phase as in Kick, here gliding from 155 Hz towards 95 Hz.
        phase += 2.0 * kPi * f / kRateAt428_hz;
        wave.push_back(std::tanh(1.5 * std::sin(phase) * std::exp(-t / 0.16)));
    }
    return FinishOneShot(name, wave, 64);
}

} // namespace compose::synth
