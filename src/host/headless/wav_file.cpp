// A RIFF WAVE file: "fmt " chunk for PCM, one channel, 8 bits, then the data.
#include "host/headless/wav_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace host {

namespace {

void PutLe(std::string* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

bool WriteWav8Mono(const std::string& path, const std::vector<uint8_t>& samples, uint32_t rate_hz,
                   std::string* error) {
    auto size = static_cast<uint32_t>(samples.size());
    std::string header;
    header += "RIFF";
    PutLe(&header, 36 + size + (size & 1), 4);
    header += "WAVEfmt ";
    PutLe(&header, 16, 4);      // chunk size
    PutLe(&header, 1, 2);       // PCM
    PutLe(&header, 1, 2);       // one channel
    PutLe(&header, rate_hz, 4); // samples per second
    PutLe(&header, rate_hz, 4); // bytes per second
    PutLe(&header, 1, 2);       // bytes per frame
    PutLe(&header, 8, 2);       // bits per sample
    header += "data";
    PutLe(&header, size, 4);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) {
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
        out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size()));
        if (size & 1) out.put('\0'); // chunks are padded to an even length
    }
    if (!out) {
        *error = path + ": cannot write the WAV file (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

} // namespace host
