// SPDX-License-Identifier: MIT
// The sound of whole visits of the demo issue, heard through the headless
// host: the WAV of what the card played, cut into its two passes with the
// help of the trace, against `nubro-render` of the same songs; and the two
// ways of running without sound.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/quote.h"
#include "common/temporary_folder.h"
#include "common/wav.h"
#include "container/container.h"
#include "harness/headless_run.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kCardBase = 0x220;
constexpr uint16_t kCardLine = 7;
constexpr uint16_t kDspResetPort = kCardBase + 0x06;
constexpr uint16_t kDspWritePort = kCardBase + 0x0C;

// The card's time constant C2h: 256 - 194 = 62 µs a sample, 16,129 Hz.
constexpr uint32_t kCardRateHz = 16129;
constexpr int64_t kSamplePeriodNs = 62'000;
constexpr uint32_t kRenderRateHz = 16000;
constexpr size_t kRingSamples = 2048;
constexpr uint8_t kSilence = 0x80;

// Where the reader reads the closing text (container/container.h).
constexpr int64_t kClosingSeek = kClosingTextOffset;

// Through both title pictures and the introductory article (scrolled for a
// while) into the main menu, whose Esc starts the ending pass; no key after
// that, so the closing text scrolls to its end by itself and the visit ends.
const char kVisitKeys[] =
    "# title picture B, then title picture A\n"
    "1.5  tap     Space\n"
    "3.5  tap     Space\n"
    "# the introductory article\n"
    "5.5  press   Down\n"
    "7    release Down\n"
    "8    tap     Esc\n"
    "# the main menu\n"
    "11   tap     Esc\n";

// The same road with the main menu left only after 16 s in it, so that the
// main pass lasts more than three of the card's 4.06 s blocks.
const char kLongMainPassKeys[] =
    "1.5  tap     Space\n"
    "3.5  tap     Space\n"
    "5.5  press   Down\n"
    "7    release Down\n"
    "8    tap     Esc\n"
    "27   tap     Esc\n";

const char kNoCardMessage[] =
    "Sound Blaster not found or IRQ error.\r\nTry running by typing \"NUBRO nosb\" to disable sound\n\r";

std::string ReadFile(const fs::path& path) { return files::Contents(path.string()); }

struct Wav {
    std::string problem; // empty when the file is a well-formed PCM WAV
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate_hz = 0;
    uint32_t byte_rate = 0;
    uint16_t block_align = 0;
    uint16_t bits = 0;
    std::vector<uint8_t> samples;
};

// The project's one WAV reader, into the fields these tests look at.
Wav ParseWav(const std::string& bytes) {
    Wav wav;
    files::Wav parsed;
    if (!files::ParseWav(bytes, &parsed, &wav.problem)) return wav;
    wav.format = parsed.format;
    wav.channels = parsed.channels;
    wav.rate_hz = parsed.rate_hz;
    wav.byte_rate = parsed.byte_rate;
    wav.block_align = parsed.block_align;
    wav.bits = parsed.bits;
    wav.samples.assign(parsed.data.begin(), parsed.data.end());
    return wav;
}

void ExpectCardFormat(const Wav& wav, uint32_t rate_hz) {
    EXPECT_EQ(wav.format, 1) << "PCM";
    EXPECT_EQ(wav.channels, 1) << "mono";
    EXPECT_EQ(wav.bits, 8) << "8-bit, which WAV stores unsigned";
    EXPECT_EQ(wav.block_align, 1);
    EXPECT_EQ(wav.rate_hz, rate_hz);
    EXPECT_EQ(wav.byte_rate, rate_hz);
}

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
    std::vector<nlohmann::json> trace;
    Wav wav;
};

// One stretch of the DSP's single-cycle output: it starts when the second
// length byte of 14h is written and ends at the next 14h, at D0h or at a
// reset pulse, whichever comes first.
struct Block {
    int64_t start_us = 0;
    int64_t end_us = -1;
    uint32_t length = 0;
};

// The samples a block gave the WAV. The trace stamps every port write with
// the virtual time at which the card sees it, cut down to whole
// microseconds. The card plays the block's k-th sample (k = 1, 2, ...) at
// exactly start + k × 62 µs, and each sample due by the time of the write
// that ends the block has been played, at most `length` of them. With both
// times known only to the microsecond, the block's true span lies within
// 999 ns either side of the traced difference, so the count is one of at
// most two neighbours: [lowest, highest].
struct SampleRange {
    uint64_t lowest = 0;
    uint64_t highest = 0;
};

