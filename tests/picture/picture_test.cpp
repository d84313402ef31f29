// SPDX-License-Identifier: MIT
// The picture viewer on the fixture container: a test entry fills PictureRef
// and runs ShowPicture; keys come from the host.
#include <gtest/gtest.h>

#include <algorithm>

#include "container/container.h"
#include "flow/visit.h"
#include "harness/fixture_container.h"
#include "harness/trace.h"
#include "menu/menu_screen.h"
#include "pc/display.h"
#include "picture/picture.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "screen/keyboard.h"

namespace {

namespace fixture = harness::fixture;

// Runs the picture viewer on an emulated machine and checks the traces it leaves: frames, video
// memory, window moves, palette writes, file reads and warnings. ShowOnce sets up a run whose
// entry, PictureEntry, calls the viewer and copies the end state into a Shown before it exits; the
// trace is parsed once the run is over. The tests compare the outcome with bytes taken straight
// from the fixture container. PictureRef and GranularityWarned are globals shared with the viewer,
// so both are set before ShowPicture runs. The title picture test starts the whole program
// instead.
constexpr menutest::Key kSpace{0x39}, kEsc{0x01}, kKeyA{0x1E};

// A run of the picture viewer and what the viewer left when it returned.
struct Shown : menutest::Result {
    std::vector<nlohmann::json> events; // the trace, parsed
    // Starts at true, the value the tests reject, so a run that ends before the queue is sampled
    // cannot pass by accident.
    bool key_left_waiting = true;
    platform::DisplayState display_after;
    std::vector<uint8_t> text_after;
    // Microseconds, like the "t" of the trace events, so that the two can be subtracted.
    uint64_t returned_us = 0;
};

void PictureEntry(const fixture::Picture& picture, int times, Shown* shown) {
    for (int i = 0; i < times; ++i) {
        // Filled again on each pass, so a second showing does not depend on what the first left in
        // PictureRef.
        PictureRef.pixelOffset = picture.pixels;
        PictureRef.paletteOffset = picture.palette;
        ShowPicture();
    }
    // The clock is read first, before the sampling below can add to the time.
    shown->returned_us = platform::NowNs() / 1000;
    shown->key_left_waiting = KeyQueued();
    shown->display_after = platform::CurrentDisplay();
    const uint8_t* text = RealPointer(kTextSegment, 0);
    shown->text_after.assign(text, text + 4000);
    // Ends the program inside the machine, so everything the test wants must be in *shown by now.
    DosExit(0);
}

// Shows the picture `times` times over.
Shown ShowOnce(const fixture::Picture& picture, std::vector<menutest::Key> script, uint16_t granularity_kb = 64,
               std::vector<menutest::TimedKey> timed = {}, int times = 1) {
    // The flag is a global that outlasts a run. Left set, it would keep a later run in the same
    // process from warning.
    GranularityWarned = 0;
    menutest::Run run;
    run.config.container = &fixture::Container();
    run.config.machine.vesa_granularity_kb = granularity_kb;
    run.script = std::move(script);
    run.config.keys = std::move(timed);
    run.config.limit_s = 60;
    Shown shown;
    // Assigns the Result part alone. The entry has already filled the other fields through the
    // pointer, and assigning a whole Shown would wipe them.
    static_cast<menutest::Result&>(shown) = menutest::RunScript(run, [&] { PictureEntry(picture, times, &shown); });
    shown.events = harness::Events(shown.trace);
    return shown;
}

// Positions come in trace order and count in units of the granularity: 16 at 4 KB means 64 KB into
// video memory.
std::vector<int> WindowPositions(const Shown& result) {
    std::vector<int> positions;
    for (const auto& event : result.events)
        if (event.value("ev", "") == "window") positions.push_back(event.at("position").get<int>());
    return positions;
}

// The picture as the display shows it at the brightest level of a fade-in.
void ExpectFrameShows(const platform::Frame& frame, const fixture::Picture& picture) {
    // A failed ASSERT leaves this helper but not the calling test. The two size checks guard the
    // indexing of rgba below.
    ASSERT_EQ(frame.width_px, 640);
    ASSERT_EQ(frame.height_px, 480);
    const std::vector<uint8_t>& bytes = fixture::Container();
    int wrong = 0;
    for (uint32_t i = 0; i < fixture::kPictureBytes && wrong < 5; ++i) {
        const uint8_t index = bytes[picture.pixels + i];
        for (int c = 0; c < 3; ++c) {
            // The brightest level is 63 of 64, so a stored 63 gives 63 * 63 >> 6 = 62.
            const uint8_t v = static_cast<uint8_t>((bytes[picture.palette + index * 3 + c] * 63) >> 6);
            // Widens six bits to eight by repeating the top two at the bottom: 62 becomes 248 | 3
            // = 251.
            const uint8_t shown = static_cast<uint8_t>((v << 2) | (v >> 4));
            if (frame.rgba[i * 4 + c] != shown) {
                ADD_FAILURE() << "pixel (" << i % 640 << ", " << i / 640 << ") component " << c << ": "
                              << int(frame.rgba[i * 4 + c]) << " instead of " << int(shown);
                ++wrong;
                break;
            }
        }
    }
}

// The range must lie inside the container; nothing here checks it.
std::vector<uint8_t> ContainerSlice(uint32_t offset, uint32_t count) {
    const std::vector<uint8_t>& bytes = fixture::Container();
    return {bytes.begin() + offset, bytes.begin() + offset + count};
}

struct GranularityCase {
    uint16_t granularity_kb;
    std::vector<int> positions;
};

TEST(Picture, GranularitiesSixtyFourFourAndOneGiveTheSamePicture) {
    // The slices lie 64 KB apart, so the step is 64 divided by the granularity: at 4 KB it is 16,
    // which puts the fourth slice at 48.
    const GranularityCase cases[] = {{64, {0, 1, 2, 3, 4}}, {4, {0, 16, 32, 48, 64}}, {1, {0, 64, 128, 192, 256}}};
    const fixture::Picture picture = fixture::GalleryPictures()[0];
    std::vector<platform::Frame> frames;
    for (const GranularityCase& c : cases) {
        SCOPED_TRACE("granularity " + std::to_string(c.granularity_kb));
        const Shown result = ShowOnce(picture, {kSpace}, c.granularity_kb);
        ASSERT_EQ(result.exit_code, 0);
        ASSERT_EQ(result.frames.size(), 1u);
        EXPECT_EQ(WindowPositions(result), c.positions);
        // All five slices are full, so video memory also holds the container bytes that follow the
        // visible 640 x 480.
        EXPECT_EQ(result.video[0], ContainerSlice(picture.pixels, 5 * fixture::kSliceBytes));
        ExpectFrameShows(result.frames[0], picture);
        frames.push_back(result.frames[0]);
    }
    EXPECT_EQ(frames[0].rgba, frames[1].rgba);
    EXPECT_EQ(frames[0].rgba, frames[2].rgba);
}

TEST(Picture, LastGalleryPictureReadsIntoTheEndOfTheFileAndIsComplete) {
    const fixture::Picture picture = fixture::GalleryPictures()[7];
    const Shown result = ShowOnce(picture, {kSpace});
    ASSERT_EQ(result.exit_code, 0);
    ASSERT_EQ(result.frames.size(), 1u);
    ExpectFrameShows(result.frames[0], picture);

    // Pixels, then the palette, then the zeros of the mode set.
    const std::vector<uint8_t>& video = result.video[0];
    ASSERT_EQ(video.size(), 5 * fixture::kSliceBytes);
    EXPECT_TRUE(std::equal(video.begin(), video.begin() + fixture::kPictureBytes + 768,
                           fixture::Container().begin() + picture.pixels));
    EXPECT_TRUE(
        std::all_of(video.begin() + fixture::kPictureBytes + 768, video.end(), [](uint8_t b) { return b == 0; }));

    const std::vector<harness::ContentRead> reads = harness::ContentReads(result.trace);
    ASSERT_EQ(reads.size(), 2u);
    // A 64 KB slice is read as 65535 bytes and 1 more. Pixels and palette make 307200 + 768 =
    // 307968 bytes; four slices take 262144 of them, the fifth gets the remaining 45824, and the
    // read after it finds the end of the file.
    EXPECT_EQ(reads[0].gots, (std::vector<uint32_t>{65535, 1, 65535, 1, 65535, 1, 65535, 1, 45824, 0}));
    EXPECT_EQ(reads[1].offset, picture.palette);
    EXPECT_EQ(reads[1].got, 768u);
}

TEST(Picture, KeyDuringTheBlackPauseFadesThePictureOutAtOnce) {
    const Shown result = ShowOnce(fixture::GalleryPictures()[2], {}, 64, {{0.3, kKeyA, 0.05}});
    ASSERT_EQ(result.exit_code, 0);
    EXPECT_FALSE(result.key_left_waiting);

    // The palette writes: black, the black pause with the reads, then the
    // 64 steps of the fade-in followed at once by the 64 of the fade-out.
    std::vector<uint64_t> times;
    for (const auto& event : result.events)
        if (event.value("ev", "") == "palette") times.push_back(event.at("t").get<uint64_t>());
    // Becomes the index of the first write after the longest gap, which is the first step of the
    // fade-in.
    size_t pause_end = 0;
    uint64_t longest = 0;
    for (size_t i = 1; i < times.size(); ++i)
        if (times[i] - times[i - 1] > longest) longest = times[i] - times[i - 1], pause_end = i;
    EXPECT_GE(longest, 800'000u); // µs: the pause of 15 to 16 ticks
    // Guards the loop below, which indexes up to pause_end + 127.
    ASSERT_GE(times.size() - pause_end, 128u);
    for (size_t i = pause_end + 1; i < pause_end + 128; ++i)
        EXPECT_LT(times[i] - times[i - 1], 10'000u) << "palette write " << i - pause_end;
}

TEST(Picture, AnyKeyEndsItAndLeavesAnEmptyTextScreenWithoutCursor) {
    const Shown result = ShowOnce(fixture::GalleryPictures()[1], {kKeyA});
    ASSERT_EQ(result.exit_code, 0);
    ASSERT_EQ(result.keys_sent, 1u);
    EXPECT_TRUE(result.before_key[0].graphics);
    EXPECT_FALSE(result.key_left_waiting); // the key does not reach whatever runs next
    EXPECT_FALSE(result.display_after.graphics);
    EXPECT_FALSE(result.display_after.cursor_visible);
    // Attributes are compared with that of the first cell, so any uniform colour passes.
    for (int cell = 0; cell < 2000; ++cell) {
        ASSERT_TRUE(result.text_after[cell * 2] == 0x20 || result.text_after[cell * 2] == 0x00) << "cell " << cell;
        ASSERT_EQ(result.text_after[cell * 2 + 1], result.text_after[1]) << "cell " << cell;
    }
    // The last mode set is the text mode, and the cursor goes off after it.
    int last_mode = -1;
    uint64_t last_mode_us = 0;
    bool cursor_off_after = false;
    for (const auto& event : result.events) {
        const std::string ev = event.value("ev", "");
        if (ev == "mode") {
            last_mode = event.at("mode").get<int>();
            last_mode_us = event.at("t").get<uint64_t>();
            // A mode set brings the cursor back, so switching it off earlier does not count.
            cursor_off_after = false;
        }
        // Bit 5 of the VGA cursor start register turns the cursor off.
        if (ev == "cursor") cursor_off_after = (event.at("start").get<int>() & 0x20) != 0;
    }
    EXPECT_EQ(last_mode, 3);
    EXPECT_TRUE(cursor_off_after);
    // The empty text screen stays for the pause of 15 to 16 ticks before the viewer returns.
    EXPECT_GE(result.returned_us - last_mode_us, 800'000u);
    // 15 ticks are about 824 ms and 16 about 879 ms.
    EXPECT_LE(result.returned_us - last_mode_us, 900'000u);
}

TEST(Picture, GranularityWithoutAStepPlacesAsSixtyFourAndWarnsOnce) {
    // All three have a low byte of 0, by which 64 cannot be divided.
    for (uint16_t granularity : {uint16_t{0}, uint16_t{256}, uint16_t{512}}) {
        SCOPED_TRACE("granularity " + std::to_string(granularity));
        const Shown result = ShowOnce(fixture::GalleryPictures()[0], {kSpace, kSpace}, granularity, {}, 2);
        ASSERT_EQ(result.exit_code, 0);
        EXPECT_EQ(WindowPositions(result), (std::vector<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4}));
        // One warning for two showings: GranularityWarned stays set between them, and ShowOnce
        // clears it for the next granularity.
        ASSERT_EQ(result.warnings.size(), 1u);
        EXPECT_NE(result.warnings[0].find("granularity"), std::string::npos) << result.warnings[0];
    }
}

// A granularity that does not divide 64 KB still follows 64 div its low
// byte: slice k lands at (step x k) x granularity KB, later slices over the
// end of earlier ones or leaving gaps, and the picture is sheared, not black.
TEST(Picture, GranularityThatDoesNotDivideSixtyFourShearsThePicture) {
    struct Case {
        uint16_t granularity_kb;
        // 64 divided by the low byte, remainder dropped: 3 gives 21, 48 gives 1, 100 gives 0.
        int step;
    };
    const fixture::Picture picture = fixture::GalleryPictures()[0];
    const std::vector<uint8_t>& bytes = fixture::Container();
    for (const Case c : {Case{3, 21}, Case{5, 12}, Case{12, 5}, Case{48, 1}, Case{100, 0}, Case{128, 0}}) {
        SCOPED_TRACE("granularity " + std::to_string(c.granularity_kb));
        const Shown result = ShowOnce(picture, {kSpace}, c.granularity_kb);
        ASSERT_EQ(result.exit_code, 0);
        std::vector<int> positions;
        // Zeros stand where no slice lands. At 3 KB the slices start at 0, 63, 126, 189 and 252
        // KB, so the last ends at 316 KB and the final 4 KB stay zero.
        std::vector<uint8_t> expected(5 * fixture::kSliceBytes, 0);
        for (int k = 0; k < 5; ++k) {
            positions.push_back(c.step * k);
            const uint64_t at = static_cast<uint64_t>(c.step * k) * c.granularity_kb * 1024;
            // Slices are laid down in ascending k, so a later one overwrites the end of an earlier
            // one, as in video memory. The second condition cuts off what would run past the
            // buffer.
            for (uint32_t i = 0; i < fixture::kSliceBytes && at + i < expected.size(); ++i)
                expected[at + i] = bytes[picture.pixels + k * fixture::kSliceBytes + i];
        }
        EXPECT_EQ(WindowPositions(result), positions);
        ASSERT_EQ(result.video.size(), 1u);
        EXPECT_TRUE(result.video[0] == expected) << "video memory is not the sheared picture";
        // Most of the picture is there, only displaced.
        const auto lit = std::count_if(result.video[0].begin(), result.video[0].begin() + fixture::kPictureBytes,
                                       [](uint8_t b) { return b != 0; });
        // With step 0 all slices land on the first 64 KB, less than half of the picture, so the
        // count would fail.
        if (c.step != 0) {
            EXPECT_GT(lit, static_cast<long>(fixture::kPictureBytes / 2));
        }
        ASSERT_EQ(result.warnings.size(), 1u);
        EXPECT_NE(result.warnings[0].find("sheared"), std::string::npos) << result.warnings[0];
    }
}

// ---- the visit opens with the title pictures ----------------------------------------

TEST(TitlePictures, BThenAThenTheIntroductoryArticle) {
    menutest::Run run;
    run.config.container = &fixture::Container();
    run.config.machine.command_tail = "nosb";
    // The spaces end the two title pictures; the Escs leave the article and the menu, after which
    // the program exits by itself.
    run.script = {kSpace, kSpace, kEsc, kEsc};
    run.config.limit_s = 120;
    const menutest::Result result = menutest::RunScript(run, NubroMain);
    ASSERT_EQ(result.exit_code, 0);
    ASSERT_EQ(result.keys_sent, 4u);

    std::vector<std::pair<uint32_t, uint32_t>> reads;
    for (const harness::ContentRead& read : harness::ContentReads(result.trace))
        reads.push_back({read.offset, read.count});
    // Order counts as well as content. 327680 is five full 64 KB slices, more than the 307200
    // bytes a picture shows.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {fixture::kTitleB.pixels, 327680},
        {fixture::kTitleB.palette, 768},
        {fixture::kTitleA.pixels, 327680},
        {fixture::kTitleA.palette, 768},
        {fixture::kIntro.offset, fixture::kIntro.length},
        {fixture::Geometry(fixture::kMain).screenOffset, fixture::kMenuScreenBytes},
        {fixture::kClosing.offset, fixture::kClosing.length}};
    EXPECT_EQ(reads, expected);
    ExpectFrameShows(result.frames[0], fixture::kTitleB);
    ExpectFrameShows(result.frames[1], fixture::kTitleA);
}

} // namespace
