// SPDX-License-Identifier: MIT
// DOS file services 3Dh, 42h, 3Fh and 3Eh on the files of one host
// directory, the program's current directory (and host files elsewhere that
// the host lets stand for names in it), or on a table of files in
// memory that the host hands over.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "pc/device.h"
#include "pc/memory_files.h"
#include "pc/private/clock.h"
#include "pc/private/contract.h"
#include "pc/private/devices.h"
#include "pc/private/machine_state.h"
#include "platform/dos.h"

namespace platform {

namespace {

constexpr int kFirstFileHandle = 5; // 0-4: console, AUX and PRN
constexpr int kHandleCount = 20;    // the job file table's size
constexpr size_t kNameMax = 127;

struct OpenFile {
    std::FILE* file = nullptr;                   // a file of the directory
    const std::vector<uint8_t>* bytes = nullptr; // or one of the memory files
    uint32_t position = 0;                       // the file pointer, 32 bits as DOS keeps it
};

struct Files {
    std::filesystem::path directory;
    std::vector<FileAlias> aliases;
    const MemoryFiles* memory = nullptr;
    std::array<std::optional<OpenFile>, kHandleCount> handles;
};

Files g_files;

void CloseAll() {
    for (auto& handle : g_files.handles) {
        if (handle && handle->file) std::fclose(handle->file);
        handle.reset();
    }
}

// A plain file name of the current directory. Deliberate: drive letters,
// paths and ".." are refused, so the program can only ever reach the files
// of its own directory.
bool PlainName(const std::string& name) {
    if (name.empty() || name.size() > kNameMax) return false;
    if (name.find("..") != std::string::npos) return false;
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c == ':' || c < 0x20) return false;
    }
    return true;
}

// DOS names know no case: an alias of the name first, then the exact name,
// then the first entry of the directory, in sorted order, that matches
// without regard to case.
std::optional<std::filesystem::path> FindFile(const std::string& name) {
    for (const FileAlias& alias : g_files.aliases) {
        if (SameNameIgnoringCase(alias.dos_name, name)) return std::filesystem::path(alias.host_path);
    }
    const std::string found = FindIgnoringCase(g_files.directory.string(), name);
    if (found.empty()) return std::nullopt;
    return g_files.directory / found;
}

OpenFile* Handle(uint16_t handle) {
    if (handle < kFirstFileHandle || handle >= kHandleCount) return nullptr;
    auto& slot = g_files.handles[handle];
    return slot ? &*slot : nullptr;
}

int FreeHandle() {
    for (int handle = kFirstFileHandle; handle < kHandleCount; ++handle) {
        if (!g_files.handles[handle]) return handle;
    }
    return -1;
}

std::string Number(const DosResult& result) {
    return result.carry ? std::string("null") : std::to_string(result.value);
}

} // namespace

std::string FindIgnoringCase(const std::string& folder, const std::string& name) {
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::path(folder) / name, error)) return name;
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        entries.push_back(entry.path().filename().string());
    }
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) {
        if (SameNameIgnoringCase(entry, name)) return entry;
    }
    return {};
}

// DOS finds a file by its name in any letter case.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

void ResetDosFiles(const Config& config) {
    CloseAll();
    g_files.directory = config.directory.empty() ? std::filesystem::path(".") : std::filesystem::path(config.directory);
    g_files.memory = config.memory_files;
    g_files.aliases = config.file_aliases;
}

} // namespace platform

using namespace platform;

