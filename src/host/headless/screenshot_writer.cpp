/*
 * Queues encoded images and writes them on a background thread that the first Write starts. While
 * that thread runs, one mutex guards the queue, the flags and the list of written files, and one
 * condition variable signals new work, room in the queue and the request to finish. Commit and
 * Abandon join the thread through Finish first, which is why they can touch the written files
 * without the lock.
 */
#include "host/headless/screenshot_writer.h"

#include <cstdio>
#include <utility>

#include "common/files.h"

namespace host {

ScreenshotWriter::~ScreenshotWriter() { Finish(); }

void ScreenshotWriter::Write(std::string path, std::vector<uint8_t> encoded) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { WriteFiles(); });
    changed_.wait(lock, [this] { return waiting_.size() < kMostWaiting; });
    waiting_.push_back({std::move(path), std::move(encoded)});
    changed_.notify_all();
}

bool ScreenshotWriter::Finish() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finishing_ = true;
        changed_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = false; // a later Write starts the thread again
    return all_written_;
}

bool ScreenshotWriter::Commit() {
    Finish();
    bool all_named = true;
    for (auto& out : written_) {
        std::string problem;
        if (!out->Commit(&problem)) {
            std::fprintf(stderr, "nubro: %s\n", problem.c_str());
            all_named = false;
        }
    }
    written_.clear();
    return all_named;
}

void ScreenshotWriter::Abandon() {
    Finish();
    written_.clear();
}

void ScreenshotWriter::WriteFiles() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !waiting_.empty() || finishing_; });
        if (waiting_.empty()) return; // finishing, and nothing left
        File file = std::move(waiting_.front());
        // The file leaves the queue before it is written, so eight can wait while a ninth is on
        // its way to the disk.
        waiting_.pop_front();
        changed_.notify_all();
        lock.unlock();
        std::string problem;
        auto out = std::make_unique<files::OutputFile>();
        bool written = out->Open(file.path, false, &problem);
        if (written) {
            out->Write(file.encoded.data(), file.encoded.size());
            written = out->Complete(&problem);
        }
        if (!written) std::fprintf(stderr, "nubro: %s\n", problem.c_str());
        lock.lock();
        if (written) {
            written_.push_back(std::move(out));
        } else {
            // Nothing sets this back to true, so after one refused file every later Finish returns
            // false as well.
            all_written_ = false;
        }
    }
}

} // namespace host
