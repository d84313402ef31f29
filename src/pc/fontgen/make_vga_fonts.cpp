// SPDX-License-Identifier: MIT
// Writes vga_fonts.cpp: the 8 x 14 and 8 x 16 character shapes in code page
// 437 order, each glyph picked from a PSF console font by the Unicode code
// point of its CP437 character. The few characters the console fonts lack
// come from the small table in missing_glyphs.h.
//
// make_vga_fonts FONT14.psf.gz FONT16.psf.gz OUTPUT.cpp
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "missing_glyphs.h"
#include "pc/cp437.h"

namespace {

struct PsfFont {
    int height = 0;
    int glyph_count = 0;
    std::vector<uint8_t> glyphs;          // glyph_count x height bytes
    std::map<char32_t, int> by_codepoint; // from the font's Unicode table
};

bool ReadGzip(const char* path, std::vector<uint8_t>* out, std::string* error) {
    gzFile file = gzopen(path, "rb");
    if (!file) {
        *error = std::string("cannot open ") + path;
        return false;
    }
    uint8_t buffer[65536];
    for (;;) {
        const int got = gzread(file, buffer, sizeof buffer);
        if (got < 0) {
            int code = 0;
            *error = std::string(path) + ": " + gzerror(file, &code);
            gzclose(file);
            return false;
        }
        if (got == 0) break;
        out->insert(out->end(), buffer, buffer + got);
    }
    gzclose(file);
    return true;
}

// PSF version 1: magic 36h 04h, mode (bit 0: 512 glyphs, bit 1: Unicode
// table), height; the glyphs; then per glyph 16-bit code points ending in
// FFFFh, with FFFEh starting combining sequences (skipped).
// PSF version 2: magic 72h B5h 4Ah 86h and a header of 32-bit fields; its
// Unicode table holds UTF-8 with FFh ending each glyph and FEh starting
// sequences.
bool ParsePsf(const std::vector<uint8_t>& data, PsfFont* font, std::string* error) {
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
               static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
    };
    size_t table_at = 0;
    bool has_table = false;
    int bytes_per_glyph = 0;
    bool version2 = false;
    if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {
        font->glyph_count = (data[2] & 1) ? 512 : 256;
        has_table = (data[2] & 2) != 0;
        font->height = data[3];
        bytes_per_glyph = font->height;
        if (data.size() < 4 + static_cast<size_t>(font->glyph_count) * bytes_per_glyph) {
            *error = "glyph data is cut short";
            return false;
        }
        font->glyphs.assign(data.begin() + 4, data.begin() + 4 + font->glyph_count * bytes_per_glyph);
        table_at = 4 + static_cast<size_t>(font->glyph_count) * bytes_per_glyph;
    } else if (data.size() >= 32 && u32(0) == 0x864AB572u) {
        version2 = true;
        const uint32_t header_size = u32(8), flags = u32(12), count = u32(16), size = u32(20);
        const uint32_t height = u32(24), width = u32(28);
        if (width != 8 || size != height || count > 4096) {
            *error = "only 8-dot-wide fonts are supported";
            return false;
        }
        font->glyph_count = static_cast<int>(count);
        font->height = static_cast<int>(height);
        bytes_per_glyph = static_cast<int>(size);
        has_table = (flags & 1) != 0;
        const size_t end = header_size + static_cast<size_t>(count) * size;
        if (data.size() < end) {
            *error = "glyph data is cut short";
            return false;
        }
        font->glyphs.assign(data.begin() + header_size, data.begin() + end);
        table_at = end;
    } else {
        *error = "not a PSF font";
        return false;
    }
    if (!has_table) {
        *error = "the font has no Unicode table";
        return false;
    }
    int glyph = 0;
    size_t at = table_at;
    bool in_sequence = false;
    while (glyph < font->glyph_count && at < data.size()) {
        if (!version2) {
            if (at + 1 >= data.size()) break;
            const char32_t value = data[at] | data[at + 1] << 8;
            at += 2;
            if (value == 0xFFFF) {
                ++glyph;
                in_sequence = false;
                continue;
            }
            if (value == 0xFFFE) {
                in_sequence = true;
                continue;
            }
            if (!in_sequence) font->by_codepoint.emplace(value, glyph);
        } else {
            const uint8_t lead = data[at];
            if (lead == 0xFF) {
                ++at;
                ++glyph;
                in_sequence = false;
                continue;
            }
            if (lead == 0xFE) {
                ++at;
                in_sequence = true;
                continue;
            }
            int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : 3;
            char32_t value = extra == 0   ? lead
                             : extra == 1 ? (lead & 0x1F)
                             : extra == 2 ? (lead & 0x0F)
                                          : (lead & 0x07);
            if (at + extra >= data.size()) break;
            for (int i = 1; i <= extra; ++i) value = (value << 6) | (data[at + i] & 0x3F);
            at += extra + 1;
            if (!in_sequence) font->by_codepoint.emplace(value, glyph);
        }
    }
    return true;
}

