// SPDX-License-Identifier: MIT
// The one way from the emulated sound card to a host's audio device, shared
// by the window host and the browser host. The card's 8-bit samples go in at
// the card's rate with their virtual time; the device takes frames at its own
// rate. Between the two sit a queue and a band-limited resampler whose ratio
// follows the queue's fill, so that a device whose clock runs a few per cent
// off neither drops nor repeats a sample and never runs dry.
//
// Threads: Push runs on the emulation's thread, Pull on the device's (an
// audio callback); the queue between them is a single-producer,
// single-consumer ring. Neither side allocates or locks. Without threads
// (the browser) both run on the same one.
//
// An emulation that runs ahead of the wall clock hands in samples before
// their time. With a timebase (SetTimebase) the fill counts only the
// samples whose time the wall clock has reached, plus what the device has
// still to play of the buffer it took last: the sound's delay behind its
// time, which neither jumps with the bursts in which the emulation runs nor
// with the device's pulls. Without one every sample counts from the moment
// it is pushed, and the device's buffer comes on top.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/audio/rate_control.h"
#include "host/audio/resampler.h"

namespace audio {

struct AudioPathStats {
    uint64_t pushed_samples = 0;      // card samples handed in
    uint64_t played_samples = 0;      // card samples the resampler took
    uint64_t dropped_samples = 0;     // card samples thrown away (queue overfull)
    uint64_t gap_silence_samples = 0; // silence put in where the card paused briefly
    uint64_t underruns = 0;           // times the queue ran dry while the card played on
    uint64_t starts = 0;              // times playing began (the first, and after each pause)
    uint64_t pulled_frames = 0;       // frames the device took
    double min_fill_ms = 0;           // queue bounds seen while playing, past the first second
    double max_fill_ms = 0;
    double factor = 1; // the rate controller's factor now
};

class AudioPath {
public:
    // device_rate_hz: frames per second the device takes. card_rate_hz: the
    // card's rate to expect first (a different rate in Push takes over).
    // wall_clock_ns: the wall clock the timebase refers to (default: the
    // steady clock); tests give a simulated one.
    using WallClock = int64_t (*)();
    explicit AudioPath(uint32_t device_rate_hz, uint32_t card_rate_hz = 16129, const RateControlSettings& settings = {},
                       WallClock wall_clock_ns = nullptr);

    // ---- Emulation side ----
    // count card samples (unsigned 8-bit, 128 = silence), the first of them
    // played at virtual time first_sample_ns, the rest one card period apart.
    // A pause of the card shorter than the queue is filled with silence so
    // that sound and picture stay together; after a longer one the queue
    // fills to its target again before playing on.
    void Push(const uint8_t* samples, size_t count, uint32_t card_rate_hz, uint64_t first_sample_ns);
    // The wall clock's reading, in ns, minus the virtual time it stands for
    // (the host's pacing); again whenever the host moves it.
    void SetTimebase(int64_t wall_minus_virtual_ns);

    // ---- Device side ----
    // Writes frames mono frames in [-1, 1] (silence while the queue fills).
    void Pull(float* out, size_t frames);
    void PullInt16(int16_t* out, size_t frames);

    // ---- Either side ----
    // The fill, in milliseconds: card samples waiting whose time has come
    // (with a timebase, plus the device's buffer still playing).
    double FillMs() const;
    AudioPathStats Stats() const;
    uint32_t device_rate_hz() const { return device_rate_hz_; }
    double target_ms() const { return control_.settings().target_ms; }

private:
    static constexpr size_t kRingSize = 1 << 15; // 2 s at the card's rate

    // Of the queued samples (those up to ring index write), how many the
    // wall clock has not reached yet.
    size_t NotYetDue(size_t write, size_t queued, int64_t wall_ns) const;
    // With a timebase: what the device has still to play of its last pull.
    double DeviceBacklogMs(int64_t wall_ns) const;
    void NoteFill(double fill_ms);

    const uint32_t device_rate_hz_;
    std::vector<uint8_t> ring_;
    std::atomic<size_t> write_{0}; // only the emulation side moves it
    std::atomic<size_t> read_{0};  // only the device side moves it
    std::atomic<uint32_t> card_rate_hz_;
    std::atomic<bool> ran_dry_{false}; // the device side found the queue empty
    WallClock wall_clock_ns_;
    std::atomic<bool> has_timebase_{false};
    std::atomic<int64_t> wall_minus_virtual_ns_{0};
    // Virtual time of ring index 0 if the stream had always run at the
    // present rate: index i plays at index0_ns_ + i periods. One value, so
    // the device side reads a time consistent with any write index.
    std::atomic<double> index0_ns_{0};
    // The device's last pull: when (wall clock) and how many frames.
    std::atomic<int64_t> last_pull_wall_ns_{0};
    std::atomic<uint32_t> last_pull_frames_{0};

    // Emulation side only.
    bool have_last_ = false;
    uint64_t next_expected_ns_ = 0;

    // Device side only.
    Resampler resampler_;
    RateControl control_;
    bool playing_ = false;
    double played_since_start_s_ = 0;

    // Counters, written by one side, read by either.
    std::atomic<uint64_t> pushed_{0}, played_{0}, dropped_{0}, gap_silence_{0}, underruns_{0}, starts_{0}, pulled_{0};
    std::atomic<double> min_fill_ms_{0}, max_fill_ms_{0}, factor_{1};
    std::atomic<bool> bounds_started_{false};
};

} // namespace audio
