#include "host/video/sound_timeline.h"

namespace video {

uint64_t SoundTimeline::TrackIndexAt(uint64_t at_ns) {
    // at_ns * 48,000 / 1e9 without overflow for any run length.
    return (at_ns / 1'000'000'000) * kTrackRateHz + (at_ns % 1'000'000'000) * kTrackRateHz / 1'000'000'000;
}

void SoundTimeline::Emit(float value) {
    pending_.push_back(value);
    ++made_;
}

void SoundTimeline::SilenceTo(uint64_t index) {
    while (made_ < index) Emit(0.0f);
}

// The kernel's last half-width of input is silence: the stream's tail
// rings out as it would on a speaker.
void SoundTimeline::EndStream() {
    if (card_rate_hz_ == 0) return;
    for (int i = 0; i < resampler_->half_width(); ++i) {
        resampler_->Feed(0.0f);
        while (resampler_->Ready()) Emit(resampler_->Next(step_));
    }
    card_rate_hz_ = 0;
}

void SoundTimeline::Add(uint8_t sample, uint32_t card_rate_hz, uint64_t at_ns) {
    if (card_rate_hz == 0) return;
    const uint64_t period_ns = 1'000'000'000ull / card_rate_hz;
    // A new rate, or a pause of more than a sample's time: a new stream,
    // which starts where its first sample falls on the track.
    if (card_rate_hz != card_rate_hz_ || at_ns > next_ns_ + period_ns) {
        EndStream();
        SilenceTo(TrackIndexAt(at_ns));
        if (!resampler_ || card_rate_hz != resampler_rate_hz_) {
            resampler_ = std::make_unique<audio::Resampler>(card_rate_hz, kTrackRateHz);
            resampler_rate_hz_ = card_rate_hz;
        } else {
            resampler_->Clear();
        }
        card_rate_hz_ = card_rate_hz;
        step_ = static_cast<double>(card_rate_hz) / kTrackRateHz;
    }
    resampler_->Feed((static_cast<int>(sample) - 128) * (1.0f / 128.0f));
    while (resampler_->Ready()) Emit(resampler_->Next(step_));
    next_ns_ = at_ns + period_ns;
}

void SoundTimeline::Finish(uint64_t end_ns) {
    EndStream();
    SilenceTo(TrackIndexAt(end_ns));
}

} // namespace video
