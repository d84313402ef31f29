// SPDX-License-Identifier: MIT
// Pictures from PNG files into the container's form: 307,200 palette
// indices (640 x 480, top row first) followed by 256 palette entries of
// (red, green, blue) on the display's 6-bit scale.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools::pack {

struct PictureOptions {
    bool quantise = true; // reduce true-colour pictures with more than 256 colours
    bool dither = false;  // dither while reducing
};

// `note`, when given, gets one line when the picture had to be reduced to
// 256 colours: how many it had, and how to keep them exact.
std::vector<uint8_t> ConvertPng(std::string_view png_file, const PictureOptions& options, std::string* note = nullptr);

} // namespace tools::pack
