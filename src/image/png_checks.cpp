/*
 * Validates a picture's size, palette and indices before encoding and hands the finished bytes to
 * the file writer; faults come back as false with a message, except that the index scan returns
 * the message text itself.
 */
#include "image/png_checks.h"

#include <string_view>

#include "common/files.h"
#include "image/png.h"

namespace image::checks {

bool Fail(std::string* error, const std::string& name, const std::string& what) {
    if (error) *error = name + ": " + what;
    return false;
}

bool CheckSize(const std::string& name, int width_px, int height_px, std::string* error) {
    // Refusing zero here also matters to IndexBeyondPalette, which divides by the width.
    if (width_px <= 0 || height_px <= 0 || width_px > kMaxSidePx || height_px > kMaxSidePx) {
        return Fail(error, name,
                    "cannot write an image of " + std::to_string(width_px) + " x " + std::to_string(height_px) +
                        " pixels (1 to " + std::to_string(kMaxSidePx) + " each way)");
    }
    return true;
}

bool CheckPaletteEntries(const std::string& name, int entries, std::string* error) {
    if (entries < 1 || entries > 256) {
        return Fail(error, name, "a palette has 1 to 256 entries, not " + std::to_string(entries));
    }
    return true;
}

std::string IndexBeyondPalette(const uint8_t* indices, size_t count, size_t width_px, size_t entries) {
    for (size_t i = 0; i < count; ++i) {
        // With 256 entries no byte can fail this test; the scan stops at the first offender in row
        // order.
        if (indices[i] >= entries) {
            // The flat position becomes column and row: at width 640, i = 1285 reports pixel (5,
            // 2).
            return "pixel (" + std::to_string(i % width_px) + ", " + std::to_string(i / width_px) + ") uses colour " +
                   std::to_string(indices[i]) + " of a palette of " + std::to_string(entries) + " entries";
        }
    }
    return {};
}

bool WriteEncodedFile(const std::string& path, const std::vector<uint8_t>& encoded, std::string* error) {
    // Collects the writer's message locally, so a null error is fine here.
    std::string problem;
    if (!files::WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()),
                               &problem)) {
        if (error) *error = problem;
        return false;
    }
    return true;
}

} // namespace image::checks
