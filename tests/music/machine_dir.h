// A directory of files for the emulated PC, and running test code inside
// the booted machine with the memory above the program given back to DOS,
// as the reader's start-up does.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "flow/visit.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace musictest {

class MachineDir {
public:
    MachineDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "nubro-music-" + std::to_string(::getpid()) + "-" +
                           (info ? std::string(info->test_suite_name()) + "." + info->name() : "x");
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~MachineDir() { std::filesystem::remove_all(path_); }

    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(path_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The largest block the arena could give now, in paragraphs.
inline uint16_t LargestFree() {
    uint16_t largest = 0;
    const DosResult r = DosAllocate(0xFFFF, &largest);
    if (!r.carry) {
        DosFree(r.value);
        return 0xFFFF;
    }
    return largest;
}

// Boots a machine in dir and runs body inside it.
inline int RunInMachine(const std::filesystem::path& dir, std::function<void()> body, uint32_t memory_kb = 640) {
    static platform::Host host;
    platform::Config config;
    config.directory = dir.string();
    config.memory_kb = memory_kb;
    config.sb_present = false;
    platform::Boot(config, &host);
    return platform::Run([&body] {
        ShrinkMemory();
        body();
    });
}

} // namespace musictest
