#include "host/video/video_recorder.h"

namespace video {

VideoRecorder::~VideoRecorder() {
    if (running_) Stop(0);
}

bool VideoRecorder::Start(const VideoSettings& settings, std::string* error) {
    if (running_) return true;
    encoder_ = MakeEncoder(error);
    if (!encoder_ || !encoder_->Open(settings, error)) return false;
    path_ = settings.path;
    running_ = true;
    owe_frame_ = true; // the first retrace brings the picture on display
    start_ns_ = 0;
    left_out_ = 0;
    sound_.clear();
    frames_waiting_ = 0;
    thread_ = std::thread([this] { Encode(); });
    return true;
}

void VideoRecorder::Push(Item item) {
    item.sound.swap(sound_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (item.kind == Item::kFrame) ++frames_waiting_;
        queue_.push_back(std::move(item));
    }
    wake_.notify_one();
}

// The recording's times count from its start: the file begins at 0.
void VideoRecorder::OnFrame(const platform::IndexedFrame& frame, uint64_t at_ns) {
    if (!running_) return;
    if (start_ns_ == 0) start_ns_ = at_ns ? at_ns : 1;
    bool full;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        full = frames_waiting_ >= kMostFramesWaiting;
    }
    if (full) {
        ++left_out_;
        owe_frame_ = true;
        OnRepeat(at_ns);
        return;
    }
    owe_frame_ = false;
    Item item{Item::kFrame, at_ns - start_ns_, frame, {}};
    Push(std::move(item));
}

void VideoRecorder::OnRepeat(uint64_t at_ns) {
    if (!running_ || start_ns_ == 0) return;
    Push(Item{Item::kRepeat, at_ns - start_ns_, {}, {}});
}

void VideoRecorder::OnSample(uint8_t sample, uint32_t rate_hz, uint64_t at_ns) {
    // Sound before the first frame belongs to no picture of the recording.
    if (!running_ || start_ns_ == 0 || at_ns < start_ns_) return;
    sound_.push_back(Sample{at_ns - start_ns_, rate_hz, sample});
}

void VideoRecorder::Encode() {
    for (;;) {
        Item item;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return !queue_.empty(); });
            item = std::move(queue_.front());
            queue_.pop_front();
        }
        for (const Sample& s : item.sound) encoder_->AddSample(s.value, s.rate_hz, s.at_ns);
        if (item.kind == Item::kEnd) return;
        if (item.kind == Item::kFrame) {
            encoder_->AddFrame(item.frame, item.at_ns);
            std::lock_guard<std::mutex> lock(mutex_);
            --frames_waiting_;
        } else {
            encoder_->RepeatFrame(item.at_ns);
        }
    }
}

VideoRecorder::Outcome VideoRecorder::Stop(uint64_t end_ns) {
    Outcome outcome;
    if (!running_) return outcome;
    const uint64_t end = start_ns_ && end_ns > start_ns_ ? end_ns - start_ns_ : 0;
    Push(Item{Item::kEnd, end, {}, {}});
    thread_.join();
    running_ = false;
    outcome.frames = encoder_->frames_encoded();
    outcome.left_out = left_out_;
    outcome.seconds = static_cast<double>(end) / 1e9;
    outcome.written = encoder_->Commit(end, &outcome.error);
    return outcome;
}

} // namespace video