bool Load(const char* path, PsfFont* font) {
    std::vector<uint8_t> data;
    std::string error;
    if (!ReadGzip(path, &data, &error) || !ParsePsf(data, font, &error)) {
        std::fprintf(stderr, "make_vga_fonts: %s: %s\n", path, error.c_str());
        return false;
    }
    return true;
}

// The font's glyph for cp; a blank glyph for a character that is not a
// blank counts as missing (the 14-line font has one for the pilcrow).
const uint8_t* Find(const PsfFont& font, char32_t cp) {
    const auto found = font.by_codepoint.find(cp);
    if (found == font.by_codepoint.end()) return nullptr;
    const uint8_t* glyph = font.glyphs.data() + static_cast<size_t>(found->second) * font.height;
    if (cp != 0x20 && cp != 0xA0) {
        bool blank = true;
        for (int line = 0; line < font.height; ++line) blank = blank && glyph[line] == 0;
        if (blank) return nullptr;
    }
    return glyph;
}

// Block elements and shades cover the whole cell, so they are made for any
// height instead of being borrowed from a font of another height.
bool MakeBlock(char32_t cp, const PsfFont& other, int height, uint8_t* glyph) {
    for (int line = 0; line < height; ++line) {
        switch (cp) {
        case 0x2580: glyph[line] = line < height / 2 ? 0xFF : 0x00; break;
        case 0x2584: glyph[line] = line >= height / 2 ? 0xFF : 0x00; break;
        case 0x2588: glyph[line] = 0xFF; break;
        case 0x258C: glyph[line] = 0xF0; break;
        case 0x2590: glyph[line] = 0x0F; break;
        case 0x2591:
        case 0x2592:
        case 0x2593: {
            // The shade patterns repeat every two lines.
            const uint8_t* pattern = Find(other, cp);
            if (!pattern) return false;
            glyph[line] = pattern[line % 2];
            break;
        }
        default: return false;
        }
    }
    return true;
}

// The console fonts fold the double and mixed box-drawing lines into the
// single ones and the solid triangles into the arrows; those shapes are drawn
// here from the font's own single lines so that frames still join.
struct BoxArms {
    char32_t cp;
    uint8_t up, down, left, right; // 0 none, 1 single, 2 double
};
constexpr BoxArms kDoubleBoxes[] = {
    {0x2561, 1, 1, 2, 0}, {0x2562, 2, 2, 1, 0}, {0x2556, 0, 2, 1, 0}, {0x2555, 0, 1, 2, 0}, {0x2563, 2, 2, 2, 0},
    {0x2551, 2, 2, 0, 0}, {0x2557, 0, 2, 2, 0}, {0x255D, 2, 0, 2, 0}, {0x255C, 2, 0, 1, 0}, {0x255B, 1, 0, 2, 0},
    {0x255E, 1, 1, 0, 2}, {0x255F, 2, 2, 0, 1}, {0x255A, 2, 0, 0, 2}, {0x2554, 0, 2, 0, 2}, {0x2569, 2, 0, 2, 2},
    {0x2566, 0, 2, 2, 2}, {0x2560, 2, 2, 0, 2}, {0x2550, 0, 0, 2, 2}, {0x256C, 2, 2, 2, 2}, {0x2567, 1, 0, 2, 2},
    {0x2568, 2, 0, 1, 1}, {0x2564, 0, 1, 2, 2}, {0x2565, 0, 2, 1, 1}, {0x2559, 2, 0, 0, 1}, {0x2558, 1, 0, 0, 2},
    {0x2552, 0, 1, 0, 2}, {0x2553, 0, 2, 0, 1}, {0x256B, 2, 2, 1, 1}, {0x256A, 1, 1, 2, 2},
};

