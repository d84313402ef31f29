// SPDX-License-Identifier: MIT
// The headless host end to end, with small programs of the tests' own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/files.h"
#include "common/temporary_folder.h"
#include "host/headless/headless_host.h"
#include "image/png.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) { return files::Contents(path.string()); }

class Headless : public ::testing::Test {
protected:
    void SetUp() override {
        options_.headless = true;
        options_.directory = dir_.string();
    }
    std::string Path(const char* name) { return (dir_ / name).string(); }

    commontest::TemporaryFolder folder_;
    const std::filesystem::path dir_ = folder_.path();
    host::HostOptions options_;
};

void WaitForKeyThenExit() {
    uint16_t key = BiosReadKey();
    DosPrint("got a key$");
    DosExit(static_cast<uint8_t>(key >> 8));
}

void WaitForever() {
    for (;;) BiosReadKey();
}

void DrawAndWait() {
    BiosSetVideoMode(3);
    uint8_t* text = RealPointer(kTextSegment, 0);
    text[0] = 0xDB; // full block
    text[1] = 0x0C; // bright red on black
    for (;;) BiosReadKey();
}

TEST_F(Headless, KeysReachTheProgramAndItsExitCodeIsTheStatus) {
    std::ofstream(Path("keys.txt")) << "# Esc after a second\n1 tap Esc\n";
    options_.keys_file = Path("keys.txt");
    options_.trace_file = Path("trace.jsonl");
    EXPECT_EQ(host::RunHeadless(options_, WaitForKeyThenExit), 0x01);
    std::string trace = ReadFile(Path("trace.jsonl"));
    EXPECT_NE(trace.find("\"ev\":\"key\",\"code\":1}"), std::string::npos);
    EXPECT_NE(trace.find("\"ev\":\"irq\",\"line\":1}"), std::string::npos);
    EXPECT_NE(trace.find("\"ev\":\"print\",\"text\":\"got a key\"}"), std::string::npos);
    EXPECT_NE(trace.find("\"ev\":\"exit\",\"code\":1}"), std::string::npos);
    // Every line is one JSON object that starts with the time in microseconds.
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        EXPECT_EQ(line.rfind("{\"t\":", 0), 0u) << line;
        EXPECT_EQ(line.back(), '}') << line;
    }
}

TEST_F(Headless, TimeLimitEndsWithStatusThree) {
    options_.until_ns = 2'000'000'000;
    options_.wav_file = Path("out.wav");
    EXPECT_EQ(host::RunHeadless(options_, WaitForever), 3);
    std::string wav = ReadFile(Path("out.wav"));
    ASSERT_EQ(wav.size(), 44u); // a valid file without samples
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(wav.substr(36, 4), "data");
}