DosResult DosOpen(const char* name, uint8_t access) {
    platform::CheckService("INT 21h function 3Dh");
    std::string text(name, strnlen(name, kNameMax + 1));
    DosResult result{true, kDosFileNotFound};
    if (access > 2) {
        result = {true, kDosInvalidAccess};
    } else if (!PlainName(text)) {
        result = {true, kDosPathNotFound};
    } else if (access != 0) {
        // Deliberate: the program's directory is offered read-only.
        result = {true, kDosAccessDenied};
    } else if (g_files.memory) {
        if (const std::vector<uint8_t>* bytes = g_files.memory->Find(text)) {
            int free_handle = FreeHandle();
            if (free_handle < 0) {
                result = {true, kDosTooManyOpenFiles};
            } else {
                g_files.handles[free_handle] = OpenFile{nullptr, bytes, 0};
                result = {false, static_cast<uint16_t>(free_handle)};
            }
        }
    } else if (auto path = FindFile(text)) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(*path, error)) {
            result = {true, kDosAccessDenied};
        } else {
            int free_handle = FreeHandle();
            if (free_handle < 0) {
                result = {true, kDosTooManyOpenFiles};
            } else if (std::FILE* file = std::fopen(path->c_str(), "rb")) {
                g_files.handles[free_handle] = OpenFile{file, nullptr, 0};
                result = {false, static_cast<uint16_t>(free_handle)};
            } else {
                result = {true, kDosAccessDenied};
            }
        }
    }
    if (g_tracing) {
        TraceEvent("open", "\"name\":" + JsonString(text) + ",\"ok\":" + (result.carry ? "false" : "true") +
                               ",\"handle\":" + Number(result));
    }
    Spend(kServiceCallNs);
    return result;
}

DosResult DosSeek(uint16_t handle, uint8_t origin, uint32_t offset) {
    platform::CheckService("INT 21h function 42h");
    DosResult result{false, 0};
    OpenFile* file = Handle(handle);
    if (!file) {
        result = {true, kDosInvalidHandle};
    } else if (origin > 2) {
        result = {true, kDosInvalidFunction};
    } else {
        uint32_t base = 0;
        if (origin == 1) base = file->position;
        if (origin == 2 && file->bytes) base = static_cast<uint32_t>(file->bytes->size());
        if (origin == 2 && file->file) {
            std::fseek(file->file, 0, SEEK_END);
            base = static_cast<uint32_t>(std::ftell(file->file));
        }
        // The pointer is 32 bits and wraps; a pointer beyond the end of the
        // file is allowed and reads nothing.
        file->position = base + offset;
        result = {false, static_cast<uint16_t>(file->position)};
    }
    if (g_tracing) {
        TraceEvent("seek", "\"handle\":" + std::to_string(handle) + ",\"offset\":" + std::to_string(offset));
    }
    Spend(kServiceCallNs);
    return result;
}

DosResult DosRead(uint16_t handle, void* destination, uint16_t count) {
    platform::CheckService("INT 21h function 3Fh");
    DosResult result{false, 0};
    OpenFile* file = Handle(handle);
    if (!file) {
        result = {true, kDosInvalidHandle};
    } else {
        size_t got = 0;
        if (file->bytes) {
            const size_t size = file->bytes->size();
            if (count > 0 && file->position < size) {
                got = std::min<size_t>(count, size - file->position);
                if (g_files.memory) g_files.memory->BeforeRead(*file->bytes, file->position, got);
                std::memcpy(destination, file->bytes->data() + file->position, got);
            }
        } else if (count > 0 && std::fseek(file->file, static_cast<long>(file->position), SEEK_SET) == 0) {
            got = std::fread(destination, 1, count, file->file);
        }
        // A read that meets the end of the file is a success with fewer bytes.
        file->position += static_cast<uint32_t>(got);
        result = {false, static_cast<uint16_t>(got)};
    }
    if (g_tracing) {
        TraceEvent("read", "\"handle\":" + std::to_string(handle) + ",\"count\":" + std::to_string(count) +
                               ",\"got\":" + Number(result));
    }
    Spend(kServiceCallNs);
    return result;
}

DosResult DosClose(uint16_t handle) {
    platform::CheckService("INT 21h function 3Eh");
    DosResult result{false, 0};
    OpenFile* file = Handle(handle);
    if (!file) {
        result = {true, kDosInvalidHandle};
    } else {
        if (file->file) std::fclose(file->file);
        g_files.handles[handle].reset();
    }
    if (g_tracing) TraceEvent("close", "\"handle\":" + std::to_string(handle));
    Spend(kServiceCallNs);
    return result;
}
