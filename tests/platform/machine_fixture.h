// A booted machine for the platform tests, with a host that records what
// the machine tells it.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace platform_test {

// Gives each platform test its own directory and a host that stores console text, trace lines,
// warnings and a retrace count. SetUp prepares the directory and puts its path in config_, but
// leaves booting to the test, which can first write files and adjust config_ or host_.trace_on,
// then call Boot.
struct RecordingHost : platform::Host {
    std::string console;
    std::vector<std::string> trace;
    std::vector<std::string> warnings;
    uint64_t retraces = 0;
    bool trace_on = false;
    void OnConsole(const std::string& text) override { console += text; }
    void OnTrace(const std::string& line) override { trace.push_back(line); }
    bool WantsTrace() const override { return trace_on; }
    void OnWarning(const std::string& text) override { warnings.push_back(text); }
    void OnRetrace() override { ++retraces; }
};

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Test name and process id keep tests that run in parallel out of each other's
        // directories.
        directory_ = std::filesystem::temp_directory_path() /
                     ("nubro-platform-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                      "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory_);
        config_.directory = directory_.string();
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    void Boot() { platform::Boot(config_, &host_); }

    void WriteFile(const std::string& name, const std::string& bytes) {
        // Binary mode keeps line ends from being translated on platforms that do so.
        std::ofstream out(directory_ / name, std::ios::binary);
        out << bytes;
    }

    std::filesystem::path directory_;
    platform::Config config_;
    RecordingHost host_;
};

} // namespace platform_test
