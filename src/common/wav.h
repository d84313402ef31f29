// SPDX-License-Identifier: MIT
// WAV files of 8-bit unsigned mono samples: one writer that streams to its
// file as the samples come, and one reader for checking what was written.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"

namespace files {

inline constexpr uint32_t kWavHeaderBytes = 44;
// Deliberate: a WAV of a run in which the card played nothing still needs a
// rate in its header; it gets 11,025 Hz.
inline constexpr uint32_t kSilentWavRateHz = 11'025;
// RIFF sizes are 32 bits: the RIFF chunk holds 36 bytes of header, the
// data and its pad byte, so the data may have at most this many bytes.
inline constexpr uint64_t kWavMaxDataBytes = 0xFFFFFFFFull - 36 - 1;

class WavWriter {
public:
    // max_data_bytes: the 4 GiB a WAV can hold; less only in tests.
    explicit WavWriter(uint64_t max_data_bytes = kWavMaxDataBytes) : max_data_bytes_(max_data_bytes & ~uint64_t{1}) {}

    // "-" is standard output when allowed. The header goes out with the
    // first sample (or at Finish), when the rate is known.
    bool Open(const std::string& path, bool allow_standard_output, std::string* error);
    bool IsOpen() const { return out_.IsOpen(); }
    // Samples past the limit are dropped; Full() then says so.
    void Append(const uint8_t* samples, size_t count, uint32_t rate_hz);
    bool Full() const { return full_; }
    uint64_t DataBytes() const { return data_bytes_; }
    uint32_t RateHz() const { return rate_hz_; }
    // Writes the sizes into the header and commits the file. A WAV on a
    // standard output that cannot seek keeps the streaming sizes FFFFFFFFh.
    // rate_hz is the rate for a file that got no sample.
    bool Finish(uint32_t rate_if_silent_hz, std::string* error);
    // Finish in two steps, for outputs that appear together: Complete writes
    // the header and the file out, Commit names it; Abandon drops it.
    bool Complete(uint32_t rate_if_silent_hz, std::string* error);
    bool Commit(std::string* error) { return out_.Commit(error); }
    void Abandon() { out_.Abandon(); }

private:
    void WriteHeader(uint32_t rate_hz);
    OutputFile out_;
    uint64_t max_data_bytes_;
    bool header_written_ = false;
    bool full_ = false;
    uint32_t rate_hz_ = 0;
    uint64_t data_bytes_ = 0;
};

// The 44-byte header of a file of data_bytes samples at rate_hz.
std::string WavHeader(uint32_t rate_hz, uint32_t data_bytes);

// A whole WAV file: the samples written through WavWriter.
bool WriteWav8Mono(const std::string& path, const std::vector<uint8_t>& samples, uint32_t rate_hz, std::string* error);

struct Wav {
    uint16_t format = 0; // 1: PCM
    uint16_t channels = 0;
    uint32_t rate_hz = 0;
    uint32_t byte_rate = 0;
    uint16_t block_align = 0;
    uint16_t bits = 0;
    std::string data; // the data chunk's bytes
};

// Reads a RIFF WAVE file: "fmt " and "data" chunks in any order, others
// skipped. The RIFF size must be the file's (or FFFFFFFFh, streamed), and no
// chunk may run past the end. False with *error saying what is wrong.
bool ParseWav(std::string_view bytes, Wav* out, std::string* error);

} // namespace files