// Lanes as the single lines of the font give them: the row of the single
// horizontal line, and the two columns of the single vertical line; a
// double line is two lanes, two rows apart or beside the single columns.
bool MakeDoubleBox(char32_t cp, const PsfFont& font, int height, uint8_t* glyph) {
    const BoxArms* arms = nullptr;
    for (const BoxArms& candidate : kDoubleBoxes)
        if (candidate.cp == cp) arms = &candidate;
    if (!arms) return false;
    const uint8_t* horizontal = Find(font, 0x2500);
    if (!horizontal) return false;
    int row = 0;
    while (row < height && horizontal[row] == 0) ++row;
    if (row < 2 || row >= height) return false;
    const int top = row - 2, bottom = row;

    std::memset(glyph, 0, static_cast<size_t>(height));
    auto span = [glyph](int y, int x0, int x1) {
        for (int x = x0; x <= x1; ++x) glyph[y] = static_cast<uint8_t>(glyph[y] | (0x80 >> x));
    };
    const int vertical = arms->up > arms->down ? arms->up : arms->down;
    const int across = arms->left > arms->right ? arms->left : arms->right;

    // Horizontal arms: a single one meets the nearest lane of a double
    // vertical; a double one keeps its row open where a vertical arm enters.
    auto horizontal_arm = [&](int type, bool left) {
        if (type == 1) {
            if (vertical == 2 && arms->left && arms->right) {
                span(row, 0, 7); // crosses the double vertical
            } else if (vertical == 2 && arms->up && arms->down) {
                left ? span(row, 0, 3) : span(row, 5, 7); // meets the near lane
            } else if (vertical == 2) {
                left ? span(row, 0, 6) : span(row, 2, 7); // closes the corner at the far lane
            } else {
                left ? span(row, 0, 4) : span(row, 3, 7);
            }
        } else if (type == 2) {
            if (vertical == 2) {
                const int top_end = arms->up ? 3 : 6, bottom_end = arms->down ? 3 : 6;
                const int top_start = arms->up ? 5 : 2, bottom_start = arms->down ? 5 : 2;
                if (left) {
                    span(top, 0, top_end);
                    span(bottom, 0, bottom_end);
                } else {
                    span(top, top_start, 7);
                    span(bottom, bottom_start, 7);
                }
            } else {
                left ? span(top, 0, 4) : span(top, 3, 7);
                left ? span(bottom, 0, 4) : span(bottom, 3, 7);
            }
        }
    };
    horizontal_arm(arms->left, true);
    horizontal_arm(arms->right, false);

    // Vertical arms, the same rules turned by a quarter.
    auto lane = [&](int x0, int y0, int y1) {
        for (int y = y0; y <= y1; ++y) span(y, x0, x0 + 1);
    };
    auto vertical_arm = [&](int type, bool up) {
        if (type == 1) {
            int meet_up = row, meet_down = row;
            if (across == 2 && arms->up && arms->down) {
                meet_up = meet_down = top; // crosses the double horizontal
            } else if (across == 2 && arms->left && arms->right) {
                meet_up = top, meet_down = bottom; // meets the near row
            } else if (across == 2) {
                meet_up = bottom, meet_down = top; // closes the corner at the far row
            }
            up ? lane(3, 0, meet_up) : lane(3, meet_down, height - 1);
        } else if (type == 2) {
            if (across == 2) {
                const int left_up = arms->left ? top : bottom, right_up = arms->right ? top : bottom;
                const int left_down = arms->left ? bottom : top, right_down = arms->right ? bottom : top;
                if (up) {
                    lane(2, 0, left_up);
                    lane(5, 0, right_up);
                } else {
                    lane(2, left_down, height - 1);
                    lane(5, right_down, height - 1);
                }
            } else {
                up ? lane(2, 0, row) : lane(2, row, height - 1);
                up ? lane(5, 0, row) : lane(5, row, height - 1);
            }
        }
    };
    vertical_arm(arms->up, true);
    vertical_arm(arms->down, false);
    return true;
}

