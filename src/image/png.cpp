/*
 * Converts between PNG files or memory blocks and plain pixel arrays, either RGBA or palette
 * indices, using libpng. Writing checks the arguments, encodes the whole image into a byte vector,
 * and touches the output file only after that succeeded. Reading goes the other way: the file is
 * loaded into memory, its signature is tested, and one decoder serves both the indexed and the
 * RGBA form. libpng failures come back through setjmp, so each encode or decode sets its jump
 * point before the first call that reads or writes image data, and turns the kept message into an
 * ordinary false result.
 */
#include "image/png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/files.h"
#include "image/png_checks.h"

namespace image {

using namespace checks;

namespace {

// libpng reports errors through a callback that must not return; it keeps
// the message and jumps back to the setjmp of the call that failed.
struct ErrorSink {
    // Starts out empty and holds at most 255 characters; a longer message is cut.
    char message[256] = {};
};

// The text is copied before the jump because libpng may have built it in a stack frame that the
// jump discards. The "%s" keeps percent signs in it from being taken as a format.
void OnPngError(png_structp png, png_const_charp text) {
    auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "%s", text);
    png_longjmp(png, 1);
}

// Given to libpng so that warnings are dropped; with no callback it would print them to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

// Writes rows that are already in the file's layout. Only plain data lives
// between setjmp and the libpng calls, so the jump skips no destructor.
void AppendToMemory(png_structp png, png_bytep data, png_size_t count) {
    // This is the vector passed to png_set_write_fn. libpng delivers the file in order and in
    // pieces, so appending is enough.
    auto* memory = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    memory->insert(memory->end(), data, data + count);
}

// Needed although it does nothing: for a null flush callback libpng may use its default, which
// treats the I/O pointer as a FILE*, and here that pointer is a vector.
void FlushNothing(png_structp) {}

// The encoded file goes into `memory`, at libpng's default compression.
bool WriteRows(std::vector<uint8_t>* memory, const std::string& path, int width_px, int height_px, int color_type,
               const uint8_t* pixels, int bytes_per_pixel, const png_color* palette, int palette_entries,
               std::string* error) {
    ErrorSink sink;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnPngError, OnPngWarning);
    if (!png) return Fail(error, path, "out of memory");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return Fail(error, path, "out of memory");
    }
    // The first pass returns 0 and goes on; an error in a later libpng call returns here with 1.
    // Neither png nor info changes between the two, so both still hold their values for the
    // cleanup.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return Fail(error, path, std::string("cannot write PNG: ") + sink.message);
    }
    png_set_write_fn(png, memory, AppendToMemory, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width_px), static_cast<png_uint_32>(height_px), 8, color_type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A palette image must have its PLTE set before png_write_info, which otherwise raises an
    // error.
    if (palette) png_set_PLTE(png, info, palette, palette_entries);
    png_write_info(png, info);
    // Rows lie back to back without padding: 320 RGBA pixels make a stride of 1280 bytes.
    const size_t stride = static_cast<size_t>(width_px) * bytes_per_pixel;
    for (int y = 0; y < height_px; ++y) png_write_row(png, pixels + stride * y);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Encoded in memory first, then written through the one output writer:
// whole or not at all, never onto anything but a regular file.
bool Write(const std::string& path, int width_px, int height_px, int color_type, const uint8_t* pixels,
           int bytes_per_pixel, const png_color* palette, int palette_entries, std::string* error) {
    // Filled completely before the path is used, so a failed encoding leaves an existing file as
    // it was.
    std::vector<uint8_t> encoded;
    if (!WriteRows(&encoded, path, width_px, height_px, color_type, pixels, bytes_per_pixel, palette, palette_entries,
                   error)) {
        return false;
    }
    return WriteEncodedFile(path, encoded, error);
}

// A file at `name`, or memory when `memory` is set (then `name` only names it in messages).
bool WriteTo(const std::string& name, std::vector<uint8_t>* memory, int width_px, int height_px, int color_type,
             const uint8_t* pixels, int bytes_per_pixel, const png_color* palette, int palette_entries,
             std::string* error) {
    if (!memory)
        return Write(name, width_px, height_px, color_type, pixels, bytes_per_pixel, palette, palette_entries, error);
    // The encoder only appends, so a vector used before would otherwise keep its old bytes in
    // front of the new file.
    memory->clear();
    return WriteRows(memory, name, width_px, height_px, color_type, pixels, bytes_per_pixel, palette, palette_entries,
                     error);
}

// Common to the file and memory variants: a null `memory` selects the file.
bool EncodeRgba(const std::string& name, std::vector<uint8_t>* memory, int width_px, int height_px, const uint8_t* rgba,
                std::string* error) {
    if (!CheckSize(name, width_px, height_px, error)) return false;
    return WriteTo(name, memory, width_px, height_px, PNG_COLOR_TYPE_RGBA, rgba, 4, nullptr, 0, error);
}

