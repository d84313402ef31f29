// SPDX-License-Identifier: MIT
// nubro-render: the render through the reader's code, its length rules, the
// WAV it writes and how it fails.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/temporary_folder.h"
#include "flow/visit.h"
#include "harness/machine.h"
#include "module_builder.h"
#include "render.h"

namespace {

using musictest::ModuleBuilder;

// One pattern with a looped note on row 0: 64 rows of 6 ticks of 320 samples.
ModuleBuilder OnePattern() {
    ModuleBuilder b;
    // The loop of 200 words is all 400 bytes of a constant wave, so the note never runs out and
    // the output holds one level from its first sample on. At volume 64 the byte 0x40 comes out as
    // 144, which is 16 above the silence level of 128.
    b.Sample(1, std::vector<uint8_t>(400, 0x40), 64).repeat_length_words = 200;
    b.At(0, 0, 1) = {428, 1, 0, 0};
    return b;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    const std::string bytes = files::Contents(path.string());
    return {bytes.begin(), bytes.end()};
}

// With neither a length nor a number of passes given, the render stops by itself, so the expected
// size follows from the tick that finds the end and from the size of the pieces rendered.
TEST(Render, RunsUntilTheSongHasEndedPlusOneSecond) {
    commontest::TemporaryFolder dir;
    dir.Write("one.mod", OnePattern().Bytes());
    const nubro_render::Outcome out = nubro_render::Render({dir.path() / "one.mod", 0, {}});
    ASSERT_TRUE(out.loaded) << out.failure;
    EXPECT_TRUE(out.song_ended);
    // Ticks 0-5 are silent, row r is read after tick 6r + 5; the end is found
    // after tick 389, while the piece holding sample 389 x 320 is filled.
    const size_t end_piece = 389 * 320 / 1024;
    // 389 x 320 = 124480 falls in piece 121, so 122 whole pieces (124928 samples) are kept and one
    // second of 16000 follows, 140928 in all.
    ASSERT_EQ(out.samples.size(), (end_piece + 1) * 1024 + 16000);
    // Six ticks of 320 samples pass before row 0 sounds, hence 1920. The second loop shows that
    // the looped note goes on through the extra second as well.
    for (size_t i = 0; i < 1920; ++i) ASSERT_EQ(out.samples[i], 128) << i;
    for (size_t i = 1920; i < out.samples.size(); ++i) ASSERT_EQ(out.samples[i], 144) << i;
}

TEST(Render, SecondsGiveExactlyThatManySamples) {
    commontest::TemporaryFolder dir;
    dir.Write("ONE.MOD", OnePattern().Bytes());
    // The counts lie on both sides of the 1024-sample piece, so a last piece that is not cut to
    // length would show. Zero still loads, and 200000 goes past the 140928 samples at which this
    // song would stop by itself.
    for (uint32_t count : {0u, 1u, 1023u, 1024u, 40000u, 200000u}) {
        const nubro_render::Outcome out = nubro_render::Render({dir.path() / "ONE.MOD", 0, count});
        ASSERT_TRUE(out.loaded);
        EXPECT_EQ(out.samples.size(), count);
    }
}

// A song that goes back (here its restart position) plays the passes asked
// for: each ends where the next starts, at row tick 384 x pass + 5, while the
// piece that holds that tick's first sample is filled.
TEST(Render, ASongThatLoopsPlaysThePassesAskedFor) {
    commontest::TemporaryFolder dir;
    ModuleBuilder b = OnePattern();
    b.restart = 0;
    dir.Write("LOOP.MOD", b.Bytes());
    for (uint32_t passes : {1u, 3u}) {
        nubro_render::Request request{dir.path() / "LOOP.MOD", 0, {}};
        request.passes = passes;
        const nubro_render::Outcome out = nubro_render::Render(request);
        ASSERT_TRUE(out.loaded);
        // Going back to the restart position counts as a loop and not as an end, so no extra
        // second is added to the size below.
        EXPECT_FALSE(out.song_ended);
        EXPECT_EQ(out.loops, passes);
        // One pass gives (384 + 5) x 320 / 1024 = 121, so 122 pieces. Three give 1157 x 320 / 1024
        // = 361, so 362 pieces or 370688 samples.
        const size_t next_pass_piece = (384 * passes + 5) * 320 / 1024;
        EXPECT_EQ(out.samples.size(), (next_pass_piece + 1) * 1024) << passes << " passes";
    }
}

// A jump back to the first position (from the second pattern's last row)
// is a loop too; with a length given, the song plays on through it.
TEST(Render, AJumpBackEndsAPassAndALengthPlaysOnThroughIt) {
    commontest::TemporaryFolder dir;
    ModuleBuilder b = OnePattern();
    b.song_length = 2;
    b.orders[1] = 1;
    // Command B with parameter 0 on row 63 lets both patterns play in full before the jump, so a
    // pass is 2 x 384 ticks long.
    b.At(1, 63, 2) = {0, 0, 0xB, 0x00};
    dir.Write("JUMP.MOD", b.Bytes());
    const nubro_render::Outcome pass = nubro_render::Render({dir.path() / "JUMP.MOD", 0, {}});
    ASSERT_TRUE(pass.loaded);
    EXPECT_EQ(pass.loops, 1u);
    // Pattern 0 at position 0, then pattern 1, whose last row jumps back.
    EXPECT_EQ(pass.samples.size(), ((384 * 2 + 5) * 320 / 1024 + 1) * 1024);
    const nubro_render::Outcome longer = nubro_render::Render({dir.path() / "JUMP.MOD", 0, 16000u * 60});
    EXPECT_EQ(longer.samples.size(), 16000u * 60);
    // Pass k ends at tick 768k + 5. The third ends at sample 2309 x 320 = 738880, and a fourth
    // would end at 984640, beyond the 960000 asked for.
    EXPECT_EQ(longer.loops, 3u);
}

TEST(Render, ReadsTheSongsOfAContainerAtTheirOffsets) {
    EXPECT_EQ(ModuleOffsetForSong(1), 0x1957F2u);
    EXPECT_EQ(ModuleOffsetForSong(2), 0x1C85C2u);
    EXPECT_EQ(ModuleOffsetForSong(3), 0x1E7922u);
    EXPECT_EQ(ModuleOffsetForSong(4), 0x20352Eu);
    commontest::TemporaryFolder dir;
    ModuleBuilder b = OnePattern();
    const std::vector<uint8_t> module = b.Bytes();
    // The filler is not zero, so a load that started at the wrong offset would read 0x55 bytes in
    // place of the module's header.
    std::vector<uint8_t> container(ModuleOffsetForSong(3), 0x55);
    container.insert(container.end(), module.begin(), module.end());
    dir.Write("NUBRO.EXE", container);
    const auto out = nubro_render::Render({dir.path() / "NUBRO.EXE", ModuleOffsetForSong(3), 5000u});
    ASSERT_TRUE(out.loaded);
    // Sample 1920 is the first one that row 0 sounds in, so the level 144 shows that the pattern
    // and the sample data were both found relative to the offset.
    EXPECT_EQ(out.samples[1920], 144);
}

// A missing tail is reported as a warning with the exact number of bytes, and the song still
// renders.
TEST(Render, AShortModuleLoadsWithAWarning) {
    commontest::TemporaryFolder dir;
    std::vector<uint8_t> bytes = OnePattern().Bytes();
    bytes.resize(bytes.size() - 100);
    dir.Write("CUT.MOD", bytes);
    const auto out = nubro_render::Render({dir.path() / "CUT.MOD", 0, 3000u});
    ASSERT_TRUE(out.loaded);
    ASSERT_EQ(out.warnings.size(), 1u);
    EXPECT_NE(out.warnings[0].find("the file ends 100 bytes before the module does"), std::string::npos)
        << out.warnings[0];
}

TEST(Render, AFileFarTooShortLoadsWithWarnings) {
    commontest::TemporaryFolder dir;
    dir.Write("TINY.MOD", std::vector<uint8_t>{1, 2, 3});
    const auto out = nubro_render::Render({dir.path() / "TINY.MOD", 0, 100u});
    ASSERT_TRUE(out.loaded); // a short read is no failure
    ASSERT_EQ(out.warnings.size(), 2u);
    // The 3 bytes there are and the 1621 missing make the 1624 bytes the loader looked for.
    EXPECT_NE(out.warnings[0].find("the file ends 1621 bytes before"), std::string::npos) << out.warnings[0];
    EXPECT_EQ(out.warnings[1], "the song has no positions: it plays nothing");
    // A song without positions still fills the length asked for, at the silence level 128.
    EXPECT_EQ(out.samples, std::vector<uint8_t>(100, 128));
}

// Unlike a short file, a file that cannot be opened is a failure: the reason is in the failure
// text and no sample is rendered.
TEST(Render, FailureSaysWhereTheLoadStopped) {
    commontest::TemporaryFolder dir;
    const auto missing = nubro_render::Render({dir.path() / "NONE.MOD", 0, {}});
    EXPECT_FALSE(missing.loaded);
    EXPECT_EQ(missing.failure, "cannot open: No such file or directory");
    EXPECT_TRUE(missing.samples.empty());
}

// The tool itself, as a person runs it.
int RunTool(const std::string& arguments, const std::filesystem::path& err_file) {
    // Both outputs are redirected with '>', which empties the files on each run, so the error file
    // holds the messages of the latest run only. Paths stand in single quotes for the shell and
    // must not contain one themselves.
    const std::string command = std::string("'") + NUBRO_RENDER_PATH + "' " + arguments + " 2>'" + err_file.string() +
                                "' >'" + err_file.string() + ".out'";
    const int status = std::system(command.c_str());
    // The exit code is packed inside the wait status. An end other than a normal exit becomes -1,
    // which matches none of the codes the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Text(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(Tool, WritesTheWavOfAModuleGivenWithADirectory) {
    commontest::TemporaryFolder dir;
    std::filesystem::create_directories(dir.path() / "sub");
    dir.Write("sub/song.mod", OnePattern().Bytes());
    const auto wav = dir.path() / "out.wav";
    const auto err = dir.path() / "err.txt";
    ASSERT_EQ(
        RunTool("'" + (dir.path() / "sub" / "song.mod").string() + "' -o '" + wav.string() + "' --seconds 2", err), 0)
        << Text(err);
    const std::vector<uint8_t> bytes = ReadFile(wav);
    // A header of 44 bytes, then two seconds of 16000 samples at one byte each.
    ASSERT_EQ(bytes.size(), 44u + 32000u);
    // The sample rate stands at byte 24 of the header, low byte first. 16000 fits in 16 bits, so
    // the two low bytes are enough to check it.
    EXPECT_EQ(bytes[24] | bytes[25] << 8, 16000);
    EXPECT_EQ(bytes[44 + 1920], 144);
}

TEST(Tool, ReadsASongOfAContainerAndAModuleAtAnOffset) {
    commontest::TemporaryFolder dir;
    const std::vector<uint8_t> module = OnePattern().Bytes();
    std::vector<uint8_t> container(ModuleOffsetForSong(4), 0);
    container.insert(container.end(), module.begin(), module.end());
    dir.Write("NUBRO.EXE", container);
    const auto err = dir.path() / "err.txt";
    const auto a = dir.path() / "a.wav";
    const auto b = dir.path() / "b.wav";
    ASSERT_EQ(RunTool("--container '" + (dir.path() / "NUBRO.EXE").string() + "' --song 4 -o '" + a.string() +
                          "' --seconds 1",
                      err),
              0)
        << Text(err);
    // 0x20352E is the offset that ModuleOffsetForSong gives for song 4, so both ways of naming the
    // module must write identical files.
    ASSERT_EQ(
        RunTool("'" + (dir.path() / "NUBRO.EXE").string() + "' --offset 0x20352E -o '" + b.string() + "' --seconds 1",
                err),
        0)
        << Text(err);
    EXPECT_EQ(ReadFile(a).size(), 44u + 16000u);
    EXPECT_EQ(ReadFile(a), ReadFile(b));
}

TEST(Tool, LoopsGivesTheNumberOfPassesOfASongThatGoesBack) {
    commontest::TemporaryFolder dir;
    ModuleBuilder b = OnePattern();
    b.restart = 0;
    dir.Write("loop.mod", b.Bytes());
    const std::string song = "'" + (dir.path() / "loop.mod").string() + "'";
    const auto wav = dir.path() / "out.wav";
    const auto err = dir.path() / "err.txt";
    ASSERT_EQ(RunTool(song + " --loops 2 -o '" + wav.string() + "'", err), 0) << Text(err);
    // Two passes reach (768 + 5) x 320 / 1024 = 241, so 242 pieces of 1024 samples after the
    // header, with no extra second.
    EXPECT_EQ(ReadFile(wav).size(), 44u + ((384 * 2 + 5) * 320 / 1024 + 1) * 1024);
    EXPECT_EQ(Text(err), "");
    // Zero, 101, a word and an empty value are refused as counts, and a number of passes cannot be
    // combined with a length in seconds. Each ends with exit code 2, apart from the 1 of a failed
    // load, and names the option.
    for (const char* bad : {"--loops 0", "--loops 101", "--loops two", "--loops ''", "--loops 2 --seconds 1"}) {
        EXPECT_EQ(RunTool(song + " " + bad + " -o '" + wav.string() + "'", err), 2) << bad;
        EXPECT_NE(Text(err).find("--loops"), std::string::npos) << bad << ": " << Text(err);
    }
}

TEST(Tool, ALoadFailureWritesNothingAndExitsWith1) {
    commontest::TemporaryFolder dir;
    const auto wav = dir.path() / "out.wav";
    const auto err = dir.path() / "err.txt";
    EXPECT_EQ(RunTool("'" + (dir.path() / "missing.mod").string() + "' -o '" + wav.string() + "'", err), 1);
    // A failed load must not leave even an empty output file behind.
    EXPECT_FALSE(std::filesystem::exists(wav));
    // Only the tool's own message, naming the file; not the reader's.
    const std::string said = Text(err);
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // message begins with the tool's name and the path.
    EXPECT_EQ(said.rfind("nubro-render: " + (dir.path() / "missing.mod").string() + ": ", 0), 0u) << said;
    EXPECT_EQ(said.find("Error loading Module file."), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

} // namespace