// Solid triangles pointing up and down, in the proportions of the font's
// triangles pointing sideways.
bool MakeTriangle(char32_t cp, int height, uint8_t* glyph) {
    if (cp != 0x25B2 && cp != 0x25BC) return false;
    constexpr uint8_t kRows[7] = {0x10, 0x38, 0x38, 0x7C, 0x7C, 0xFE, 0xFE};
    std::memset(glyph, 0, static_cast<size_t>(height));
    const int first = height == 14 ? 3 : 4;
    for (int i = 0; i < 7; ++i) glyph[first + i] = cp == 0x25B2 ? kRows[i] : kRows[6 - i];
    return true;
}

// The CP437 glyphs of `font` (of `height` lines). A character the font lacks
// is made (block elements), drawn (14 lines) or taken from the other font:
// at 14 lines the 16-line shape without its blank first and last lines, at
// 16 lines the 14-line shape with one blank line above and below.
bool Collect(const PsfFont& font, const PsfFont& other, const PsfFont& font14, int height, std::vector<uint8_t>* out) {
    if (font.height != height) {
        std::fprintf(stderr, "make_vga_fonts: expected a font of %d lines, got %d\n", height, font.height);
        return false;
    }
    out->assign(256 * static_cast<size_t>(height), 0);
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t cp = platform::Cp437ToUnicode(static_cast<uint8_t>(byte));
        uint8_t* glyph = out->data() + byte * height;
        if (cp == 0) continue; // 00h shows blank
        if (MakeDoubleBox(cp, font, height, glyph) || MakeTriangle(cp, height, glyph)) continue;
        if (const uint8_t* found = Find(font, cp)) {
            std::memcpy(glyph, found, height);
            continue;
        }
        if (MakeBlock(cp, other, height, glyph)) continue;
        if (height == 14) {
            if (const uint8_t* drawn = FindDrawnGlyph14(cp)) {
                std::memcpy(glyph, drawn, 14);
                continue;
            }
            // A 16-line shape whose first and last lines are blank fits in 14.
            const uint8_t* shape16 = Find(other, cp);
            if (shape16 && shape16[0] == 0 && shape16[15] == 0) {
                std::memcpy(glyph, shape16 + 1, 14);
                continue;
            }
        } else if (height == 16) {
            const uint8_t* shape14 = Find(font14, cp);
            if (!shape14) shape14 = FindDrawnGlyph14(cp);
            if (shape14) {
                std::memcpy(glyph + 1, shape14, 14);
                continue;
            }
        }
        std::fprintf(stderr,
                     "make_vga_fonts: no glyph for U+%04X (CP437 %02Xh) at %d lines; draw it in missing_glyphs.h\n",
                     static_cast<unsigned>(cp), byte, height);
        return false;
    }
    return true;
}

void WriteArray(FILE* out, const char* name, const std::vector<uint8_t>& glyphs, int height) {
    std::fprintf(out, "const uint8_t %s[256 * %d] = {\n", name, height);
    for (int byte = 0; byte < 256; ++byte) {
        std::fprintf(out, "    ");
        for (int line = 0; line < height; ++line) std::fprintf(out, "0x%02X,", glyphs[byte * height + line]);
        const char32_t cp = platform::Cp437ToUnicode(static_cast<uint8_t>(byte));
        std::fprintf(out, "  // %02Xh U+%04X\n", byte, static_cast<unsigned>(cp));
    }
    std::fprintf(out, "};\n\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_vga_fonts FONT14.psf.gz FONT16.psf.gz OUTPUT.cpp\n");
        return 2;
    }
    PsfFont font14, font16;
    if (!Load(argv[1], &font14) || !Load(argv[2], &font16)) return 1;
    std::vector<uint8_t> glyphs14, glyphs16;
    if (!Collect(font14, font16, font14, 14, &glyphs14) || !Collect(font16, font14, font14, 16, &glyphs16)) return 1;
    const std::string temporary = std::string(argv[3]) + ".tmp";
    FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "make_vga_fonts: cannot write %s\n", temporary.c_str());
        return 1;
    }
    std::fprintf(out, "// Generated by make_vga_fonts from %s and %s. Do not edit.\n", argv[1], argv[2]);
    std::fprintf(out, "#include \"pc/vga_fonts.h\"\n\nnamespace platform {\n\n");
    WriteArray(out, "kFont8x14", glyphs14, 14);
    WriteArray(out, "kFont8x16", glyphs16, 16);
    std::fprintf(out, "} // namespace platform\n");
    if (std::fclose(out) != 0 || std::rename(temporary.c_str(), argv[3]) != 0) {
        std::fprintf(stderr, "make_vga_fonts: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