SampleRange BlockSamples(const Block& block) {
    const int64_t traced_ns = (block.end_us - block.start_us) * 1000;
    const int64_t shortest_ns = std::max<int64_t>(0, traced_ns - 999);
    const int64_t longest_ns = traced_ns + 999;
    return {std::min<uint64_t>(block.length, static_cast<uint64_t>(shortest_ns / kSamplePeriodNs)),
            std::min<uint64_t>(block.length, static_cast<uint64_t>(longest_ns / kSamplePeriodNs))};
}

struct Pass {
    std::vector<Block> blocks; // from the first 14h to the D0h that halts the card
    int64_t halt_us = -1;
};

// Reads the bytes written to the DSP, command by command, into passes of
// blocks. Commands outside those the reader sends are a fault of the run.
std::vector<Pass> PassesFromTrace(const std::vector<nlohmann::json>& trace, std::string* problem) {
    std::vector<Pass> passes;
    bool pass_open = false;
    bool block_open = false;
    uint8_t command = 0;
    std::vector<uint8_t> parameters;
    size_t parameters_wanted = 0;
    auto end_block = [&](int64_t t_us) {
        if (!block_open) return;
        passes.back().blocks.back().end_us = t_us;
        block_open = false;
    };
    for (const auto& event : trace) {
        if (event["ev"] != "out") continue;
        const int port = event["port"];
        const int value = event["value"];
        const int64_t t_us = event["t"];
        if (port == kDspResetPort && (value & 1) != 0) {
            end_block(t_us); // the reset pulse drops a running block
            parameters_wanted = 0;
            continue;
        }
        if (port != kDspWritePort) continue;
        if (parameters_wanted == 0) {
            command = static_cast<uint8_t>(value);
            parameters.clear();
            switch (command) {
            case 0x14: parameters_wanted = 2; break;
            case 0x40: parameters_wanted = 1; break;
            case 0xD0:
            case 0xD1:
            case 0xD3:
            case 0xF2: break;
            default:
                *problem = "the DSP got command " + std::to_string(command) + " at " + std::to_string(t_us) + " µs";
                return passes;
            }
            if (parameters_wanted > 0) continue;
        } else {
            parameters.push_back(static_cast<uint8_t>(value));
            if (--parameters_wanted > 0) continue;
        }
        if (command == 0x40 && parameters[0] != 0xC2) {
            *problem = "time constant " + std::to_string(parameters[0]) + " instead of C2h";
            return passes;
        }
        if (command == 0x14) {
            end_block(t_us);
            if (!pass_open) {
                passes.emplace_back();
                pass_open = true;
            }
            passes.back().blocks.push_back(
                Block{t_us, -1, static_cast<uint32_t>(parameters[0] | parameters[1] << 8) + 1u});
            block_open = true;
        } else if (command == 0xD0 && pass_open) {
            end_block(t_us);
            passes.back().halt_us = t_us;
            pass_open = false;
        }
    }
    if (pass_open) *problem = "the card was never halted after its last block";
    return passes;
}

// Index of the first sample of the pass that is not what the card should
// play: one ring of silence, then the render; played.size() when all match.
size_t FirstMismatch(const std::vector<uint8_t>& played, size_t from, size_t count,
                     const std::vector<uint8_t>& render) {
    for (size_t i = 0; i < count; ++i) {
        const uint8_t wanted = i < kRingSamples ? kSilence : render[i - kRingSamples];
        if (played[from + i] != wanted) return i;
    }
    return count;
}

