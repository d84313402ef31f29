// Screenshots written for speed read back as the frame they were made from,
// indexed when the frame's colours fit a palette.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "image/png.h"

namespace {

std::vector<uint8_t> Frame(int width, int height, int colours, uint8_t alpha = 255) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int i = 0; i < width * height; ++i) {
        const int c = (i / 7 + i / width) % colours;
        rgba[i * 4 + 0] = static_cast<uint8_t>(c * 37);
        rgba[i * 4 + 1] = static_cast<uint8_t>(c >> 8 ? c : c * 3);
        rgba[i * 4 + 2] = static_cast<uint8_t>(c);
        rgba[i * 4 + 3] = alpha;
    }
    return rgba;
}

std::string TempPng(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string("nubro-shot-") + name + "-" +
             std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".png"))
        .string();
}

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
    const std::string path = TempPng(c.name);
    std::string error;
    ASSERT_TRUE(image::WritePngScreenshot(path, width, height, rgba.data(), &error)) << error;
    image::Image stored, back;
    ASSERT_TRUE(image::ReadPng(path, &stored, &error)) << error;
    EXPECT_EQ(stored.indexed, c.indexed);
    if (c.indexed) {
        EXPECT_EQ(stored.palette_rgb.size(), static_cast<size_t>(c.colours) * 3);
    }
    ASSERT_TRUE(image::ReadPngRgba(path, &back, &error)) << error;
    EXPECT_EQ(back.width_px, width);
    EXPECT_EQ(back.height_px, height);
    EXPECT_TRUE(back.pixels == rgba) << "the pixels differ";
    std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Frames, ScreenshotPng,
                         testing::Values(Case{"one", 1, 255, true}, Case{"text", 16, 255, true},
                                         Case{"full", 256, 255, true}, Case{"many", 300, 255, false},
                                         Case{"translucent", 16, 128, false}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ScreenshotPngFaults, SizeOutsideTheLimitsIsRefusedByName) {
    const std::vector<uint8_t> rgba(4, 0);
    std::string error;
    EXPECT_FALSE(image::WritePngScreenshot("/nonexistent/x.png", 0, 1, rgba.data(), &error));
    EXPECT_NE(error.find("/nonexistent/x.png"), std::string::npos) << error;
}

} // namespace
