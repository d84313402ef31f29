// SPDX-License-Identifier: MIT
// PNG writing and reading: round trips, the palette kept in stored order,
// other colour types widened to RGBA, and clear failures.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/files.h"
#include "common/temporary_folder.h"
#include "image/png.h"

namespace image {
namespace {

// Writes small PNG files into a temporary folder, reads them back and compares pixels, palettes
// and error texts byte for byte. Path gives each test its file names, and WriteRaw goes round the
// project's writers to libpng, so the reader also meets depths, colour types and bad indices that
// the tests cannot get from those writers. The failure tests check that the message names the file
// or the label given, and the fault. The folder is new for each test, so the short file names can
// repeat between them.
class Png : public testing::Test {
protected:
    commontest::TemporaryFolder folder;
    // Initialised from folder, so it has to be declared after it: members are set up in the order
    // of their declaration.
    const std::filesystem::path dir = folder.path();
    std::string Path(const char* name) const { return (dir / name).string(); }

    // A PNG of any colour type and depth written by libpng directly.
    void WriteRaw(const std::string& path, int width, int height, int depth, int color_type,
                  const std::vector<uint8_t>& rows_bytes, const std::vector<png_color>& palette = {}) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, f);
        png_set_IHDR(png, info, width, height, depth, color_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        // The palette has to be set before png_write_info, which writes the chunks that come ahead
        // of the pixels.
        if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        png_write_info(png, info);
        // The row length comes from the data, so rows_bytes must hold whole packed rows. Five
        // pixels of 4 bits take 3 bytes, the last one half used.
        const size_t stride = rows_bytes.size() / height;
        for (int y = 0; y < height; ++y) png_write_row(png, rows_bytes.data() + stride * y);
        // The closing chunk is written before the structures are freed, and the file is closed
        // last, as libpng writes through it until then.
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
    }
};

TEST_F(Png, RgbaRoundTrip) {
    // Six pixels with different alphas. The third is blue with alpha 0, so a writer or reader that
    // dropped the colour of transparent pixels would be caught.
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0,   255, 0,   128, 0, 0, 255, 0,
                                       1,   2, 3, 4,   250, 251, 252, 253, 9, 8, 7,   6};
    std::string error;
    ASSERT_TRUE(WritePngRgba(Path("a.png"), 3, 2, rgba.data(), &error)) << error;
    Image img;
    ASSERT_TRUE(ReadPng(Path("a.png"), &img, &error)) << error;
    EXPECT_FALSE(img.indexed);
    EXPECT_EQ(img.width_px, 3);
    EXPECT_EQ(img.height_px, 2);
    EXPECT_EQ(img.pixels, rgba);
}

TEST_F(Png, IndexedKeepsIndicesAndPaletteOrder) {
    std::vector<uint8_t> palette(256 * 3);
    for (int i = 0; i < 256; ++i) {
        // Red falls as the index rises, so a palette sorted on the way would not match. Green
        // wraps past 255: entry 86 gets 258 - 256 = 2.
        palette[i * 3] = static_cast<uint8_t>(255 - i); // deliberately not sorted
        palette[i * 3 + 1] = static_cast<uint8_t>(i * 3);
        palette[i * 3 + 2] = 7;
    }
    std::vector<uint8_t> indices(16 * 4);
    // The indices run from 255 down to 255 - 63 * 4 = 3, so both ends of the palette are nearly
    // reached and nothing wraps.
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(255 - i * 4);
    std::string error;
    ASSERT_TRUE(WritePngIndexed(Path("i.png"), 16, 4, indices.data(), palette.data(), 256, &error)) << error;
    Image img;
    ASSERT_TRUE(ReadPng(Path("i.png"), &img, &error)) << error;
    EXPECT_TRUE(img.indexed);
    EXPECT_EQ(img.pixels, indices);
    EXPECT_EQ(img.palette_rgb, palette);

    // The same file through ReadPngRgba, which looks the colours up instead of keeping the
    // indices.
    Image rgba;
    ASSERT_TRUE(ReadPngRgba(Path("i.png"), &rgba, &error)) << error;
    ASSERT_FALSE(rgba.indexed);
    ASSERT_EQ(rgba.pixels.size(), 16u * 4 * 4);
    // Index 5 is 255 - 20 = 235, so the pixel has to be red 20, green 705 - 512 = 193 and blue 7,
    // with full alpha.
    const uint8_t index = indices[5];
    EXPECT_EQ(rgba.pixels[5 * 4 + 0], palette[index * 3]);
    EXPECT_EQ(rgba.pixels[5 * 4 + 1], palette[index * 3 + 1]);
    EXPECT_EQ(rgba.pixels[5 * 4 + 2], palette[index * 3 + 2]);
    EXPECT_EQ(rgba.pixels[5 * 4 + 3], 255);
}