class SoundE2e : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(fs::path(DEMO_ISSUE_DIR) / "NUBRO.EXE"))
            << "the demo issue is not built: " << DEMO_ISSUE_DIR << "/NUBRO.EXE";
    }

    int Shell(const std::string& command) const {
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    // A headless visit of the demo issue with kVisitKeys, or the keys given.
    RunResult Visit(const std::vector<std::string>& host_options, const std::vector<std::string>& words,
                    const char* keys = kVisitKeys) const {
        harness::HeadlessRun run;
        run.directory = DEMO_ISSUE_DIR;
        run.keys = keys;
        run.host_options = host_options;
        run.words = words;
        run.wav = true;
        run.until_s = 300;
        const harness::HeadlessOutcome outcome = harness::RunHeadless(run);
        RunResult result;
        result.status = outcome.status;
        result.out = outcome.out;
        result.err = outcome.err;
        for (const std::string& line : outcome.trace) result.trace.push_back(nlohmann::json::parse(line));
        result.wav = ParseWav(ReadFile(outcome.wav_path));
        return result;
    }

    // At least `count` samples of song `song` of the demo issue, from nubro-render.
    std::vector<uint8_t> Render(int song, uint64_t count) const {
        const fs::path wav_path = work_ / ("song" + std::to_string(song) + ".wav");
        const uint64_t seconds = count / kRenderRateHz + 1;
        const std::string command = files::ShellWord(NUBRO_RENDER_EXE) + " --container " +
                                    files::ShellWord((fs::path(DEMO_ISSUE_DIR) / "NUBRO.EXE").string()) + " --song " +
                                    std::to_string(song) + " --seconds " + std::to_string(seconds) + " -o " +
                                    files::ShellWord(wav_path.string()) + " 2>" +
                                    files::ShellWord((work_ / "render-err.txt").string());
        const int status = Shell(command);
        EXPECT_EQ(status, 0) << ReadFile(work_ / "render-err.txt");
        const Wav wav = ParseWav(ReadFile(wav_path));
        EXPECT_EQ(wav.problem, "");
        ExpectCardFormat(wav, kRenderRateHz);
        EXPECT_GE(wav.samples.size(), count);
        return wav.samples;
    }

    commontest::TemporaryFolder folder_;
    const fs::path work_ = folder_.path();
};

size_t Find(const std::vector<nlohmann::json>& trace, const char* ev, size_t from = 0) {
    for (size_t i = from; i < trace.size(); ++i)
        if (trace[i]["ev"] == ev) return i;
    return trace.size();
}

TEST_F(SoundE2e, EachPassPlaysOneSilentRingThenExactlyItsSong) {
    char card[32];
    std::snprintf(card, sizeof card, "--sb %X,%u", kCardBase, kCardLine);
    const RunResult run = Visit({card}, {});
    ASSERT_EQ(run.status, 0) << run.err; // not stopped by --until: the visit ended by itself
    EXPECT_EQ(run.out, "");
    ASSERT_EQ(run.wav.problem, "");
    ExpectCardFormat(run.wav, kCardRateHz);

    std::string problem;
    const std::vector<Pass> passes = PassesFromTrace(run.trace, &problem);
    ASSERT_EQ(problem, "");
    ASSERT_EQ(passes.size(), 2u) << "the main pass and the ending pass";

    // The road of the visit: the main pass lasts until the menu's Esc, the
    // last key; the ending pass starts after it and shows the closing text,
    // which ends the visit without a key.
    int64_t last_key_us = -1;
    for (const auto& event : run.trace)
        if (event["ev"] == "key") last_key_us = event["t"];
    EXPECT_GT(passes[0].halt_us, last_key_us);
    EXPECT_GT(passes[1].blocks.front().start_us, last_key_us);
    bool closing_in_ending_pass = false;
    for (const auto& event : run.trace) {
        if (event["ev"] == "seek" && event["offset"] == kClosingSeek && event["t"] > passes[1].blocks.front().start_us)
            closing_in_ending_pass = true;
    }
    EXPECT_TRUE(closing_in_ending_pass);
    ASSERT_FALSE(run.trace.empty());
    EXPECT_EQ(run.trace.back()["ev"], "exit");
    EXPECT_GT(run.trace.back()["t"].get<int64_t>(), passes[1].halt_us);

    // Each pass's sample count, within one sample of its lowest per block.
    SampleRange range[2];
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p == 0 ? "main pass" : "ending pass");
        const auto& blocks = passes[p].blocks;
        for (size_t b = 0; b < blocks.size(); ++b) {
            EXPECT_EQ(blocks[b].length, 65536u);
            const SampleRange samples = BlockSamples(blocks[b]);
            // Every block but the last one ran to its end before the DSP's
            // interrupt started the next.
            if (b + 1 < blocks.size()) {
                EXPECT_EQ(samples.lowest, blocks[b].length) << "block " << b;
            }
            range[p].lowest += samples.lowest;
            range[p].highest += samples.highest;
        }
        ASSERT_GT(range[p].lowest, kRingSamples + 5 * kCardRateHz) << "the pass plays for seconds";
    }
    const uint64_t total = run.wav.samples.size();
    ASSERT_GE(total, range[0].lowest + range[1].lowest);
    ASSERT_LE(total, range[0].highest + range[1].highest);

    const std::vector<uint8_t> song1 = Render(1, range[0].highest);
    const std::vector<uint8_t> song4 = Render(4, range[1].highest);
    ASSERT_FALSE(HasFailure());

    // The one split of the WAV into the two passes that the trace allows and
    // under which both passes are one ring of silence followed by their song.
    // Two splits cannot both fit: the ending pass would have to equal its own
    // song shifted by one sample.
    int fitting = 0;
    std::string report;
    for (uint64_t main_count = range[0].lowest; main_count <= range[0].highest; ++main_count) {
        const uint64_t ending_count = total - main_count;
        if (ending_count < range[1].lowest || ending_count > range[1].highest) continue;
        const size_t main_mismatch = FirstMismatch(run.wav.samples, 0, main_count, song1);
        const size_t ending_mismatch = FirstMismatch(run.wav.samples, main_count, ending_count, song4);
        if (main_mismatch == main_count && ending_mismatch == ending_count) {
            ++fitting;
            // The songs are heard: more than a second of each is not silence.
            const auto loud = [&](uint64_t from, uint64_t count) {
                return std::count_if(run.wav.samples.begin() + static_cast<long>(from + kRingSamples),
                                     run.wav.samples.begin() + static_cast<long>(from + count),
                                     [](uint8_t s) { return s != kSilence; });
            };
            EXPECT_GT(loud(0, main_count), static_cast<long>(kCardRateHz));
            EXPECT_GT(loud(main_count, ending_count), static_cast<long>(kCardRateHz));
        } else {
            report += "with " + std::to_string(main_count) + " + " + std::to_string(ending_count) +
                      " samples: main pass differs at sample " + std::to_string(main_mismatch) + " of " +
                      std::to_string(main_count) + ", ending pass at " + std::to_string(ending_mismatch) + " of " +
                      std::to_string(ending_count) + "\n";
        }
    }
    EXPECT_EQ(fitting, 1) << report;
}

