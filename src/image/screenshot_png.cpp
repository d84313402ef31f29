// SPDX-License-Identifier: MIT
// Screenshots: a frame encoded as PNG in memory without libpng. A frame
// comes as palette indices from the renderer, or as RGBA whose colours
// become indices here. The colours shown are counted once each; a
// renderer's picture in 256 colours keeps its palette's order, while fewer
// colours (and those of an RGBA frame) are put in an order where
// neighbouring entries look alike, packed to the fewest bits they need (2
// or 4 for a text screen). Every row but the first is stored
// with the Up filter, and the whole image is compressed in one call to
// ISA-L's igzip at level 1: on the demo issue's frames it takes half the time
// of libdeflate's quickest level on a detailed picture and a tenth on a text
// screen, for files a few per cent larger; zlib's quickest is slower still.
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "image/png.h"
#include "image/png_checks.h"

namespace image {

using namespace checks;

namespace {

constexpr uint8_t kFilterNone = 0;
constexpr uint8_t kFilterUp = 2;
constexpr uint8_t kColourTypePalette = 3;
constexpr uint8_t kColourTypeRgba = 6;

// Rows as a PNG stores them: a filter byte, then the row's bytes.
struct Rows {
    size_t stride = 0; // bytes of a row with its filter byte
    size_t size = 0;
    uint8_t* bytes = nullptr;
};

// Working memory kept from one screenshot to the next on the same thread: a
// megabyte of fresh buffers costs more in page faults than the indexing
// does. What a frame larger than kKeptBytes needed is given back after it.
constexpr size_t kKeptBytes = 4u << 20;
struct Scratch {
    std::vector<uint8_t> indices, rows, row_pair;
    std::vector<uint8_t> file;            // WritePngScreenshot's encoded file
    std::vector<uint8_t> level_buf;       // the compressor's hash table and tokens
    std::unique_ptr<isal_zstream> stream; // 80 KB of state: on the heap, made once
    void GiveBackLarge() {
        for (std::vector<uint8_t>* v : {&indices, &rows, &row_pair}) {
            if (v->capacity() > kKeptBytes) std::vector<uint8_t>().swap(*v);
        }
    }
};

Scratch& ThreadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

Rows AllocateRows(std::vector<uint8_t>* storage, size_t row_bytes, int height_px) {
    Rows rows;
    rows.stride = row_bytes + 1;
    rows.size = rows.stride * static_cast<size_t>(height_px);
    storage->resize(rows.size);
    rows.bytes = storage->data();
    return rows;
}

struct Palette {
    int entries = 0;
    uint8_t rgb[256 * 3];
};

// The frame's colours as palette indices (one byte a pixel, in the order
// the colours first appear), through a small open-addressed table
// probed once a pixel. False when a pixel is not opaque or there are more
// than 256 colours. An empty slot holds 0, which is not an opaque colour, so
// a pixel of 0 may look up an empty slot: the AND of all pixels catches it.
bool IndexColours(const uint8_t* rgba, int width_px, int height_px, uint8_t* indices, Palette* palette) {
    constexpr uint32_t kSlotBits = 12;
    constexpr uint32_t kSlots = 1u << kSlotBits;
    uint32_t keys[kSlots] = {};
    uint8_t values[kSlots] = {};
    uint32_t all_pixels = ~0u;
    int entries = 0;
    for (int y = 0; y < height_px; ++y) {
        const uint8_t* source = rgba + static_cast<size_t>(y) * width_px * 4;
        uint8_t* out = indices + static_cast<size_t>(y) * width_px;
        for (int x = 0; x < width_px; ++x) {
            uint32_t colour;
            std::memcpy(&colour, source + x * 4, 4);
            all_pixels &= colour;
            uint32_t slot = (colour * 2654435761u) >> (32 - kSlotBits);
            if (keys[slot] == colour) [[likely]] {
                out[x] = values[slot];
                continue;
            }
            if (source[x * 4 + 3] != 255) return false;
            while (keys[slot] != colour && keys[slot] != 0) slot = (slot + 1) & (kSlots - 1);
            if (keys[slot] == 0) {
                if (entries == 256) return false;
                keys[slot] = colour;
                values[slot] = static_cast<uint8_t>(entries);
                std::memcpy(palette->rgb + entries * 3, source + x * 4, 3);
                ++entries;
            }
            out[x] = values[slot];
        }
    }
    uint8_t alpha_of_all[4];
    std::memcpy(alpha_of_all, &all_pixels, 4);
    if (alpha_of_all[3] != 255) return false;
    palette->entries = entries;
    return true;
}

int Distance(const uint8_t* a, const uint8_t* b) {
    const int r = a[0] - b[0], g = a[1] - b[1], bl = a[2] - b[2];
    return r * r + g * g + bl * bl;
}

// A path through the palette from its darkest colour, each step to the
// nearest colour not yet taken: a picture's gradients then run through
// neighbouring indices, which the Up filter turns into small, repeating
// differences. Fills `new_index` (old index to new) and reorders the palette.
void OrderPalette(Palette* palette, uint8_t* new_index) {
    const int n = palette->entries;
    int order[256];
    bool taken[256] = {};
    int start = 0;
    for (int i = 1; i < n; ++i) {
        const uint8_t* c = palette->rgb + i * 3;
        const uint8_t* s = palette->rgb + start * 3;
        if (c[0] + c[1] + c[2] < s[0] + s[1] + s[2]) start = i;
    }
    order[0] = start;
    taken[start] = true;
    for (int k = 1; k < n; ++k) {
        const uint8_t* from = palette->rgb + order[k - 1] * 3;
        int best = -1, best_distance = 0;
        for (int i = 0; i < n; ++i) {
            if (taken[i]) continue;
            const int d = Distance(from, palette->rgb + i * 3);
            if (best < 0 || d < best_distance) best = i, best_distance = d;
        }
        order[k] = best;
        taken[best] = true;
    }
    uint8_t ordered[256 * 3];
    for (int k = 0; k < n; ++k) {
        new_index[order[k]] = static_cast<uint8_t>(k);
        std::memcpy(ordered + k * 3, palette->rgb + order[k] * 3, 3);
    }
    std::memcpy(palette->rgb, ordered, static_cast<size_t>(n) * 3);
}

// Bits an index needs: 1, 2, 4 or 8.
int BitsPerIndex(int entries) {
    if (entries <= 2) return 1;
    if (entries <= 4) return 2;
    if (entries <= 16) return 4;
    return 8;
}

// The indices as they are, 8 bits each; every row but the first
// Up-filtered against the row above.
void FilterIndices(const uint8_t* indices, int height_px, const Rows& rows) {
    const size_t width = rows.stride - 1;
    for (int y = 0; y < height_px; ++y) {
        const uint8_t* in = indices + static_cast<size_t>(y) * width;
        uint8_t* row = rows.bytes + static_cast<size_t>(y) * rows.stride;
        row[0] = y == 0 ? kFilterNone : kFilterUp;
        if (y == 0) {
            std::memcpy(row + 1, in, width);
            continue;
        }
        const uint8_t* in_above = in - width;
        for (size_t x = 0; x < width; ++x) row[1 + x] = static_cast<uint8_t>(in[x] - in_above[x]);
    }
}

// Indices renumbered by new_index and packed bits_per_index to a byte, the
// leftmost pixel in the high bits (the last byte of a row padded with 0);
// every row but the first Up-filtered against the packed row above. At 8
// bits the row above is renumbered again from the indices; narrower rows
// keep the packed row above unfiltered in row_pair.
void PackAndFilter(const uint8_t* indices, int width_px, int height_px, const uint8_t* renumbering, int bits_per_index,
                   const Rows& rows, std::vector<uint8_t>* row_pair) {
    uint8_t new_index[256]; // a copy the stores below cannot alias
    std::memcpy(new_index, renumbering, sizeof new_index);
    const size_t width = static_cast<size_t>(width_px);
    const size_t packed = rows.stride - 1;
    if (bits_per_index == 8) {
        for (int y = 0; y < height_px; ++y) {
            const uint8_t* in = indices + static_cast<size_t>(y) * width;
            uint8_t* row = rows.bytes + static_cast<size_t>(y) * rows.stride;
            row[0] = y == 0 ? kFilterNone : kFilterUp;
            uint8_t* out = row + 1;
            if (y == 0) {
                for (size_t x = 0; x < width; ++x) out[x] = new_index[in[x]];
                continue;
            }
            const uint8_t* in_above = in - width;
            for (size_t x = 0; x < width; ++x) out[x] = static_cast<uint8_t>(new_index[in[x]] - new_index[in_above[x]]);
        }
        return;
    }
    row_pair->assign(packed * 2, 0);
    uint8_t* above = row_pair->data(); // zeros for the first row
    uint8_t* current = above + packed;
    for (int y = 0; y < height_px; ++y) {
        const uint8_t* in = indices + static_cast<size_t>(y) * width;
        if (bits_per_index == 4) {
            size_t b = 0;
            for (; 2 * b + 1 < width; ++b)
                current[b] = static_cast<uint8_t>(new_index[in[2 * b]] << 4 | new_index[in[2 * b + 1]]);
            if (width % 2) current[b] = static_cast<uint8_t>(new_index[in[width - 1]] << 4);
        } else {
            const int per_byte = 8 / bits_per_index;
            size_t x = 0;
            for (size_t b = 0; b < packed; ++b) {
                unsigned byte = 0;
                for (int k = 0; k < per_byte; ++k, ++x)
                    byte = byte << bits_per_index | (x < width ? new_index[in[x]] : 0);
                current[b] = static_cast<uint8_t>(byte);
            }
        }
        uint8_t* row = rows.bytes + static_cast<size_t>(y) * rows.stride;
        row[0] = y == 0 ? kFilterNone : kFilterUp;
        for (size_t b = 0; b < packed; ++b) row[1 + b] = static_cast<uint8_t>(current[b] - above[b]);
        std::swap(above, current);
    }
}

// The frame's RGBA rows, every row but the first Up-filtered.
void FilterRgba(const uint8_t* rgba, int height_px, const Rows& rows) {
    const size_t width = rows.stride - 1;
    for (int y = 0; y < height_px; ++y) {
        uint8_t* row = rows.bytes + static_cast<size_t>(y) * rows.stride;
        const uint8_t* source = rgba + static_cast<size_t>(y) * width;
        if (y == 0) {
            row[0] = kFilterNone;
            std::memcpy(row + 1, source, width);
            continue;
        }
        const uint8_t* above = source - width;
        row[0] = kFilterUp;
        for (size_t x = 0; x < width; ++x) row[1 + x] = static_cast<uint8_t>(source[x] - above[x]);
    }
}

void PutBe32(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

// A chunk's length, type and data are in place at `at`; adds its CRC and
// returns where the next chunk begins.
uint8_t* CloseChunk(uint8_t* at, size_t data_bytes) {
    const uint32_t crc = crc32_gzip_refl(0, at + 4, 4 + data_bytes);
    PutBe32(at + 8 + data_bytes, crc);
    return at + 12 + data_bytes;
}

uint8_t* PutChunk(uint8_t* at, const char type[4], const uint8_t* data, size_t data_bytes) {
    PutBe32(at, static_cast<uint32_t>(data_bytes));
    std::memcpy(at + 4, type, 4);
    if (data_bytes) std::memcpy(at + 8, data, data_bytes);
    return CloseChunk(at, data_bytes);
}

// The whole file: signature, IHDR, PLTE (for a palette), one IDAT, IEND.
bool Encode(const std::string& name, int width_px, int height_px, int bit_depth, uint8_t colour_type,
            const Palette* palette, const Rows& rows, Scratch* scratch, std::vector<uint8_t>* out, std::string* error) {
    std::vector<uint8_t>& level_buf = scratch->level_buf;
    level_buf.resize(ISAL_DEF_LVL1_DEFAULT);
    if (!scratch->stream) scratch->stream = std::make_unique<isal_zstream>();
    // At worst the rows are stored: 5 bytes of header for each 64 KiB
    // block, the zlib header and trailer, and room for a Huffman header.
    const size_t bound = rows.size + 5 * (rows.size / 65535 + 1) + 6 + ISAL_DEF_MAX_HDR_SIZE;
    const size_t palette_bytes = palette ? static_cast<size_t>(palette->entries) * 3 : 0;
    const size_t before_idat = 8 + (12 + 13) + (palette ? 12 + palette_bytes : 0);
    out->resize(before_idat + 12 + bound + 12);
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t* at = out->data();
    std::memcpy(at, kSignature, 8);
    at += 8;
    uint8_t header[13];
    PutBe32(header, static_cast<uint32_t>(width_px));
    PutBe32(header + 4, static_cast<uint32_t>(height_px));
    header[8] = static_cast<uint8_t>(bit_depth);
    header[9] = colour_type;
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filtering
    header[12] = 0; // not interlaced
    at = PutChunk(at, "IHDR", header, sizeof header);
    if (palette) at = PutChunk(at, "PLTE", palette->rgb, palette_bytes);
    // The stream's initialiser leaves hist_bits as it finds it, which would
    // make the window, and so the file, depend on what was there before.
    isal_zstream& stream = *scratch->stream;
    isal_deflate_stateless_init(&stream);
    stream.hist_bits = 0; // the whole 32 KiB window
    stream.level = 1;
    stream.level_buf = level_buf.data();
    stream.level_buf_size = static_cast<uint32_t>(level_buf.size());
    stream.gzip_flag = IGZIP_ZLIB;
    stream.end_of_stream = 1;
    stream.flush = NO_FLUSH;
    stream.next_in = rows.bytes;
    stream.avail_in = static_cast<uint32_t>(rows.size);
    stream.next_out = at + 8;
    stream.avail_out = static_cast<uint32_t>(bound);
    // A largest image's rows (16384 x 16384 RGBA, 1 GiB) fit the 32-bit
    // counts of the stream, and compress to under the 2^31 bytes a chunk
    // may hold.
    if (isal_deflate_stateless(&stream) != COMP_OK || stream.total_out > 0x7FFFFFFFu) {
        return Fail(error, name, "cannot compress the image");
    }
    const size_t compressed = stream.total_out;
    PutBe32(at, static_cast<uint32_t>(compressed));
    std::memcpy(at + 4, "IDAT", 4);
    at = CloseChunk(at, compressed);
    at = PutChunk(at, "IEND", nullptr, 0);
    out->resize(static_cast<size_t>(at - out->data()));
    return true;
}

// The colours the pixels use, each once: `shown` gets them in order of
// their first index, `to_shown` maps every used index to its entry there. A
// DAC's palette repeats colours and holds entries no pixel names; both
// would cost bits and compression. False when an index is beyond `entries`.
bool ShownColours(const uint8_t* indices, size_t count, const uint8_t* palette_rgb, int entries, Palette* shown,
                  uint8_t* to_shown) {
    bool used[256] = {};
    for (size_t i = 0; i < count; ++i) used[indices[i]] = true;
    for (int i = entries; i < 256; ++i) {
        if (used[i]) return false;
    }
    shown->entries = 0;
    for (int i = 0; i < entries; ++i) {
        if (!used[i]) continue;
        const uint8_t* colour = palette_rgb + i * 3;
        int k = 0;
        while (k < shown->entries && std::memcmp(shown->rgb + k * 3, colour, 3) != 0) ++k;
        if (k == shown->entries) std::memcpy(shown->rgb + shown->entries++ * 3, colour, 3);
        to_shown[i] = static_cast<uint8_t>(k);
    }
    return true;
}

// `own_order`: the palette's order is the picture's own (a DAC's), which a
// picture in 256 colours keeps: its painter's gradients run through
// neighbouring entries, and the demo issue's pictures store up to a quarter
// smaller so than in likeness order. Fewer colours, and the colours found
// in an RGBA frame, are put in likeness order.
bool EncodeIndices(const std::string& name, int width_px, int height_px, const uint8_t* indices,
                   const uint8_t* palette_rgb, int entries, bool own_order, Scratch* scratch, std::vector<uint8_t>* out,
                   std::string* error) {
    Palette palette;
    uint8_t to_shown[256] = {};
    const size_t count = static_cast<size_t>(width_px) * height_px;
    if (!ShownColours(indices, count, palette_rgb, entries, &palette, to_shown)) {
        return Fail(error, name,
                    IndexBeyondPalette(indices, count, static_cast<size_t>(width_px), static_cast<size_t>(entries)));
    }
    const int bits = BitsPerIndex(palette.entries);
    const Rows rows = AllocateRows(&scratch->rows, (static_cast<size_t>(width_px) * bits + 7) / 8, height_px);
    if (bits == 8 && own_order) {
        palette.entries = entries;
        std::memcpy(palette.rgb, palette_rgb, static_cast<size_t>(entries) * 3);
        FilterIndices(indices, height_px, rows);
    } else {
        uint8_t ordered[256] = {};
        OrderPalette(&palette, ordered);
        uint8_t new_index[256] = {};
        for (int i = 0; i < entries; ++i) new_index[i] = ordered[to_shown[i]];
        PackAndFilter(indices, width_px, height_px, new_index, bits, rows, &scratch->row_pair);
    }
    return Encode(name, width_px, height_px, bits, kColourTypePalette, &palette, rows, scratch, out, error);
}

bool EncodeScreenshot(const std::string& name, int width_px, int height_px, const uint8_t* rgba, Scratch* scratch,
                      std::vector<uint8_t>* out, std::string* error) {
    scratch->indices.resize(static_cast<size_t>(width_px) * height_px);
    Palette palette;
    if (IndexColours(rgba, width_px, height_px, scratch->indices.data(), &palette)) {
        return EncodeIndices(name, width_px, height_px, scratch->indices.data(), palette.rgb, palette.entries,
                             /*own_order=*/false, scratch, out, error);
    }
    const Rows rows = AllocateRows(&scratch->rows, static_cast<size_t>(width_px) * 4, height_px);
    FilterRgba(rgba, height_px, rows);
    return Encode(name, width_px, height_px, 8, kColourTypeRgba, nullptr, rows, scratch, out, error);
}

// Runs an encoding with the thread's working memory, which it gives back
// when the frame was a large one.
template <typename Encoding>
bool WithScratch(const std::string& name, std::string* error, Encoding encode) {
    Scratch& scratch = ThreadScratch();
    bool written = false;
    try {
        written = encode(&scratch);
    } catch (const std::bad_alloc&) {
        written = Fail(error, name, "out of memory");
    }
    scratch.GiveBackLarge();
    return written;
}

// The thread's encoded file written; its buffer given back when large.
bool WriteEncoded(const std::string& path, std::string* error) {
    std::vector<uint8_t>& encoded = ThreadScratch().file;
    const bool written = WriteEncodedFile(path, encoded, error);
    if (encoded.capacity() > kKeptBytes) std::vector<uint8_t>().swap(encoded);
    return written;
}

} // namespace

bool WritePngScreenshotToMemory(const std::string& name, int width_px, int height_px, const uint8_t* rgba,
                                std::vector<uint8_t>* out, std::string* error) {
    if (!CheckSize(name, width_px, height_px, error)) return false;
    return WithScratch(name, error, [&](Scratch* scratch) {
        return EncodeScreenshot(name, width_px, height_px, rgba, scratch, out, error);
    });
}

bool WritePngScreenshotIndexedToMemory(const std::string& name, int width_px, int height_px, const uint8_t* indices,
                                       const uint8_t* palette_rgb, int palette_entries, std::vector<uint8_t>* out,
                                       std::string* error) {
    if (!CheckSize(name, width_px, height_px, error)) return false;
    if (!CheckPaletteEntries(name, palette_entries, error)) return false;
    return WithScratch(name, error, [&](Scratch* scratch) {
        return EncodeIndices(name, width_px, height_px, indices, palette_rgb, palette_entries, /*own_order=*/true,
                             scratch, out, error);
    });
}

// Encoded in memory first, then written through the one output writer.
bool WritePngScreenshot(const std::string& path, int width_px, int height_px, const uint8_t* rgba, std::string* error) {
    return WritePngScreenshotToMemory(path, width_px, height_px, rgba, &ThreadScratch().file, error) &&
           WriteEncoded(path, error);
}

bool WritePngScreenshotIndexed(const std::string& path, int width_px, int height_px, const uint8_t* indices,
                               const uint8_t* palette_rgb, int palette_entries, std::string* error) {
    return WritePngScreenshotIndexedToMemory(path, width_px, height_px, indices, palette_rgb, palette_entries,
                                             &ThreadScratch().file, error) &&
           WriteEncoded(path, error);
}

} // namespace image
