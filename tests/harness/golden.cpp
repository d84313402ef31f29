/*
 * Compares a test's text or image with the stored golden file, or rewrites that file when
 * rebaselining. Each check looks at the mode first, then requires the golden file to exist,
 * compares, and writes the actual output only on a difference, before the failure that names its
 * path. Text is compared byte for byte, images by size and colour. ExpectGoldenPng decodes its
 * file and leaves the comparison to ExpectGoldenFrame, but has a rebaseline path of its own.
 */
#include "harness/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "harness/machine.h"
#include "image/png.h"

namespace harness {

namespace {

// A golden name may contain folders, and an output stream does not create them, so they are made
// before the output is written.
std::string PrepareActual(const std::string& name) {
    const std::string path = ActualPath(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return path;
}

// The first line that differs, as the golden file and the output hold it.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    // Meant for texts already known to differ. getline drops the newline, so "a\n" against "a"
    // shows no differing line and is reported as a difference at the end.
    std::istringstream a(expected), b(actual);
    std::string line_a, line_b;
    for (int line = 1;; ++line) {
        // Both sides are read before either is tested, which keeps the two texts on the same line
        // number.
        const bool more_a = static_cast<bool>(std::getline(a, line_a));
        const bool more_b = static_cast<bool>(std::getline(b, line_b));
        if (!more_a && !more_b) return "the end (line endings)";
        if (!more_a) line_a = "(end of file)";
        if (!more_b) line_b = "(end of file)";
        // The end flags are tested as well, because a real line could read "(end of file)" and
        // would compare equal to the placeholder.
        if (line_a != line_b || !more_a || !more_b)
            return "line " + std::to_string(line) + ":\n    golden: " + line_a + "\n    output: " + line_b;
    }
}

// Pixels whose colour differs (alpha is not compared).
size_t DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Stops at the end of the shorter buffer, so a difference in size goes unnoticed here. Callers
    // compare width and height first.
    size_t differing = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++differing;
    }
    return differing;
}

} // namespace

// Only the exact value "1" turns the mode on; an unset variable is ruled out before the string is
// built from it.
bool Rebaselining() {
    const char* value = std::getenv("NUBRO_REBASELINE");
    return value && std::string(value) == "1";
}

std::string GoldenPath(const std::string& name) { return std::string(NUBRO_SOURCE_DIR) + "/tests/golden/" + name; }

std::string ActualPath(const std::string& name) { return std::string(NUBRO_BINARY_DIR) + "/golden-actual/" + name; }

// The ASSERT macros return from this function only, so the calling test goes on after a missing
// golden file unless it checks for a fatal failure.
void ExpectGoldenText(const std::string& name, const std::string& actual) {
    const std::string path = GoldenPath(name);
    if (Rebaselining()) {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: run `make rebaseline` and review it";
    const std::string expected = ReadFileBytes(path);
    if (expected == actual) return;
    const std::string actual_path = PrepareActual(name);
    // The stream closes at the end of the statement, so the file is complete when the message
    // names it.
    std::ofstream(actual_path, std::ios::binary) << actual;
    ADD_FAILURE() << "the output differs from the golden file at " << FirstDifference(expected, actual)
                  << "\n  expected: " << path << "\n  actual:   " << actual_path
                  << "\n(`make rebaseline` rewrites the golden file; review the diff)";
}

// The frame must hold width_px * height_px * 4 bytes, because the PNG writer gets only a bare
// pointer to it.
void ExpectGoldenFrame(const std::string& name, int width_px, int height_px, const std::vector<uint8_t>& rgba) {
    const std::string path = GoldenPath(name);
    std::string error;
    if (Rebaselining()) {
        // A golden image whose pixels are the same stays byte for byte as it is.
        image::Image golden;
        // The order matters: pixels are compared only once the image has been read and the sizes
        // agree. A golden file that is missing or unreadable falls through to the write.
        if (image::ReadPngRgba(path, &golden, &error) && golden.width_px == width_px && golden.height_px == height_px &&
            DifferingPixels(golden.pixels, rgba) == 0)
            return;
        ASSERT_TRUE(image::WritePngRgba(path, width_px, height_px, rgba.data(), &error)) << error;
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: run `make rebaseline` and review it";
    image::Image golden;
    ASSERT_TRUE(image::ReadPngRgba(path, &golden, &error)) << error;
    const bool same_size = golden.width_px == width_px && golden.height_px == height_px;
    const size_t differing = same_size ? DifferingPixels(golden.pixels, rgba) : 0;
    // Both tests are needed, since a frame of another size also has differing set to 0.
    if (same_size && differing == 0) return;
    const std::string actual_path = PrepareActual(name);
    ASSERT_TRUE(image::WritePngRgba(actual_path, width_px, height_px, rgba.data(), &error)) << error;
    if (!same_size) {
        ADD_FAILURE() << "the image is " << width_px << " x " << height_px << ", the golden one " << golden.width_px
                      << " x " << golden.height_px << "\n  expected: " << path << "\n  actual:   " << actual_path;
    } else {
        ADD_FAILURE() << differing << " pixels differ from the golden image\n  expected: " << path
                      << "\n  actual:   " << actual_path
                      << "\n(`make rebaseline` rewrites the golden file; review the diff)";
    }
}

// When rebaselining, the file is copied as it is rather than encoded anew, so the golden image
// keeps the bytes of the program that wrote it. copy_file throws when the copy fails.
void ExpectGoldenPng(const std::string& name, const std::string& png_path) {
    if (Rebaselining()) {
        // A golden image whose pixels are the same stays byte for byte as it is.
        image::Image golden, actual;
        std::string error;
        const bool same = image::ReadPngRgba(GoldenPath(name), &golden, &error) &&
                          image::ReadPngRgba(png_path, &actual, &error) && golden.width_px == actual.width_px &&
                          golden.height_px == actual.height_px && DifferingPixels(golden.pixels, actual.pixels) == 0;
        if (!same)
            std::filesystem::copy_file(png_path, GoldenPath(name), std::filesystem::copy_options::overwrite_existing);
        return;
    }
    image::Image actual;
    std::string error;
    ASSERT_TRUE(image::ReadPngRgba(png_path, &actual, &error)) << error;
    // Rebaselining has returned above, so this call goes on to the comparison.
    ExpectGoldenFrame(name, actual.width_px, actual.height_px, actual.pixels);
}

} // namespace harness
