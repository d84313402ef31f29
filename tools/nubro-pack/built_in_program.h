// SPDX-License-Identifier: MIT
// The built-in program at the start of every container made without a
// program of its own: the reader itself, built for DOS on a 386
// (src/host/dos), so that a packed NUBRO.EXE runs on DOS as it is.
#pragma once
#include <cstdint>
#include <vector>

namespace tools::pack {

// Exactly layout::kProgramSize bytes: the 512-byte MZ header and the image.
std::vector<uint8_t> BuiltInProgram();

} // namespace tools::pack
