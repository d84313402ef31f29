#include "common/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common/quote.h"

namespace files {

namespace {

constexpr size_t kBufferBytes = 1 << 16;

std::string SystemReason(int error_number) { return std::strerror(error_number); }

// What a file that is not a regular file is, for a message.
std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string FolderOf(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

} // namespace

std::string CheckInputFile(const std::string& path) {
    if (path.empty()) return "an empty file name";
    // The system would see only the part before it, another file.
    if (path.find('\0') != std::string::npos) return "a file name with a NUL character";
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return SystemReason(errno);
    if (!S_ISREG(status.st_mode)) return "it is " + KindOf(status.st_mode) + ", not a file";
    return {};
}

bool ReadWholeFile(const std::string& path, uint64_t max_bytes, std::string* bytes, std::string* error) {
    std::string problem = CheckInputFile(path);
    if (!problem.empty()) {
        *error = problem;
        return false;
    }
    // Non-blocking, so that a FIFO put in the file's place after the check
    // cannot hang the open; fstat then tells what was opened.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *error = SystemReason(errno);
        return false;
    }
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        *error = "it is " + KindOf(status.st_mode) + ", not a file";
        close(fd);
        return false;
    }
    if (static_cast<uint64_t>(status.st_size) > max_bytes) {
        *error = "it is " + std::to_string(status.st_size) + " bytes, more than the " + std::to_string(max_bytes) +
                 " it may have";
        close(fd);
        return false;
    }
    std::string text;
    text.reserve(static_cast<size_t>(status.st_size));
    char buffer[kBufferBytes];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            *error = SystemReason(errno);
            close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > max_bytes) {
            *error = "it is more than the " + std::to_string(max_bytes) + " bytes it may have";
            close(fd);
            return false;
        }
    }
    close(fd);
    *bytes = std::move(text);
    return true;
}

std::string Contents(const std::string& path) {
    std::string bytes, error;
    if (!ReadWholeFile(path, uint64_t{1} << 32, &bytes, &error)) return {};
    return bytes;
}

std::string CheckOutputTarget(const std::string& path) {
    if (path.empty()) return "an empty file name";
    if (path.find('\0') != std::string::npos) return ShowPath(path) + ": a file name with a NUL character";
    struct stat status;
    if (stat(path.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode))
            return ShowPath(path) + " is " + KindOf(status.st_mode) + "; an output must be a regular file";
        if (access(path.c_str(), W_OK) != 0) return ShowPath(path) + ": cannot write: " + SystemReason(errno);
    } else if (errno != ENOENT) {
        return ShowPath(path) + ": " + SystemReason(errno);
    }
    const std::string folder = FolderOf(path);
    struct stat folder_status;
    if (stat(folder.c_str(), &folder_status) != 0) return ShowPath(path) + ": cannot write: " + SystemReason(errno);
    if (!S_ISDIR(folder_status.st_mode))
        return ShowPath(path) + ": cannot write: " + ShowPath(folder) + " is not a folder";
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return ShowPath(path) + ": cannot write into its folder: " + SystemReason(errno);
    return {};
}

FileIdentity IdentityOf(const std::string& path) {
    FileIdentity identity;
    struct stat status;
    if (stat(path.c_str(), &status) == 0) {
        identity.exists = true;
        identity.device = status.st_dev;
        identity.inode = status.st_ino;
    }
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    identity.resolved = error ? path : std::filesystem::weakly_canonical(absolute, error).string();
    if (error) identity.resolved = absolute.lexically_normal().string();
    return identity;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    if (a.exists && b.exists) return a.device == b.device && a.inode == b.inode;
    return a.resolved == b.resolved;
}

OutputFile::~OutputFile() { Abandon(); }