// Each block the DSP is given plays whole: every block but a pass's last
// lasts exactly 65,536 samples, the next starting as it ends, and the pass's
// last is cut short by the stop. The WAV holds exactly the samples of all
// blocks, so a block the card never started (an interrupt not acknowledged,
// or not ended) or a stall after one shows as missing samples, however the
// trace looks.
TEST_F(SoundE2e, EveryBlockPlaysWholeAndEachPasssLastUntilItsStop) {
    char card[32];
    std::snprintf(card, sizeof card, "--sb %X,%u", kCardBase, kCardLine);
    const RunResult run = Visit({card}, {}, kLongMainPassKeys);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.wav.problem, "");
    std::string problem;
    const std::vector<Pass> passes = PassesFromTrace(run.trace, &problem);
    ASSERT_EQ(problem, "");
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_GT(passes[0].blocks.size(), 3u) << "the main pass outlasts three blocks";
    uint64_t lowest = 0, highest = 0;
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p == 0 ? "main pass" : "ending pass");
        const auto& blocks = passes[p].blocks;
        for (size_t b = 0; b < blocks.size(); ++b) {
            SCOPED_TRACE("block " + std::to_string(b));
            // The traced span, without the cap at the block's length.
            const int64_t traced_ns = (blocks[b].end_us - blocks[b].start_us) * 1000;
            const uint64_t shortest = static_cast<uint64_t>(std::max<int64_t>(0, traced_ns - 999) / kSamplePeriodNs);
            const uint64_t longest = static_cast<uint64_t>((traced_ns + 999) / kSamplePeriodNs);
            ASSERT_EQ(blocks[b].length, 65536u);
            if (b + 1 < blocks.size()) {
                // Ran to its end, and the handler started the next at once.
                EXPECT_GE(longest, 65536u);
                EXPECT_LE(shortest, 65536u);
                lowest += 65536;
                highest += 65536;
            } else {
                EXPECT_LT(shortest, 65536u) << "the last block is cut short by the stop";
                lowest += std::min<uint64_t>(shortest, 65536);
                highest += std::min<uint64_t>(longest, 65536);
            }
        }
        EXPECT_EQ(passes[p].halt_us, blocks.back().end_us) << "the stop ends the last block";
    }
    EXPECT_GE(run.wav.samples.size(), lowest);
    EXPECT_LE(run.wav.samples.size(), highest);
}

