// SPDX-License-Identifier: MIT
#include "host/video/video_recorder.h"

namespace video {

VideoRecorder::~VideoRecorder() {
    // A recording still open is committed here too, with end 0, and its outcome is dropped.
    if (encoder_) Stop(0);
}

bool VideoRecorder::Start(const VideoSettings& settings, std::string* error) {
    if (encoder_) return true;
    std::unique_ptr<Encoder> encoder = MakeEncoder(error);
    if (!encoder) return false;
    auto threaded = std::make_unique<EncoderThread>(std::move(encoder));
    if (!threaded->Open(settings, error)) return false;
    // Set only once Open has succeeded: recording() and the On methods test encoder_, so a failed
    // Start leaves the recorder idle.
    encoder_ = std::move(threaded);
    path_ = settings.path;
    owe_frame_ = true; // the first retrace brings the picture on display
    start_ns_ = 0;
    left_out_ = 0;
    return true;
}

// The recording's times count from its start: the file begins at 0.
void VideoRecorder::OnFrame(const platform::IndexedFrame& frame, uint64_t at_ns) {
    if (!encoder_) return;
    if (start_ns_ == 0) start_ns_ = at_ns ? at_ns : 1;
    // With the queue full the frame is dropped and counted, but its time still goes on as a
    // repeat. The debt makes WantsFrame true at the next retrace even if nothing changes there;
    // without it the old picture would stay.
    if (encoder_->frames_waiting() >= EncoderThread::kMostFramesWaiting) {
        ++left_out_;
        owe_frame_ = true;
        OnRepeat(at_ns);
        return;
    }
    owe_frame_ = false;
    encoder_->AddFrame(frame, at_ns - start_ns_);
}

void VideoRecorder::OnRepeat(uint64_t at_ns) {
    if (!encoder_ || start_ns_ == 0) return;
    encoder_->RepeatFrame(at_ns - start_ns_);
}

void VideoRecorder::OnSample(uint8_t sample, uint32_t rate_hz, uint64_t at_ns) {
    // Sound before the first frame belongs to no picture of the recording.
    if (!encoder_ || start_ns_ == 0 || at_ns < start_ns_) return;
    encoder_->AddSample(sample, rate_hz, at_ns - start_ns_);
}

VideoRecorder::Outcome VideoRecorder::Stop(uint64_t end_ns) {
    Outcome outcome;
    if (!encoder_) return outcome;
    // Start 2 s and end 5 s give 3 s; an end not after the start, or no frame at all, gives 0
    // instead of an unsigned wrap.
    const uint64_t end = start_ns_ && end_ns > start_ns_ ? end_ns - start_ns_ : 0;
    outcome.written = encoder_->Commit(end, &outcome.error);
    outcome.frames = encoder_->frames_encoded();
    outcome.left_out = left_out_;
    outcome.seconds = static_cast<double>(end) / 1e9;
    encoder_.reset();
    return outcome;
}

} // namespace video
