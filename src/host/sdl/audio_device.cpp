#include "host/sdl/audio_device.h"

#include <algorithm>
#include <cstdlib>

namespace sdlhost {
namespace {

// Asked for; the device may choose another rate, which the resampler then targets.
constexpr int kWantedRateHz = 48000;
// 21 ms per callback at 48 kHz. Each callback wakes the device's thread,
// and on a virtual machine a wake-up alone costs tens of microseconds: at
// 512 frames the thread took more of a core than the emulation did. The
// audio path counts the buffer the device still plays in its delay, so the
// delay holds at its target; the queue itself swings by a buffer below it.
// A power of two: SDL's dummy driver overruns its own buffer with other
// lengths.
constexpr int kWantedFrames = 1024;

} // namespace

double DelayTargetMs(double asked_ms, int device_frames, int device_rate_hz) {
    if (device_frames <= 0 || device_rate_hz <= 0) return asked_ms;
    return std::max(asked_ms, device_frames * 1000.0 / device_rate_hz + 8);
}

bool AudioDevice::Open(double latency_ms, std::string* problem) {
    Close();
    SDL_AudioSpec want{};
    want.freq = kWantedRateHz;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kWantedFrames;
    // NUBRO_AUDIO_FRAMES: another buffer length (the benchmarks give SDL's
    // disk driver one that makes its clock run a set amount fast or slow;
    // that driver takes any length).
    if (const char* frames = std::getenv("NUBRO_AUDIO_FRAMES")) {
        const long n = std::strtol(frames, nullptr, 10);
        if (n >= 64 && n <= 8192) want.samples = static_cast<Uint16>(n);
    }
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The rate and buffer may follow the device; format and channels SDL
    // converts, so the callback always writes float mono.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (!device_) {
        if (problem) *problem = SDL_GetError();
        return false;
    }
    // The callback does not run before the device is unpaused.
    audio::RateControlSettings control;
    control.target_ms = DelayTargetMs(latency_ms, have.samples, have.freq);
    path_ = std::make_unique<audio::AudioPath>(static_cast<uint32_t>(have.freq), 16129, control);
    buffer_frames_ = have.samples;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::Close() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    path_.reset();
}

void AudioDevice::Callback(void* self, Uint8* stream, int length_bytes) {
    auto* device = static_cast<AudioDevice*>(self);
    device->path_->Pull(reinterpret_cast<float*>(stream), static_cast<size_t>(length_bytes) / sizeof(float));
}

} // namespace sdlhost