TEST_F(Png, SmallPaletteAndLowBitDepthComeBackOneBytePerPixel) {
    // 4 bits per pixel, 3 colours: 0,1,2,1,0 across a row of 5.
    WriteRaw(Path("p4.png"), 5, 1, 4, PNG_COLOR_TYPE_PALETTE, {0x01, 0x21, 0x00},
             {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}});
    Image img;
    std::string error;
    ASSERT_TRUE(ReadPng(Path("p4.png"), &img, &error)) << error;
    EXPECT_TRUE(img.indexed);
    // The upper half of a byte is the left pixel: 0x01 gives 0 and 1, 0x21 gives 2 and 1. The
    // lower half of the last byte is padding and must not turn into a sixth pixel.
    EXPECT_EQ(img.pixels, (std::vector<uint8_t>{0, 1, 2, 1, 0}));
    // The palette keeps its three entries and is not filled up to the 16 that 4 bits could
    // address.
    EXPECT_EQ(img.palette_rgb, (std::vector<uint8_t>{10, 20, 30, 40, 50, 60, 70, 80, 90}));
}

TEST_F(Png, GreyAndSixteenBitBecomeRgba) {
    WriteRaw(Path("g.png"), 2, 1, 8, PNG_COLOR_TYPE_GRAY, {0x10, 0xF0});
    // PNG stores 16-bit samples with the high byte first, so the red here is 0xABCD.
    WriteRaw(Path("rgb16.png"), 1, 1, 16, PNG_COLOR_TYPE_RGB, {0xAB, 0xCD, 0x12, 0x34, 0xFF, 0xFF});
    Image img;
    std::string error;
    ASSERT_TRUE(ReadPng(Path("g.png"), &img, &error)) << error;
    // The grey value is repeated in red, green and blue, and a file without alpha comes back
    // opaque.
    EXPECT_EQ(img.pixels, (std::vector<uint8_t>{0x10, 0x10, 0x10, 0xFF, 0xF0, 0xF0, 0xF0, 0xFF}));
    ASSERT_TRUE(ReadPng(Path("rgb16.png"), &img, &error)) << error;
    // 16 bits come down to 8: 0xABCD to 0xAB, 0x1234 to 0x12 and 0xFFFF to 0xFF.
    EXPECT_EQ(img.pixels, (std::vector<uint8_t>{0xAB, 0x12, 0xFF, 0xFF}));
}

TEST_F(Png, IndexBeyondThePaletteIsRefused) {
    WriteRaw(Path("bad.png"), 3, 1, 8, PNG_COLOR_TYPE_PALETTE, {0, 1, 5}, {{0, 0, 0}, {1, 1, 1}});
    Image img;
    std::string error;
    EXPECT_FALSE(ReadPng(Path("bad.png"), &img, &error));
    // The position is column then row, both from 0, so the third value of the only row is pixel
    // (2, 0).
    EXPECT_NE(error.find("pixel (2, 0) uses colour 5 of a palette of 2 entries"), std::string::npos) << error;

    const uint8_t indices[] = {0, 3};
    const uint8_t palette[] = {0, 0, 0, 9, 9, 9};
    EXPECT_FALSE(WritePngIndexed(Path("w.png"), 2, 1, indices, palette, 2, &error));
    EXPECT_NE(error.find("pixel (1, 0) uses colour 3"), std::string::npos) << error;
    // The writer checks the indices too, and a refusal leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(Path("w.png")));
}