TEST_F(Headless, AScriptOfMillionsOfKeysLeavesRoomForTheEndAndTheScreenshots) {
    // More events than the clock's slots once held (2^20): the taps come after
    // the end, the screenshot and --until are scheduled behind them.
    std::string script;
    for (int i = 0; i < 600'000; ++i) script += "50 tap A\n";
    std::ofstream(Path("keys.txt")) << script;
    options_.keys_file = Path("keys.txt");
    options_.until_ns = 1'000'000'000;
    options_.screenshots.push_back({500'000'000, Path("shot.png")});
    EXPECT_EQ(host::RunHeadless(options_, DrawAndWait), 3);
    image::Image shot;
    std::string error;
    EXPECT_TRUE(image::ReadPngRgba(Path("shot.png"), &shot, &error)) << error;
}

TEST_F(Headless, BadKeyScriptIsStatusTwo) {
    std::ofstream(Path("keys.txt")) << "1 tap Esc\n2 smash Esc\n";
    options_.keys_file = Path("keys.txt");
    EXPECT_EQ(host::RunHeadless(options_, WaitForever), 2);
    options_.keys_file = Path("missing.txt");
    EXPECT_EQ(host::RunHeadless(options_, WaitForever), 2);
}

TEST_F(Headless, ScreenshotIsTheFrameOfTheLastRetrace) {
    options_.until_ns = 1'000'000'000;
    options_.screenshots.push_back({500'000'000, Path("shot.png")});
    EXPECT_EQ(host::RunHeadless(options_, DrawAndWait), 3);
    image::Image shot;
    std::string error;
    ASSERT_TRUE(image::ReadPngRgba(Path("shot.png"), &shot, &error)) << error;
    EXPECT_EQ(shot.width_px, 720);
    EXPECT_EQ(shot.height_px, 400);
    const uint8_t* corner = shot.pixels.data() + (1 * 720 + 1) * 4;
    EXPECT_EQ(corner[0], 255);
    EXPECT_EQ(corner[1], 85);
    EXPECT_EQ(corner[2], 85);
    const uint8_t* middle = shot.pixels.data() + (200 * 720 + 360) * 4;
    EXPECT_EQ(middle[0], 0);
}

TEST_F(Headless, RunsAreDeterministic) {
    std::ofstream(Path("keys.txt")) << "0.3 press Down\n+1.2 release Down\n+0.1 tap Enter\n";
    options_.keys_file = Path("keys.txt");
    options_.until_ns = 3'000'000'000;
    options_.trace_file = Path("a.jsonl");
    options_.screenshots.push_back({2'000'000'000, Path("a.png")});
    int first = host::RunHeadless(options_, WaitForever);
    options_.trace_file = Path("b.jsonl");
    options_.screenshots[0].path = Path("b.png");
    int second = host::RunHeadless(options_, WaitForever);
    EXPECT_EQ(first, second);
    EXPECT_EQ(ReadFile(Path("a.jsonl")), ReadFile(Path("b.jsonl")));
    EXPECT_EQ(ReadFile(Path("a.png")), ReadFile(Path("b.png")));
    EXPECT_FALSE(ReadFile(Path("a.jsonl")).empty());
}

void ExitAtOnce() { DosExit(0); }

// A screenshot the run cannot reach is a failed run (status 2), whether the
// program ended first or --until did; one after --until is refused before
// the run starts. The message names the screenshot's time and the end.
TEST_F(Headless, AScreenshotTheRunDoesNotReachIsStatusTwo) {
    struct Case {
        const char* name;
        void (*entry)();
        uint64_t until_ns, shot_ns;
        const char* says;
    };
    const Case cases[] = {
        {"the program ended first", ExitAtOnce, 5'000'000'000, 2'000'000'000, "the program ended at"},
        {"after --until", WaitForever, 1'000'000'000, 2'000'000'000, "is after the end of the run at 1.000 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::HostOptions options = options_;
        options.until_ns = c.until_ns;
        options.screenshots.push_back({c.shot_ns, Path("late.png")});
        ::testing::internal::CaptureStderr();
        int status = host::RunHeadless(options, c.entry);
        std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 2);
        EXPECT_NE(said.find("2.000 s"), std::string::npos) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_FALSE(std::filesystem::exists(Path("late.png")));
    }
}

// The folder of the screenshots, which a program below takes away at its
// first key: the instant it does is under the test's control.
std::filesystem::path g_vanishing_folder;

void DrawThenRemoveTheFolderAtAKey() {
    BiosSetVideoMode(3);
    BiosReadKey();
    std::filesystem::remove_all(g_vanishing_folder);
    for (;;) BiosReadKey();
}

// A screenshot that cannot be written when its instant comes (its folder
// gone) fails the run with a message that names it; the run goes on, and
// a failed run writes none of its outputs.
TEST_F(Headless, AScreenshotThatCannotBeWrittenFailsTheRunAndNamesIt) {
    g_vanishing_folder = dir_ / "shots";
    std::filesystem::create_directories(g_vanishing_folder);
    std::ofstream(Path("keys.txt")) << "0.5 tap Esc\n";
    options_.keys_file = Path("keys.txt");
    options_.until_ns = 1'500'000'000;
    const std::string before = Path("before.png");
    const std::string after = (g_vanishing_folder / "after.png").string();
    options_.screenshots.push_back({300'000'000, before});
    options_.screenshots.push_back({1'000'000'000, after});
    options_.trace_file = Path("trace.jsonl");
    ::testing::internal::CaptureStderr();
    const int status = host::RunHeadless(options_, DrawThenRemoveTheFolderAtAKey);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_NE(said.find(after), std::string::npos) << said;
    EXPECT_EQ(said.find("before.png"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(before));
    EXPECT_FALSE(std::filesystem::exists(Path("trace.jsonl")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1)
        << "only the key script is left";
}

// A failed run replaces none of its outputs: each target keeps what it had,
// the screenshot it did take among them.
TEST_F(Headless, AMissedScreenshotReplacesNoneOfTheOutputs) {
    std::ofstream(Path("trace.jsonl")) << "old trace";
    std::ofstream(Path("out.wav")) << "old wav";
    std::ofstream(Path("early.png")) << "old early";
    options_.trace_file = Path("trace.jsonl");
    options_.wav_file = Path("out.wav");
    options_.screenshots.push_back({0, Path("early.png")});
    options_.screenshots.push_back({500'000'000, Path("late.png")}); // after the program ends
    ::testing::internal::CaptureStderr();
    const int status = host::RunHeadless(options_, ExitAtOnce);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2) << said;
    EXPECT_EQ(ReadFile(Path("trace.jsonl")), "old trace");
    EXPECT_EQ(ReadFile(Path("out.wav")), "old wav");
    EXPECT_EQ(ReadFile(Path("early.png")), "old early");
    EXPECT_FALSE(std::filesystem::exists(Path("late.png")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 3)
        << "no temporary file is left";
}

TEST_F(Headless, AScreenshotNameThatIsNotPngIsRefusedBeforeTheRun) {
    for (const char* name : {"a.jpg", "a.png.txt", ".png"}) {
        SCOPED_TRACE(name);
        host::HostOptions options = options_;
        options.screenshots.push_back({0, Path(name)});
        ::testing::internal::CaptureStderr();
        int status = host::RunHeadless(options, ExitAtOnce);
        std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 2);
        EXPECT_NE(said.find("does not end in .png"), std::string::npos) << said;
        EXPECT_FALSE(std::filesystem::exists(Path(name)));
    }
    host::HostOptions upper = options_;
    upper.until_ns = 1'000'000'000;
    upper.screenshots.push_back({500'000'000, Path("A.PNG")});
    EXPECT_EQ(host::RunHeadless(upper, DrawAndWait), 3);
    EXPECT_TRUE(std::filesystem::exists(Path("A.PNG")));
}

} // namespace
