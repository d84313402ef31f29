// SPDX-License-Identifier: MIT
// RIFF WAVE: "RIFF" size "WAVE", a 16-byte "fmt " chunk for PCM, then "data".
#include "common/wav.h"

namespace files {

namespace {

// Shifting makes the byte order the same on every machine: 11025 (2B11h) in 4 bytes becomes 11 2B
// 00 00.
void PutLe(std::string* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Starts at the highest byte. The cast to uint8_t keeps a char of 80h or more from being
// sign-extended over the bytes already gathered. The caller must make sure that at + count lies
// within bytes.
uint32_t GetLe(std::string_view bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// Stands for a size not yet known. Under the default data limit no real size reaches it: the
// largest RIFF size is FFFFFFFEh.
constexpr uint32_t kStreamingSize = 0xFFFFFFFFu;

std::string Header(uint32_t rate_hz, uint32_t riff_bytes, uint32_t data_bytes) {
    std::string header;
    header += "RIFF";
    PutLe(&header, riff_bytes, 4);
    header += "WAVEfmt ";
    PutLe(&header, 16, 4);      // chunk size
    PutLe(&header, 1, 2);       // PCM
    PutLe(&header, 1, 2);       // one channel
    PutLe(&header, rate_hz, 4); // samples per second
    // Equals the sample rate only because a frame is one channel of one byte.
    PutLe(&header, rate_hz, 4); // bytes per second
    PutLe(&header, 1, 2);       // bytes per frame
    PutLe(&header, 8, 2);       // bits per sample
    header += "data";
    PutLe(&header, data_bytes, 4);
    return header;
}

} // namespace

std::string WavHeader(uint32_t rate_hz, uint32_t data_bytes) {
    // 36 is the 44-byte header less "RIFF" and the size field. The pad byte counts here but not in
    // the data size: 5 samples give 36 + 5 + 1 = 42, in a file of 50 bytes.
    return Header(rate_hz, 36 + data_bytes + (data_bytes & 1), data_bytes);
}

bool WavWriter::Open(const std::string& path, bool allow_standard_output, std::string* error) {
    header_written_ = false;
    full_ = false;
    rate_hz_ = 0;
    data_bytes_ = 0;
    if (!out_.Open(path, allow_standard_output, error)) return false;
    if (out_.Appending()) {
        out_.Abandon();
        *error =
            "standard output is open for appending (>>), where a WAV's sizes cannot be written into its "
            "header at the end; use > or a file name";
        return false;
    }
    return true;
}

void WavWriter::WriteHeader(uint32_t rate_hz) {
    rate_hz_ = rate_hz;
    out_.Write(Header(rate_hz, kStreamingSize, kStreamingSize));
    header_written_ = true;
}

void WavWriter::Append(const uint8_t* samples, size_t count, uint32_t rate_hz) {
    // An empty call must not write the header, which would fix the rate before any sample has
    // come.
    if (!out_.IsOpen() || count == 0) return;
    // The first samples set the rate for the whole file; a different rate in a later call has no
    // effect.
    if (!header_written_) WriteHeader(rate_hz);
    uint64_t room = max_data_bytes_ - data_bytes_;
    if (count > room) {
        count = static_cast<size_t>(room);
        // Set only when samples are dropped; filling the limit exactly leaves it false.
        full_ = true;
    }
    out_.Write(samples, count);
    data_bytes_ += count;
}

bool WavWriter::Finish(uint32_t rate_if_silent_hz, std::string* error) {
    return Complete(rate_if_silent_hz, error) && out_.Commit(error);
}

// Has to run before Commit, which goes straight to the output file and would leave the streaming
// sizes in the header.
bool WavWriter::Complete(uint32_t rate_if_silent_hz, std::string* error) {
    if (!header_written_) WriteHeader(rate_if_silent_hz);
    const auto data_bytes = static_cast<uint32_t>(data_bytes_);
    if (data_bytes & 1) out_.Write("", 1); // chunks are padded to an even length
    if (out_.Seekable()) {
        // As long as the header already written, so it replaces that one exactly and leaves the
        // samples alone.
        const std::string header = WavHeader(rate_hz_, data_bytes);
        out_.WriteAt(0, header.data(), header.size());
    }
    return out_.Complete(error);
}

bool WriteWav8Mono(const std::string& path, const std::vector<uint8_t>& samples, uint32_t rate_hz, std::string* error) {
    WavWriter writer;
    if (!writer.Open(path, false, error)) return false;
    writer.Append(samples.data(), samples.size(), rate_hz);
    return writer.Finish(rate_hz, error);
}

bool ParseWav(std::string_view bytes, Wav* out, std::string* error) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        *error = "no RIFF WAVE header";
        return false;
    }
    const uint32_t riff = GetLe(bytes, 4, 4);
    if (riff != kStreamingSize && riff != bytes.size() - 8) {
        *error = "the RIFF size says " + std::to_string(riff) + ", the file holds " + std::to_string(bytes.size() - 8);
        return false;
    }
    bool have_format = false, have_data = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id(bytes.substr(at, 4));
        const uint64_t size = GetLe(bytes, at + 4, 4);
        const size_t body = at + 8;
        const uint64_t available = bytes.size() - body;
        // A streamed file's data runs to the end of the file.
        const uint64_t length = id == "data" && size == kStreamingSize ? available : size;
        // Past this check body + length stays within bytes, so the reads below need no checks of
        // their own.
        if (length > available) {
            *error = "chunk " + id + " runs past the end of the file";
            return false;
        }
        // A shorter "fmt " chunk is skipped like an unknown one, and the file is then refused for
        // having no format.
        if (id == "fmt " && length >= 16) {
            out->format = static_cast<uint16_t>(GetLe(bytes, body, 2));
            out->channels = static_cast<uint16_t>(GetLe(bytes, body + 2, 2));
            out->rate_hz = GetLe(bytes, body + 4, 4);
            out->byte_rate = GetLe(bytes, body + 8, 4);
            out->block_align = static_cast<uint16_t>(GetLe(bytes, body + 12, 2));
            out->bits = static_cast<uint16_t>(GetLe(bytes, body + 14, 2));
            have_format = true;
        } else if (id == "data") {
            out->data = std::string(bytes.substr(body, length));
            have_data = true;
        }
        // If the last chunk's pad byte is absent, this lands one past the end, which simply ends
        // the loop.
        at = body + length + (length & 1);
    }
    if (!have_format || !have_data) {
        *error = "no fmt or no data chunk";
        return false;
    }
    return true;
}

} // namespace files
