// WAV files of 8-bit unsigned mono samples.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Writes samples at rate_hz; false with *error naming the file on failure.
bool WriteWav8Mono(const std::string& path, const std::vector<uint8_t>& samples, uint32_t rate_hz,
                   std::string* error);

} // namespace host
