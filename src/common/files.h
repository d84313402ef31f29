// SPDX-License-Identifier: MIT
// Files as the hosts and tools meet them: inputs that must be regular files,
// outputs written whole or not at all, and the identity of a file so that no
// output lands on an input or on another output.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace files {

// "-" names standard output where an output allows it.
inline constexpr std::string_view kStandardOutput = "-";

// Empty when `path` is an existing regular file (links followed), else the
// reason, for the caller to put after the path: "it is a folder, not a file",
// "No such file or directory".
std::string CheckInputFile(const std::string& path);

// Reads all of a regular file of at most max_bytes. Refuses folders, FIFOs,
// devices and sockets without opening them for a blocking read; false with
// *error the reason, as CheckInputFile gives it.
bool ReadWholeFile(const std::string& path, uint64_t max_bytes, std::string* bytes, std::string* error);

// The whole of a regular file, or "" when it cannot be read: for tests and
// generators, which check what they read themselves.
std::string Contents(const std::string& path);

// Empty when an output may be written to `path`: it does not exist or is a
// regular file, and its folder exists and can take a new file. Otherwise the
// whole message, naming the path (as OutputFile's messages do).
std::string CheckOutputTarget(const std::string& path);

// Which file a path means: device and inode where it exists, else the path
// made absolute and normal (with its existing folders' links resolved).
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string resolved;
};
FileIdentity IdentityOf(const std::string& path);
// What standard output is (a file it was redirected to, a pipe, a terminal).
FileIdentity StandardOutputIdentity();
// IdentityOf, with "-" taken as standard output.
FileIdentity OutputIdentityOf(const std::string& path);
bool SameFile(const FileIdentity& a, const FileIdentity& b);

// One output file. Open makes an unnamed temporary file in the target's
// folder (O_TMPFILE; a named ".NAME.XXXXXX" where the file system has none),
// or takes standard output for "-" when allowed; Commit flushes it to the
// disk and names it as the target (linked, or renamed over it), keeping the
// mode of a file it replaces. Until Commit the target is untouched; an
// output that is destroyed or abandoned before Commit, or a process ended by
// SIGINT, SIGTERM or SIGHUP, leaves no temporary file behind (nor SIGKILL,
// where the file is unnamed).
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    bool Open(const std::string& path, bool allow_standard_output, std::string* error);
    bool IsOpen() const { return fd_ >= 0 && !completed_; }
    bool ToStandardOutput() const { return to_stdout_; }
    // Whether WriteAt works: a temporary file does; standard output only
    // when it was redirected to a regular file.
    bool Seekable() const { return seekable_; }
    // Standard output opened for appending (">>"): nothing written can be
    // written over.
    bool Appending() const { return appending_; }
    uint64_t Size() const { return size_; }

    // Appends; a failure is remembered and reported by Commit.
    void Write(const void* data, size_t count);
    void Write(std::string_view text) { Write(text.data(), text.size()); }
    // Overwrites bytes already written (a header's sizes at the end).
    void WriteAt(uint64_t offset, const void* data, size_t count);

    // Complete writes out, flushes to the disk and closes the temporary
    // file without renaming it; Commit completes (if not yet) and renames.
    // Many outputs that must appear together are all completed first.
    bool Complete(std::string* error);
    bool Commit(std::string* error);
    void Abandon();

private:
    bool Flush();
    bool Fail(int error_number);
    bool NameUnnamed();

    int fd_ = -1;
    bool to_stdout_ = false;
    bool seekable_ = false;
    bool appending_ = false;
    bool unnamed_ = false; // O_TMPFILE: no name until Commit
    std::string path_, temporary_;
    int temporary_slot_ = -1; // in the table removed on a signal
    bool replaces_ = false;
    bool completed_ = false;
    mode_t mode_ = 0;
    uid_t owner_ = 0;
    gid_t group_ = 0;
    uint64_t size_ = 0;
    uint64_t start_offset_ = 0; // where standard output stood when it was taken
    int error_number_ = 0;
    std::string buffer_;
};

// A whole output in one go, through OutputFile.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error);

} // namespace files
