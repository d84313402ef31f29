// SPDX-License-Identifier: MIT
// The scripted run shared by the headless host and the page, with its
// outputs kept in memory: what reaches them, the messages and the status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/script/scripted_run.h"
#include "platform/bios.h"
#include "platform/dos.h"

namespace {

// Runs tiny DOS-style programs under a host::ScriptedRun whose outputs are vectors and counters,
// so the base class's decisions can be checked without files. ScriptOf builds the script from key
// lines, screenshot times and a time limit; Run then starts the machine with an entry function and
// calls the overrides as things happen. Run returns the program's own exit code if all went well,
// 2 if a screenshot or the outputs failed, and 3 at the time limit. The refuse strings and
// sample_room make an override fail on purpose and must be set before Run.
constexpr uint64_t kSecondNs = 1'000'000'000;

// Keeps everything, and says what it was told and when.
class MemoryRun final : public host::ScriptedRun {
public:
    using ScriptedRun::ScriptedRun;

    std::vector<uint8_t> samples;
    // Number of samples accepted before KeepSample reports a full recording; lower it to test that
    // case.
    size_t sample_room = 1000;
    std::vector<uint64_t> shot_times_ns; // NowNs at each screenshot kept
    std::string refuse_shots;            // the error of every screenshot, when not empty
    std::string refuse_finish;           // the error of FinishOutputs, when not empty
    int finish_count = 0;
    uint32_t finish_rate_hz = 0;
    std::vector<std::string> faults, warnings;

