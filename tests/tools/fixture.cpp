/*
 * Generates small, predictable test input (true-colour and indexed pictures, MOD modules and
 * texts) and writes a complete issue with its manifest to disk. WriteSmallIssue walks the layout's
 * slots in order, picks a generator by the kind of slot, stores the result below the folder and
 * adds its relative path to the manifest text, which is written last. Nothing is random and no
 * state survives a call, so a test can work out the expected bytes from the arguments.
 */
#include "fixture.h"

#include "music/mod_layout.h"

#include <array>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/files.h"
#include "common/quote.h"
#include "nubro-pack/png_io.h"

namespace tools::fixture {
namespace fs = std::filesystem;

// Pixel p gets colour p % colours, so `colours` must not be 0. Colours stay distinct up to 4096;
// from there green wraps and colour 4096 equals colour 0. Colour 1234 is (210, 64, 118): 1234 = 4
// * 256 + 210, 4 * 16 = 64, and 3702 mod 256 = 118.
std::string RgbPng(uint32_t colours) {
    std::vector<uint8_t> rgba(size_t(640) * 480 * 4);
    for (size_t p = 0; p < 640 * 480; ++p) {
        uint32_t c = uint32_t(p % colours);
        rgba[4 * p + 0] = uint8_t(c & 0xFF);
        rgba[4 * p + 1] = uint8_t((c >> 8) * 16);
        rgba[4 * p + 2] = uint8_t(c * 3);
        rgba[4 * p + 3] = 255;
    }
    return EncodeRgbPng(640, 480, rgba.data());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // One check covers both steps: a failed open leaves the stream in a failed state, and the
    // write then does nothing.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const fs::path& path) {
    std::string bytes, error;
    if (!files::ReadWholeFile(path.string(), uint64_t{1} << 32, &bytes, &error))
        throw std::runtime_error("cannot read " + path.string() + ": " + error);
    return bytes;
}

// Appends to a zeroed header in the order a MOD file needs: patterns, then sample data.
// sample_bytes should be even and at most 131,070, because the header stores it as a 16-bit count
// of words.
std::string MakeModule(const std::string& tag, int patterns, uint32_t sample_bytes, uint8_t seed) {
    bool tagged = !tag.empty();
    size_t header = tagged ? mod_layout::kHeaderBytes : mod_layout::kOldHeaderBytes;
    size_t song_length_at = tagged ? mod_layout::kSongLength : mod_layout::kOldSongLength;
    std::string module(header, '\0');
    module.replace(0, 12, "fixture song");
    // Sample 1: its length in words, volume 64, a loop over the whole sample.
    size_t sample = mod_layout::kFirstSampleHeader;
    module.replace(sample, 8, "fixture1");
    // High byte first: 2000 bytes are 1000 words, 0x03E8, stored as 03 E8. The loop start stays 0
    // from the zeroed header.
    module[sample + mod_layout::kSampleLengthWord] = char((sample_bytes / 2) >> 8);
    module[sample + mod_layout::kSampleLengthWord + 1] = char((sample_bytes / 2) & 0xFF);
    module[sample + mod_layout::kSampleVolume] = 64;
    module[sample + mod_layout::kSampleRepeatLengthWord] = char((sample_bytes / 2) >> 8);
    module[sample + mod_layout::kSampleRepeatLengthWord + 1] = char((sample_bytes / 2) & 0xFF);
    module[song_length_at] = char(patterns);
    module[song_length_at + 1] = 127;
    for (int p = 0; p < patterns; ++p) module[song_length_at + 2 + size_t(p)] = char(p);
    // The tag must be exactly kTagBytes long; another length would shift everything behind it.
    if (tagged) module.replace(mod_layout::kTag, mod_layout::kTagBytes, tag);
    for (int p = 0; p < patterns; ++p) {
        std::string pattern(mod_layout::kPatternBytes, '\0');
        // Row 0, channel 1: sample 1 at period 428 (C-2); then a speed setting.
        pattern[0] = 0x01;
        pattern[1] = char(0xAC);
        pattern[2] = 0x1F;
        // The speed differs from pattern to pattern, so two patterns of one module are never
        // identical while patterns stays within 256.
        pattern[3] = char(seed + p);
        module += pattern;
    }
    // Samples are signed bytes from -64 to 63 and repeat every 128 bytes; the seed shifts where
    // the wave starts.
    for (uint32_t i = 0; i < sample_bytes; ++i) module += char(uint8_t((i * 7 + seed) & 0x7F) - 64);
    return module;
}

std::vector<uint8_t> FixturePalette(int k) {
    std::vector<uint8_t> palette(768);
    for (int e = 0; e < 256; ++e) {
        palette[3 * size_t(e) + 0] = uint8_t(e / 4);
        // Green repeats after four pictures (k = 0 and k = 4 give the same ramp), so entry 0 has
        // to tell the palettes apart.
        palette[3 * size_t(e) + 1] = uint8_t((e + 16 * k) % 64);
        palette[3 * size_t(e) + 2] = uint8_t(63 - e / 4);
    }
    // Must come after the loop, which also fills entry 0. For k = 8 the entry is (9, 19, 52).
    palette[0] = uint8_t(k + 1);
    palette[1] = uint8_t(2 * k + 3);
    palette[2] = uint8_t(60 - k);
    return palette;
}

std::string FixtureMarker(const layout::Slot& slot) { return "Slot " + slot.Name(); }

namespace {

std::string Picture(int k) {
    std::vector<uint8_t> palette6 = FixturePalette(k);
    std::array<std::array<uint8_t, 3>, 256> palette8{};
    for (size_t e = 0; e < 256; ++e)
        for (size_t c = 0; c < 3; ++c) {
            // Widens 6 bits to 8 by repeating the top bits: 63 becomes 255 and 32 becomes 130.
            // Shifting right by 2 gives the 6-bit value back.
            uint8_t v = palette6[3 * e + c];
            palette8[e][c] = uint8_t(v << 2 | v >> 4);
        }
    std::vector<uint8_t> pixels(layout::kPixelBytes);
    for (uint32_t y = 0; y < layout::kPictureHeightPx; ++y)
        for (uint32_t x = 0; x < layout::kPictureWidthPx; ++x)
            pixels[y * layout::kPictureWidthPx + x] = uint8_t((x / 3 + y / 2 + uint32_t(k) * 9) & 0xFF);
    return EncodeIndexedPng(layout::kPictureWidthPx, layout::kPictureHeightPx, pixels.data(), palette8.data());
}

// The three text forms in turn, so that every one of them goes through the packer.
std::string TextFile(const layout::Slot& slot, int index, std::string* extension) {
    std::string marker = FixtureMarker(slot);
    switch (index % 3) {
    case 0:
        *extension = ".txt";
        return "{1F}" + marker +
               "{}\n\n{0E}Row three\tafter a tab,{} ünd ein Käse ░▒▓ box ┌─┐ {{literal}\n"
               "A long line that goes on and on past the right edge of the screen so that the packer has to wrap "
               "it at a blank.\n";
    case 1:
        *extension = ".ans";
        // The save and restore pair is there to be followed: the text after the 10-column move
        // ends at column 26 (from 0), the cursor goes to the next line, returns to the saved place
        // and steps down, so the last text starts at column 26.
        return "\x1b[0;1;37;44m" + marker +
               "\x1b[0m\r\n\r\n\x1b[31mred \x1b[1mbright\x1b[5;42m blink\x1b[0m\r\n"
               "\x1b[10Cten to the right\x1b[s\r\n\x1b[u\x1b[Bbelow the saved place\r\n\x1a";
    default: {
        *extension = ".bin";
        // Three raw screen rows of 80 character and attribute pairs: the marker padded with
        // blanks, shading characters under attributes 0 to 79, and a line of 0xC4. The offsets 160
        // and 320 rely on rows of 160 bytes.
        std::string rows(3 * layout::kRowBytes, '\0');
        for (size_t c = 0; c < 80; ++c) {
            rows[2 * c] = c < marker.size() ? marker[c] : ' ';
            rows[2 * c + 1] = 0x2E;
            rows[160 + 2 * c] = char(0xB0 + c % 3);
            rows[160 + 2 * c + 1] = char(c);
            rows[320 + 2 * c] = char(0xC4);
            rows[320 + 2 * c + 1] = 0x0A;
        }
        return rows;
    }
    }
}

} // namespace

fs::path WriteSmallIssue(const fs::path& folder) {
    std::string manifest = "# a small issue for the tests\n";
    std::string_view table;
    std::string list_key;
    int text_index = 0;
    // Does nothing when no list is open, so it can be called before any table, single key or new
    // list.
    auto close_list = [&] {
        if (!list_key.empty()) manifest += "]\n";
        list_key.clear();
    };
    int gallery = 0;
    for (const layout::Slot& slot : layout::Slots()) {
        if (slot.kind == layout::Kind::Program) continue; // the built-in program
        // Relies on the slots of a table being neighbours; coming back to an earlier table would
        // write its header twice, which the manifest parser rejects.
        if (slot.table != table) {
            close_list();
            table = slot.table;
            manifest += "\n[" + std::string(table) + "]\n";
        }
        std::string file;
        switch (slot.kind) {
        case layout::Kind::Program: break;
        case layout::Kind::Picture: {
            int k = slot.key == "title_a" ? 8 : slot.key == "title_b" ? 9 : gallery++;
            file = "pictures/" + std::string(slot.key) + std::to_string(slot.item) + ".png";
            WriteFile(folder / file, Picture(k));
            break;
        }
        case layout::Kind::Text:
        case layout::Kind::Menu: {
            std::string extension;
            std::string contents = TextFile(slot, text_index++, &extension);
            file = std::string(slot.table) + "/" + std::string(slot.key) + "-" + std::to_string(slot.item) + extension;
            WriteFile(folder / file, contents);
            break;
        }
        case layout::Kind::Module: {
            // The key's last digit sets the size: song3 gets 3 patterns, 6000 sample bytes and
            // seed 3.
            int n = slot.key.back() - '0';
            file = "modules/" + std::string(slot.key) + ".mod";
            WriteFile(folder / file, MakeModule("M.K.", n, 2000 * uint32_t(n), uint8_t(n)));
            break;
        }
        }
        // Item 0 marks a slot that stands alone as "key = file"; other items become entries of the
        // key's list.
        if (slot.item == 0) {
            close_list();
            manifest += std::string(slot.key) + " = " + files::Quote(file) + "\n";
        } else {
            if (list_key != slot.key) {
                close_list();
                list_key = slot.key;
                manifest += list_key + " = [\n";
            }
            manifest += "  " + files::Quote(file) + ",\n";
        }
    }
    // Closes the list still open when the last slot belongs to one.
    close_list();
    fs::path path = folder / "manifest.toml";
    WriteFile(path, manifest);
    return path;
}

} // namespace tools::fixture