bool EncodeIndexed(const std::string& name, std::vector<uint8_t>* memory, int width_px, int height_px,
                   const uint8_t* indices, const uint8_t* palette_rgb, int palette_entries, std::string* error) {
    if (!CheckSize(name, width_px, height_px, error)) return false;
    if (!CheckPaletteEntries(name, palette_entries, error)) return false;
    // An empty result means that the indices fit. With 16 palette entries the valid ones are 0 to
    // 15.
    const std::string what = IndexBeyondPalette(indices, static_cast<size_t>(width_px) * height_px,
                                                static_cast<size_t>(width_px), static_cast<size_t>(palette_entries));
    if (!what.empty()) return Fail(error, name, what);
    // Has room for all the values of an 8-bit index. The loop relies on the earlier check of
    // palette_entries to stay inside it.
    png_color palette[256];
    for (int i = 0; i < palette_entries; ++i) {
        palette[i].red = palette_rgb[i * 3];
        palette[i].green = palette_rgb[i * 3 + 1];
        palette[i].blue = palette_rgb[i * 3 + 2];
    }
    return WriteTo(name, memory, width_px, height_px, PNG_COLOR_TYPE_PALETTE, indices, 1, palette, palette_entries,
                   error);
}

// Reading, from a memory block.
struct MemorySource {
    // Borrowed, not copied: the caller's block must stay alive until Decode returns.
    const uint8_t* data;
    size_t size;
    size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    // Since `at` never passes `size`, the subtraction cannot wrap, while at + count could. With
    // size 100 and at 90, a request for 20 bytes exceeds the 10 left and jumps out.
    if (count > source->size - source->at) png_error(png, "file ends early");
    std::memcpy(out, source->data + source->at, count);
    source->at += count;
}

struct Header {
    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, color_type = 0;
};

// Reads the whole image from memory.
bool Decode(MemorySource* memory, const std::string& name, bool keep_indexed, Image* out, std::string* error) {
    ErrorSink sink;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &sink, OnPngError, OnPngWarning);
    if (!png) return Fail(error, name, "out of memory");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Fail(error, name, "out of memory");
    }
    // Storage that must outlive a jump is made before setjmp and only
    // resized afterwards (resizing before any libpng call that may jump).
    std::vector<png_bytep> rows;
    out->pixels.clear();
    out->palette_rgb.clear();
    // Errors raised below, by libpng or by the png_error calls here, end in this block. It empties
    // the image so that no half-read pixels remain.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        out->pixels.clear();
        out->palette_rgb.clear();
        out->width_px = out->height_px = 0;
        return Fail(error, name, std::string("not a readable PNG: ") + sink.message);
    }
    png_set_read_fn(png, memory, ReadFromMemory);
    // Has to precede png_read_info, which then rejects an oversized header before memory for the
    // pixels is requested.
    png_set_user_limits(png, kMaxSidePx, kMaxSidePx);
    png_read_info(png, info);
    Header h;
    png_get_IHDR(png, info, &h.width, &h.height, &h.bit_depth, &h.color_type, nullptr, nullptr, nullptr);
    // Both conditions count: a truecolour file is delivered as RGBA even when the caller would
    // accept indices.
    const bool indexed = keep_indexed && h.color_type == PNG_COLOR_TYPE_PALETTE;
    if (indexed) {
        png_colorp palette = nullptr;
        int entries = 0;
        if (!png_get_PLTE(png, info, &palette, &entries) || entries <= 0)
            png_error(png, "palette image without a palette");
        out->palette_rgb.resize(static_cast<size_t>(entries) * 3);
        for (int i = 0; i < entries; ++i) {
            out->palette_rgb[i * 3 + 0] = palette[i].red;
            out->palette_rgb[i * 3 + 1] = palette[i].green;
            out->palette_rgb[i * 3 + 2] = palette[i].blue;
        }
        // Spreads packed indices to one byte each without scaling them: at 4 bits, the byte 0x2F
        // becomes 2 and 15.
        if (h.bit_depth < 8) png_set_packing(png);
    } else {
        // This branch brings the other layouts to 8-bit RGBA. A grey pixel of 90 without
        // transparency ends as 90, 90, 90, 255.
        if (h.color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
        if (h.color_type == PNG_COLOR_TYPE_GRAY && h.bit_depth < 8) png_set_expand_gray_1_2_4_to_8(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
        // Keeps the high byte of each 16-bit sample, so 0x12FF becomes 0x12.
        if (h.bit_depth == 16) png_set_strip_16(png);
        if (h.color_type == PNG_COLOR_TYPE_GRAY || h.color_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
        // Adds an opaque alpha byte only where the pixels have no alpha by now; alpha from the
        // file or from tRNS is kept.
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    // Must be asked for before png_read_update_info; png_read_image then runs the passes of an
    // interlaced file itself.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t bytes_per_pixel = indexed ? 1 : 4;
    // The row pointers below are spaced by exactly this many bytes, so a longer row from libpng
    // would run into the next one or past the end.
    if (png_get_rowbytes(png, info) != h.width * bytes_per_pixel) png_error(png, "unexpected pixel layout");
    out->pixels.resize(static_cast<size_t>(h.width) * h.height * bytes_per_pixel);
    rows.resize(h.height);
    for (png_uint_32 y = 0; y < h.height; ++y)
        rows[y] = out->pixels.data() + static_cast<size_t>(y) * h.width * bytes_per_pixel;
    png_read_image(png, rows.data());
    // Reads on to the IEND chunk, so a file cut off after its pixels still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    if (indexed) {
        // libpng does not check indices against the palette's length.
        const std::string what =
            IndexBeyondPalette(out->pixels.data(), out->pixels.size(), h.width, out->palette_rgb.size() / 3);
        // The libpng structures are already gone here, so this failure returns directly instead of
        // going through png_error.
        if (!what.empty()) {
            out->pixels.clear();
            out->palette_rgb.clear();
            return Fail(error, name, what);
        }
    }
    out->width_px = static_cast<int>(h.width);
    out->height_px = static_cast<int>(h.height);
    out->indexed = indexed;
    return true;
}

// PNGs are read whole into memory first: the reader of regular files
// refuses a folder or a FIFO instead of blocking on it.
constexpr uint64_t kLargestPngFile = 256ull << 20;

// The path also serves as the name in the decoder's messages.
bool ReadFile(const std::string& path, bool keep_indexed, Image* out, std::string* error) {
    std::string bytes, problem;
    if (!files::ReadWholeFile(path, kLargestPngFile, &bytes, &problem))
        return Fail(error, path, "cannot open: " + problem);
    return ReadPngFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), path, keep_indexed, out,
                             error);
}

} // namespace

