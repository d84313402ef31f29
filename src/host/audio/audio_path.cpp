#include "host/audio/audio_path.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace audio {
namespace {

// Fill bounds are noted only after playing has run this long since it
// (re)started: the controller settles first.
constexpr double kSettleS = 1.0;
// A queue this many times its target (the device stalled) is cut back to
// the target at once instead of being played out slowly.
constexpr double kOverfullFactor = 4.0;

int64_t SteadyClockNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

AudioPath::AudioPath(uint32_t device_rate_hz, uint32_t card_rate_hz, const RateControlSettings& settings,
                     WallClock wall_clock_ns)
    : device_rate_hz_(device_rate_hz ? device_rate_hz : 1),
      ring_(kRingSize, 128),
      card_rate_hz_(card_rate_hz ? card_rate_hz : 1),
      wall_clock_ns_(wall_clock_ns ? wall_clock_ns : SteadyClockNs),
      resampler_(card_rate_hz ? card_rate_hz : 1, device_rate_hz_),
      control_(settings) {}

void AudioPath::SetTimebase(int64_t wall_minus_virtual_ns) {
    wall_minus_virtual_ns_.store(wall_minus_virtual_ns, std::memory_order_relaxed);
    has_timebase_.store(true, std::memory_order_release);
}

size_t AudioPath::NotYetDue(size_t write, size_t queued, int64_t wall_ns) const {
    if (queued == 0 || !has_timebase_.load(std::memory_order_acquire)) return 0;
    const double period_ns = 1e9 / card_rate_hz_.load(std::memory_order_relaxed);
    const double now_virtual_ns = static_cast<double>(wall_ns - wall_minus_virtual_ns_.load(std::memory_order_relaxed));
    // Ring index i falls due at index0 + i periods; those up to `due_end`
    // (exclusive) have (a sample exactly at the clock's reading counts).
    const double due_end =
        std::floor((now_virtual_ns - index0_ns_.load(std::memory_order_acquire)) / period_ns + 1e-6) + 1;
    if (due_end >= static_cast<double>(write)) return 0;
    const double later = static_cast<double>(write) - std::max(due_end, 0.0);
    return std::min(queued, static_cast<size_t>(later));
}

double AudioPath::DeviceBacklogMs(int64_t wall_ns) const {
    if (!has_timebase_.load(std::memory_order_acquire)) return 0;
    const double since_ms = static_cast<double>(wall_ns - last_pull_wall_ns_.load(std::memory_order_relaxed)) / 1e6;
    const double given_ms = last_pull_frames_.load(std::memory_order_relaxed) * 1000.0 / device_rate_hz_;
    return std::max(0.0, given_ms - since_ms);
}

double AudioPath::FillMs() const {
    const size_t write = write_.load(std::memory_order_acquire);
    const size_t queued = write - read_.load(std::memory_order_acquire);
    const int64_t wall_ns = wall_clock_ns_();
    return (queued - NotYetDue(write, queued, wall_ns)) * 1000.0 / card_rate_hz_.load(std::memory_order_relaxed) +
           DeviceBacklogMs(wall_ns);
}

void AudioPath::Push(const uint8_t* samples, size_t count, uint32_t card_rate_hz, uint64_t first_sample_ns) {
    if (count == 0 || card_rate_hz == 0) return;
    card_rate_hz_.store(card_rate_hz, std::memory_order_relaxed);
    const double period_ns = 1e9 / card_rate_hz;
    size_t write = write_.load(std::memory_order_relaxed);
    const size_t read = read_.load(std::memory_order_acquire);
    const bool dry = ran_dry_.exchange(false, std::memory_order_acq_rel);
    bool contiguous = have_last_ && first_sample_ns <= next_expected_ns_ + static_cast<uint64_t>(period_ns / 2);
    if (have_last_ && !contiguous && !dry) {
        // The card paused while the device still had sound: the pause is
        // heard as silence of its own length.
        const double gap = static_cast<double>(first_sample_ns - next_expected_ns_) / period_ns;
        size_t silence = static_cast<size_t>(std::llround(gap));
        silence = std::min(silence, kRingSize - (write - read));
        for (size_t i = 0; i < silence; ++i) ring_[(write + i) & (kRingSize - 1)] = 128;
        write += silence;
        gap_silence_.fetch_add(silence, std::memory_order_relaxed);
    } else if (contiguous && dry) {
        underruns_.fetch_add(1, std::memory_order_relaxed);
    }
    const size_t room = kRingSize - (write - read);
    const size_t taken = std::min(count, room);
    for (size_t i = 0; i < taken; ++i) ring_[(write + i) & (kRingSize - 1)] = samples[i];
    // The time of the stream, stored before the samples are published, so
    // that the device side never pairs a new write index with an old time.
    index0_ns_.store(static_cast<double>(first_sample_ns) - static_cast<double>(write) * period_ns,
                     std::memory_order_release);
    write_.store(write + taken, std::memory_order_release);
    if (taken < count) dropped_.fetch_add(count - taken, std::memory_order_relaxed);
    pushed_.fetch_add(count, std::memory_order_relaxed);
    have_last_ = true;
    next_expected_ns_ = first_sample_ns + static_cast<uint64_t>(std::llround(period_ns * static_cast<double>(count)));
}

void AudioPath::NoteFill(double fill_ms) {
    if (played_since_start_s_ < kSettleS) return;
    if (!bounds_started_.load(std::memory_order_relaxed)) {
        min_fill_ms_.store(fill_ms, std::memory_order_relaxed);
        max_fill_ms_.store(fill_ms, std::memory_order_relaxed);
        bounds_started_.store(true, std::memory_order_relaxed);
        return;
    }
    if (fill_ms < min_fill_ms_.load(std::memory_order_relaxed)) min_fill_ms_.store(fill_ms, std::memory_order_relaxed);
    if (fill_ms > max_fill_ms_.load(std::memory_order_relaxed)) max_fill_ms_.store(fill_ms, std::memory_order_relaxed);
}

void AudioPath::Pull(float* out, size_t frames) {
    pulled_.fetch_add(frames, std::memory_order_relaxed);
    const uint32_t card_rate = card_rate_hz_.load(std::memory_order_relaxed);
    size_t read = read_.load(std::memory_order_relaxed);
    const size_t write = write_.load(std::memory_order_acquire);
    size_t queued = write - read;
    // Samples pushed ahead of their time are there to be played, but the
    // fill the controller steers counts only those that are due; with a
    // timebase it adds what the device still has to play of the last pull.
    const bool timed = has_timebase_.load(std::memory_order_acquire);
    const int64_t wall_ns = wall_clock_ns_();
    const double backlog_ms = DeviceBacklogMs(wall_ns);
    size_t due = queued - NotYetDue(write, queued, wall_ns);
    double fill_ms = due * 1000.0 / card_rate + backlog_ms;
    const double target = control_.settings().target_ms;
    if (!playing_) {
        if (fill_ms < target) {
            std::fill(out, out + frames, 0.0f);
            return;
        }
        playing_ = true;
        played_since_start_s_ = 0;
        control_.Reset();
        resampler_.Clear();
        starts_.fetch_add(1, std::memory_order_relaxed);
    }
    if (fill_ms > target * kOverfullFactor) {
        const size_t cut = due - static_cast<size_t>(target * card_rate / 1000.0);
        dropped_.fetch_add(cut, std::memory_order_relaxed);
        read += cut;
        queued -= cut;
        due -= cut;
        fill_ms = due * 1000.0 / card_rate + backlog_ms;
    }
    NoteFill(fill_ms);
    const double elapsed_s = static_cast<double>(frames) / device_rate_hz_;
    const double pull_ms = frames * 1000.0 / device_rate_hz_;
    // The controller sees the mean delay over this pull. With a timebase the
    // delay holds still between pulls (the queue grows as the device plays
    // out its buffer); without one the queue drops by the pull meanwhile.
    const double factor = control_.Update(timed ? fill_ms : fill_ms - pull_ms / 2, elapsed_s);
    factor_.store(factor, std::memory_order_relaxed);
    const double step = static_cast<double>(card_rate) / device_rate_hz_ * factor;
    size_t taken = 0;
    const size_t i = resampler_.RunFromRing(out, frames, step, ring_.data(), kRingSize - 1, read, queued, &taken);
    read_.store(read + taken, std::memory_order_release);
    played_.fetch_add(taken, std::memory_order_relaxed);
    last_pull_frames_.store(static_cast<uint32_t>(frames), std::memory_order_relaxed);
    last_pull_wall_ns_.store(wall_ns, std::memory_order_relaxed);
    if (i < frames) {
        // Ran dry: silence until the queue holds its target again.
        std::fill(out + i, out + frames, 0.0f);
        playing_ = false;
        ran_dry_.store(true, std::memory_order_release);
        return;
    }
    played_since_start_s_ += elapsed_s;
    NoteFill((due - std::min(due, taken)) * 1000.0 / card_rate + (timed ? pull_ms : 0));
}

void AudioPath::PullInt16(int16_t* out, size_t frames) {
    float chunk[256];
    while (frames > 0) {
        const size_t n = std::min(frames, sizeof chunk / sizeof chunk[0]);
        Pull(chunk, n);
        for (size_t i = 0; i < n; ++i) {
            const float v = std::clamp(chunk[i] * 32768.0f, -32768.0f, 32767.0f);
            out[i] = static_cast<int16_t>(std::lrint(v));
        }
        out += n;
        frames -= n;
    }
}

AudioPathStats AudioPath::Stats() const {
    AudioPathStats s;
    s.pushed_samples = pushed_.load(std::memory_order_relaxed);
    s.played_samples = played_.load(std::memory_order_relaxed);
    s.dropped_samples = dropped_.load(std::memory_order_relaxed);
    s.gap_silence_samples = gap_silence_.load(std::memory_order_relaxed);
    s.underruns = underruns_.load(std::memory_order_relaxed);
    s.starts = starts_.load(std::memory_order_relaxed);
    s.pulled_frames = pulled_.load(std::memory_order_relaxed);
    s.min_fill_ms = min_fill_ms_.load(std::memory_order_relaxed);
    s.max_fill_ms = max_fill_ms_.load(std::memory_order_relaxed);
    s.factor = factor_.load(std::memory_order_relaxed);
    return s;
}

} // namespace audio
