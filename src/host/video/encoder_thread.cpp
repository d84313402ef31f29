// SPDX-License-Identifier: MIT
#include "host/video/encoder_thread.h"

#include <utility>

namespace video {

EncoderThread::EncoderThread(std::unique_ptr<Encoder> encoder) : encoder_(std::move(encoder)) {}

EncoderThread::~EncoderThread() { Abandon(); }

bool EncoderThread::Open(const VideoSettings& settings, std::string* error) {
    if (running_) return true;
    if (!encoder_->Open(settings, error)) return false;
    // Set before the thread starts, so Work sees these values without the lock.
    running_ = true;
    abandon_ = false;
    frames_encoded_ = 0;
    thread_ = std::thread([this] { Work(); });
    return true;
}

// Queues one item with the sound gathered since the item before. Only frames are counted and held
// back: with 24 in hand the caller sleeps until Work finishes one. A repeat or the end mark goes
// straight in, so Join never waits for room.
void EncoderThread::Push(Item::Kind kind, uint64_t at_ns, const platform::IndexedFrame* frame) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (kind == Item::kFrame) {
        room_.wait(lock, [this] { return frames_waiting_ < kMostFramesWaiting; });
        ++frames_waiting_;
    }
    Item item;
    if (!spare_.empty()) {
        item = std::move(spare_.back());
        spare_.pop_back();
    }
    item.kind = kind;
    item.at_ns = at_ns;
    if (frame) {
        // Copied into the spare item's own vector: no allocation per frame.
        item.frame.width_px = frame->width_px;
        item.frame.height_px = frame->height_px;
        item.frame.indices.assign(frame->indices.begin(), frame->indices.end());
        item.frame.palette_entries = frame->palette_entries;
        std::copy(std::begin(frame->palette_rgb), std::end(frame->palette_rgb), item.frame.palette_rgb);
    }
    item.sound.clear();
    item.sound.swap(sound_);
    queue_.push_back(std::move(item));
    lock.unlock();
    wake_.notify_one();
}

void EncoderThread::AddFrame(const platform::IndexedFrame& frame, uint64_t at_ns) {
    if (running_) Push(Item::kFrame, at_ns, &frame);
}

void EncoderThread::RepeatFrame(uint64_t at_ns) {
    if (running_) Push(Item::kRepeat, at_ns, nullptr);
}

// Needs no lock, as only the caller's side touches sound_; the samples reach the encoder with the
// next item pushed.
void EncoderThread::AddSample(uint8_t sample, uint32_t rate_hz, uint64_t at_ns) {
    if (running_) sound_.push_back(Sample{at_ns, rate_hz, sample});
}

void EncoderThread::Work() {
    for (;;) {
        Item item;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return !queue_.empty() || abandon_; });
            if (abandon_) return;
            item = std::move(queue_.front());
            queue_.pop_front();
        }
        // The lock is not held while encoding, so the run can go on pushing.
        for (const Sample& s : item.sound) encoder_->AddSample(s.value, s.rate_hz, s.at_ns);
        if (item.kind == Item::kFrame) encoder_->AddFrame(item.frame, item.at_ns);
        if (item.kind == Item::kRepeat) encoder_->RepeatFrame(item.at_ns);
        const bool end = item.kind == Item::kEnd;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (abandon_) return; // the queue is gone, and its count with it
            // A frame counts until it is encoded, not just taken: 1 being encoded and 23 queued
            // make 24, and the next one waits.
            if (item.kind == Item::kFrame) --frames_waiting_;
            frames_encoded_ = encoder_->frames_encoded();
            spare_.push_back(std::move(item));
        }
        room_.notify_one();
        if (end) return;
    }
}

// The end mark goes in behind everything pushed, so the thread encodes it all before it leaves.
// After the join the encoder can be called from the caller's thread; a Commit after Complete finds
// running_ false and goes straight on.
void EncoderThread::Join() {
    if (!running_) return;
    Push(Item::kEnd, 0, nullptr);
    thread_.join();
    running_ = false;
}

bool EncoderThread::Complete(uint64_t end_ns, std::string* error) {
    Join();
    return encoder_->Complete(end_ns, error);
}

bool EncoderThread::Commit(uint64_t end_ns, std::string* error) {
    Join();
    return encoder_->Commit(end_ns, error);
}

// Drops what is queued but waits for the item in hand, so the encoder is never abandoned in the
// middle of a call.
void EncoderThread::Abandon() {
    if (running_) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            abandon_ = true;
            queue_.clear();
            frames_waiting_ = 0;
        }
        wake_.notify_one();
        thread_.join();
        running_ = false;
    }
    encoder_->Abandon();
}

// While the thread runs, this is the copy Work stores after each item, so it can lag behind the
// encoder's own count.
uint64_t EncoderThread::frames_encoded() const {
    if (!running_) return encoder_->frames_encoded();
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_encoded_;
}

size_t EncoderThread::frames_waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_waiting_;
}

} // namespace video
