// SPDX-License-Identifier: MIT
// Screenshot files written on a thread of their own. The run goes on while
// the disk takes a file (its fsyncs are most of what a screenshot costs),
// and Finish waits for the last one. Each file still goes through the one
// output writer: whole or not at all, never onto anything but a regular
// file. The files are written out but not named until Commit, so that a
// run's outputs appear together, or (Abandon, or the writer destroyed
// first) none of them.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/files.h"

namespace host {

class ScreenshotWriter {
public:
    ScreenshotWriter() = default;
    ~ScreenshotWriter(); // waits for the files, as Finish does
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

    // Takes the encoded file for `path`; waits while kMostWaiting files are
    // still to be written, so a slow disk cannot make the queue grow.
    void Write(std::string path, std::vector<uint8_t> encoded);

    // Waits until every file taken is written out or refused; false when
    // one was refused (its message went to stderr as it happened).
    bool Finish();
    // After Finish: names every file written out; false after a message on
    // stderr for each one that could not be named.
    bool Commit();
    void Abandon();

    static constexpr size_t kMostWaiting = 8;

private:
    struct File {
        std::string path;
        std::vector<uint8_t> encoded;
    };
    void WriteFiles();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<File> waiting_;
    std::vector<std::unique_ptr<files::OutputFile>> written_; // out, not yet named
    bool finishing_ = false;
    bool all_written_ = true;
    std::thread thread_; // started with the first file
};

} // namespace host
