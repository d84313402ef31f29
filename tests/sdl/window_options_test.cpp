// SPDX-License-Identifier: MIT
// The window host and the options that only a headless run can honour:
// refused before any window opens, with status 2 and the reason.
#include <gtest/gtest.h>

#include <string>

#include "host/options.h"
#include "host/sdl/window_host.h"

namespace {

// Each row sets its options through a lambda without captures, which converts to a plain function
// pointer, and gives the option names the message must start with.
TEST(WindowOptions, HeadlessOnlyOptionsAreRefusedWithTheReason) {
    const struct {
        const char* name;
        void (*set)(host::HostOptions&);
        const char* names;
    } cases[] = {
        {"--keys", [](host::HostOptions& o) { o.keys_file = "keys.txt"; }, "--keys:"},
        {"--screenshot",
         [](host::HostOptions& o) {
             o.screenshots.push_back({1, "a.png"});
         },
         "--screenshot:"},
        {"--wav", [](host::HostOptions& o) { o.wav_file = "a.wav"; }, "--wav:"},
        {"--trace", [](host::HostOptions& o) { o.trace_file = "a.jsonl"; }, "--trace:"},
        {"all four",
         [](host::HostOptions& o) {
             // With several options set, one message must list them all, in this order and
             // separated by commas.
             o.keys_file = "k";
             o.screenshots.push_back({1, "a.png"});
             o.wav_file = "w";
             o.trace_file = "t";
         },
         "--keys, --screenshot, --wav, --trace:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so an option set by an earlier row can't turn up in this row's
        // message.
        host::HostOptions options;
        c.set(options);
        ::testing::internal::CaptureStderr();
        const int status = RunWindowHost(options);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, host::kExitBadOptions);
        // Matching at position 0 with the colon included means that no further option may be named
        // after the expected ones.
        EXPECT_EQ(said.rfind(std::string("nubro: ") + c.names, 0), 0u) << said;
        EXPECT_NE(said.find("only with --headless"), std::string::npos) << said;
    }
}

} // namespace