// A reader who stays in the main menu hears music all the while: song 1
// goes back to its start at the end of each pass, so five minutes in the
// card still plays it (here every second from 290 s to 300 s).
TEST_F(SoundE2e, MusicLastsAVisitLongerThanTheSong) {
    char card[32];
    std::snprintf(card, sizeof card, "--sb %X,%u", kCardBase, kCardLine);
    const RunResult run = Visit({card}, {}, "1.5 tap Space\n3.5 tap Space\n8 tap Esc\n");
    ASSERT_EQ(run.status, 3) << "--until 300 ends the visit in the main menu: " << run.err;
    ASSERT_EQ(run.wav.problem, "");
    ExpectCardFormat(run.wav, kCardRateHz);
    ASSERT_GE(run.wav.samples.size(), 300u * kCardRateHz - kCardRateHz / 10);
    for (uint32_t second = 290; second < 300; ++second) {
        const auto begin = run.wav.samples.begin() + static_cast<ptrdiff_t>(second * kCardRateHz);
        const auto end = begin + kCardRateHz - kCardRateHz / 10;
        uint64_t power = 0;
        for (auto it = begin; it != end; ++it) power += static_cast<uint64_t>((*it - kSilence) * (*it - kSilence));
        const double rms = std::sqrt(static_cast<double>(power) / static_cast<double>(end - begin));
        EXPECT_GT(rms, 4.0) << "second " << second << " of the visit is (nearly) silent";
    }
}

TEST_F(SoundE2e, NosbVisitLeavesTheCardAlone) {
    const RunResult run = Visit({}, {"nosb"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    ASSERT_EQ(run.wav.problem, "");
    EXPECT_TRUE(run.wav.samples.empty());
    // No card is looked for, no DMA is programmed, no module is loaded and
    // neither a probe, the card's handler nor the tick hook is installed.
    for (const auto& event : run.trace) {
        if (event["ev"] == "out") {
            const int port = event["port"];
            EXPECT_FALSE(port >= 0x210 && port < 0x270) << event.dump();
            EXPECT_FALSE(port < 0x10 || port == 0x83) << event.dump();
        }
        if (event["ev"] == "vector") {
            const int n = event["n"];
            EXPECT_FALSE(n == 0x0A || n == 0x0B || n == 0x0D || n == 0x0F || n == 0x1C) << event.dump();
        }
        EXPECT_NE(event["ev"], "alloc") << event.dump();
    }
    // ... and yet the whole visit ran, up to the end of the closing text.
    bool closing = false;
    for (const auto& event : run.trace)
        if (event["ev"] == "seek" && event["offset"] == kClosingSeek) closing = true;
    EXPECT_TRUE(closing);
    ASSERT_FALSE(run.trace.empty());
    EXPECT_EQ(run.trace.back()["ev"], "exit");
    EXPECT_EQ(run.trace.back()["code"], 0);
}

TEST_F(SoundE2e, WithoutACardTheHintEndsTheVisitBeforeAnyPicture) {
    const RunResult run = Visit({"--no-sb"}, {});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, kNoCardMessage);
    ASSERT_EQ(run.wav.problem, "");
    EXPECT_TRUE(run.wav.samples.empty());
    // The six candidate ports were reset in order, and nothing else happened:
    // no file opened, no display mode set.
    std::vector<int> pulses;
    for (const auto& event : run.trace)
        if (event["ev"] == "out" && event["value"] == 1 && (event["port"].get<int>() & 0x0F) == 0x06)
            pulses.push_back(event["port"]);
    EXPECT_EQ(pulses, (std::vector<int>{0x216, 0x226, 0x236, 0x246, 0x256, 0x266}));
    EXPECT_EQ(Find(run.trace, "open"), run.trace.size());
    EXPECT_EQ(Find(run.trace, "mode"), run.trace.size());
    const size_t print = Find(run.trace, "print");
    ASSERT_LT(print + 1, run.trace.size());
    EXPECT_EQ(run.trace[print + 1]["ev"], "exit");
    EXPECT_EQ(run.trace[print + 1]["code"], 0);
    EXPECT_EQ(print + 2, run.trace.size());
}

} // namespace
