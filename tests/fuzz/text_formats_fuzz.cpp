// SPDX-License-Identifier: MIT
// libFuzzer target: the packer's text formats. The first byte picks the
// format (.txt with markup, .ans, .bin) and the slot's row count; the rest
// is the file. A bad file may only be refused with the tools' Error.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "nubro-pack/error.h"
#include "nubro-pack/text_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
    const uint32_t rows = (data[0] & 0x80) ? 25 : 76; // a menu screen or an article
    try {
        tools::pack::Cells cells;
        switch (data[0] % 3) {
        case 0: cells = tools::pack::ParseMarkedText(file, rows); break;
        case 1: cells = tools::pack::ParseAnsi(file, rows); break;
        default: cells = tools::pack::ParseRawCells(file, rows); break;
        }
        // What is kept is whole rows, never more than the slot has.
        if (cells.bytes.size() % 160 != 0 || cells.bytes.size() > size_t{rows} * 160) __builtin_trap();
    } catch (const tools::Error&) {}
    return 0;
}
