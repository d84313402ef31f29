/*
 * Converts a PNG file into the bytes of a picture slot: one palette index a pixel, then 256
 * palette entries cut down to 6 bits. ConvertPng checks the size first, then takes the first of
 * three ways that fits: an indexed PNG is copied with its palette, a true-colour one of at most
 * 256 colours is numbered exactly, and the rest go through libimagequant if the options allow it.
 * The three converters work with the fixed picture size, so they may run only after those checks.
 */
#include "nubro-pack/picture.h"

#include <libimagequant.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "image/png.h"
#include "layout/layout.h"
#include "nubro-pack/error.h"
#include "nubro-pack/png_io.h"

namespace tools::pack {
namespace {

using layout::kPictureSize;
using layout::kPixelBytes;

// The copy relies on ConvertPng's size check to end at kPixelBytes, where the palette begins.
std::vector<uint8_t> FromIndexed(const DecodedPng& png) {
    std::vector<uint8_t> out(kPictureSize, 0);
    std::copy(png.pixels.begin(), png.pixels.end(), out.begin());
    // 8-bit components to the display's 6 bits; entries the PNG lacks stay black.
    for (size_t k = 0; k < png.palette.size() && k < 256; ++k)
        for (int c = 0; c < 3; ++c) out[kPixelBytes + 3 * k + size_t(c)] = uint8_t(png.palette[k][size_t(c)] >> 2);
    return out;
}

// A picture of at most 256 colours keeps them exactly, numbered in the order
// they first appear; returns false when there are more.
bool ExactColours(const DecodedPng& png, std::vector<uint8_t>* out) {
    std::unordered_map<uint32_t, uint8_t> index_of;
    out->assign(kPictureSize, 0);
    for (size_t p = 0; p < kPixelBytes; ++p) {
        const uint8_t* rgb = &png.pixels[3 * p];
        // Colours are told apart by all 8 bits of each component, before the cut to 6: reds of 252
        // and 255 take two entries, though both are stored as 63.
        uint32_t key = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
        auto found = index_of.find(key);
        if (found == index_of.end()) {
            // Tested before adding, so indices run from 0 to 255 and the 257th colour ends the
            // scan. `out` is then left half filled, and ConvertPng drops it.
            if (index_of.size() == 256) return false;
            uint8_t index = uint8_t(index_of.size());
            found = index_of.emplace(key, index).first;
            for (int c = 0; c < 3; ++c) (*out)[kPixelBytes + 3 * size_t(index) + size_t(c)] = uint8_t(rgb[c] >> 2);
        }
        (*out)[p] = found->second;
    }
    return true;
}

size_t CountColours(const DecodedPng& png) {
    std::unordered_set<uint32_t> colours;
    for (size_t p = 0; p < kPixelBytes; ++p) {
        const uint8_t* rgb = &png.pixels[3 * p];
        colours.insert(uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2]);
    }
    return colours.size();
}

// 285038 as "285,038".
std::string Thousands(size_t value) {
    std::string digits = std::to_string(value), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when a multiple of three digits is left: in 285038 that is
        // at i = 3.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::vector<uint8_t> Quantise(const DecodedPng& png, bool dither) {
    // libimagequant reads RGBA, so each pixel gets an opaque alpha. The image refers to this
    // buffer instead of copying it, so it must live until release() has run.
    std::vector<uint8_t> rgba(size_t(kPixelBytes) * 4);
    for (size_t p = 0; p < kPixelBytes; ++p) {
        std::copy_n(&png.pixels[3 * p], 3, &rgba[4 * p]);
        rgba[4 * p + 3] = 255;
    }
    liq_attr* attr = liq_attr_create();
    liq_image* image = nullptr;
    liq_result* result = nullptr;
    std::vector<uint8_t> out(kPictureSize, 0);
    // Frees whatever exists at the time of the call, since it sees the handles by reference; a way
    // out that holds one must call it first.
    auto release = [&] {
        if (result) liq_result_destroy(result);
        if (image) liq_image_destroy(image);
        if (attr) liq_attr_destroy(attr);
    };
    if (!attr) throw Error("the colour quantiser could not start");
    liq_set_max_colors(attr, 256);
    liq_set_speed(attr, 3);
    liq_set_min_posterization(attr, 2); // the display keeps 6 bits of each component
    image = liq_image_create_rgba(attr, rgba.data(), int(layout::kPictureWidthPx), int(layout::kPictureHeightPx), 0);
    if (!image || liq_image_quantize(image, attr, &result) != LIQ_OK) {
        release();
        throw Error("the colour quantiser failed on this picture");
    }
    liq_set_dithering_level(result, dither ? 1.0f : 0.0f);
    // The size passed is that of the indices alone, so the palette's 768 bytes behind them stay
    // untouched.
    if (liq_write_remapped_image(result, image, out.data(), kPixelBytes) != LIQ_OK) {
        release();
        throw Error("the colour quantiser failed on this picture");
    }
    // Read after the remapping, which may still adjust the palette. It belongs to `result`, so it
    // is copied out before release().
    const liq_palette* palette = liq_get_palette(result);
    for (unsigned k = 0; k < palette->count && k < 256; ++k) {
        out[kPixelBytes + 3 * k + 0] = uint8_t(palette->entries[k].r >> 2);
        out[kPixelBytes + 3 * k + 1] = uint8_t(palette->entries[k].g >> 2);
        out[kPixelBytes + 3 * k + 2] = uint8_t(palette->entries[k].b >> 2);
    }
    release();
    return out;
}

} // namespace

std::vector<uint8_t> ConvertPng(std::string_view png_file, const PictureOptions& options, std::string* note) {
    // The size the header declares is checked before anything is decoded:
    // a small file may declare a picture of gigabytes.
    image::PngHeader header;
    std::string error;
    if (!image::ReadPngHeader(reinterpret_cast<const uint8_t*>(png_file.data()), png_file.size(), "the PNG", &header,
                              &error))
        throw Error(error);
    if (header.width_px != layout::kPictureWidthPx || header.height_px != layout::kPictureHeightPx)
        throw Error("the picture is " + std::to_string(header.width_px) + " x " + std::to_string(header.height_px) +
                    " pixels; a picture must be exactly 640 x 480");
    DecodedPng png = DecodePng(png_file);
    if (png.width_px != layout::kPictureWidthPx || png.height_px != layout::kPictureHeightPx)
        throw Error("the picture is " + std::to_string(png.width_px) + " x " + std::to_string(png.height_px) +
                    " pixels; a picture must be exactly 640 x 480");
    if (png.indexed) return FromIndexed(png);
    std::vector<uint8_t> out;
    // Tried before the options are looked at, so quantise = false refuses only pictures that
    // really need reducing.
    if (ExactColours(png, &out)) return out;
    if (!options.quantise)
        throw Error(
            "the picture has more than 256 colours and quantise = false; reduce it to 256 colours "
            "or let the packer do it (quantise = true)");
    if (note) {
        *note = "the picture has " + Thousands(CountColours(png)) + " colours; they were reduced to 256" +
                (options.dither ? " with dithering" : "") +
                ". To keep its colours exact, give a picture of at most 256 colours (an indexed PNG keeps its palette)";
    }
    return Quantise(png, options.dither);
}

} // namespace tools::pack