    void OnWarning(const std::string& text) override { warnings.push_back(text); }

private:
    // These overrides are private, yet the base class still reaches them through virtual dispatch.
    // Tests go through Run and OnSample instead.
    bool KeepsSound() const override { return true; }
    bool KeepSample(uint8_t sample, uint32_t) override {
        // Checked before the push, so samples never grows beyond sample_room.
        if (samples.size() >= sample_room) return false;
        samples.push_back(sample);
        return true;
    }
    bool KeepsTrace() const override { return false; }
    void KeepTraceLine(const std::string&) override {}
    bool KeepScreenshot(size_t, std::string* error) override {
        if (!refuse_shots.empty()) {
            *error = refuse_shots;
            return false;
        }
        // Read inside the callback, this is the virtual time at which the run asked for the
        // picture, which tests compare with the time requested.
        shot_times_ns.push_back(platform::NowNs());
        return true;
    }
    bool FinishOutputs(uint32_t sound_rate_hz, bool, std::string* error) override {
        // Counted before the outcome is decided, so a finish that fails counts as well.
        ++finish_count;
        finish_rate_hz = sound_rate_hz;
        *error = refuse_finish;
        return refuse_finish.empty();
    }
    void ReportFault(const std::string& text) override { faults.push_back(text); }
};

platform::Config TestConfig() {
    platform::Config config;
    config.directory = ".";
    return config;
}

// Never returns by itself. With no keys in the script, it is the time limit that ends the run.
void WaitForever() {
    for (;;) BiosReadKey();
}
void ExitAtOnce() { DosExit(0); }
// The BIOS returns the scan code in the high byte and the character in the low one. Esc reads as
// 0x011B, so the shift leaves 0x01 as the exit code.
void WaitForKeyThenExit() { DosExit(static_cast<uint8_t>(BiosReadKey() >> 8)); }

host::Script ScriptOf(const char* keys, std::vector<uint64_t> shots_ns, uint64_t until_ns) {
    host::Script script;
    std::string error;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // must return a script.
    EXPECT_TRUE(host::ParseKeyScript(keys, &script.keys, &error)) << error;
    // The path stays empty since MemoryRun records only the time of a screenshot.
    for (uint64_t at_ns : shots_ns) script.screenshots.push_back({at_ns, ""});
    script.until_ns = until_ns;
    return script;
}

TEST(ScriptedRun, TheScriptsKeysReachTheProgram) {
    MemoryRun run(ScriptOf("1 tap Esc\n", {}, 5 * kSecondNs));
    // The tap comes at 1 s and the limit is 5 s, so the program ends through the key and not
    // through the limit.
    EXPECT_EQ(run.Run(TestConfig(), WaitForKeyThenExit), 0x01); // Esc's scan code
    EXPECT_EQ(run.finish_count, 1);
    EXPECT_TRUE(run.faults.empty());
}

// The run's verdict from how it ended and what became of its screenshots;
// the outputs are finished once whenever the machine ran.
TEST(ScriptedRun, StatusAndMessagesOfHowTheRunEnded) {
    struct Case {
        const char* name;
        void (*entry)();
        std::vector<uint64_t> shots_ns;
        uint64_t until_ns;
        std::string refuse_shots, refuse_finish;
        int status;
        int finish_count;
        size_t shots_kept;
        const char* fault;   // in the one fault, or nullptr for none
        const char* warning; // in the one warning, or nullptr for none
    };
    // A screenshot exactly at the limit is still taken. One beyond it is refused before the
    // machine starts, which is why that case alone expects no finish. A screenshot that cannot be
    // kept gives status 2 even though the program would otherwise run to its limit, and the
    // outputs are finished all the same.
    const Case cases[] = {
        {"the time limit",
         WaitForever,
         {kSecondNs / 2},
         kSecondNs,
         "",
         "",
         3,
         1,
         1,
         nullptr,
         "stopped at the time limit of 1.000 s of virtual time"},
        {"a screenshot at the very end",
         WaitForever,
         {kSecondNs},
         kSecondNs,
         "",
         "",
         3,
         1,
         1,
         nullptr,
         "stopped at the time limit"},
        {"the program ended before a screenshot",
         ExitAtOnce,
         {2 * kSecondNs},
         5 * kSecondNs,
         "",
         "",
         2,
         1,
         0,
         "no screenshot at 2.000 s: the program ended at",
         nullptr},
        {"a screenshot after the time limit",
         ExitAtOnce,
         {2 * kSecondNs},
         kSecondNs,
         "",
         "",
         2,
         0,
         0,
         "the screenshot at 2.000 s is after the end of the run at 1.000 s",
         nullptr},
        {"a screenshot that cannot be kept",
         WaitForever,
         {kSecondNs / 2},
         kSecondNs,
         "no room",
         "",
         2,
         1,
         0,
         "no room",
         nullptr},
        {"outputs that cannot be finished", ExitAtOnce, {}, kSecondNs, "", "disk full", 2, 1, 0, "disk full", nullptr},
        {"the program's own exit", ExitAtOnce, {}, kSecondNs, "", "", 0, 1, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryRun run(ScriptOf("", c.shots_ns, c.until_ns));
        run.refuse_shots = c.refuse_shots;
        run.refuse_finish = c.refuse_finish;
        EXPECT_EQ(run.Run(TestConfig(), c.entry), c.status);
        EXPECT_EQ(run.finish_count, c.finish_count);
        // Fatal, because the next check reads the first element; the same holds for the faults and
        // warnings below.
        ASSERT_EQ(run.shot_times_ns.size(), c.shots_kept);
        if (c.shots_kept) {
            // Exact to the nanosecond: a picture asked for at 0.5 s is taken at 500000000 ns, not
            // at some later step.
            EXPECT_EQ(run.shot_times_ns[0], c.shots_ns[0]);
        }
        ASSERT_EQ(run.faults.size(), c.fault ? 1u : 0u);
        if (c.fault) {
            EXPECT_NE(run.faults[0].find(c.fault), std::string::npos) << run.faults[0];
        }
        ASSERT_EQ(run.warnings.size(), c.warning ? 1u : 0u);
        if (c.warning) {
            EXPECT_NE(run.warnings[0].find(c.warning), std::string::npos) << run.warnings[0];
        }
    }
}

// The recording keeps the card's first rate; a change is said once.
TEST(ScriptedRun, SoundKeepsTheFirstRateAndSaysOnceThatItChanged) {
    MemoryRun run(ScriptOf("", {}, kSecondNs));
    // The lambda is the program itself. It calls OnSample directly in place of a sound card, while
    // the run is under way.
    EXPECT_EQ(run.Run(TestConfig(),
                      [&run] {
                          run.OnSample(10, 11'025);
                          run.OnSample(20, 22'050);
                          run.OnSample(30, 44'100);
                          DosExit(0);
                      }),
              0);
    // Samples are kept whatever their rate, including those that arrive after a change.
    EXPECT_EQ(run.samples, (std::vector<uint8_t>{10, 20, 30}));
    EXPECT_EQ(run.finish_rate_hz, 11'025u);
    // There are two changes but one warning: the step from 22050 to 44100 Hz goes unmentioned.
    ASSERT_EQ(run.warnings.size(), 1u);
    EXPECT_EQ(run.warnings[0], "the sound card changed its rate from 11025 to 22050 Hz; the WAV file keeps the first");
}

TEST(ScriptedRun, ARunWithoutSoundHasTheSilentRate) {
    MemoryRun run(ScriptOf("", {}, kSecondNs));
    EXPECT_EQ(run.Run(TestConfig(), ExitAtOnce), 0);
    // With no sample there is no first rate, yet a WAV file needs one, so a fixed rate is passed
    // to FinishOutputs.
    EXPECT_EQ(run.finish_rate_hz, files::kSilentWavRateHz);
}

TEST(ScriptedRun, AFullRecordingDropsTheRestAndSaysSoOnce) {
    MemoryRun run(ScriptOf("", {}, kSecondNs));
    // Two samples of room stand in for a full file. Of the five offered, 3, 4 and 5 are turned
    // away.
    run.sample_room = 2;
    EXPECT_EQ(run.Run(TestConfig(),
                      [&run] {
                          for (uint8_t sample = 1; sample <= 5; ++sample) run.OnSample(sample, 8'000);
                          DosExit(0);
                      }),
              0);
    EXPECT_EQ(run.samples, (std::vector<uint8_t>{1, 2}));
    // Three refusals give one warning, and the status stays 0: a full recording does not fail the
    // run.
    ASSERT_EQ(run.warnings.size(), 1u);
    EXPECT_NE(run.warnings[0].find("reached the 4 GiB"), std::string::npos) << run.warnings[0];
}

} // namespace
