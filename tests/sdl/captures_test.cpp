// SPDX-License-Identifier: MIT
// Ctrl+F5 and Ctrl+F6 of the window without a window: the files the
// captures write, their names, and the notes that say where they went.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/files.h"
#include "common/temporary_folder.h"
#include "common/wav.h"
#include "host/sdl/captures.h"
#include "image/png.h"

namespace fs = std::filesystem;

namespace {

// Google Test builds a new fixture object for each test, so each starts with a temporary folder of
// its own and no files from another test.
class CapturesTest : public ::testing::Test {
protected:
    // Lists the direct entries in whatever order the file system gives them. The error_code
    // overload turns a folder that doesn't exist into an empty list instead of an exception.
    std::vector<fs::path> Files(const fs::path& folder) {
        std::vector<fs::path> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) found.push_back(entry.path());
        return found;
    }
    static std::string Read(const fs::path& path) { return files::Contents(path.string()); }

    // Must stay declared before dir_: members are initialised in declaration order, and dir_ is
    // copied from folder_.path().
    commontest::TemporaryFolder folder_;
    const fs::path dir_ = folder_.path();
};

// A text screen's size in 17 colours, and its pixels as RGBA.
platform::IndexedFrame TextFrame() {
    platform::IndexedFrame frame;
    frame.width_px = 720;
    frame.height_px = 400;
    frame.palette_entries = 17;
    // The 51 bytes run from 0 to 250 in steps of 5, so none wraps and no two palette entries share
    // a colour.
    for (int i = 0; i < 17 * 3; ++i) frame.palette_rgb[i] = static_cast<uint8_t>(i * 5);
    frame.indices.resize(720 * 400);
    // The index goes up every 9 pixels, 80 times a row, so each row uses all 17 entries. The i /
    // 720 term adds one more step per row: row 0 starts at index 0, row 1 at (80 + 1) % 17 = 13.
    // Swapped or shifted rows would therefore show in the comparison.
    for (size_t i = 0; i < frame.indices.size(); ++i) frame.indices[i] = static_cast<uint8_t>((i / 9 + i / 720) % 17);
    return frame;
}

// Expands each index to its three palette bytes plus an alpha of 255, the layout that the pixels
// read back from the PNG are compared with.
std::vector<uint8_t> Rgba(const platform::IndexedFrame& frame) {
    std::vector<uint8_t> rgba;
    for (uint8_t index : frame.indices) {
        rgba.insert(rgba.end(), frame.palette_rgb + index * 3, frame.palette_rgb + index * 3 + 3);
        rgba.push_back(255);
    }
    return rgba;
}

TEST_F(CapturesTest, FreshNamesNeverTakeAFileThatIsThere) {
    const std::string folder = dir_.string();
    EXPECT_EQ(sdlhost::FreshName(folder, "20261231-094500", "png"), folder + "/nubro-20261231-094500.png");
    std::ofstream(dir_ / "nubro-20261231-094500.png") << "taken";
    fs::create_directories(dir_ / "nubro-20261231-094500-2.png"); // a folder takes a name too
    // The plain name and the one ending in -2 are both taken by now, so the count goes on to 3.
    EXPECT_EQ(sdlhost::FreshName(folder, "20261231-094500", "png"), folder + "/nubro-20261231-094500-3.png");
    // Eight digits, a hyphen and six digits, as in 20261231-094500.
    EXPECT_EQ(sdlhost::TimeStamp().size(), 15u);
}

TEST_F(CapturesTest, AScreenshotIsTheFrameAtItsNativeSize) {
    // Neither folder exists yet, and "shots" is missing as well as "deeper", so finding files
    // there later shows that the whole path was created.
    sdlhost::Captures captures((dir_ / "shots" / "deeper").string(), (dir_ / "sound").string());
    const platform::IndexedFrame frame = TextFrame();
    const std::string first = captures.SaveScreenshot(frame);
    const std::string second = captures.SaveScreenshot(frame); // the same second: a name of its own
    const std::vector<fs::path> files = Files(dir_ / "shots" / "deeper");
    ASSERT_EQ(files.size(), 2u) << first << "\n" << second;
    for (const fs::path& path : files) {
        // Directory order is unspecified, so a file may belong to either note.
        EXPECT_TRUE(first.find(path.string()) != std::string::npos || second.find(path.string()) != std::string::npos);
        image::Image image;
        std::string error;
        ASSERT_TRUE(image::ReadPngRgba(path.string(), &image, &error)) << error;
        EXPECT_EQ(image.width_px, 720);
        EXPECT_EQ(image.height_px, 400);
        EXPECT_TRUE(image.pixels == Rgba(frame)) << "the pixels differ";
    }
    EXPECT_NE(first.find("720 x 400 saved to "), std::string::npos) << first;
    EXPECT_NE(captures.Title(sdlhost::Captures::Clock::now()).find(second), std::string::npos);
    // The title takes the time as an argument, so the test can look a minute ahead without waiting
    // and see the note gone.
    EXPECT_EQ(captures.Title(sdlhost::Captures::Clock::now() + std::chrono::seconds(60)), "NUBRO");
}