bool OutputFile::Open(const std::string& path, bool allow_standard_output, std::string* error) {
    Abandon();
    path_ = path;
    size_ = 0;
    completed_ = false;
    error_number_ = 0;
    buffer_.clear();
    if (allow_standard_output && path == kStandardOutput) {
        struct stat status;
        to_stdout_ = true;
        fd_ = STDOUT_FILENO;
        seekable_ = fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
        if (seekable_) {
            off_t at = lseek(fd_, 0, SEEK_CUR);
            seekable_ = at >= 0;
            start_offset_ = seekable_ ? static_cast<uint64_t>(at) : 0;
        }
        return true;
    }
    std::string problem = CheckOutputTarget(path);
    if (!problem.empty()) {
        *error = problem;
        return false;
    }
    struct stat status;
    replaces_ = stat(path.c_str(), &status) == 0;
    if (replaces_) {
        mode_ = status.st_mode & 07777;
        owner_ = status.st_uid;
        group_ = status.st_gid;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode_ = 0666 & ~mask;
    }
    std::filesystem::path target(path);
    temporary_ = (std::filesystem::path(FolderOf(path)) / ("." + target.filename().string() + ".XXXXXX")).string();
    fd_ = mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        *error = ShowPath(path) + ": cannot write: " + SystemReason(errno);
        temporary_.clear();
        return false;
    }
    to_stdout_ = false;
    seekable_ = true;
    start_offset_ = 0;
    return true;
}

bool OutputFile::Fail(int error_number) {
    if (!error_number_) error_number_ = error_number;
    return false;
}

bool OutputFile::Flush() {
    size_t written = 0;
    while (written < buffer_.size()) {
        ssize_t n = write(fd_, buffer_.data() + written, buffer_.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            buffer_.clear();
            return Fail(errno);
        }
        written += static_cast<size_t>(n);
    }
    buffer_.clear();
    return true;
}

void OutputFile::Write(const void* data, size_t count) {
    if (fd_ < 0 || error_number_) return;
    buffer_.append(static_cast<const char*>(data), count);
    size_ += count;
    if (buffer_.size() >= kBufferBytes) Flush();
}

void OutputFile::WriteAt(uint64_t offset, const void* data, size_t count) {
    if (fd_ < 0 || error_number_) return;
    if (!seekable_) {
        Fail(ESPIPE);
        return;
    }
    if (!Flush()) return;
    const char* bytes = static_cast<const char*>(data);
    size_t written = 0;
    while (written < count) {
        ssize_t n = pwrite(fd_, bytes + written, count - written, static_cast<off_t>(start_offset_ + offset + written));
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
            return;
        }
        written += static_cast<size_t>(n);
    }
}

bool OutputFile::Complete(std::string* error) {
    if (completed_) return true;
    if (fd_ < 0) {
        *error = ShowPath(path_) + ": cannot write: the output was not opened";
        return false;
    }
    Flush();
    auto fail = [&](int error_number) {
        *error = ShowPath(path_) + ": cannot write: " + SystemReason(error_number);
        Abandon();
        return false;
    };
    if (error_number_) return fail(error_number_);
    if (to_stdout_) {
        fd_ = -1;
        to_stdout_ = false;
        completed_ = true;
        return true;
    }
    // The replaced file's owner where that is allowed (as root); otherwise
    // the file becomes ours, as an editor's save makes it. Its mode stays.
    if (replaces_ && fchown(fd_, owner_, group_) != 0) errno = 0;
    if (fchmod(fd_, mode_) != 0) return fail(errno);
    if (fsync(fd_) != 0) return fail(errno);
    int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) return fail(errno);
    completed_ = true;
    return true;
}

bool OutputFile::Commit(std::string* error) {
    if (!Complete(error)) return false;
    completed_ = false;
    if (temporary_.empty()) return true; // standard output
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        *error = ShowPath(path_) + ": cannot write: " + SystemReason(errno);
        Abandon();
        return false;
    }
    temporary_.clear();
    // The rename itself reaches the disk with the folder.
    int folder = open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}

void OutputFile::Abandon() {
    if (fd_ >= 0 && !to_stdout_) close(fd_);
    fd_ = -1;
    completed_ = false;
    to_stdout_ = false;
    buffer_.clear();
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error) {
    OutputFile out;
    if (!out.Open(path, false, error)) return false;
    out.Write(bytes);
    return out.Commit(error);
}

} // namespace files
