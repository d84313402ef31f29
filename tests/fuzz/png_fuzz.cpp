// SPDX-License-Identifier: MIT
// libFuzzer target: PNG input, as the PNG library reads it and as the
// packer turns it into a picture slot (size checked before decoding).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "image/png.h"
#include "layout/layout.h"
#include "nubro-pack/error.h"
#include "nubro-pack/pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    image::Image picture;
    std::string error;
    for (bool keep_indexed : {false, true}) {
        if (image::ReadPngFromMemory(data, size, "fuzz.png", keep_indexed, &picture, &error)) {
            const size_t per_pixel = picture.indexed ? 1 : 4;
            if (picture.pixels.size() != size_t(picture.width_px) * size_t(picture.height_px) * per_pixel)
                __builtin_trap();
        }
    }
    static const tools::layout::Slot* title = [] {
        for (const tools::layout::Slot& slot : tools::layout::Slots())
            if (slot.kind == tools::layout::Kind::Picture) return &slot;
        return static_cast<const tools::layout::Slot*>(nullptr);
    }();
    try {
        // Without quantising: the colour reduction is a library's own work.
        const auto bytes =
            tools::pack::ConvertSlot(*title, "fuzz.png", std::string_view(reinterpret_cast<const char*>(data), size),
                                     tools::pack::PictureOptions{false, false});
        if (bytes.size() != title->size) __builtin_trap();
    } catch (const tools::Error&) {}
    return 0;
}
