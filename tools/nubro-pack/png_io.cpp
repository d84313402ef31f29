#include "nubro-pack/png_io.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <unordered_map>

#include "nubro-pack/error.h"

namespace tools {
namespace {

struct ReadSource {
    std::string_view data;
    size_t position = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<ReadSource*>(png_get_io_ptr(png));
    if (source->data.size() - source->position < count) png_error(png, "the file ends early");
    std::memcpy(out, source->data.data() + source->position, count);
    source->position += count;
}

void WriteToString(png_structp png, png_bytep data, png_size_t count) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), count);
}

void Flush(png_structp) {}

// libpng reports errors through this; the message is kept and longjmp ends the call.
void OnError(png_structp png, png_const_charp message) {
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    *text = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Decoding under libpng's longjmp error handling: no C++ objects with
// destructors live in this frame, only plain pointers into `out`.
bool DecodeInto(ReadSource* source, DecodedPng* out, std::string* error) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, error, OnError, OnWarning);
    if (!png) {
        *error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    png_bytep* volatile rows = nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        delete[] rows;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, source, ReadFromMemory);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    int colour_type = png_get_color_type(png, info);
    int depth = png_get_bit_depth(png, info);
    out->width_px = width;
    out->height_px = height;
    out->indexed = colour_type == PNG_COLOR_TYPE_PALETTE;
    if (width > 16384 || height > 16384) png_error(png, "the picture is unreasonably large");
    if (out->indexed) {
        png_colorp colours = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &colours, &count) == 0) png_error(png, "an indexed picture without a palette");
        out->palette.resize(size_t(count));
        for (int k = 0; k < count; ++k) out->palette[size_t(k)] = {colours[k].red, colours[k].green, colours[k].blue};
        if (depth < 8) png_set_packing(png);
    } else {
        if (depth == 16) png_set_strip_16(png);
        if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
            if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
            png_set_gray_to_rgb(png);
        }
        if (colour_type & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
        // tRNS on true-colour is ignored like alpha.
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    size_t row_bytes = png_get_rowbytes(png, info);
    size_t expected = size_t(width) * (out->indexed ? 1 : 3);
    if (row_bytes != expected) png_error(png, "an unexpected pixel format");
    out->pixels.resize(row_bytes * height);
    rows = new png_bytep[height];
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = out->pixels.data() + size_t(y) * row_bytes;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    delete[] rows;
    rows = nullptr;
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool EncodeInto(std::string* out, uint32_t width, uint32_t height, bool indexed, const uint8_t* pixels,
                size_t stride, const std::array<uint8_t, 3>* palette, std::string* error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, OnError, OnWarning);
    if (!png) {
        *error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    png_bytep volatile row = nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        delete[] row;
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, WriteToString, Flush);
    // Pictures and page previews are large and simple; fast compression suffices.
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, width, height, 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed) {
        png_color colours[256];
        for (int k = 0; k < 256; ++k) colours[k] = {palette[k][0], palette[k][1], palette[k][2]};
        png_set_PLTE(png, info, colours, 256);
    }
    png_write_info(png, info);
    row = new png_byte[size_t(width) * 3];
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* source = pixels + size_t(y) * stride;
        if (indexed) {
            std::memcpy(row, source, width);
        } else {
            for (uint32_t x = 0; x < width; ++x) std::memcpy(row + 3 * size_t(x), source + 4 * size_t(x), 3);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    delete[] row;
    row = nullptr;
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

DecodedPng DecodePng(std::string_view file) {
    if (file.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(file.data()), 0, 8) != 0)
        throw Error("not a PNG file");
    ReadSource source{file};
    DecodedPng out;
    std::string error;
    if (!DecodeInto(&source, &out, &error)) throw Error("cannot read the PNG: " + error);
    return out;
}

std::string EncodeIndexedPng(uint32_t width_px, uint32_t height_px, const uint8_t* indices,
                             const std::array<uint8_t, 3>* palette256) {
    std::string out, error;
    if (!EncodeInto(&out, width_px, height_px, true, indices, width_px, palette256, &error))
        throw Error("cannot write a PNG: " + error);
    return out;
}

std::string EncodeRgbPng(uint32_t width_px, uint32_t height_px, const uint8_t* rgba) {
    std::string out, error;
    // A picture of at most 256 colours (a rendered text page has 16) is
    // written indexed: a third of the data to compress, and smaller.
    std::vector<std::array<uint8_t, 3>> palette;
    std::vector<uint8_t> indices(size_t(width_px) * height_px);
    std::unordered_map<uint32_t, uint8_t> index_of;
    uint32_t last_key = 0xFFFFFFFFu;
    uint8_t last_index = 0;
    bool fits = true;
    for (size_t p = 0; p < indices.size() && fits; ++p) {
        const uint8_t* px = rgba + 4 * p;
        uint32_t key = uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | px[2];
        if (key != last_key) {
            auto found = index_of.find(key);
            if (found == index_of.end()) {
                if (palette.size() == 256) {
                    fits = false;
                    break;
                }
                found = index_of.emplace(key, uint8_t(palette.size())).first;
                palette.push_back({px[0], px[1], px[2]});
            }
            last_key = key;
            last_index = found->second;
        }
        indices[p] = last_index;
    }
    bool ok;
    if (fits) {
        palette.resize(256, {0, 0, 0});
        ok = EncodeInto(&out, width_px, height_px, true, indices.data(), width_px, palette.data(), &error);
    } else {
        ok = EncodeInto(&out, width_px, height_px, false, rgba, size_t(width_px) * 4, nullptr, &error);
    }
    if (!ok) throw Error("cannot write a PNG: " + error);
    return out;
}

} // namespace tools
