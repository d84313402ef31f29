#include "common/files.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>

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

// Named temporary files, removed when SIGINT, SIGTERM or SIGHUP ends the
// process: where the file system has no unnamed temporary files, and for the
// moment between naming one and renaming it over its target. A fixed table
// of names made before they are needed, as a signal handler may only unlink.
constexpr int kMostNamedTemporaries = 1024;
std::atomic<char*> g_named_temporaries[kMostNamedTemporaries];
constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveTemporariesAndEnd(int signal_number) {
    for (auto& slot : g_named_temporaries) {
        if (char* name = slot.exchange(nullptr)) unlink(name);
    }
    // Ended by the signal, as without this handler.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal_number, &fallback, nullptr);
    raise(signal_number);
}

// Only where the signal would end the process anyway: a host that handles
// a signal itself (the window's Ctrl+C) keeps its handler and ends its run
// through the outputs' own abandoning.
void HandleEndingSignals() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        for (int signal_number : kCleanedSignals) {
            struct sigaction previous {};
            if (sigaction(signal_number, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL ||
                (previous.sa_flags & SA_SIGINFO))
                continue;
            struct sigaction handler {};
            handler.sa_handler = RemoveTemporariesAndEnd;
            sigemptyset(&handler.sa_mask);
            for (int other : kCleanedSignals) sigaddset(&handler.sa_mask, other);
            sigaction(signal_number, &handler, nullptr);
        }
    });
}

// The slot of a name in the table, -1 when it is full (the name is then
// only removed by the normal paths).
int RememberTemporary(const std::string& name) {
    HandleEndingSignals();
    char* copy = strdup(name.c_str());
    if (!copy) return -1;
    for (int i = 0; i < kMostNamedTemporaries; ++i) {
        char* expected = nullptr;
        if (g_named_temporaries[i].compare_exchange_strong(expected, copy)) return i;
    }
    std::free(copy);
    return -1;
}

void ForgetTemporary(int slot) {
    if (slot < 0) return;
    std::free(g_named_temporaries[slot].exchange(nullptr));
}

// ".NAME.XXXXXX" beside the target, the name cut short where the whole
// would be longer than the folder's names may be.
std::string TemporaryPattern(const std::string& path) {
    const std::string folder = FolderOf(path);
    long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longest <= 0) longest = NAME_MAX;
    std::string name = std::filesystem::path(path).filename().string();
    const size_t room = static_cast<size_t>(longest) - 8; // "." and ".XXXXXX"
    if (name.size() > room) name.resize(room);
    return (std::filesystem::path(folder) / ("." + name + ".XXXXXX")).string();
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

FileIdentity StandardOutputIdentity() {
    FileIdentity identity;
    identity.resolved = "-";
    struct stat status;
    if (fstat(STDOUT_FILENO, &status) == 0) {
        identity.exists = true;
        identity.device = status.st_dev;
        identity.inode = status.st_ino;
    }
    return identity;
}

FileIdentity OutputIdentityOf(const std::string& path) {
    return path == kStandardOutput ? StandardOutputIdentity() : IdentityOf(path);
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
    appending_ = false;
    buffer_.clear();
    if (allow_standard_output && path == kStandardOutput) {
        struct stat status;
        to_stdout_ = true;
        fd_ = STDOUT_FILENO;
        // An appending stream (">>") writes every byte at its end, pwrite's
        // too, so nothing written can be written over.
        const int flags = fcntl(fd_, F_GETFL);
        appending_ = flags >= 0 && (flags & O_APPEND);
        seekable_ = fstat(fd_, &status) == 0 && S_ISREG(status.st_mode) && !appending_;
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
    to_stdout_ = false;
    seekable_ = true;
    start_offset_ = 0;
    // An unnamed file where the file system has them: nothing is left
    // beside the target whatever ends the process, SIGKILL included.
    fd_ = open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
        unnamed_ = true;
        return true;
    }
    unnamed_ = false;
    temporary_ = TemporaryPattern(path);
    fd_ = mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        *error = ShowPath(path) + ": cannot write: " + SystemReason(errno);
        temporary_.clear();
        return false;
    }
    temporary_slot_ = RememberTemporary(temporary_);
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
    // An unnamed file stays open until Commit names it: closed, it is gone.
    if (!unnamed_) {
        int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0) return fail(errno);
    }
    completed_ = true;
    return true;
}

bool OutputFile::NameUnnamed() {
    // Straight at the target when there is none yet; otherwise a temporary
    // name, renamed over the target next.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    auto link_to = [&](const std::string& name) {
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != ENOENT) return false;
        // No /proc: the descriptor itself (allowed to root).
        return linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
    };
    if (!replaces_ && link_to(path_)) return true;
    if (!replaces_ && errno != EEXIST) return Fail(errno);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TemporaryPattern(path_);
        static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::random_device random;
        for (size_t i = name.size() - 6; i < name.size(); ++i) name[i] = kLetters[random() % 62];
        const int slot = RememberTemporary(name);
        if (link_to(name)) {
            temporary_ = name;
            temporary_slot_ = slot;
            return true;
        }
        const int reason = errno;
        ForgetTemporary(slot);
        if (reason != EEXIST) return Fail(reason);
    }
    return Fail(EEXIST);
}

bool OutputFile::Commit(std::string* error) {
    if (!Complete(error)) return false;
    completed_ = false;
    if (to_stdout_ || (temporary_.empty() && !unnamed_)) return true; // standard output
    auto fail = [&](int error_number) {
        *error = ShowPath(path_) + ": cannot write: " + SystemReason(error_number);
        Abandon();
        return false;
    };
    if (unnamed_) {
        if (!NameUnnamed()) return fail(error_number_);
        close(fd_);
        fd_ = -1;
        unnamed_ = false;
    }
    if (!temporary_.empty()) {
        if (std::rename(temporary_.c_str(), path_.c_str()) != 0) return fail(errno);
        ForgetTemporary(temporary_slot_);
        temporary_slot_ = -1;
        temporary_.clear();
    }
    // The new name itself reaches the disk with the folder.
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
    unnamed_ = false;
    completed_ = false;
    to_stdout_ = false;
    buffer_.clear();
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        ForgetTemporary(temporary_slot_);
        temporary_slot_ = -1;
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
