// SPDX-License-Identifier: MIT
// Screenshots written for speed read back as the frame they were made from,
// indexed when the frame's colours fit a palette; frames given as palette
// indices read back as their indices' colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/temporary_folder.h"
#include "image/png.h"

namespace {

// Makes frames with a known number of colours, has the screenshot encoder write them, and reads
// the files back to compare form and pixels. Frame gives the RGBA input; the indexed tests build
// indices, palette and expected colours side by side. ReadPng and ReadPngHeader show how the
// encoder chose to store a frame, while ReadPngRgba shows whether the colours survived, so most
// tests read a file more than once. The parameter tables sit on the limits where that choice
// changes, and the fault tests check that a refused frame leaves the disk as it was.
std::vector<uint8_t> Frame(int width, int height, int colours, uint8_t alpha = 255) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int i = 0; i < width * height; ++i) {
        // Runs of seven pixels share a colour and the pattern moves on with each row, so neither
        // rows nor columns are plain copies. The remainder keeps c below colours.
        const int c = (i / 7 + i / width) % colours;
        rgba[i * 4 + 0] = static_cast<uint8_t>(c * 37);
        // Red and blue wrap at 256, so green has to tell colour 257 from colour 1: it is 1 for the
        // first and 3 for the second. This gives a frame of 300 more than 256 different colours.
        rgba[i * 4 + 1] = static_cast<uint8_t>(c >> 8 ? c : c * 3);
        rgba[i * 4 + 2] = static_cast<uint8_t>(c);
        rgba[i * 4 + 3] = alpha;
    }
    return rgba;
}

// indexed is the form expected in the file, which depends on both the number of colours and the
// alpha.
struct Case {
    const char* name;
    int colours;
    uint8_t alpha;
    bool indexed;
};

class ScreenshotPng : public testing::TestWithParam<Case> {};

TEST_P(ScreenshotPng, ReadsBackAsTheFrame) {
    const Case c = GetParam();
    const int width = 640, height = 480;
    const std::vector<uint8_t> rgba = Frame(width, height, c.colours, c.alpha);
    const commontest::TemporaryFolder shots;
    const std::string path = shots.File(std::string(c.name) + ".png");
    std::string error;
    ASSERT_TRUE(image::WritePngScreenshot(path, width, height, rgba.data(), &error)) << error;
    image::Image stored, back;
    // ReadPng keeps the stored form, so it tells whether the encoder used a palette; the second
    // read below widens to RGBA for the comparison.
    ASSERT_TRUE(image::ReadPng(path, &stored, &error)) << error;
    EXPECT_EQ(stored.indexed, c.indexed);
    if (c.indexed) {
        // The palette has one entry for each colour of the frame, with no spare or repeated ones.
        EXPECT_EQ(stored.palette_rgb.size(), static_cast<size_t>(c.colours) * 3);
    }
    ASSERT_TRUE(image::ReadPngRgba(path, &back, &error)) << error;
    EXPECT_EQ(back.width_px, width);
    EXPECT_EQ(back.height_px, height);
    // Compared as a bool, since a plain EXPECT_EQ would try to print vectors of 640 * 480 * 4 =
    // 1,228,800 bytes.
    EXPECT_TRUE(back.pixels == rgba) << "the pixels differ";
}