TEST_F(CapturesTest, NoFrameOrNoFolderGivesANoteAndNoFile) {
    // A plain file stands where the screenshot folder should be, and the sound folder would lie
    // below it, so neither can be created.
    std::ofstream(dir_ / "a-file") << "not a folder";
    sdlhost::Captures captures((dir_ / "a-file").string(), (dir_ / "a-file" / "below").string());
    EXPECT_NE(captures.SaveScreenshot(platform::IndexedFrame{}).find("no frame"), std::string::npos);
    const std::string note = captures.SaveScreenshot(TextFrame());
    // rfind with position 0 matches only at the start, which makes this a prefix check.
    EXPECT_EQ(note.rfind("no screenshot: ", 0), 0u) << note;
    EXPECT_NE(note.find("a-file"), std::string::npos) << note;
    const std::string recording = captures.ToggleRecording();
    EXPECT_EQ(recording.rfind("no recording: ", 0), 0u) << recording;
    EXPECT_FALSE(captures.recording());
    EXPECT_EQ(Read(dir_ / "a-file"), "not a folder");
}

TEST_F(CapturesTest, ARecordingHoldsWhatTheCardPlayedWhileItRan) {
    sdlhost::Captures captures((dir_ / "shots").string(), (dir_ / "sound").string());
    // The stray samples are 1 here and 2 after the stop, while the recorded ones lie between 128
    // and 177, so a leak from either side would show in the data.
    for (int i = 0; i < 100; ++i) captures.OnSample(1, 16129, 0); // before: not recorded
    const std::string start = captures.ToggleRecording();
    ASSERT_TRUE(captures.recording()) << start;
    // Unlike a screenshot's note, the recording's line must still be in the title a minute later.
    EXPECT_NE(captures.Title(sdlhost::Captures::Clock::now() + std::chrono::seconds(60))
                  .find("recording to " + captures.recording_path()),
              std::string::npos);
    std::string played;
    // 16129 * 2 + 1 = 32259 samples: just over two seconds, which the note rounds to 2.0 s, and an
    // odd count, so that the WAV data needs its padding byte.
    for (int i = 0; i < 16129 * 2 + 1; ++i) {
        const auto sample = static_cast<uint8_t>(128 + (i % 50));
        captures.OnSample(sample, 16129, 0);
        played.push_back(static_cast<char>(sample));
    }
    const std::string path = captures.recording_path();
    // Before the stop, the file may or may not be on the disk yet; both are accepted.
    EXPECT_TRUE(Files(dir_ / "sound").size() <= 1u);
    const std::string stop = captures.ToggleRecording();
    EXPECT_FALSE(captures.recording());
    for (int i = 0; i < 100; ++i) captures.OnSample(2, 16129, 0); // after: not recorded
    EXPECT_EQ(stop, "recorded 2.0 s of sound to " + path);
    ASSERT_EQ(Files(dir_ / "sound").size(), 1u);
    files::Wav wav;
    std::string error;
    const std::string bytes = Read(path);
    ASSERT_TRUE(files::ParseWav(bytes, &wav, &error)) << error;
    EXPECT_EQ(wav.format, 1);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.bits, 8);
    EXPECT_EQ(wav.rate_hz, 16129u);
    EXPECT_EQ(wav.data, played);
    // 44 header bytes, 32259 samples and one padding byte make 32304.
    EXPECT_EQ(bytes.size(), 44u + played.size() + 1) << "an odd data chunk is padded";
}

TEST_F(CapturesTest, ARecordingOfSilenceKeepsTheCardsRateAndEndsWhole) {
    sdlhost::Captures captures((dir_ / "shots").string(), (dir_ / "sound").string());
    // This one sample comes before the recording and isn't part of it, yet it's the only place the
    // rate can come from: the header must say 16129 although no sample follows.
    captures.OnSample(128, 16129, 0);
    captures.ToggleRecording();
    const std::string path = captures.recording_path();
    EXPECT_EQ(captures.StopRecording(), "recorded 0.0 s of sound to " + path);
    EXPECT_EQ(captures.StopRecording(), "") << "nothing runs any more";
    files::Wav wav;
    std::string error;
    ASSERT_TRUE(files::ParseWav(Read(path), &wav, &error)) << error;
    EXPECT_EQ(wav.rate_hz, 16129u);
    EXPECT_TRUE(wav.data.empty());
}

} // namespace
