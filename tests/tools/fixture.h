// SPDX-License-Identifier: MIT
// A small issue generated for the tool tests and the packing benchmark:
// every slot filled with a file of its own that shows where it belongs.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/layout.h"

namespace tools::fixture {

// A MOD file: `patterns` patterns (order table 0, 1, ...), one sample of
// sample_bytes bytes, the given tag at byte 1080 (empty: a 15-sample module).
std::string MakeModule(const std::string& tag, int patterns, uint32_t sample_bytes, uint8_t seed);

// A 640 x 480 true-colour PNG with `colours` different colours.
std::string RgbPng(uint32_t colours);

// Palette entry 0 of gallery picture k (0 to 7) and of the title pictures
// (k = 8 for A, 9 for B), on the 6-bit scale; the rest of each palette is a ramp.
std::vector<uint8_t> FixturePalette(int k);

// The first row of every text slot starts with the slot's name.
std::string FixtureMarker(const layout::Slot& slot);

// Writes every file of the small issue and its manifest into `folder`;
// returns the manifest's path.
std::filesystem::path WriteSmallIssue(const std::filesystem::path& folder);

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);

} // namespace tools::fixture
