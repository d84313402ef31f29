// SPDX-License-Identifier: MIT
// Golden files in tests/golden/: compared with what a test produced, or
// rewritten when NUBRO_REBASELINE=1 (`make rebaseline`). A file that differs
// leaves the actual output in the build folder's golden-actual/ and names
// both paths in the failure.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace harness {

bool Rebaselining();
std::string GoldenPath(const std::string& name);
// Where a differing output is left: <build>/golden-actual/NAME.
std::string ActualPath(const std::string& name);

void ExpectGoldenText(const std::string& name, const std::string& actual);
// An image file (the headless host's screenshot) against a golden PNG, pixel by pixel.
void ExpectGoldenPng(const std::string& name, const std::string& png_path);
// An RGBA frame against a golden PNG.
void ExpectGoldenFrame(const std::string& name, int width_px, int height_px, const std::vector<uint8_t>& rgba);

} // namespace harness
