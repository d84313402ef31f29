// SPDX-License-Identifier: MIT
// Start-up and the road of a visit on the emulated PC: the command line, the
// memory given back, the module table, the palette capture, the whole visit
// with and without sound, and the console messages of its failures.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/test_name.h"
#include "container/container.h"
#include "flow/visit.h"
#include "flow/visitor.h"
#include "harness/fixture_container.h"
#include "harness/machine.h"
#include "music/module.h"
#include "pc/display.h"
#include "pc/machine.h"
#include "pc/vga_defaults.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "screen/screen.h"
#include "viewer/viewer.h"

namespace {

using harness::kNsPerSecond;
namespace fixture = harness::fixture;

const std::string kMissingMessage =
    "ERROR \xC4\xC4 File \"NUBRO.EXE\" Not Found... Please run\r\n"
    " from the directory that it is currently in.";

// ---- The command line -----------------------------------------------------

struct TailCase {
    const char* tail;
    uint8_t disabled;
};
class CommandLine : public ::testing::TestWithParam<TailCase> {};

TEST_P(CommandLine, OnlyTheFirstFourLettersAfterTheBlankCount) {
    harness::Machine machine;
    machine.config.machine.command_tail = GetParam().tail;
    uint8_t sound_disabled = 0xFF;
    ASSERT_EQ(machine.Run([&] {
        SoundDisabled = 0;
        TestCommandLine();
        sound_disabled = SoundDisabled;
        DosExit(0);
    }),
              0);
    EXPECT_EQ(sound_disabled, GetParam().disabled) << '"' << GetParam().tail << '"';
}

using testnames::TestNameOf;

INSTANTIATE_TEST_SUITE_P(Tails, CommandLine,
                         ::testing::Values(TailCase{"nosb", 1}, TailCase{"nosbfoo", 1}, TailCase{"nosb extra", 1},
                                           TailCase{"", 0}, TailCase{"NOSB", 0}, TailCase{"Nosb", 0},
                                           TailCase{" nosb", 0}, TailCase{"nos", 0}, TailCase{"xnosb", 0},
                                           TailCase{"sb nosb", 0}),
                         [](const ::testing::TestParamInfo<TailCase>& info) { return TestNameOf(info.param.tail); });

// The bytes 82h to 85h alone decide: neither the length byte nor the byte
// before them nor anything after them is looked at.
void ExactBytesEntry(uint8_t* sound_disabled) {
    uint8_t* prefix = RealPointer(Program().psp_segment, 0);
    prefix[0x80] = 0; // a length that says "nothing typed"
    prefix[0x81] = 'X';
    std::memcpy(prefix + 0x82, "nosb", 4);
    prefix[0x86] = 0x0D;
    SoundDisabled = 0;
    TestCommandLine();
    *sound_disabled = SoundDisabled;
    std::memcpy(prefix + 0x82, "nosB", 4);
    SoundDisabled = 0;
    TestCommandLine();
    *sound_disabled = static_cast<uint8_t>(*sound_disabled << 1 | SoundDisabled);
    DosExit(0);
}

TEST(CommandLine, ReadsExactlyTheBytesAfterTheSeparatingBlank) {
    harness::Machine machine;
    uint8_t sound_disabled = 0xFF;
    ASSERT_EQ(machine.Run([&] { ExactBytesEntry(&sound_disabled); }), 0);
    EXPECT_EQ(sound_disabled, 0b10);
}

// ---- Memory ---------------------------------------------------------------

struct MemorySeen {
    bool allocated_before = true;
    uint16_t segment_after = 0;
    uint16_t block_paragraphs = 0;
    char mark = 0;
};
void ShrinkEntry(MemorySeen* seen) {
    seen->allocated_before = !DosAllocate(1).carry;
    ShrinkMemory();
    const DosResult after = DosAllocate(1);
    seen->segment_after = after.carry ? 0 : after.value;
    const uint8_t* header = RealPointer(static_cast<uint16_t>(Program().psp_segment - 1), 0);
    seen->mark = static_cast<char>(header[0]);
    seen->block_paragraphs = static_cast<uint16_t>(header[3] | header[4] << 8);
    DosExit(0);
}

TEST(Memory, TheProgramBlockEndsAtTheTopOfTheStack) {
    harness::Machine machine;
    MemorySeen seen;
    ASSERT_EQ(machine.Run([&] { ShrinkEntry(&seen); }), 0);
    const ProgramLayout& layout = Program();
    const uint16_t stack_top = static_cast<uint16_t>(layout.stack_segment + layout.stack_size_bytes / 16);
    EXPECT_FALSE(seen.allocated_before) << "DOS gives the program all memory at the start";
    EXPECT_EQ(seen.block_paragraphs, stack_top - layout.psp_segment);
    EXPECT_EQ(seen.mark, 'M');
    // The freed memory begins right above the stack (one header paragraph).
    EXPECT_EQ(seen.segment_after, stack_top + 1);
}

// ---- Module table ----------------------------------------------------------

struct SongCase {
    uint8_t song;
    uint32_t offset;
};
class ModuleTable : public ::testing::TestWithParam<SongCase> {};

TEST_P(ModuleTable, ChoosesByThreeSignedComparisons) {
    EXPECT_EQ(ModuleOffsetForSong(GetParam().song), GetParam().offset) << int(GetParam().song);
}

INSTANTIATE_TEST_SUITE_P(Songs, ModuleTable,
                         ::testing::Values(SongCase{0, 0x1957F2}, SongCase{1, 0x1957F2}, SongCase{2, 0x1C85C2},
                                           SongCase{3, 0x1E7922}, SongCase{4, 0x20352E}, SongCase{5, 0x20352E},
                                           SongCase{127, 0x20352E},
                                           // 128 and above are negative as signed bytes
                                           SongCase{128, 0x1957F2}, SongCase{255, 0x1957F2}),
                         [](const ::testing::TestParamInfo<SongCase>& info) {
                             return "song_" + std::to_string(info.param.song);
                         });

// ---- Palette capture --------------------------------------------------------

TEST(Palette, CaptureReadsAll768ComponentsFromEntryZero) {
    uint8_t written[768];
    uint8_t read_back[768];
    uint8_t next_after = 0xFF;
    harness::Machine machine;
    ASSERT_EQ(machine.Run([&] {
        for (int i = 0; i < 768; ++i) written[i] = static_cast<uint8_t>((i * 37 + 5) & 0x3F);
        PortOut(0x3C8, 0);
        for (uint8_t value : written) PortOut(0x3C9, value);
        ReadTextPalette();
        std::memcpy(read_back, TextPalette, 768);
        // The read index is back at entry 0 afterwards.
        next_after = PortIn(0x3C9);
        DosExit(0);
    }),
              0);
    EXPECT_EQ(0, std::memcmp(read_back, written, 768));
    EXPECT_EQ(next_after, written[0]);
}

// ---- Whole visits -------------------------------------------------------------

struct VisitEnd {
    uint8_t pass = 0, song = 0;
    uint32_t module_offset = 0;
    uint16_t mix_rate = 0;
    bool cursor_visible = false;
    int last_mode = -1;
    bool module_loaded = false;
};

struct Visit {
    int exit_code = -1;
    std::string console;
    std::vector<std::string> warnings;
    flowtest::Visitor visitor{nullptr};
    VisitEnd end;
    uint64_t ended_ns = 0;
    std::vector<uint32_t> module_seeks; // seeks to one of the four modules, in order
};

// Hooks a test may add to a visit: after the visitor's look at each
// millisecond, and at each console print.
struct VisitHooks {
    std::function<void(const Visit&)> on_time;
    std::function<void(const std::string&)> on_console;
};

Visit RunVisit(harness::Config config, const std::function<void()>& prepare = {}, const VisitHooks& hooks = {}) {
    Visit visit;
    config.trace = true;
    harness::Machine machine(std::move(config));
    visit.visitor = flowtest::Visitor(&machine);
    // A program starts with its data as the file holds it; the logic's
    // globals outlive one machine here, so the records start empty again.
    ArticleRef = {};
    PictureRef = {};
    AutoScroll = 0;
    machine.EachTime([&](uint64_t now_ns) {
        visit.visitor(now_ns);
        if (hooks.on_time) hooks.on_time(visit);
    });
    if (hooks.on_console) machine.EachConsole(hooks.on_console);
    machine.Boot();
    if (prepare) prepare();
    visit.exit_code = machine.Run(NubroMain);
    visit.console = machine.console;
    visit.warnings = machine.warnings;
    visit.end.pass = PassNumber;
    visit.end.song = SongNumber;
    visit.end.module_offset = ModuleOffset;
    visit.end.mix_rate = MixRate;
    // The display as the program left it, read live from the CRT controller
    // (the last retrace may lie before the final mode set).
    PortOut(0x3D4, 0x0A);
    visit.end.cursor_visible = !(PortIn(0x3D5) & 0x20);
    for (const std::string& line : machine.trace) {
        for (uint32_t offset : fixture::kModuleOffsets) {
            if (line.find("\"ev\":\"seek\"") != std::string::npos &&
                line.find("\"offset\":" + std::to_string(offset) + "}") != std::string::npos)
                visit.module_seeks.push_back(offset);
        }
        if (line.find("\"ev\":\"mode\"") != std::string::npos) {
            visit.end.last_mode = line.find("\"mode\":257") != std::string::npos ? 0x101 : 3;
        }
    }
    visit.end.module_loaded = PatternData != nullptr;
    visit.ended_ns = platform::NowNs();
    return visit;
}

harness::Config WithContainer(const std::string& tail) {
    harness::Config config;
    config.container = &fixture::Container();
    config.machine.command_tail = tail;
    return config;
}

void ExpectWholeRoad(const Visit& visit) {
    ASSERT_EQ(visit.exit_code, 0) << visit.console;
    EXPECT_EQ(visit.console, "");
    // Title picture B (stored second) first, then A.
    const std::vector<uint32_t> pictures = {fixture::kTitleB.pixels, fixture::kTitleA.pixels};
    EXPECT_EQ(visit.visitor.pictures, pictures);
    EXPECT_TRUE(visit.visitor.menu_left);
    // The introductory article in reader mode, the closing text in automatic mode.
    ASSERT_GE(visit.visitor.articles.size(), 2u);
    EXPECT_EQ(visit.visitor.articles.front(), std::make_pair(fixture::kIntro.offset, uint16_t{0}));
    EXPECT_EQ(visit.visitor.articles.back(), std::make_pair(fixture::kClosing.offset, uint16_t{1}));
    EXPECT_EQ(visit.end.pass, 4);
    EXPECT_EQ(visit.end.song, 4);
    EXPECT_EQ(visit.end.module_offset, fixture::kModuleOffsets[3]);
    EXPECT_EQ(visit.end.mix_rate, 16000);
    EXPECT_FALSE(visit.end.module_loaded);
    // Text mode with the cursor shown again by the mode set.
    EXPECT_EQ(visit.end.last_mode, 3);
    EXPECT_TRUE(visit.end.cursor_visible);
    // The closing text ran to its end by itself: its scroll alone takes 18 s.
    EXPECT_GT(visit.ended_ns, 20 * kNsPerSecond);
}

TEST(Visit, WithoutSoundRunsTheWholeRoad) {
    const Visit visit = RunVisit(WithContainer("nosb"));
    ExpectWholeRoad(visit);
}

TEST(Visit, WithSoundRunsTheWholeRoad) {
    const Visit visit = RunVisit(WithContainer(""));
    ExpectWholeRoad(visit);
}

TEST(Visit, TheHostMayChooseTheMainPassTuneButTheEndingPlaysSongFour) {
    for (uint8_t song = 1; song <= 4; ++song) {
        SCOPED_TRACE(int(song));
        harness::Config config = WithContainer("");
        config.machine.main_song = song;
        const Visit visit = RunVisit(config);
        ExpectWholeRoad(visit);
        const std::vector<uint32_t> expected = {fixture::kModuleOffsets[song - 1], fixture::kModuleOffsets[3]};
        EXPECT_EQ(visit.module_seeks, expected);
    }
}

TEST(Visit, TextScreensFadeTowardsThePaletteFoundAtTheStart) {
    uint8_t custom[768];
    for (int i = 0; i < 768; ++i) custom[i] = static_cast<uint8_t>(63 - (i * 11) % 64);
    const Visit visit = RunVisit(WithContainer("nosb"), [&] {
        PortOut(0x3C8, 0);
        for (uint8_t value : custom) PortOut(0x3C9, value);
    });
    ASSERT_EQ(visit.exit_code, 0);
    ASSERT_GE(visit.visitor.faded_in_palettes.size(), 2u); // the article and the main menu
    for (const auto& dac : visit.visitor.faded_in_palettes) {
        for (int i = 0; i < 768; ++i) ASSERT_EQ(dac[i], (custom[i] * 63) >> 6) << "component " << i;
    }
}

TEST(Visit, MissingContainerWithoutSoundPrintsTheMessageAndEnds) {
    harness::Config config;
    config.machine.command_tail = "nosb";
    const Visit visit = RunVisit(config); // a machine without files
    EXPECT_EQ(visit.exit_code, 0);
    EXPECT_EQ(visit.console, kMissingMessage);
    EXPECT_EQ(visit.end.last_mode, 3);
    EXPECT_TRUE(visit.visitor.articles.empty());
}

TEST(Visit, MissingContainerWithSoundShowsAsTheModuleLoadFailure) {
    const Visit visit = RunVisit({}); // a machine without files
    EXPECT_EQ(visit.exit_code, 0);
    EXPECT_EQ(visit.console, "Error loading Module file.\n\r");
    EXPECT_FALSE(visit.end.module_loaded);
}

struct NoCardCase {
    const char* tail;
    bool sound_stays_on;
};
class WithoutACard : public ::testing::TestWithParam<NoCardCase> {};

TEST_P(WithoutACard, OnlyTheNosbWordSkipsTheCard) {
    harness::Config config = WithContainer(GetParam().tail);
    config.machine.sb_present = false;
    const Visit visit = RunVisit(config);
    EXPECT_EQ(visit.exit_code, 0);
    if (GetParam().sound_stays_on) {
        // The card is looked for and not found: its message, which names nosb.
        EXPECT_NE(visit.console.find("nosb"), std::string::npos) << visit.console;
        EXPECT_TRUE(visit.visitor.pictures.empty());
    } else {
        ExpectWholeRoad(visit);
    }
}

INSTANTIATE_TEST_SUITE_P(Tails, WithoutACard,
                         ::testing::Values(NoCardCase{"nosbfoo", false}, NoCardCase{"NOSB", true},
                                           NoCardCase{" nosb", true}, NoCardCase{"", true}),
                         [](const ::testing::TestParamInfo<NoCardCase>& info) { return TestNameOf(info.param.tail); });

// The card on each of its lines, line 2 reaching an AT's second controller
// as line 9: the visit runs its whole road and ends with both interrupt
// masks as it found them (the strict check at the end of the run sees to
// it too), the card's line among them.
TEST(Visit, OnEveryLineTheCardLeavesTheMasksAsFound) {
    for (uint8_t line : {2, 3, 5, 7}) {
        SCOPED_TRACE("line " + std::to_string(line));
        harness::Config config = WithContainer("");
        config.machine.sb_irq = line;
        const Visit visit = RunVisit(config);
        ExpectWholeRoad(visit);
        EXPECT_EQ(PortIn(0x21), 0xB8);
        EXPECT_EQ(PortIn(0xA1), 0x9D);
    }
}

std::vector<uint8_t> LiveDac() {
    std::vector<uint8_t> dac(768);
    PortOut(0x3C7, 0);
    for (uint8_t& component : dac) component = PortIn(0x3C9);
    return dac;
}

// A failure of the ending pass comes after the main menu's fade-out has
// left the palette black: its message is printed in text mode with the
// mode's palette, visible, as the missing container's is.
TEST(Visit, EndingPassFailureMessagesAreVisible) {
    const std::string module_message = "Error loading Module file.\n\r";
    const std::string card_message =
        "Sound Blaster not found or IRQ error.\r\nTry running by typing \"NUBRO nosb\" to disable sound\n\r";
    for (const bool card_fails : {false, true}) {
        SCOPED_TRACE(card_fails ? "the second detection fails" : "the ending tune does not load");
        // On disk, for the container to go away in the middle of the visit.
        harness::Config config = WithContainer("");
        config.container = nullptr;
        config.machine.directory = harness::DirectoryWithContainer(fixture::Container());
        config.machine.sb_irq = 2;
        bool spoiled = false;
        std::vector<uint8_t> dac_at_message;
        VisitHooks hooks;
        hooks.on_time = [&](const Visit& visit) {
            if (!visit.visitor.menu_left || spoiled) return;
            spoiled = true;
            if (card_fails) {
                PortOut(0xA1, PortIn(0xA1) | 0x02); // line 9 cut off from now on
            } else {
                std::filesystem::remove(std::filesystem::path(config.machine.directory) / "NUBRO.EXE");
            }
        };
        hooks.on_console = [&](const std::string&) {
            dac_at_message = LiveDac();
            if (card_fails) PortOut(0xA1, PortIn(0xA1) & ~0x02); // as the program found it
        };
        const Visit visit = RunVisit(config, {}, hooks);
        ASSERT_TRUE(spoiled);
        EXPECT_EQ(visit.exit_code, 0);
        EXPECT_EQ(visit.console, card_fails ? card_message : module_message);
        EXPECT_EQ(visit.visitor.articles.size(), 1u) << "no closing text";
        EXPECT_EQ(visit.end.last_mode, 3);
        ASSERT_EQ(dac_at_message.size(), 768u);
        EXPECT_EQ(0, std::memcmp(dac_at_message.data(), platform::kDefaultTextDac, 768));
    }
}

} // namespace
