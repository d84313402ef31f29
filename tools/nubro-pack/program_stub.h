// The built-in program at the start of every container made without a
// program of its own: a DOS executable that tells whoever runs it that the
// magazine is read with the nubro reader.
#pragma once
#include <cstdint>
#include <vector>

namespace tools::pack {

// Exactly 42,098 bytes: the 512-byte MZ header and the 41,586-byte image.
std::vector<uint8_t> BuiltInProgram();

} // namespace tools::pack