bool WritePngRgba(const std::string& path, int width_px, int height_px, const uint8_t* rgba, std::string* error) {
    return EncodeRgba(path, nullptr, width_px, height_px, rgba, error);
}

bool WritePngIndexed(const std::string& path, int width_px, int height_px, const uint8_t* indices,
                     const uint8_t* palette_rgb, int palette_entries, std::string* error) {
    return EncodeIndexed(path, nullptr, width_px, height_px, indices, palette_rgb, palette_entries, error);
}

// `out` must not be null: null selects the file variant, which would take `name` as a path.
bool WritePngRgbaToMemory(const std::string& name, int width_px, int height_px, const uint8_t* rgba,
                          std::vector<uint8_t>* out, std::string* error) {
    return EncodeRgba(name, out, width_px, height_px, rgba, error);
}

bool WritePngIndexedToMemory(const std::string& name, int width_px, int height_px, const uint8_t* indices,
                             const uint8_t* palette_rgb, int palette_entries, std::vector<uint8_t>* out,
                             std::string* error) {
    return EncodeIndexed(name, out, width_px, height_px, indices, palette_rgb, palette_entries, error);
}

// Keeps a palette image as indices and delivers the rest as RGBA; out->indexed tells which it was.
bool ReadPng(const std::string& path, Image* out, std::string* error) { return ReadFile(path, true, out, error); }

bool ReadPngRgba(const std::string& path, Image* out, std::string* error) { return ReadFile(path, false, out, error); }

// Reads the fields straight from the bytes, without libpng or pixel decoding. Values are passed on
// as stored, with no range or checksum test.
bool ReadPngHeader(const uint8_t* data, size_t size, const std::string& name, PngHeader* out, std::string* error) {
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return Fail(error, name, "not a PNG file");
    // The first chunk of every PNG is IHDR, 13 bytes: width, height, depth, colour type.
    static constexpr uint8_t kIhdr[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // The 29 bytes are the signature (8), the chunk's length and type (8) and its data (13), which
    // covers the offsets read below.
    if (size < 8 + 8 + 13 || std::memcmp(data + 8, kIhdr, sizeof kIhdr) != 0) {
        return Fail(error, name, "not a readable PNG: it does not begin with an IHDR chunk");
    }
    // PNG stores numbers with the high byte first: 0, 0, 1, 64 gives 320. The casts keep the
    // shifts unsigned.
    auto be32 = [&](size_t at) {
        return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
    };
    out->width_px = be32(16);
    out->height_px = be32(20);
    out->bit_depth = data[24];
    out->color_type = data[25];
    return true;
}

bool ReadPngFromMemory(const uint8_t* data, size_t size, const std::string& name, bool keep_indexed, Image* out,
                       std::string* error) {
    // Tested here to tell a foreign file from a damaged PNG. The source still starts at 0, because
    // libpng reads the signature again.
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return Fail(error, name, "not a PNG file");
    MemorySource source{data, size, 0};
    return Decode(&source, name, keep_indexed, out, error);
}

} // namespace image
