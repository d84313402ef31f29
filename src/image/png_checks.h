// SPDX-License-Identifier: MIT
// What the two PNG writers (libpng's in png.cpp, the screenshots' own in
// screenshot_png.cpp) check and do alike, so that a fault reads the same
// from either. Inside the image library only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace image::checks {

// Sets *error (when given) to "name: what"; false.
bool Fail(std::string* error, const std::string& name, const std::string& what);

// False with a message unless both sides are 1 to kMaxSidePx.
bool CheckSize(const std::string& name, int width_px, int height_px, std::string* error);

// False with a message unless a palette of `entries` holds 1 to 256.
bool CheckPaletteEntries(const std::string& name, int entries, std::string* error);

// Empty when every index lies below entries, else which pixel holds one that does not.
std::string IndexBeyondPalette(const uint8_t* indices, size_t count, size_t width_px, size_t entries);

// An encoded file through the one output writer: whole or not at all,
// never onto anything but a regular file.
bool WriteEncodedFile(const std::string& path, const std::vector<uint8_t>& encoded, std::string* error);

} // namespace image::checks