TEST_F(Png, FailuresNameTheFileAndTheFault) {
    struct Case {
        const char* file;
        // An empty text also makes the loop write nothing, which is how cut.png keeps the bytes
        // put there beforehand.
        const char* contents; // nullptr: no such file
        const char* message;
    };
    // A real PNG cut after its header.
    const uint8_t one[] = {0, 0, 0, 255};
    std::string error;
    ASSERT_TRUE(WritePngRgba(Path("whole.png"), 1, 1, one, &error));
    std::string bytes = files::Contents(Path("whole.png"));
    // The signature takes 8 bytes and the header chunk 25, so 40 bytes end 7 bytes into the next
    // chunk: the size can be read, the pixels cannot.
    std::ofstream(Path("cut.png"), std::ios::binary) << bytes.substr(0, 40);

    const Case cases[] = {
        {"missing.png", nullptr, "cannot open"},
        {"text.png", "hello, not a picture", "not a PNG file"},
        {"cut.png", "", "not a readable PNG"},
    };
    for (const Case& c : cases) {
        if (c.contents && *c.contents) std::ofstream(Path(c.file)) << c.contents;
        Image img;
        EXPECT_FALSE(ReadPng(Path(c.file), &img, &error)) << c.file;
        EXPECT_NE(error.find(Path(c.file)), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // A failed read must not hand out part of a picture.
        EXPECT_TRUE(img.pixels.empty());
    }
    const uint8_t palette[3] = {};
    // A palette of no entries is refused for its size, whatever the pixels hold.
    EXPECT_FALSE(WritePngIndexed(Path("p.png"), 1, 1, one, palette, 0, &error));
    EXPECT_NE(error.find("1 to 256 entries"), std::string::npos) << error;
    EXPECT_FALSE(WritePngRgba(Path("z.png"), 0, 5, one, &error));
    EXPECT_NE(error.find("0 x 5"), std::string::npos) << error;
    // The folders on the way do not exist and are not created; the system's own reason is passed
    // on in the message.
    EXPECT_FALSE(WritePngRgba((dir / "no" / "such" / "dir.png").string(), 1, 1, one, &error));
    EXPECT_NE(error.find("cannot write: No such file or directory"), std::string::npos) << error;
}

TEST_F(Png, ReadsFromMemory) {
    const uint8_t rgba[] = {1, 2, 3, 4};
    std::string error;
    ASSERT_TRUE(WritePngRgba(Path("m.png"), 1, 1, rgba, &error));
    const std::string contents = files::Contents(Path("m.png"));
    std::vector<uint8_t> bytes(contents.begin(), contents.end());
    Image img;
    // The label takes the place of a file name in the error texts, as the failure below shows.
    ASSERT_TRUE(ReadPngFromMemory(bytes.data(), bytes.size(), "memory", true, &img, &error)) << error;
    EXPECT_EQ(img.pixels, (std::vector<uint8_t>{1, 2, 3, 4}));
    // The end chunk is the last 12 bytes, so cutting 20 also damages the chunk before it.
    EXPECT_FALSE(ReadPngFromMemory(bytes.data(), bytes.size() - 20, "memory", true, &img, &error));
    EXPECT_NE(error.find("memory: not a readable PNG"), std::string::npos) << error;
}

TEST_F(Png, MemoryWritersGiveTheFileBytesAndTheSameChecks) {
    const uint8_t indices[] = {0, 1, 1, 0};
    const uint8_t palette[] = {10, 20, 30, 40, 50, 60};
    std::string error;
    ASSERT_TRUE(WritePngIndexed(Path("i.png"), 2, 2, indices, palette, 2, &error)) << error;
    const std::string contents = files::Contents(Path("i.png"));
    const std::vector<uint8_t> file(contents.begin(), contents.end());
    std::vector<uint8_t> memory;
    ASSERT_TRUE(WritePngIndexedToMemory("memory", 2, 2, indices, palette, 2, &memory, &error)) << error;
    // Both writers have to give the same bytes, not just pictures that look alike.
    EXPECT_EQ(memory, file);
    const uint8_t rgba[] = {1, 2, 3, 4};
    // memory still holds the indexed picture, so this also shows that the writer replaces what is
    // there: with the new bytes appended, the read below would find the old picture first.
    ASSERT_TRUE(WritePngRgbaToMemory("memory", 1, 1, rgba, &memory, &error)) << error;
    Image img;
    ASSERT_TRUE(ReadPngFromMemory(memory.data(), memory.size(), "memory", true, &img, &error)) << error;
    EXPECT_EQ(img.pixels, (std::vector<uint8_t>{1, 2, 3, 4}));
    // The array holds two colours, but the count passed is 1, and the count decides: index 1 is
    // already beyond it.
    EXPECT_FALSE(WritePngIndexedToMemory("memory", 2, 2, indices, palette, 1, &memory, &error));
    EXPECT_NE(error.find("memory: pixel (1, 0) uses colour 1 of a palette of 1 entries"), std::string::npos) << error;
}

} // namespace
} // namespace image