// 256 colours are the most a palette can hold and 300 are too many. The translucent frame has only
// 16, but its alpha of 128 rules the palette out.
INSTANTIATE_TEST_SUITE_P(Frames, ScreenshotPng,
                         testing::Values(Case{"one", 1, 255, true}, Case{"text", 16, 255, true},
                                         Case{"full", 256, 255, true}, Case{"many", 300, 255, false},
                                         Case{"translucent", 16, 128, false}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Odd shapes, and frames where one pixel decides the file's form: the
// encoder's colour table marks an empty slot with 0, the value of a fully
// transparent black pixel, which must still give an RGBA file.
struct Shape {
    const char* name;
    int width, height, colours;
    uint8_t alpha;
    int odd_pixel;     // index of a pixel set to odd_rgba, or -1
    uint32_t odd_rgba; // red in the lowest byte
    int index_bits;    // bits a palette index takes; 0 for an RGBA file
};

class ScreenshotShapes : public testing::TestWithParam<Shape> {};

TEST_P(ScreenshotShapes, ReadBackAsTheFrame) {
    const Shape c = GetParam();
    std::vector<uint8_t> rgba = Frame(c.width, c.height, c.colours, c.alpha);
    if (c.odd_pixel >= 0) {
        // Takes the bytes from the lowest up, so 0x7F102030 becomes red 0x30, green 0x20, blue
        // 0x10 and alpha 0x7F.
        for (int b = 0; b < 4; ++b) rgba[c.odd_pixel * 4 + b] = static_cast<uint8_t>(c.odd_rgba >> (8 * b));
    }
    const commontest::TemporaryFolder shots;
    const std::string path = shots.File(std::string(c.name) + ".png");
    std::string error;
    ASSERT_TRUE(image::WritePngScreenshot(path, c.width, c.height, rgba.data(), &error)) << error;
    std::string file;
    // The limit of 64 MiB is well above the largest frame here, which is 2100 * 2100 * 4 bytes, or
    // about 17 MiB, even before compression.
    ASSERT_TRUE(files::ReadWholeFile(path, 64u << 20, &file, &error)) << error;
    image::PngHeader header;
    ASSERT_TRUE(image::ReadPngHeader(reinterpret_cast<const uint8_t*>(file.data()), file.size(), path, &header, &error))
        << error;
    // The header is read by itself because an Image gives one byte for each index and so does not
    // show the stored depth.
    EXPECT_EQ(header.color_type, c.index_bits ? 3 : 6) << "3: palette, 6: RGBA";
    // An RGBA file has 8 bits for each channel, which is what 0 in the table stands for here.
    EXPECT_EQ(header.bit_depth, c.index_bits ? c.index_bits : 8);
    image::Image stored, back;
    ASSERT_TRUE(image::ReadPng(path, &stored, &error)) << error;
    EXPECT_EQ(stored.indexed, c.index_bits != 0);
    ASSERT_TRUE(image::ReadPngRgba(path, &back, &error)) << error;
    EXPECT_EQ(back.width_px, c.width);
    EXPECT_EQ(back.height_px, c.height);
    EXPECT_TRUE(back.pixels == rgba) << "the pixels differ";
}

// PNG has index depths of 1, 2, 4 and 8 bits only, so 3 colours take 2 bits and 5 already take 4.
// In opaque_black the odd pixel equals the frame's own colour 0, so there are still 16 colours and
// 4 bits. In one_colour_too_many it is the 257th colour, and the whole file turns to RGBA.
INSTANTIATE_TEST_SUITE_P(
    Frames, ScreenshotShapes,
    testing::Values(Shape{"dot", 1, 1, 1, 255, -1, 0, 1}, Shape{"column", 1, 37, 5, 255, -1, 0, 4},
                    Shape{"row", 53, 1, 9, 255, -1, 0, 4}, Shape{"one_bit", 11, 7, 2, 255, -1, 0, 1},
                    Shape{"two_bits", 13, 5, 3, 255, -1, 0, 2}, Shape{"two_bits_full", 6, 9, 4, 255, -1, 0, 2},
                    Shape{"four_bits_odd", 9, 4, 16, 255, -1, 0, 4}, Shape{"odd", 13, 11, 200, 255, -1, 0, 8},
                    Shape{"opaque_black", 64, 48, 16, 255, 100, 0xFF000000u, 4},
                    Shape{"transparent_black", 64, 48, 16, 255, 100, 0x00000000u, 0},
                    Shape{"transparent_black_first", 64, 48, 16, 255, 0, 0x00000000u, 0},
                    Shape{"transparent_black_only", 5, 3, 1, 0, -1, 0, 0},
                    Shape{"larger_than_the_kept_buffers", 2100, 2100, 16, 255, -1, 0, 4},
                    Shape{"larger_rgba", 1100, 1100, 16, 255, 7, 0x7F102030u, 0},
                    Shape{"one_colour_too_many", 64, 48, 256, 255, 3000, 0xFF123456u, 0}),
    [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

// The encoder keeps working memory from one screenshot to the next: frames
// of other sizes and forms in turn must each read back as themselves.
TEST(ScreenshotPngSequence, FramesOfOtherSizesInTurnReadBackAsThemselves) {
    struct Step {
        int width, height, colours;
        uint8_t alpha;
    };
    // The order matters: a small frame follows the largest, an RGBA one comes between indexed
    // ones, and the first size returns with fewer colours. Anything left over from the step before
    // would show in the pixels.
    const Step steps[] = {{640, 480, 256, 255}, {2100, 2100, 16, 255}, {720, 400, 16, 255},
                          {33, 17, 3, 128},     {1, 1, 1, 255},        {640, 480, 200, 255}};
    const commontest::TemporaryFolder shots;
    // One path for all steps, so each write also has to replace a file that is already there,
    // sometimes with a shorter one.
    const std::string path = shots.File("sequence.png");
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.width) + " x " + std::to_string(step.height));
        const std::vector<uint8_t> rgba = Frame(step.width, step.height, step.colours, step.alpha);
        std::string error;
        ASSERT_TRUE(image::WritePngScreenshot(path, step.width, step.height, rgba.data(), &error)) << error;
        image::Image back;
        ASSERT_TRUE(image::ReadPngRgba(path, &back, &error)) << error;
        EXPECT_EQ(back.width_px, step.width);
        EXPECT_EQ(back.height_px, step.height);
        EXPECT_TRUE(back.pixels == rgba) << "the pixels differ";
        std::vector<uint8_t> in_memory;
        // Encodes the same frame a second time, now after the encoder has just handled it, and
        // expects the same bytes as in the file.
        ASSERT_TRUE(image::WritePngScreenshotToMemory(path, step.width, step.height, rgba.data(), &in_memory, &error))
            << error;
        std::string file;
        ASSERT_TRUE(files::ReadWholeFile(path, 64u << 20, &file, &error)) << error;
        EXPECT_TRUE(std::string(in_memory.begin(), in_memory.end()) == file)
            << "the file is not the encoding in memory";
    }
}

// Frames given as palette indices, as the display renders them: a DAC's
// palette repeats colours and holds entries no pixel uses.
struct IndexedCase {
    const char* name;
    int entries;  // of the palette given
    // May be smaller than entries, which leaves palette entries that no pixel shows.
    int used;     // indices the pixels use, 0 to used - 1
    int distinct; // colours among the palette's entries (entry i has colour i % distinct)
    int index_bits;
    bool palette_as_given; // stored in the order given, every entry
};

class ScreenshotIndexed : public testing::TestWithParam<IndexedCase> {};

TEST_P(ScreenshotIndexed, ReadsBackAsTheColoursOfItsIndices) {
    const IndexedCase c = GetParam();
    // With a width of 67, rows of 1 or 4 bits an index end inside a byte, so the padding at the
    // end of a row is tested as well.
    const int width = 67, height = 45;
    std::vector<uint8_t> palette(static_cast<size_t>(c.entries) * 3);
    for (int i = 0; i < c.entries; ++i) {
        // With 150 distinct colours, entry 150 repeats entry 0. Red is the colour number itself,
        // so different numbers cannot give the same colour.
        const int colour = i % c.distinct;
        palette[i * 3] = static_cast<uint8_t>(colour);
        palette[i * 3 + 1] = static_cast<uint8_t>(255 - colour);
        palette[i * 3 + 2] = static_cast<uint8_t>(colour * 3);
    }
    std::vector<uint8_t> indices(static_cast<size_t>(width) * height);
    std::vector<uint8_t> expected(indices.size() * 4);
    for (size_t i = 0; i < indices.size(); ++i) {
        indices[i] = static_cast<uint8_t>((i / 3 + i / width) % c.used);
        // The expected pixel comes straight from the palette given, so it holds even when the
        // encoder renumbers the indices.
        std::memcpy(&expected[i * 4], &palette[indices[i] * 3], 3);
        expected[i * 4 + 3] = 255;
    }
    const commontest::TemporaryFolder shots;
    const std::string path = shots.File(std::string(c.name) + ".png");
    std::string error;
    ASSERT_TRUE(
        image::WritePngScreenshotIndexed(path, width, height, indices.data(), palette.data(), c.entries, &error))
        << error;
    std::string file;
    ASSERT_TRUE(files::ReadWholeFile(path, 1u << 20, &file, &error)) << error;
    image::PngHeader header;
    ASSERT_TRUE(image::ReadPngHeader(reinterpret_cast<const uint8_t*>(file.data()), file.size(), path, &header, &error))
        << error;
    EXPECT_EQ(header.color_type, 3);
    EXPECT_EQ(header.bit_depth, c.index_bits);
    image::Image stored, back;
    ASSERT_TRUE(image::ReadPng(path, &stored, &error)) << error;
    // A palette stored as given must keep even its repeated and unused entries, and the indices
    // must not be renumbered.
    if (c.palette_as_given) {
        EXPECT_TRUE(stored.palette_rgb == palette) << "the palette is not the one given";
        EXPECT_TRUE(stored.pixels == indices) << "the indices are not the ones given";
    } else {
        // Otherwise only the colours that are shown remain, each once: 40 indices over 12 distinct
        // colours leave min(40, 12) = 12 entries.
        EXPECT_EQ(stored.palette_rgb.size(), static_cast<size_t>(std::min(c.used, c.distinct)) * 3);
    }
    ASSERT_TRUE(image::ReadPngRgba(path, &back, &error)) << error;
    EXPECT_TRUE(back.pixels == expected) << "the pixels differ";
}

// What counts is the colours shown, not the size of the palette: text_screen shows 17 and needs 8
// bits, while text_sixteen has the same 17 entries, shows 16 and fits in 4. In these cases the
// 8-bit files keep the palette as given and the smaller depths get a reduced one.
INSTANTIATE_TEST_SUITE_P(Frames, ScreenshotIndexed,
                         testing::Values(IndexedCase{"dac_picture", 256, 256, 256, 8, true},
                                         IndexedCase{"dac_repeating_colours", 256, 200, 150, 8, true},
                                         IndexedCase{"dac_few_colours_shown", 256, 40, 12, 4, false},
                                         IndexedCase{"text_screen", 17, 17, 17, 8, true},
                                         IndexedCase{"text_sixteen", 17, 16, 17, 4, false},
                                         IndexedCase{"text_two", 17, 2, 17, 1, false},
                                         IndexedCase{"one_entry", 1, 1, 1, 1, false}),
                         [](const testing::TestParamInfo<IndexedCase>& info) { return std::string(info.param.name); });

TEST(ScreenshotPngFaults, IndicesBeyondThePaletteAreRefusedAndNothingIsWritten) {
    const std::vector<uint8_t> palette(256 * 3, 7);
    std::vector<uint8_t> indices(8 * 8, 3);
    // Position 40 in rows of 8 is column 0 of row 5. The value 20 is the first one that a palette
    // of 20 entries, numbered 0 to 19, does not have.
    indices[40] = 20;
    struct Fault {
        int entries;
        const char* says;
    };
    // The palette array holds 256 colours, so the count of 257 has to be refused before any colour
    // is read.
    for (const Fault& f : {Fault{20, "pixel (0, 5) uses colour 20 of a palette of 20 entries"},
                           Fault{0, "1 to 256 entries, not 0"}, Fault{257, "1 to 256 entries, not 257"}}) {
        SCOPED_TRACE(f.entries);
        // A new folder for each fault, so the check that no file exists cannot be upset by an
        // earlier round.
        const commontest::TemporaryFolder shots;
        const std::string path = shots.File("beyond.png");
        std::string error;
        EXPECT_FALSE(image::WritePngScreenshotIndexed(path, 8, 8, indices.data(), palette.data(), f.entries, &error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(f.says), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST(ScreenshotPngFaults, SizeOutsideTheLimitsIsRefusedByName) {
    const std::vector<uint8_t> rgba(4, 0);
    std::string error;
    // A width of 0 is refused, and the message has to carry the path even though its folder does
    // not exist.
    EXPECT_FALSE(image::WritePngScreenshot("/nonexistent/x.png", 0, 1, rgba.data(), &error));
    EXPECT_NE(error.find("/nonexistent/x.png"), std::string::npos) << error;
}

TEST(ScreenshotPngFaults, AFolderInThePlaceIsLeftAlone) {
    const commontest::TemporaryFolder shots;
    const std::filesystem::path folder = shots.File("folder");
    // The folder stands where the screenshot should go, so the file cannot be put in its place.
    std::filesystem::create_directory(folder);
    const std::vector<uint8_t> rgba = Frame(8, 8, 3);
    std::string error;
    EXPECT_FALSE(image::WritePngScreenshot(folder.string(), 8, 8, rgba.data(), &error));
    EXPECT_NE(error.find(folder.string()), std::string::npos) << error;
    // Failing is not enough: the encoder must not remove what stands at the path to make room.
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

} // namespace
