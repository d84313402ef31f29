/*
 * Finds where a song starts in a capture and scores how well the two agree from there. The capture
 * is mixed to mono and resampled to the card's rate, so one index step means the same time in both
 * signals. The start is searched twice, first on coarse loudness envelopes, then on samples near
 * the best block. One-second windows are then correlated from that start, and their scores become
 * the median and the poor count. *out is written only on success, *error only on failure.
 */
#include "sound_compare.h"

#include <algorithm>
#include <cmath>

namespace dosbox {
namespace {

constexpr int kEnvelopeBlock = 161; // about 10 ms at the card's rate
constexpr int kWindow = 16'129;     // one second

// Subtracting the means and dividing by the spreads makes the result, from -1 to 1, independent of
// volume and offset, so 16-bit signed and 8-bit unsigned samples compare directly.
double Correlation(const double* a, const double* b, int count) {
    double sa = 0, sb = 0;
    for (int i = 0; i < count; ++i) {
        sa += a[i];
        sb += b[i];
    }
    const double ma = sa / count, mb = sb / count;
    double ab = 0, aa = 0, bb = 0;
    for (int i = 0; i < count; ++i) {
        const double x = a[i] - ma, y = b[i] - mb;
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    // A constant stretch, such as pure silence, has no spread; it scores 0 instead of dividing by
    // zero.
    if (aa <= 0 || bb <= 0) return 0;
    return ab / std::sqrt(aa * bb);
}

// Loudness per block: the mean distance from the block's own mean.
std::vector<double> Envelope(const std::vector<double>& samples) {
    std::vector<double> envelope;
    // A tail shorter than a block is dropped: 400 samples give two blocks and leave 78 unused.
    for (size_t start = 0; start + kEnvelopeBlock <= samples.size(); start += kEnvelopeBlock) {
        double mean = 0;
        for (int i = 0; i < kEnvelopeBlock; ++i) mean += samples[start + i];
        mean /= kEnvelopeBlock;
        double loudness = 0;
        for (int i = 0; i < kEnvelopeBlock; ++i) loudness += std::fabs(samples[start + i] - mean);
        envelope.push_back(loudness / kEnvelopeBlock);
    }
    return envelope;
}

bool CaptureAtCardRate(const files::Wav& wav, std::vector<double>* out, std::string* error) {
    if (wav.format != 1 || wav.bits != 16 || wav.channels < 1 || wav.rate_hz == 0) {
        *error = "the capture is not 16-bit PCM";
        return false;
    }
    const size_t frames = wav.data.size() / (2u * wav.channels);
    std::vector<double> mono(frames);
    for (size_t f = 0; f < frames; ++f) {
        double sum = 0;
        for (int c = 0; c < wav.channels; ++c) {
            const size_t at = (f * wav.channels + c) * 2;
            // Samples are little-endian. The low byte must go through uint8_t, or its sign would
            // spill into the high byte; the outer cast restores the sample's sign, so 00h 80h
            // gives -32768.
            sum +=
                static_cast<int16_t>(static_cast<uint8_t>(wav.data[at]) | static_cast<uint8_t>(wav.data[at + 1]) << 8);
        }
        mono[f] = sum / wav.channels;
    }
    const double step = wav.rate_hz / kCardRateHz;
    out->clear();
    // Linear interpolation between neighbours; the bound keeps i + 1 inside mono. At 44,100 Hz the
    // step is about 2.734, so the second output mixes mono[2] and mono[3] at roughly 0.27 to 0.73.
    for (double position = 0; position + 1 < static_cast<double>(frames); position += step) {
        const size_t i = static_cast<size_t>(position);
        const double t = position - static_cast<double>(i);
        out->push_back(mono[i] * (1 - t) + mono[i + 1] * t);
    }
    return true;
}

} // namespace

bool CompareSound(const files::Wav& capture, const std::vector<uint8_t>& reference_bytes, int seconds, SoundMatch* out,
                  std::string* error) {
    std::vector<double> played;
    if (!CaptureAtCardRate(capture, &played, error)) return false;
    std::vector<double> reference(reference_bytes.begin(), reference_bytes.end());
    const size_t compared = static_cast<size_t>(seconds) * kWindow;
    if (reference.size() < compared) {
        *error = "the rendered song is shorter than " + std::to_string(seconds) + " s";
        return false;
    }

    // Coarse: the song's first 20 s of loudness against every place in the capture.
    const std::vector<double> played_envelope = Envelope(played);
    const std::vector<double> reference_envelope = Envelope(reference);
    const int span = 20 * kWindow / kEnvelopeBlock;
    // Start blocks that leave room for the whole comparison. The signed casts let a short capture
    // come out negative instead of wrapping.
    const int places = static_cast<int>(played_envelope.size()) - static_cast<int>(compared / kEnvelopeBlock);
    if (places <= 0) {
        *error = "the capture is shorter than " + std::to_string(seconds) + " s of the song";
        return false;
    }
    int best_block = 0;
    double best = -2;
    for (int block = 0; block < places; ++block) {
        const double c = Correlation(&played_envelope[block], &reference_envelope[0], span);
        if (c > best) {
            best = c;
            best_block = block;
        }
    }

    // Fine: sample by sample around it, on the song's first five seconds.
    long start = 0;
    // Reset because envelope scores and sample scores are not comparable; -2 lies below any
    // correlation, so the first candidate is taken.
    best = -2;
    // The coarse search only resolves to 161 samples, so 483 are tried on either side.
    const long around = 3L * kEnvelopeBlock;
    for (long offset = best_block * kEnvelopeBlock - around; offset <= best_block * kEnvelopeBlock + around; ++offset) {
        if (offset < 0 || static_cast<size_t>(offset) + compared > played.size()) continue;
        const double c = Correlation(&played[offset], &reference[0], 5 * kWindow);
        if (c > best) {
            best = c;
            start = offset;
        }
    }

    // Second by second, allowing the place to slip by up to a refill half
    // (1,024 samples) where a window does not line up at once.
    std::vector<double> windows;
    long shift = 0;
    for (int w = 0; w < seconds; ++w) {
        const long at = start + shift + static_cast<long>(w) * kWindow;
        const double* song = &reference[static_cast<size_t>(w) * kWindow];
        double c =
            at >= 0 && static_cast<size_t>(at) + kWindow <= played.size() ? Correlation(&played[at], song, kWindow) : 0;
        if (c < 0.9) {
            // Stops at the first slip that reaches 0.9, not at the best one. That slip is added to
            // shift, so later windows start from the corrected place. If none reaches 0.9, the
            // window keeps its best score and shift stays as it was.
            for (long slip = -1100; slip <= 1100; ++slip) {
                const long place = at + slip;
                if (place < 0 || static_cast<size_t>(place) + kWindow > played.size()) continue;
                const double s = Correlation(&played[place], song, kWindow);
                if (s > c) {
                    c = s;
                    if (s >= 0.9) {
                        shift += slip;
                        break;
                    }
                }
            }
        }
        windows.push_back(c);
    }
    out->start_s = start / kCardRateHz;
    out->seconds = seconds;
    out->poor = static_cast<int>(std::count_if(windows.begin(), windows.end(), [](double c) { return c < 0.8; }));
    std::sort(windows.begin(), windows.end());
    // With an even count this is the upper of the two middle scores: for 30 windows, the 16th
    // smallest.
    out->median = windows[windows.size() / 2];
    return true;
}

} // namespace dosbox
