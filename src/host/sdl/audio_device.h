// SPDX-License-Identifier: MIT
// The audio device through SDL: opened at the device's own rate in 32-bit
// float mono, its callback pulling from the shared audio path (host/audio),
// which does the resampling and rate control.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "host/audio/audio_path.h"

namespace sdlhost {

// The delay to steer to: the one asked for, but never less than the
// device's buffer and 8 ms more. The delay counts the buffer the device
// still plays, so a shorter target could only be met by running the queue
// dry again and again.
double DelayTargetMs(double asked_ms, int device_frames, int device_rate_hz);

class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice() { Close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the default device (the audio subsystem must be up) and starts
    // it: it plays silence until the first card samples have filled the
    // queue, which the rate control keeps near latency_ms. False with SDL's
    // reason when there is no device.
    bool Open(double latency_ms, std::string* problem);
    void Close();
    bool is_open() const { return device_ != 0; }

    // Card samples as the card played them (see audio::AudioPath::Push).
    void Push(const uint8_t* samples, size_t count, uint32_t card_rate_hz, uint64_t first_sample_ns) {
        if (path_) path_->Push(samples, count, card_rate_hz, first_sample_ns);
    }
    // The host's pacing (see audio::AudioPath::SetTimebase).
    void SetTimebase(int64_t wall_minus_virtual_ns) {
        if (path_) path_->SetTimebase(wall_minus_virtual_ns);
    }
    const audio::AudioPath* path() const { return path_.get(); }
    int buffer_frames() const { return buffer_frames_; }
    // The delay the path steers to (see DelayTargetMs).
    double target_ms() const { return path_ ? path_->target_ms() : 0; }

private:
    static void Callback(void* self, Uint8* stream, int length_bytes);

    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<audio::AudioPath> path_;
    int buffer_frames_ = 0;
};

} // namespace sdlhost
