// The generated pages of the issue: charts, art and test patterns, each
// drawn straight into cells for its own slot.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "font5x7.h"
#include "issue.h"
#include "layout/layout.h"
#include "pages.h"

namespace magazine {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::string Hex(unsigned v, int digits = 2) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return buf;
}

std::string Pad(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

std::string Right(const std::string& s, size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// A wrapped paragraph from `row`, columns 2 to 77; returns the row after it.
int Para(Page& p, int row, const std::string& text, uint8_t attr = 0x07, int col = 2, int width = 76) {
    for (const std::string& line : Wrap(text, width)) p.Text(row++, col, line, attr);
    return row;
}

// A one-row heading inside a page.
int Heading(Page& p, int row, const std::string& text, uint8_t attr = 0x0B) {
    p.Put(row, 1, 0xFE, attr);
    int end = p.Text(row, 3, text, attr);
    p.HLine(row, end + 1, 78 - end, Frame::Single, 0x08);
    return row + 1;
}

// Two pixels a cell: the upper one in the foreground of an upper half block,
// the lower one in its background. Backgrounds have only colours 0 to 7 (bit 7
// is blink), so a bright pixel is kept in the foreground where it can be.
class HalfCanvas {
public:
    HalfCanvas(int width, int height) : w_(width), h_(height), px_(static_cast<size_t>(width * height), 0) {}
    void Set(int x, int y, int colour) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<size_t>(y * w_ + x)] = colour;
    }
    int Get(int x, int y) const { return px_[static_cast<size_t>(y * w_ + x)]; }
    void Draw(Page& p, int row, int col) const {
        for (int y = 0; y + 1 < h_; y += 2)
            for (int x = 0; x < w_; ++x) {
                int top = Get(x, y), low = Get(x, y + 1);
                // A full cell in a dark colour is a blank on that background, which
                // also covers the two scan lines below the 14-line font.
                if (top == low && top < 8) {
                    p.Put(row + y / 2, col + x, 0x20, Attr(top, 7));
                } else if (top == low) {
                    p.Put(row + y / 2, col + x, 0xDB, Attr(top & 7, top));
                } else if (low < 8) {
                    p.Put(row + y / 2, col + x, 0xDF, Attr(low, top));
                } else if (top < 8) {
                    p.Put(row + y / 2, col + x, 0xDC, Attr(top, low));
                } else {
                    p.Put(row + y / 2, col + x, 0xDF, Attr(low & 7, top));
                }
            }
    }

private:
    int w_, h_;
    std::vector<int> px_;
};

// Ramps from dark to bright made of (character, attribute), for values 0 to 1.
struct Shade {
    uint8_t ch, attr;
};
const std::vector<Shade>& FireRamp() {
    static const std::vector<Shade> r = {
        {0x20, 0x00}, {0xB0, 0x04}, {0xB1, 0x04}, {0xB2, 0x04}, {0xDB, 0x04}, {0xB0, 0x4C}, {0xB1, 0x4C},
        {0xB2, 0x4C}, {0xDB, 0x0C}, {0xB0, 0x6E}, {0xB1, 0x6E}, {0xB2, 0x6E}, {0xDB, 0x0E}, {0xB1, 0x7F},
        {0xDB, 0x0F},
    };
    return r;
}
const std::vector<Shade>& SeaRamp() {
    static const std::vector<Shade> r = {
        {0x20, 0x00}, {0xB0, 0x01}, {0xB1, 0x01}, {0xB2, 0x01}, {0xDB, 0x01}, {0xB0, 0x19}, {0xB1, 0x19},
        {0xB2, 0x19}, {0xDB, 0x09}, {0xB0, 0x3B}, {0xB1, 0x3B}, {0xB2, 0x3B}, {0xDB, 0x0B}, {0xB1, 0x7F},
        {0xDB, 0x0F},
    };
    return r;
}
Shade RampAt(const std::vector<Shade>& ramp, double v) {
    v = std::clamp(v, 0.0, 0.999);
    return ramp[static_cast<size_t>(v * static_cast<double>(ramp.size()))];
}

// The default text palette (6-bit DAC values) of the sixteen colours.
constexpr int kRgb[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};
double Luma(int colour) { return 0.30 * kRgb[colour][0] + 0.59 * kRgb[colour][1] + 0.11 * kRgb[colour][2]; }

// Big letters from the 5 x 7 font, `sx` cells wide and `sy` rows tall a dot.
int BigText(Page& p, int row, int col, const std::string& text, int sx, int sy, uint8_t ch,
            uint8_t (*colour)(int dot_row, int dot_col)) {
    for (char c : text) {
        const uint8_t* g = Glyph5x7(c);
        if (!g) continue;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                if (g[y] & (0x10 >> x))
                    for (int yy = 0; yy < sy; ++yy)
                        for (int xx = 0; xx < sx; ++xx)
                            p.Put(row + y * sy + yy, col + x * sx + xx, ch, colour(y, x));
        col += 6 * sx;
    }
    return col;
}

// ---------------------------------------------------------------- A1, A2, A5

void KeyChart(Page& p, int top, int bottom) {
    int r = Para(p, top, "The keys the reader listens to, drawn where they sit, with the code that the keyboard "
                         "sends when each goes down (the make code) and when it comes up (make code plus 80h).");
    r += 1;
    auto key = [&](int row, int col, const std::string& name, const std::string& code, uint8_t a) {
        p.Box(row, col, 4, 9, Frame::Single, a);
        p.Text(row + 1, col + 1 + (7 - static_cast<int>(name.size())) / 2, name, 0x0F);
        p.Text(row + 2, col + 2, code, 0x0E);
    };
    key(r, 2, "Esc", "01h", 0x0C);
    key(r, 30, "Enter", "1Ch", 0x0A);
    key(r + 5, 14, "Space", "39h", 0x0A);
    key(r, 52, "\xE2\x86\x91", "48h", 0x0B);
    p.Text(r + 1, 57, "", 0x0F);
    key(r + 4, 42, "\xE2\x86\x90", "4Bh", 0x0B);
    key(r + 4, 52, "\xE2\x86\x93", "50h", 0x0B);
    key(r + 4, 62, "\xE2\x86\x92", "4Dh", 0x0B);
    r += 10;
    r = Heading(p, r, "Which key does what");
    static const char* kUse[][2] = {
        {"Up, Left", "article: back, while held; menu: previous item, left column"},
        {"Down, Right", "article: on, while held; menu: next item, right column"},
        {"Enter", "menu: open the item under the bar; article: leave"},
        {"Esc", "menu: back one level (main menu: end the visit); article: leave"},
        {"Space", "article: leave"},
        {"any key", "picture: fade out and come back"},
    };
    for (auto& u : kUse) {
        p.Text(r, 3, u[0], 0x0E);
        p.Text(r++, 17, u[1], 0x07);
    }
    r += 1;
    r = Heading(p, r, "Make codes of the main keys (set 1)");
    static const char* kNames[] = {
        nullptr, "Esc", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "Backspace", "Tab",
        "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]", "Enter", "Ctrl", "A", "S",
        "D", "F", "G", "H", "J", "K", "L", ";", "'", "`", "Left Shift", "\\", "Z", "X", "C", "V",
        "B", "N", "M", ",", ".", "/", "Right Shift", "keypad *", "Alt", "Space", "Caps Lock", "F1", "F2", "F3",
        "F4", "F5", "F6", "F7", "F8", "F9", "F10", "Num Lock", "Scroll Lock", "Home, pad 7", "Up, pad 8",
        "PgUp, pad 9", "keypad -", "Left, pad 4", "pad 5", "Right, pad 6", "keypad +", "End, pad 1",
        "Down, pad 2", "PgDn, pad 3", "Ins, pad 0", "Del, pad .",
    };
    int n = static_cast<int>(sizeof kNames / sizeof kNames[0]) - 1;
    int per = std::max((n + 3) / 4, std::min((n + 1) / 2, bottom - r - 14));
    int width = (n + per - 1) / per == 2 ? 38 : (n + per - 1) / per == 3 ? 26 : 19;
    for (int i = 1; i <= n; ++i) {
        int col = 2 + ((i - 1) / per) * width, row = r + (i - 1) % per;
        bool used = i == 0x01 || i == 0x1C || i == 0x39 || i == 0x48 || i == 0x4B || i == 0x4D || i == 0x50;
        p.Text(row, col, Hex(static_cast<unsigned>(i)) + "h", used ? 0x0E : 0x08);
        p.Text(row, col + 4, kNames[i], used ? 0x0F : 0x07);
    }
    r += per + 1;
    r = Para(p, r, "F11 and F12 send 57h and 58h. The reader ignores every code it has no use for.", 0x08) + 1;
    if (r + 9 <= bottom) {
        r = Heading(p, r, "Holding Down for a second");
        p.Text(r, 2, "time", 0x0E);
        p.Text(r + 1, 2, "sent", 0x0E);
        static const char* kTimes[] = {"0 ms", "500", "592", "684", "776", "868", "960", "1000"};
        static const char* kCodes[] = {"50h", "50h", "50h", "50h", "50h", "50h", "50h", "D0h"};
        for (int k = 0; k < 8; ++k) {
            p.Text(r, 9 + k * 9, kTimes[k], 0x07);
            p.Text(r + 1, 9 + k * 9, kCodes[k], k == 7 ? 0x0C : 0x0B);
        }
        r += 3;
        Para(p, r, "The first code comes at once, the repeats after half a second and then about 11 a second; "
                    "the release sends the make code plus 80h. The article moves on every pass in which Down "
                    "is the last code, and stops at D0h.");
    }
}

void StatusMarker(Page& p, int top, int bottom) {
    int rows = p.Rows();
    int span = rows - 23;
    int r = Para(p, top, "The status line below an article: a bar between brackets and a marker whose star "
                          "moves from column 4 (0-based) at the top to column 74 at the end. For this page of " +
                          std::to_string(rows) + " rows the marker column is (top row x 71 + scan line "
                          "x 4) \xC3\xB7 " + std::to_string(span) + " + 2, and 72 at the end. Each line "
                          "below is the status line at the position written above it.");
    r += 1;
    auto status = [&](int row, int top_row, int scan) {
        static const Shade kLeft[] = {{0xFA, 0x01}, {0xF9, 0x09}, {0xFE, 0x03}, {'[', 0x0B}};
        static const Shade kRight[] = {{']', 0x0B}, {0xFE, 0x03}, {0xF9, 0x09}, {0xFA, 0x01}};
        for (int c = 0; c < 4; ++c) p.Put(row, c, kLeft[c].ch, kLeft[c].attr);
        for (int c = 4; c < 75; ++c) p.Put(row, c, 0xC4, 0x08);
        for (int c = 0; c < 4; ++c) p.Put(row, 75 + c, kRight[c].ch, kRight[c].attr);
        int column = (top_row * 71 + scan * 4) / span + 2;
        if (top_row == span) column = 72;
        static const Shade kMarker[] = {{0xCD, 0x07}, {')', 0x0F}, {'*', 0x0F}, {'(', 0x0F}, {0xCD, 0x07}};
        for (int k = 0; k < 5; ++k) {
            int c = column + k;
            if (c >= 4 && c <= 74) p.Put(row, c, kMarker[k].ch, kMarker[k].attr);
        }
        return column;
    };
    int samples = (bottom - r) / 2;
    for (int i = 0; i < samples; ++i) {
        int t = i * span / std::max(1, samples - 1);
        int s = (i % 3 == 1 && t < span) ? 8 : 0;
        int column = status(r + 1, t, s);
        p.Text(r, 2, "top row " + std::to_string(t) + ", scan line " + std::to_string(s) + ": marker column " +
                         std::to_string(column) + ", star in column " + std::to_string(column + 2),
               0x08);
        r += 2;
    }
}

void EverySlot(Page& p, int top, int bottom) {
    int r = Para(p, top, "Every slot of the container in file order, as a manifest names it, with its offset "
                          "and its size in bytes. Together they cover the file from 0 to 48CA76h without a gap.");
    r += 1;
    auto slots = tools::layout::SlotsByOffset();
    int per = static_cast<int>((slots.size() + 1) / 2);
    for (int half = 0; half < 2; ++half) {
        int col = 1 + half * 40;
        p.Text(r, col, Pad("slot", 22) + Pad("offset", 8) + Right("bytes", 8), 0x0E);
    }
    for (size_t i = 0; i < slots.size(); ++i) {
        int col = 1 + static_cast<int>(i / static_cast<size_t>(per)) * 40;
        int row = r + 1 + static_cast<int>(i % static_cast<size_t>(per));
        const auto& s = slots[i];
        uint8_t a = s.kind == tools::layout::Kind::Text ? 0x07 : s.kind == tools::layout::Kind::Menu ? 0x03
                    : s.kind == tools::layout::Kind::Picture ? 0x0D : s.kind == tools::layout::Kind::Module ? 0x0A
                                                                                                          : 0x0C;
        p.Text(row, col, Pad(s.Name(), 22), a);
        p.Text(row, col + 22, Hex(s.offset, 6) + "h", 0x08);
        p.Text(row, col + 30, Right(std::to_string(s.size), 8), 0x07);
    }
    r += per + 2;
    if (r + 6 < bottom) {
        r = Heading(p, r, "The file as a map, one cell for every few thousand bytes");
        int h = bottom - r - 2;
        uint32_t cells = static_cast<uint32_t>(h * 76);
        for (uint32_t k = 0; k < cells; ++k) {
            uint32_t off = static_cast<uint32_t>(static_cast<uint64_t>(k) * tools::layout::kContainerSize / cells);
            tools::layout::Kind kind = tools::layout::Kind::Program;
            for (const auto& s : slots)
                if (off >= s.offset && off < s.offset + s.size) kind = s.kind;
            uint8_t a = kind == tools::layout::Kind::Text ? 0x07 : kind == tools::layout::Kind::Menu ? 0x03
                        : kind == tools::layout::Kind::Picture ? 0x0D : kind == tools::layout::Kind::Module ? 0x0A : 0x0C;
            p.Put(r + static_cast<int>(k / 76), 2 + static_cast<int>(k % 76), 0xDB, a);
        }
        r += h + 1;
    }
    if (r < bottom) {
        p.Text(r, 2, "texts", 0x07);
        p.Text(r, 9, "menus", 0x03);
        p.Text(r, 16, "pictures", 0x0D);
        p.Text(r, 26, "modules", 0x0A);
        p.Text(r, 35, "program", 0x0C);
    }
}

void IssueNumbers(Page& p, int top, int bottom) {
    int r = Para(p, top, "This issue counted. Every figure below is worked out from the layout of the container "
                          "when the page is generated.");
    r += 1;
    uint64_t by_kind[5] = {};
    int count[5] = {};
    int text_rows = 0, longest = 0, shortest = 1 << 30;
    for (const auto& s : tools::layout::Slots()) {
        by_kind[static_cast<int>(s.kind)] += s.size;
        count[static_cast<int>(s.kind)] += 1;
        if (s.kind == tools::layout::Kind::Text) {
            text_rows += static_cast<int>(s.Rows());
            longest = std::max(longest, static_cast<int>(s.Rows()));
            shortest = std::min(shortest, static_cast<int>(s.Rows()));
        }
    }
    static const char* kKind[5] = {"program", "pictures", "texts", "menu screens", "modules"};
    static const uint8_t kAttr[5] = {0x0C, 0x0D, 0x0F, 0x0B, 0x0A};
    r = Heading(p, r, "Bytes by kind");
    for (int k = 0; k < 5; ++k) {
        p.Text(r, 2, Pad(kKind[k], 13), kAttr[k]);
        p.Text(r, 15, Right(std::to_string(count[k]), 3) + " x", 0x08);
        p.Text(r, 21, Right(std::to_string(by_kind[k]), 9), 0x07);
        int len = static_cast<int>(by_kind[k] * 46 / tools::layout::kContainerSize);
        p.Fill(r, 32, 1, std::max(1, len), 0xDB, kAttr[k] & 0x07 ? (kAttr[k] & 0x07) : 0x08);
        r += 1;
    }
    p.Text(r++, 2, "in all " + std::to_string(tools::layout::kContainerSize) + " bytes", 0x08);
    r += 1;
    r = Heading(p, r, "Texts");
    p.Text(r++, 2, std::to_string(text_rows) + " rows of 80 cells, " + std::to_string(text_rows * 80) +
                       " cells, from " + std::to_string(shortest) + " to " + std::to_string(longest) +
                       " rows a text", 0x07);
    p.Text(r++, 2, "at 27 rows a second, holding Down reads all of them in " + std::to_string(text_rows / 27) +
                       " seconds", 0x07);
    r += 1;
    r = Heading(p, r, "Rows of each article, menu by menu");
    for (const Menu& m : Menus()) {
        if (m.key == "main" || m.key == "section_a" || m.key == "gallery") continue;
        p.Text(r, 2, Pad(std::string(m.title), 22), 0x0E);
        int col = 24;
        for (int item = 1; item <= m.itemCount; ++item) {
            const auto* s = tools::layout::Find("articles", m.key, item);
            int h = static_cast<int>(s->Rows());
            p.Put(r, col, "\xB0\xB1\xB2\xDB"[std::min(3, (h - 60) / 35)], static_cast<uint8_t>(item % 2 ? 0x0B : 0x03));
            ++col;
        }
        p.Text(r, 41, std::to_string(m.itemCount) + " items", 0x08);
        r += 1;
    }
    p.Text(r++, 24, "\xE2\x96\x91 60-94  \xE2\x96\x92 95-129  \xE2\x96\x93 130-164  \xE2\x96\x88 165 rows and more", 0x08);
    r += 1;
    r = Heading(p, r, "Pictures");
    p.Text(r++, 2, "10 pictures of 640 x 480 dots, 3,072,000 dots, 2,560 palette entries", 0x07);
    p.Text(r++, 2, "each dot one byte, each colour three components from 0 to 63", 0x07);
    r += 1;
    r = Heading(p, r, "Menus");
    int items = 0;
    for (const Menu& m : Menus()) items += m.itemCount;
    p.Text(r++, 2, "12 screens, " + std::to_string(items) + " items, at most three levels deep", 0x07);
    r += 1;
    if (r + 8 <= bottom) {
        r = Heading(p, r, "Every article's rows, in menu order");
        int h = bottom - r - 1, col = 2;
        for (const Menu& m : Menus()) {
            if (m.key == "main" || m.key == "section_a" || m.key == "gallery") continue;
            for (int item = 1; item <= m.itemCount; ++item) {
                int rows = static_cast<int>(tools::layout::Find("articles", m.key, item)->Rows());
                int bar = std::max(1, rows * h / 200);
                for (int y = 0; y < bar; ++y) p.Put(r + h - 1 - y, col, 0xDB, static_cast<uint8_t>(m.id[0] == 'A' ? 0x0A : m.id[0] == 'B' ? 0x0D : m.id[0] == 'C' ? 0x0E : m.id[0] == 'D' ? 0x0C : 0x09));
                ++col;
            }
            ++col;
        }
        p.Text(r + h, 2, "A1-A5", 0x0A);
        p.Text(r + h, 24, "B", 0x0D);
        p.Text(r + h, 36, "C", 0x0E);
        p.Text(r + h, 52, "D", 0x0C);
        p.Text(r + h, 66, "E  (200 rows = full height)", 0x09);
    }
}

void Glossary(Page& p, int top, int bottom) {
    static const char* kTerms[][2] = {
        {"article", "a text of whole 80-cell rows that the viewer scrolls under a status line"},
        {"attribute", "the second byte of a cell: background colour high, foreground low"},
        {"bar", "the blue band a menu paints under the chosen item"},
        {"cell", "one character place on the text screen: character byte, attribute byte"},
        {"container", "NUBRO.EXE: the program with all of the issue behind it at fixed places"},
        {"CP437", "the character set of the text screen: letters, accents, lines, blocks"},
        {"DAC", "the display's colour table: 256 entries of red, green and blue, 0 to 63"},
        {"DMA", "the controller that feeds the sound card from memory without the processor"},
        {"DSP", "the sound card's processor that turns samples into sound"},
        {"fade", "64 steps from black to the palette or back, a few milliseconds each"},
        {"gallery", "the menu of eight pictures"},
        {"line compare", "the scan line after which the display starts again at the top of memory"},
        {"manifest", "the TOML file that names a file for every slot of an issue"},
        {"marker", "the )*( on the status line that shows how far you have read"},
        {"mixer", "the code that adds the four channels of a module into one stream"},
        {"mode 101h", "640 x 480 dots, 256 colours: the picture mode"},
        {"module", "a song: samples, patterns of notes, and the order of the patterns"},
        {"nosb", "the command-line word that runs the magazine without sound"},
        {"order table", "the list of pattern numbers a module plays, one a position"},
        {"palette", "256 colours of three components; every picture brings its own"},
        {"pattern", "64 rows of four notes each, one note a channel"},
        {"period", "how fast a sample plays: the smaller the period, the higher the note"},
        {"preset row scan", "how many scan lines of the top row the display leaves out"},
        {"retrace", "the pause while the beam returns to the top: the safe time to change things"},
        {"row", "80 cells, 160 bytes"},
        {"sample", "a recorded or computed sound, signed 8-bit values"},
        {"scan line", "one of the 16 lines of dots a text row is made of"},
        {"slot", "the fixed place of one piece in the container"},
        {"split screen", "how the status line stays put while the article moves"},
        {"start address", "the memory cell the display shows first"},
        {"tick", "the BIOS clock's beat, 18.2 times a second"},
        {"tick hook", "the routine hung on the tick that refills the sound buffer"},
        {"window", "the 24 rows of an article in view"},
    };
    int r = Para(p, top, "Words this issue uses, in alphabetical order.") + 1;
    for (auto& t : kTerms) {
        if (r + 1 >= bottom) break;
        p.Text(r, 2, t[0], 0x0E);
        auto lines = Wrap(t[1], 56);
        for (const std::string& l : lines) p.Text(r++, 20, l, 0x07);
        r += static_cast<int>(lines.size()) == 1 && r + 1 < bottom - 1 ? 1 : 0;
    }
}

// ---------------------------------------------------------------- B: text-mode art

void FrameStyles(Page& p, int top, int bottom) {
    int r = Para(p, top, "Four kinds of frame: single, double, and the two mixed ones, with their junctions. "
                          "Each grid is built from the same picker of joining characters.") + 1;
    static const struct { const char* name; int h, v; uint8_t a; } kStyles[] = {
        {"single", 1, 1, 0x0B}, {"double", 2, 2, 0x0E}, {"double across, single down", 2, 1, 0x0D},
        {"single across, double down", 1, 2, 0x0A},
    };
    for (int s = 0; s < 4; ++s) {
        const auto& st = kStyles[s];
        int col0 = 2 + (s % 2) * 39, row0 = r + (s / 2) * 13;
        p.Text(row0, col0, st.name, 0x0F);
        // A 3 x 3 grid of cells 8 wide and 2 tall.
        for (int y = 0; y <= 6; ++y)
            for (int x = 0; x <= 24; ++x) {
                bool hl = y % 3 == 0, vl = x % 8 == 0;
                if (!hl && !vl) continue;
                int up = vl && y > 0 ? st.v : 0, down = vl && y < 6 ? st.v : 0;
                int left = hl && x > 0 ? st.h : 0, right = hl && x < 24 ? st.h : 0;
                if (hl && !vl) up = down = 0;
                if (vl && !hl) left = right = 0;
                p.Put(row0 + 1 + y, col0 + x, Junction(up, down, left, right), st.a);
            }
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                p.Text(row0 + 2 + y * 3, col0 + 2 + x * 8, std::string(1, static_cast<char>('A' + y * 3 + x)) +
                                                                std::to_string(x + 1), 0x07);
        // The characters of this style.
        std::string set;
        for (int up : {0, st.v})
            for (int down : {0, st.v})
                for (int left : {0, st.h})
                    for (int right : {0, st.h})
                        if ((up || down) && (left || right)) set.push_back(static_cast<char>(Junction(up, down, left, right)));
        int c = col0;
        for (char ch : set) {
            p.Put(row0 + 9, c, static_cast<uint8_t>(ch), st.a);
            c += 2;
        }
        p.Text(row0 + 10, col0, "corners, tees, crossing", 0x08);
    }
    r += 27;
    r = Heading(p, r, "Nested frames");
    for (int k = 0; k < 6 && r + 14 - 2 * k <= bottom; ++k) {
        static const Frame kF[] = {Frame::Double, Frame::Single, Frame::DoubleTop, Frame::SingleTop};
        static const uint8_t kA[] = {0x09, 0x0B, 0x03, 0x0F, 0x0E, 0x06};
        p.Box(r + k, 2 + 3 * k, 14 - 2 * k, 76 - 6 * k, kF[k % 4], kA[k]);
    }
    p.TextCentred(r + 7, "six frames, one inside the other", 0x07);
    r += 15;
    r = Heading(p, r, "Frames with shadows");
    for (int k = 0; k < 3 && r + 8 <= bottom; ++k) {
        int col = 4 + k * 25;
        p.Fill(r + 1, col + 1, 5, 20, 0xB0, 0x08);
        p.Fill(r, col, 5, 20, ' ', static_cast<uint8_t>(Attr(k + 1, 15)));
        p.Box(r, col, 5, 20, k == 1 ? Frame::Double : Frame::Single, static_cast<uint8_t>(Attr(k + 1, 15)));
        p.Text(r + 2, col + 3, k == 0 ? "a note" : k == 1 ? "a warning" : "a question", static_cast<uint8_t>(Attr(k + 1, 14)));
    }
    r += 8;
    if (r + 14 <= bottom) {
        r = Heading(p, r, "Boxes joined by lines: the road of a visit");
        static const char* kSteps[] = {"title pictures", "introduction", "main menu", "closing text"};
        for (int k = 0; k < 4; ++k) {
            int col = 2 + k * 20;
            p.Box(r + 1, col, 3, 16, k == 2 ? Frame::Double : Frame::Single, k == 2 ? 0x0E : 0x0B);
            p.Text(r + 2, col + 1 + (14 - static_cast<int>(std::string(kSteps[k]).size())) / 2, kSteps[k], 0x0F);
            if (k < 3) {
                p.HLine(r + 2, col + 16, 3, Frame::Single, 0x07);
                p.Put(r + 2, col + 18, 0x10, 0x07);
            }
        }
        // The menus below the main menu, and the way back up.
        p.Put(r + 3, 50, Junction(2, 1, 2, 2), 0x0E);
        for (int y = r + 4; y < r + 7; ++y) p.Put(y, 50, 0xB3, 0x07);
        p.Put(r + 7, 50, 0x1F, 0x07);
        p.Box(r + 8, 40, 3, 21, Frame::Single, 0x0A);
        p.Text(r + 9, 42, "sections, articles", 0x0F);
        p.Text(r + 11, 40, "Esc: back up one level", 0x08);
        p.Put(r + 9, 61, 0xC4, 0x07);
        p.Put(r + 9, 62, 0xD9, 0x07);
        for (int y = r + 4; y < r + 9; ++y) p.Put(y, 62, 0xB3, 0x07);
        p.Put(r + 3, 62, 0x1E, 0x07);
        p.Text(r + 6, 64, "Esc in the main", 0x08);
        p.Text(r + 7, 64, "menu: the end", 0x08);
    }
}

void ShadingRamps(Page& p, int top, int bottom) {
    int r = Para(p, top, "Four densities of dots, \xE2\x96\x91 \xE2\x96\x92 \xE2\x96\x93 and \xE2\x96\x88, blend any two colours: the foreground "
                          "shows through the background in quarters. Each line runs from its background to its "
                          "foreground in five steps, then back.") + 1;
    static const uint8_t kSteps[] = {0x20, 0xB0, 0xB1, 0xB2, 0xDB};
    int pairs = 0;
    for (int bg = 0; bg < 8 && r < bottom - 1; ++bg)
        for (int fg = 8; fg < 16 && r < bottom - 1; ++fg) {
            if ((fg & 7) == bg && bg != 0) continue;
            ++pairs;
            p.Text(r, 2, Pad(kColourNames[bg], 10) + "\xC2\xBB " + Pad(kColourNames[fg], 14), 0x07);
            int col = 30;
            for (int k = 0; k < 10; ++k) {
                int step = k < 5 ? k : 9 - k;
                for (int w = 0; w < 4; ++w) p.Put(r, col++, kSteps[step], Attr(bg, fg));
            }
            ++r;
        }
    r += 1;
    if (r + 6 < bottom) {
        r = Heading(p, r, "The four densities in every colour");
        for (int fg = 1; fg < 16 && r < bottom; ++fg) {
            p.Text(r, 2, Pad(kColourNames[fg], 14), static_cast<uint8_t>(fg));
            for (int k = 0; k < 60; ++k) p.Put(r, 18 + k, kSteps[1 + (k / 15)], static_cast<uint8_t>(fg));
            ++r;
        }
    }
}

void HalfBlocks(Page& p, int top, int bottom) {
    int r = Para(p, top, "The upper half block \xE2\x96\x80 with its foreground and its background gives two square-ish "
                          "dots a cell: 80 x " + std::to_string(2 * (bottom - top - 4)) +
                          " dots of sixteen colours below.") + 1;
    int h = 2 * (bottom - r);
    HalfCanvas cv(80, h);
    // Sky, sea, sun and a shaded ball.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 80; ++x) cv.Set(x, y, y < h * 2 / 3 ? (y < h / 3 ? 1 : 9) : ((x + y) % 7 ? 1 : 3));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 80; ++x) {
            double dx = (x - 60) / 9.0, dy = (y - h / 4.0) / 9.0;
            if (dx * dx + dy * dy < 1) cv.Set(x, y, dx * dx + dy * dy < 0.5 ? 14 : 6);
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 80; ++x) {
            double dx = (x - 24) / 16.0, dy = (y - h / 2.0) / 16.0;
            double d = dx * dx + dy * dy;
            if (d < 1) {
                double light = (1 - d) * 0.6 + (-dx - dy) * 0.4;
                cv.Set(x, y, light > 0.75 ? 15 : light > 0.5 ? 12 : light > 0.2 ? 4 : 5);
            }
        }
    // A checker floor under the ball.
    for (int y = h * 2 / 3 + 4; y < h; ++y)
        for (int x = 0; x < 48; ++x) cv.Set(x, y, ((x / 4) + (y / 2)) % 2 ? 7 : 8);
    cv.Draw(p, r, 0);
}

void TextPlasma(Page& p, int top, int bottom) {
    int r = Para(p, top, "A plasma: four waves added up, each cell's value picked from a ramp of dots and "
                          "colours, dark blue to white.") + 1;
    for (int y = r; y < bottom; ++y)
        for (int x = 0; x < 80; ++x) {
            double fx = x / 8.0, fy = (y - r) / 4.5;
            double v = std::sin(fx) + std::sin(fy * 0.7 + fx * 0.3) + std::sin(std::sqrt((fx - 5) * (fx - 5) + (fy - 8) * (fy - 8))) +
                       std::sin(fy * 0.4 - fx * 0.2);
            Shade s = RampAt(SeaRamp(), (v + 4) / 8);
            p.Put(y, x, s.ch, s.attr);
        }
}

void TextFractal(Page& p, int top, int bottom) {
    int r = Para(p, top, "The Mandelbrot set in text mode: a cell is a point c of the plane; the colour says how "
                          "many steps z = z\xC2\xB2 + c takes to leave the circle of radius 2.") + 1;
    int h = bottom - r;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 80; ++x) {
            double cr = -2.2 + x * 3.0 / 80, ci = -1.25 + y * 2.5 / h;
            double zr = 0, zi = 0;
            int n = 0;
            while (n < 60 && zr * zr + zi * zi < 4) {
                double t = zr * zr - zi * zi + cr;
                zi = 2 * zr * zi + ci;
                zr = t;
                ++n;
            }
            if (n == 60) p.Put(r + y, x, 0xDB, 0x00);
            else {
                Shade s = RampAt(FireRamp(), std::sqrt(n / 60.0) * 1.1);
                p.Put(r + y, x, s.ch, s.attr);
            }
        }
}

uint8_t LogoColour(int dot_row, int) {
    static const uint8_t k[] = {0x0F, 0x0E, 0x0E, 0x0C, 0x0C, 0x04, 0x04};
    return k[dot_row];
}

void AnsiLogo(Page& p, int top, int bottom) {
    int r = Para(p, top, "This page is stored as ANSI art: colour changes and cursor moves, as a drawing program "
                          "saves them. The packer draws it into cells.") + 1;
    BigText(p, r + 1, 6, "NUBRO", 2, 1, 0xDB, LogoColour);
    for (int c = 4; c < 76; ++c) p.Put(r + 9, c, 0xDF, 0x08);
    r += 11;
    p.TextCentred(r++, "a disk magazine \xC2\xB7 issue 1", 0x0B);
    r += 1;
    uint8_t (*blue)(int, int) = [](int y, int) -> uint8_t { return y < 3 ? 0x0B : 0x03; };
    BigText(p, r, 9, "ISSUE 1", 1, 1, 0xDB, blue);
    r += 9;
    // The name again, mirrored in dark water below a shore line, with ripples.
    for (int c = 0; c < 80; ++c) p.Put(r, c, 0xDC, 0x01);
    r += 1;
    int col = 6;
    for (char ch : std::string("NUBRO")) {
        const uint8_t* g = Glyph5x7(ch);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                if (g[6 - y] & (0x10 >> x))
                    for (int xx = 0; xx < 2; ++xx)
                        p.Put(r + y, col + x * 2 + xx + (y % 2), y < 3 ? 0xB2 : 0xB1, y < 3 ? 0x04 : 0x01);
        col += 12;
    }
    for (int y = r; y < bottom; ++y)
        for (int x = 0; x < 80; ++x) {
            if (p.At(y, x).ch != 0x20) continue;
            int d = std::abs(x - 40) / 2 + (y - r) * 2;
            if ((x + y) % 2 == 0 && d % 6 < 3) p.Put(y, x, y - r < 12 ? 0xC4 : 0xFA, static_cast<uint8_t>(d % 12 < 6 ? 0x09 : 0x01));
        }
}

void NightCity(Page& p, int top, int bottom) {
    int r = Para(p, top, "A city at night, drawn by rule: a sky of stars over towers of random height, with "
                          "random windows lit.") + 1;
    Random rnd(1987);
    int ground = bottom - 1;
    for (int y = r; y < ground; ++y)
        for (int x = 0; x < 80; ++x) {
            int k = rnd.Below(100);
            if (k < 2) p.Put(y, x, 0xFA, 0x07);
            else if (k < 3) p.Put(y, x, '*', 0x0F);
            else if (k < 4) p.Put(y, x, 0xF9, 0x08);
        }
    // The moon.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 14; ++x) {
            double dx = (x - 6.5) / 7, dy = (y - 3) / 3.5;
            if (dx * dx + dy * dy < 1) p.Put(r + 2 + y, 60 + x, 0xDB, (dx + 0.3) * (dx + 0.3) + dy * dy < 0.5 ? 0x08 : 0x0F);
        }
    int x = 0;
    while (x < 80) {
        int w = 5 + rnd.Below(8), h = 8 + rnd.Below(std::max(1, ground - r - 12));
        if (rnd.Below(4) == 0) h = h / 3 + 4;
        uint8_t wall = rnd.Below(2) ? 0x08 : 0x06;
        int roof = ground - h;
        for (int y = roof; y < ground; ++y)
            for (int c = x; c < std::min(80, x + w); ++c) {
                bool edge = c == x || c == x + w - 1;
                bool window = !edge && (y - roof) % 2 == 1 && (c - x) % 2 == 1;
                if (window && rnd.Below(3) == 0) p.Put(y, c, 0xFE, 0x0E);
                else if (window) p.Put(y, c, 0xFE, 0x00);
                else p.Put(y, c, 0xDB, wall);
            }
        if (w > 8 && h > 20) p.Put(roof - 1, x + w / 2, 0xC2, 0x0C), p.Put(roof - 2, x + w / 2, 0x07, 0x0C);
        x += w + rnd.Below(2);
    }
    for (int c = 0; c < 80; ++c) p.Put(ground, c, 0xDF, 0x08);
}

void Windows(Page& p, int top, int bottom) {
    int r = Para(p, top, "The pieces of a text-mode user interface: frames with shadows, buttons, check boxes, a "
                          "list with a scroll bar, a progress bar, pull-down menus and two file panels.") + 1;
    auto window = [&](int row, int col, int h, int w, uint8_t a, const std::string& title) {
        p.Fill(row + 1, col + 2, h, w, 0xB0, 0x08);
        p.Fill(row, col, h, w, ' ', a);
        p.Box(row, col, h, w, Frame::Double, a);
        p.Text(row, col + (w - static_cast<int>(title.size()) - 2) / 2, " " + title + " ", a);
    };
    auto button = [&](int row, int col, const std::string& label, bool focus) {
        uint8_t a = focus ? 0x2F : 0x20;
        p.Text(row, col, " " + label + " ", a);
        p.Put(row, col + static_cast<int>(label.size()) + 2, 0xDC, 0x70);
        p.Fill(row + 1, col + 1, 1, static_cast<int>(label.size()) + 2, 0xDF, 0x70);
    };
    // A message box.
    window(r, 6, 9, 40, 0x70, "Message");
    p.Text(r + 2, 10, "The issue was packed: 4,770,422", 0x70);
    p.Text(r + 3, 10, "bytes, every slot filled.", 0x70);
    button(r + 5, 14, "  OK  ", true);
    button(r + 5, 28, "Details", false);
    p.Fill(r + 5, 14 + 8 + 1, 1, 0, ' ', 0x70);
    window(r + 2, 50, 7, 26, 0x4F, "Warning");
    p.Text(r + 4, 53, "A text is longer", 0x4F);
    p.Text(r + 5, 53, "than its slot.", 0x4F);
    r += 12;
    // Settings with check boxes and radio buttons.
    window(r, 4, 12, 34, 0x1F, "Settings");
    static const char* kChecks[] = {"[\xE2\x88\x9A] Play music", "[ ] Skip the titles", "[\xE2\x88\x9A] Fade every screen"};
    for (int k = 0; k < 3; ++k) p.Text(r + 2 + k, 7, kChecks[k], 0x1F);
    static const char* kRadio[] = {"(\xE2\x88\x99) Sound card", "( ) Speaker", "( ) Silence"};
    for (int k = 0; k < 3; ++k) p.Text(r + 6 + k, 7, kRadio[k], k == 0 ? 0x1E : 0x1F);
    // A list with a scroll bar.
    window(r, 42, 12, 34, 0x3F, "Articles");
    static const char* kList[] = {"Keys at a glance", "Menus and the bar", "Scrolling articles", "Pictures and sound",
                                  "Key chart", "Status line marker", "Your own issue", "Taking one apart"};
    for (int k = 0; k < 8; ++k) p.Text(r + 2 + k, 45, Pad(kList[k], 26), k == 2 ? 0x1F : 0x30);
    for (int k = 0; k < 8; ++k) p.Put(r + 2 + k, 72, k == 0 ? 0x18 : k == 7 ? 0x19 : k == 2 || k == 3 ? 0xDB : 0xB1, 0x31);
    r += 14;
    // A progress bar.
    window(r, 10, 7, 60, 0x70, "Packing");
    p.Text(r + 2, 13, "articles.section_d[7]", 0x70);
    for (int k = 0; k < 52; ++k) p.Put(r + 4, 14 + k, k < 35 ? 0xDB : 0xB0, k < 35 ? 0x71 : 0x78);
    p.Text(r + 4, 67, "67%", 0x70);
    r += 9;
    // A menu bar with a pull-down menu.
    p.Fill(r, 0, 1, 80, ' ', 0x70);
    static const char* kBar[] = {"File", "Edit", "View", "Issue", "Help"};
    int c = 2;
    for (int k = 0; k < 5; ++k) {
        p.Text(r, c, " " + std::string(kBar[k]) + " ", k == 3 ? 0x0F : 0x70);
        p.Put(r, c + 1, static_cast<uint8_t>(kBar[k][0]), k == 3 ? 0x0E : 0x74);
        c += static_cast<int>(std::string(kBar[k]).size()) + 3;
    }
    window(r + 1, 23, 9, 24, 0x70, "");
    static const char* kPull[] = {"Pack         F9", "Unpack", "\xC4", "Check slots", "Play a song  F5", "Render a WAV"};
    for (int k = 0; k < 6; ++k) {
        if (kPull[k][0] == '\xC4') {
            p.Put(r + 2 + k, 23, 0xC7, 0x70);
            p.HLine(r + 2 + k, 24, 22, Frame::Single, 0x70);
            p.Put(r + 2 + k, 46, 0xB6, 0x70);
        } else {
            p.Text(r + 2 + k, 25, Pad(kPull[k], 20), k == 0 ? 0x0F : 0x70);
        }
    }
    r += 12;
    // Two file panels.
    for (int k = 0; k < 2 && r + 20 < bottom; ++k) {
        int col = k * 40;
        p.Fill(r, col, 20, 40, ' ', 0x1B);
        p.Box(r, col, 20, 40, Frame::Double, 0x1B);
        p.Text(r, col + 14, k ? " \\ISSUE " : " \\TOOLS ", 0x1E);
        p.Text(r + 1, col + 2, "Name         Size     Date", 0x1E);
        static const char* kFiles[][2] = {{"NUBRO    EXE", "4770422"}, {"ISSUE    TOM", "1893"}, {"TITLE_A  PNG", "74211"},
                                          {"TITLE_B  PNG", "60102"}, {"INTRO    TXT", "9120"}, {"CLOSING  TXT", "12055"},
                                          {"SONG1    MOD", "197306"}, {"SONG4    MOD", "162944"}};
        for (int f = 0; f < 8; ++f) {
            p.Text(r + 3 + f * 2, col + 2, kFiles[(f + k * 3) % 8][0], 0x1B);
            p.Text(r + 3 + f * 2, col + 15, Right(kFiles[(f + k * 3) % 8][1], 8), 0x13);
            p.Text(r + 3 + f * 2, col + 26, "01.01.95", 0x13);
        }
        p.Text(r + 3, col + 1, Pad("", 38), 0x30);
        p.Text(r + 3, col + 2, std::string(kFiles[(k * 3) % 8][0]), 0x30);
    }
    r += 22;
    // A text editor with line numbers and a status bar.
    if (r + 20 <= bottom) {
        window(r, 2, 18, 74, 0x1E, "intro.txt");
        static const char* kLines[] = {
            "", "  {0F}Hello, and welcome.{} What you are reading is", "  {0E}NUBRO{}, a disk magazine: one program",
            "  that carries a whole issue inside itself.", "", "# How to move around", "",
            "  {0E}\xE2\x86\x93 \xE2\x86\x92{}  hold to scroll on", "  {0E}Esc{}, {0E}Enter{} or {0E}Space{}  leave the article", "",
            "  Articles scroll smoothly, one scan line at a", "  time, for as long as you hold an arrow key.",
        };
        for (int k = 0; k < 12; ++k) {
            p.Text(r + 2 + k, 4, Right(std::to_string(k + 1), 3), 0x13);
            p.Text(r + 2 + k, 9, kLines[k], k == 5 ? 0x1B : 0x1F);
        }
        p.Put(r + 8, 9 + 14, 0xDB, 0x1F);
        p.Fill(r + 16, 3, 1, 72, ' ', 0x30);
        p.Text(r + 16, 4, "line 7, column 15   insert   UTF-8   76 rows in the slot", 0x30);
        r += 20;
    }
    // A bar chart.
    if (r + 16 <= bottom) {
        window(r, 8, 14, 64, 0x70, "Rows by section");
        static const struct { const char* name; int rows; } kBars[] = {{"A", 1477}, {"B", 1035}, {"C", 1342}, {"D", 1947}, {"E", 146}};
        for (int k = 0; k < 5; ++k) {
            int h = kBars[k].rows * 10 / 2000;
            for (int y = 0; y < h; ++y) p.Fill(r + 11 - y, 14 + k * 11, 1, 6, 0xDB, static_cast<uint8_t>(0x71 + k));
            p.Text(r + 12, 16 + k * 11, kBars[k].name, 0x70);
            p.Text(r + 10 - h, 14 + k * 11, Right(std::to_string(kBars[k].rows), 5), 0x70);
        }
        r += 16;
    }
    // An input form.
    if (r + 13 <= bottom) {
        window(r, 14, 11, 52, 0x3F, "New issue");
        static const char* kFields[][2] = {{"Title", "NUBRO issue 2"}, {"Editor", "you"}, {"Manifest", "issue2/issue.toml"}, {"Output", "NUBRO.EXE"}};
        for (int k = 0; k < 4; ++k) {
            p.Text(r + 2 + k * 2, 17, kFields[k][0], 0x3F);
            p.Fill(r + 2 + k * 2, 28, 1, 34, 0xFA, 0x17);
            p.Text(r + 2 + k * 2, 28, kFields[k][1], 0x1F);
        }
        r += 13;
    }
    // A help screen with links.
    if (r + 12 <= bottom) {
        window(r, 4, 10, 72, 0x2F, "Help");
        p.Text(r + 2, 7, "Pick a topic with Tab and open it with Enter:", 0x2F);
        static const char* kTopics[] = {"Keys", "Menus", "Scrolling", "Pictures", "Sound", "Packing", "Unpacking"};
        int c = 7;
        for (int k = 0; k < 7; ++k) {
            p.Text(r + 4, c, std::string("\xE2\x97\x84") + kTopics[k] + "\xE2\x96\xBA", k == 2 ? 0x0E : 0x2E);
            c += static_cast<int>(std::string(kTopics[k]).size()) + 4;
        }
        p.Text(r + 6, 7, "Every topic is an article of this issue; Esc comes back here.", 0x2A);
        r += 12;
    }
    if (r < bottom) {
        p.Fill(bottom - 1, 0, 1, 80, ' ', 0x70);
        p.Text(bottom - 1, 1, "F1 Help  F2 Save  F5 Play  F9 Pack  F10 Menu", 0x70);
        for (int k : {1, 10, 19, 28, 37}) p.Paint(bottom - 1, k, 2, 0x74);
    }
}

void Patterns(Page& p, int top, int bottom) {
    int r = Para(p, top, "Patterns from single characters repeated: each band is one rule of tiling.") + 1;
    struct Band { const char* name; std::string (*row)(int y); uint8_t a, b; };
    static const Band kBands[] = {
        {"checker", [](int y) { return std::string(y % 2 ? "\xDC\xDF" : "\xDF\xDC"); }, 0x0F, 0x07},
        {"bricks", [](int y) { return std::string(y % 2 ? "\xC4\xC4\xC1\xC4\xC4\xC4\xC2\xC4" : "\xC4\xC4\xC2\xC4\xC4\xC4\xC1\xC4"); }, 0x06, 0x04},
        {"weave", [](int y) { return std::string(y % 2 ? "\xCE\xCD" : "\xBA\xB0"); }, 0x0E, 0x06},
        {"waves", [](int y) { return std::string(y % 2 ? "~\xF7~ " : " ~\xF7~"); }, 0x0B, 0x09},
        {"diamonds", [](int y) { return std::string(y % 2 ? "\x04 " : " \x04"); }, 0x0C, 0x05},
        {"hearts and spades", [](int y) { return std::string(y % 2 ? "\x03\x06" : "\x06\x03"); }, 0x0C, 0x08},
        {"blocks", [](int y) { return std::string(y % 2 ? "\xDB\xDB\xB2\xB1\xB0  \xB0\xB1\xB2" : "\xB0\xB1\xB2\xDB\xDB\xB2\xB1\xB0  "); }, 0x0A, 0x02},
        {"rails", [](int y) { return std::string(y % 2 ? "\xD8\xCD\xCD" : "\xB3  "); }, 0x07, 0x08},
        {"stars", [](int y) { return std::string(y % 2 ? "\x0F   " : "  \xFA "); }, 0x0E, 0x08},
    };
    int band_rows = std::max(3, (bottom - r) / 9 - 1);
    for (const Band& b : kBands) {
        if (r + band_rows + 1 > bottom) break;
        p.Text(r, 2, b.name, 0x07);
        for (int y = 0; y < band_rows; ++y) {
            std::string t = b.row(y);
            for (int x = 20; x < 78; ++x) {
                auto ch = static_cast<uint8_t>(t[static_cast<size_t>(x) % t.size()]);
                p.Put(r + y, x, ch, ((x / 8 + y) % 2) ? b.a : b.b);
            }
        }
        r += band_rows + 1;
    }
}

void Landscape(Page& p, int top, int bottom) {
    int r = Para(p, top, "A landscape in layers, from the top down: night sky turning to dawn, a range of "
                          "mountains, green hills, a forest, and a lake that mirrors them.") + 1;
    int h = bottom - r;
    int sky = h * 45 / 100, far_base = h * 56 / 100, near_base = h * 64 / 100, lake = h * 68 / 100;
    Random rnd(42);
    static const Shade kDawn[] = {{0x20, 0x00}, {0x20, 0x00}, {0xB0, 0x01}, {0xB1, 0x01}, {0xB2, 0x01},
                                  {0xB0, 0x15}, {0xB1, 0x15}, {0xB2, 0x15}, {0xB0, 0x5C}, {0xB1, 0x5C},
                                  {0xB2, 0x4C}, {0xB1, 0x4E}};
    for (int y = 0; y < near_base; ++y)
        for (int x = 0; x < 80; ++x) {
            int band = std::min(11, y * 12 / sky);
            Shade sh = kDawn[band];
            if (band < 5 && rnd.Below(30) == 0) sh = {static_cast<uint8_t>(rnd.Below(3) ? 0xFA : '*'), static_cast<uint8_t>(band < 2 ? 0x0F : 0x17)};
            p.Put(r + y, x, sh.ch, sh.attr);
        }
    auto ridge = [](int x, double a, double b, double c) {
        return std::sin(x * a) * 0.5 + std::sin(x * b + 1.3) * 0.3 + std::sin(x * c + 0.7) * 0.2;
    };
    for (int x = 0; x < 80; ++x) {
        int far_top = sky - 6 + static_cast<int>(std::lround(ridge(x, 0.11, 0.23, 0.51) * 9));
        for (int y = far_top; y < near_base; ++y) {
            bool snow = y < far_top + 2 && far_top < sky - 8;
            p.Put(r + y, x, snow ? 0xDB : y < far_top + 4 ? 0xB2 : 0xB1, snow ? 0x0F : y < far_top + 4 ? 0x07 : 0x08);
        }
        int near_top = far_base - 2 + static_cast<int>(std::lround(ridge(x, 0.07, 0.19, 0.37) * 4));
        for (int y = near_top; y < near_base; ++y) p.Put(r + y, x, y == near_top ? 0xDC : 0xB2, y == near_top ? 0x0A : 0x02);
        for (int y = near_base; y < lake; ++y)
            p.Put(r + y, x, (x + y) % 3 ? 0x06 : 0x05, (x * 7 + y) % 5 ? 0x0A : 0x02);
    }
    // The lake mirrors what lies above its shore, dimmer, rippled every few rows.
    for (int y = lake; y < h; ++y) {
        int src = lake - 1 - (y - lake);
        for (int x = 0; x < 80; ++x) {
            if (src < 0) {
                p.Put(r + y, x, 0xB0, 0x01);
                continue;
            }
            int sx = std::clamp(x + ((y - lake) % 4 == 3 ? 1 : 0), 0, 79);
            Cell c = p.At(r + src, sx);
            uint8_t fg = c.attr & 0x07;
            bool sky_cell = c.ch == 0x20 || c.ch == 0xFA || c.ch == '*' || (c.attr & 0x70) != 0;
            if (sky_cell) p.Put(r + y, x, c.ch == 0x20 ? 0xB0 : 0xB1, Attr(0, (c.attr & 0x70) ? (c.attr >> 4) & 7 : 1));
            else p.Put(r + y, x, 0xB1, Attr(1, fg ? fg : 8));
        }
    }
}

// ---------------------------------------------------------------- C: charts

void AttributeChart(Page& p, int top, int bottom) {
    int r = Para(p, top, "All 256 attributes: the row is the background (high nibble), the column the "
                          "foreground (low nibble). Rows 8 to F have bit 7 set, which makes the cell blink "
                          "or, on a display told to, gives a bright background.") + 1;
    for (int chart = 0; chart < 3 && r + 18 <= bottom; ++chart) {
        static const char* kName[] = {"as hexadecimal codes", "as letters", "as shading"};
        p.Text(r, 2, kName[chart], 0x0E);
        for (int fg = 0; fg < 16; ++fg) p.Text(r + 1, 8 + fg * 4, " " + Hex(static_cast<unsigned>(fg), 1) + " ", 0x08);
        for (int bg = 0; bg < 16; ++bg) {
            p.Text(r + 2 + bg, 2, Hex(static_cast<unsigned>(bg), 1) + "x", 0x08);
            for (int fg = 0; fg < 16; ++fg) {
                auto a = static_cast<uint8_t>(bg * 16 + fg);
                std::string cell = chart == 0 ? " " + Hex(a) + " " : chart == 1 ? " Ab " : "\xB0\xB1\xB2\xDB";
                p.Bytes(r + 2 + bg, 8 + fg * 4, cell, a);
            }
        }
        r += 19;
    }
    if (r + 3 < bottom) {
        r = Heading(p, r, "Reading a code");
        r = Para(p, r, "1Eh: background 1 (blue), foreground E (yellow). 4Fh: white on red, as the first row of "
                        "every article names its menu. 07h: light grey on black, the colour of plain text.");
    }
}

void Foregrounds(Page& p, int top, int bottom) {
    int r = Para(p, top, "The sixteen foreground colours on black, each with its number, its name and samples. "
                          "Colours 8 to 15 are the bright forms of 0 to 7.") + 1;
    for (int fg = 0; fg < 16 && r + 3 <= bottom; ++fg) {
        auto a = static_cast<uint8_t>(fg == 0 ? 0x70 : fg);
        p.Text(r, 2, Hex(static_cast<unsigned>(fg), 1) + "  " + Pad(kColourNames[fg], 14), fg == 0 ? 0x08 : a);
        p.Text(r, 22, "The quick brown fox jumps over the lazy dog", a);
        p.Bytes(r + 1, 22, "\xB0\xB0\xB0\xB1\xB1\xB1\xB2\xB2\xB2\xDB\xDB\xDB \xDF\xDC\xFE\x04\x03\x0F \xC9\xCD\xBB\xDA\xC4\xBF", static_cast<uint8_t>(fg));
        p.Text(r + 1, 50, "0123456789 \xC3\xA9\xC3\xA0\xC3\xBC\xC3\xB1 \xCE\xB1\xC3\x9F\xCF\x80", static_cast<uint8_t>(fg));
        r += 3;
    }
    if (r + 18 < bottom) {
        r = Heading(p, r, "The printable characters in every colour");
        std::string ascii;
        for (int c = 0x21; c < 0x21 + 76; ++c) ascii.push_back(static_cast<char>(c));
        for (int fg = 1; fg < 16; ++fg) p.Bytes(r++, 2, ascii, static_cast<uint8_t>(fg));
        r += 1;
    }
    if (r + 4 < bottom) {
        r = Heading(p, r, "Dark and bright side by side");
        for (int k = 0; k < 8; ++k) {
            p.Fill(r, 2 + k * 9, 2, 4, 0xDB, static_cast<uint8_t>(k));
            p.Fill(r, 6 + k * 9, 2, 4, 0xDB, static_cast<uint8_t>(k + 8));
        }
    }
}

void Backgrounds(Page& p, int top, int bottom) {
    int r = Para(p, top, "The eight backgrounds, each with every foreground on it. A background above 7 sets "
                          "the blink bit, so pages keep to these eight.") + 1;
    for (int bg = 0; bg < 8 && r + 9 <= bottom; ++bg) {
        p.Text(r, 2, Hex(static_cast<unsigned>(bg), 1) + "x  background " + kColourNames[bg], 0x0E);
        for (int k = 0; k < 8; ++k) {
            for (int half = 0; half < 2; ++half) {
                int fg = k + half * 8;
                auto a = Attr(bg, fg);
                int col = 2 + half * 38;
                p.Fill(r + 1 + k, col, 1, 37, ' ', a);
                p.Text(r + 1 + k, col + 1, Hex(a) + "h " + kColourNames[fg], a);
            }
        }
        r += 10;
    }
}

void Cp437Table(Page& p, int top, int bottom) {
    int r = Para(p, top, "Code page 437, the 256 characters of the text screen: row is the high digit, column "
                          "the low digit. 00h, 20h and FFh all look blank.") + 1;
    p.Fill(r, 6, 34, 69, ' ', 0x17);
    p.Box(r, 6, 34, 69, Frame::Double, 0x1B);
    for (int c = 0; c < 16; ++c) p.Text(r + 1, 10 + c * 4, Hex(static_cast<unsigned>(c), 1), 0x1E);
    for (int hi = 0; hi < 16; ++hi) {
        p.Text(r + 2 + hi * 2, 8, Hex(static_cast<unsigned>(hi), 1), 0x1E);
        for (int lo = 0; lo < 16; ++lo) p.Put(r + 2 + hi * 2, 10 + lo * 4, static_cast<uint8_t>(hi * 16 + lo), 0x1F);
    }
    r += 35;
    r = Heading(p, r, "Every code, one by one");
    int per = std::min(32, bottom - r);
    int cols = (256 + per - 1) / per;
    for (int i = 0; i < 256; ++i) {
        int col = 1 + (i / per) * (78 / cols), row = r + i % per;
        if (i / per >= cols) break;
        p.Text(row, col, Hex(static_cast<unsigned>(i)) + " " + Right(std::to_string(i), 3), 0x08);
        p.Put(row, col + 7, static_cast<uint8_t>(i), 0x0F);
    }
}

void Cp437Groups(Page& p, int top, int bottom) {
    int r = Para(p, top, "The characters of code page 437 by what they are for.") + 1;
    struct Group { const char* name; int from, to; uint8_t a; };
    static const Group kGroups[] = {
        {"digits", 0x30, 0x39, 0x0F},          {"capital letters", 0x41, 0x5A, 0x0F},
        {"small letters", 0x61, 0x7A, 0x0F},   {"punctuation", 0x21, 0x2F, 0x0E},
        {"more punctuation", 0x3A, 0x40, 0x0E}, {"brackets and others", 0x5B, 0x60, 0x0E},
        {"and the last four", 0x7B, 0x7E, 0x0E}, {"accented letters", 0x80, 0x9A, 0x0B},
        {"currency", 0x9B, 0x9F, 0x0A},        {"more accents and marks", 0xA0, 0xAF, 0x0B},
        {"shades", 0xB0, 0xB2, 0x07},          {"lines and corners", 0xB3, 0xDA, 0x09},
        {"blocks", 0xDB, 0xDF, 0x07},          {"Greek", 0xE0, 0xEE, 0x0D},
        {"mathematics", 0xEF, 0xFD, 0x0D},     {"the rest", 0xFE, 0xFF, 0x07},
        {"symbols", 0x01, 0x1F, 0x0C},         {"the house", 0x7F, 0x7F, 0x0C},
    };
    for (const Group& g : kGroups) {
        if (r + 3 > bottom) break;
        p.Text(r, 2, g.name, 0x08);
        p.Text(r, 30, Hex(static_cast<unsigned>(g.from)) + "h to " + Hex(static_cast<unsigned>(g.to)) + "h", 0x08);
        int col = 4;
        ++r;
        for (int c = g.from; c <= g.to; ++c) {
            if (col > 76) {
                col = 4;
                r += 1;
            }
            p.Put(r, col, static_cast<uint8_t>(c), g.a);
            col += 2;
        }
        r += 2;
    }
    if (r + 6 < bottom) {
        r = Heading(p, r, "Words in letters of other languages");
        static const char* kWords[] = {"Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln", "fa\xC3\xA7" "ade, na\xC3\xAF" "ve, cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e",
                                       "ma\xC3\xB1" "ana en Espa\xC3\xB1" "a", "\xCF\x80 \xE2\x89\x88 3.14159, \xCE\xA3 x\xC2\xB2 \xE2\x89\xA5 0", "50\xC2\xB0 C \xC2\xB1 2\xC2\xB0, \xC2\xBD and \xC2\xBC of it"};
        for (const char* w : kWords) p.Text(r++, 4, w, 0x07);
    }
}

void PaletteChart(Page& p, int top, int bottom) {
    int r = Para(p, top, "The sixteen text colours as the display makes them: each colour number picks a "
                          "palette entry, and each entry holds red, green and blue from 0 to 63. Every text "
                          "screen fades in towards the palette the display had when the magazine started.") + 1;
    p.Text(r++, 2, "colour  name            entry  red green blue", 0x0E);
    static const int kEntry[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (int c = 0; c < 16; ++c) {
        p.Text(r, 2, Right(std::to_string(c), 4) + "    " + Pad(kColourNames[c], 16) + Right(std::to_string(kEntry[c]), 5) +
                         Right(std::to_string(kRgb[c][0]), 6) + Right(std::to_string(kRgb[c][1]), 6) +
                         Right(std::to_string(kRgb[c][2]), 5),
               0x07);
        p.Fill(r, 50, 1, 26, 0xDB, static_cast<uint8_t>(c));
        if (c == 0) p.Text(r, 50, "(black)", 0x08);
        ++r;
    }
    r += 1;
    r = Heading(p, r, "A fade, step by step");
    r = Para(p, r, "A fade runs 64 levels; at level L every component is shown at L/64 of its value. "
                    "Here white, light cyan and yellow at every fourth level:");
    p.Text(r++, 2, "level  white        light cyan   yellow", 0x0E);
    for (int level = 0; level <= 64 && r < bottom - 1; level += 4) {
        auto v = [&](int c) {
            return Right(std::to_string(kRgb[c][0] * level / 64), 2) + "," + Right(std::to_string(kRgb[c][1] * level / 64), 2) +
                   "," + Right(std::to_string(kRgb[c][2] * level / 64), 2);
        };
        p.Text(r, 2, Right(std::to_string(level), 5) + "  " + v(15) + "     " + v(11) + "     " + v(14), 0x07);
        int len = level * 30 / 64;
        p.Fill(r, 46, 1, len, level < 22 ? 0xB0 : level < 43 ? 0xB1 : 0xB2, 0x0F);
        ++r;
    }
    if (r + 19 <= bottom) {
        r += 1;
        r = Heading(p, r, "The 256 entries, and the sixteen the text screen uses");
        for (int hi = 0; hi < 16; ++hi) {
            p.Text(r + 1 + hi, 2, Hex(static_cast<unsigned>(hi * 16), 2), 0x08);
            for (int lo = 0; lo < 16; ++lo) {
                int e = hi * 16 + lo, colour = -1;
                for (int c = 0; c < 16; ++c)
                    if (kEntry[c] == e) colour = c;
                if (colour >= 0) p.Text(r + 1 + hi, 6 + lo * 4, Hex(static_cast<unsigned>(colour), 1) + " ", colour ? static_cast<uint8_t>(colour) : 0x07);
                else p.Put(r + 1 + hi, 6 + lo * 4, 0xFA, 0x08);
            }
        }
        for (int lo = 0; lo < 16; ++lo) p.Text(r, 6 + lo * 4, "+" + Hex(static_cast<unsigned>(lo), 1), 0x08);
        p.Text(r + 3, 70, "a digit:", 0x08);
        p.Text(r + 4, 70, "the colour", 0x08);
        p.Text(r + 5, 70, "using it", 0x08);
    }
}

void CellFormat(Page& p, int top, int bottom) {
    int r = Para(p, top, "Each cell of the text screen is two bytes: the character, then its attribute. A row is "
                          "80 cells, 160 bytes; an article is rows back to back.") + 1;
    p.Box(r, 10, 5, 12, Frame::Single, 0x0B);
    p.Text(r + 1, 12, "character", 0x0F);
    p.Text(r + 2, 14, "41h = A", 0x0E);
    p.Text(r + 3, 12, "byte 0", 0x08);
    p.Box(r, 24, 5, 42, Frame::Single, 0x0B);
    p.Text(r + 1, 26, "attribute  1Eh", 0x0F);
    static const char* kBits = "7 6 5 4 3 2 1 0";
    p.Text(r + 2, 26, kBits, 0x08);
    p.Text(r + 3, 26, "0 0 0 1 1 1 1 0", 0x0E);
    p.Text(r + 2, 44, "bit 7   blink", 0x07);
    p.Text(r + 3, 44, "6-4 background", 0x07);
    p.Text(r + 4, 44, "3-0 foreground", 0x07);
    p.Text(r + 4, 26, "byte 1", 0x08);
    p.Text(r + 2, 68, " A ", 0x1E);
    r += 6;
    r = Heading(p, r, "This page's own first rows, byte by byte");
    // The first rows of this very page as it is now.
    std::string bytes = p.Bin();
    int rows_to_dump = (bottom - r - 2) / 11;
    for (int row = 0; row < rows_to_dump; ++row) {
        p.Text(r++, 2, "row " + std::to_string(row) + ":", 0x0E);
        for (int line = 0; line < 10; ++line) {
            int off = row * 160 + line * 16;
            std::string hex = Hex(static_cast<unsigned>(off), 4) + "  ";
            for (int k = 0; k < 16; ++k) hex += Hex(static_cast<uint8_t>(bytes[static_cast<size_t>(off + k)])) + (k % 2 ? "  " : " ");
            p.Text(r, 2, hex, 0x07);
            for (int k = 0; k < 8; ++k)
                p.Put(r, 66 + k, static_cast<uint8_t>(bytes[static_cast<size_t>(off + 2 * k)]),
                      static_cast<uint8_t>(bytes[static_cast<size_t>(off + 2 * k + 1)]));
            ++r;
        }
    }
}

void Numbers(Page& p, int top, int bottom) {
    int r = Para(p, top, "Every byte value in decimal, hexadecimal and binary.") + 1;
    int per = bottom - r;
    int cols = (256 + per - 1) / per;
    int width = 78 / cols;
    for (int v = 0; v < 256; ++v) {
        int col = 1 + (v / per) * width, row = r + v % per;
        std::string bin;
        for (int b = 7; b >= 0; --b) bin += (v >> b) & 1 ? '1' : '0';
        p.Text(row, col, Right(std::to_string(v), 3), 0x0F);
        p.Text(row, col + 4, Hex(static_cast<unsigned>(v)), 0x0E);
        p.Text(row, col + 7, bin, (v / per) % 2 ? 0x03 : 0x08);
    }
}

void BoxJunctions(Page& p, int top, int bottom) {
    int r = Para(p, top, "The forty line characters B3h to DAh, each with the lines that leave it: up, down, "
                          "left and right, single (\xE2\x94\x80) or double (\xE2\x95\x90).") + 1;
    static const char* kWeight[] = {"  -   ", "single", "double"};
    int n = 0;
    for (int ch = 0xB3; ch <= 0xDA; ++ch) {
        int u = -1, d = -1, l = -1, rt = -1;
        for (int a = 0; a < 3 && u < 0; ++a)
            for (int b = 0; b < 3 && u < 0; ++b)
                for (int c = 0; c < 3 && u < 0; ++c)
                    for (int e = 0; e < 3 && u < 0; ++e)
                        if (Junction(a, b, c, e) == ch && (a || b) + (c || e) >= 1 && !((a == 0) ^ (b == 0) && !c && !e))
                            u = a, d = b, l = c, rt = e;
        int row = r + n, col = 2;
        p.Text(row, col, Hex(static_cast<unsigned>(ch)) + "h", 0x08);
        p.Put(row, col + 5, 0xC4, 0x08);
        p.Put(row, col + 6, static_cast<uint8_t>(ch), 0x0F);
        p.Put(row, col + 7, 0xC4, 0x08);
        p.Text(row, col + 10, "up " + std::string(kWeight[std::max(0, u)]) + "  down " + kWeight[std::max(0, d)] +
                                  "  left " + kWeight[std::max(0, l)] + "  right " + kWeight[std::max(0, rt)],
               0x07);
        ++n;
    }
    r += n + 1;
    if (r + 8 < bottom) {
        r = Heading(p, r, "A table built from them");
        static const char* kCells[3][4] = {{"slot", "kind", "rows", "bytes"}, {"texts.intro", "text", "76", "12160"},
                                          {"menus.main", "menu", "25", "4000"}};
        int widths[4] = {16, 8, 6, 8};
        for (int y = 0; y <= 6; ++y)
            for (int x = 0; x <= 42; ++x) {
                int edges[5] = {0, 17, 26, 33, 42};
                bool vl = std::find(std::begin(edges), std::end(edges), x) != std::end(edges);
                bool hl = y % 2 == 0;
                if (!vl && !hl) continue;
                int hw = (y == 0 || y == 6 || y == 2) ? 2 : 1, vw = (x == 0 || x == 42) ? 2 : 1;
                int up = vl && y > 0 ? vw : 0, down = vl && y < 6 ? vw : 0;
                int left = hl && x > 0 ? hw : 0, right = hl && x < 42 ? hw : 0;
                if (hl && !vl) up = down = 0;
                if (vl && !hl) left = right = 0;
                uint8_t j = Junction(up, down, left, right);
                if (!j) j = Junction(up ? 1 : 0, down ? 1 : 0, left ? hw : 0, right ? hw : 0);
                p.Put(r + y, 18 + x, j, 0x0B);
            }
        for (int y = 0; y < 3; ++y) {
            int col = 20;
            for (int x = 0; x < 4; ++x) {
                p.Text(r + 1 + y * 2, col, kCells[y][x], y == 0 ? 0x0E : 0x07);
                col += widths[x] + 1 + (x == 0 ? 0 : 0);
            }
        }
        r += 8;
    }
    if (r + 12 <= bottom) {
        r = Heading(p, r, "A floor plan: double outer walls, single inner ones");
        int h = std::min(16, bottom - r - 1), w = 60, x0 = 10;
        // Walls as a grid of flags; the picker joins them.
        auto wall = [&](int y, int x) {
            if (y < 0 || x < 0 || y >= h || x >= w) return 0;
            if (y == 0 || y == h - 1 || x == 0 || x == w - 1) return 2;
            if (x == 24 && y != h / 2) return 1;
            if (y == h / 2 && x < 24 && x != 12) return 1;
            if (x == 42 && y > h / 2 && y != h - 3) return 1;
            if (y == h / 2 && x > 24 && x != 33) return 1;
            return 0;
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int me = wall(y, x);
                if (!me) continue;
                auto kind = [&](int yy, int xx) { int k = wall(yy, xx); return k ? std::max(k, me == 2 && k == 2 ? 2 : 1) : 0; };
                int up = kind(y - 1, x), dn = kind(y + 1, x), lf = kind(y, x - 1), rt = kind(y, x + 1);
                if (me == 2) {
                    bool vertical = x == 0 || x == w - 1;
                    bool horizontal = y == 0 || y == h - 1;
                    up = up ? (vertical ? 2 : 1) : 0;
                    dn = dn ? (vertical ? 2 : 1) : 0;
                    lf = lf ? (horizontal ? 2 : 1) : 0;
                    rt = rt ? (horizontal ? 2 : 1) : 0;
                } else {
                    up = up ? 1 : 0, dn = dn ? 1 : 0, lf = lf ? 1 : 0, rt = rt ? 1 : 0;
                }
                uint8_t j = Junction(up, dn, lf, rt);
                if (!j) j = Junction(up ? 1 : 0, dn ? 1 : 0, lf ? 1 : 0, rt ? 1 : 0);
                p.Put(r + y, x0 + x, j ? j : 0xFE, me == 2 ? 0x0E : 0x0B);
            }
        p.Text(r + h / 4, x0 + 6, "kitchen", 0x07);
        p.Text(r + h / 4, x0 + 30, "living room", 0x07);
        p.Text(r + 3 * h / 4, x0 + 6, "study", 0x07);
        p.Text(r + 3 * h / 4, x0 + 29, "hall", 0x07);
        p.Text(r + 3 * h / 4, x0 + 47, "bath", 0x07);
    }
}

void ColourPairs(Page& p, int top, int bottom) {
    int r = Para(p, top, "Which colours read well on which: every foreground on every background, then the "
                          "pairs sorted by the difference in brightness, best first.") + 1;
    for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < 16; ++fg) p.Text(r + bg, 2 + fg * 4, " Ab ", Attr(bg, fg));
        p.Text(r + bg, 68, kColourNames[bg], 0x08);
    }
    r += 9;
    struct Pair { int fg, bg; double d; };
    std::vector<Pair> pairs;
    for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg)
            if (fg != bg) pairs.push_back({fg, bg, std::abs(Luma(fg) - Luma(bg))});
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.d > b.d; });
    r = Heading(p, r, "Pairs by contrast");
    int per = bottom - r;
    for (size_t i = 0; i < pairs.size() && static_cast<int>(i) < per * 2; ++i) {
        const Pair& q = pairs[i];
        int col = 2 + static_cast<int>(i / static_cast<size_t>(per)) * 39, row = r + static_cast<int>(i % static_cast<size_t>(per));
        auto a = Attr(q.bg, q.fg);
        p.Text(row, col, Right(std::to_string(static_cast<int>(q.d)), 3), 0x08);
        p.Fill(row, col + 4, 1, 33, ' ', a);
        p.Text(row, col + 5, std::string(kColourNames[q.fg]) + " on " + kColourNames[q.bg], a);
    }
}

void Symbols(Page& p, int top, int bottom) {
    int r = Para(p, top, "The codes below 20h are control codes to a printer, but the text screen shows a "
                          "picture for each. So does 7Fh.") + 1;
    static const char* kNames[] = {
        "", "smiling face", "smiling face, filled", "heart", "diamond", "club", "spade", "bullet",
        "bullet, inverse", "circle", "circle, inverse", "male sign", "female sign", "note", "two notes", "sun",
        "triangle right", "triangle left", "arrow up and down", "two exclamation marks", "pilcrow", "section sign",
        "thick bar", "arrow up and down, with base", "arrow up", "arrow down", "arrow right", "arrow left",
        "right angle", "arrow left and right", "triangle up", "triangle down",
    };
    for (int c = 1; c < 32; ++c) {
        int row = r + (c - 1) * 2;
        if (row >= bottom) break;
        p.Text(row, 4, Hex(static_cast<unsigned>(c)) + "h", 0x08);
        p.Text(row, 9, Right(std::to_string(c), 2), 0x08);
        p.Put(row, 14, static_cast<uint8_t>(c), 0x0F);
        for (int k = 0; k < 6; ++k) p.Put(row, 18 + k * 2, static_cast<uint8_t>(c), static_cast<uint8_t>(9 + k));
        p.Text(row, 32, kNames[c], 0x07);
    }
    int row = r + 62;
    if (row + 1 < bottom) {
        p.Text(row, 4, "7Fh", 0x08);
        p.Text(row, 9, "127", 0x08);
        p.Put(row, 14, 0x7F, 0x0F);
        p.Text(row, 32, "house", 0x07);
    }
}

uint8_t Rainbow(int dot_row, int) {
    static const uint8_t k[] = {0x0C, 0x0E, 0x0A, 0x0B, 0x09, 0x0D, 0x05};
    return k[dot_row];
}

void BigLetters(Page& p, int top, int bottom) {
    int r = Para(p, top, "A font of five by seven dots, our own, drawn with full blocks two cells wide a dot.") + 1;
    const std::string all = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (size_t i = 0; i < all.size(); i += 6) {
        if (r + 8 > bottom) break;
        BigText(p, r, 3, all.substr(i, 6), 2, 1, 0xDB, Rainbow);
        r += 8;
    }
    if (r + 9 < bottom) {
        r = Heading(p, r, "Shaded and shadowed");
        uint8_t (*grey)(int, int) = [](int, int) -> uint8_t { return 0x08; };
        BigText(p, r + 2, 8, "NUBRO 1", 1, 1, 0xB1, grey);
        uint8_t (*gold)(int, int) = [](int y, int) -> uint8_t { return y < 3 ? 0x0E : 0x06; };
        BigText(p, r + 1, 7, "NUBRO 1", 1, 1, 0xDB, gold);
        r += 10;
    }
    if (r + 8 <= bottom) {
        uint8_t (*cool)(int, int) = [](int, int x) -> uint8_t { return x < 2 ? 0x09 : x < 4 ? 0x0B : 0x0F; };
        BigText(p, r, 4, "TEXT MODE", 1, 1, 0xB2, cool);
        r += 8;
    }
    if (r + 15 <= bottom) {
        uint8_t (*fire)(int, int) = [](int y, int) -> uint8_t { static const uint8_t k[] = {0x0E, 0x0E, 0x0C, 0x0C, 0x04, 0x04, 0x06}; return k[y]; };
        BigText(p, r, 4, "HELLO", 2, 2, 0xDB, fire);
    }
}

void Gradients(Page& p, int top, int bottom) {
    int r = Para(p, top, "Gradients across the whole width, made of the four dot densities between neighbouring "
                          "colours.") + 1;
    static const int kChains[][6] = {
        {0, 1, 9, 11, 15, -1}, {0, 4, 12, 14, 15, -1}, {0, 2, 10, 14, 15, -1}, {0, 5, 13, 15, -1, -1},
        {0, 8, 7, 15, -1, -1}, {0, 6, 14, 15, -1, -1}, {0, 3, 11, 15, -1, -1}, {1, 5, 4, 6, 2, 3},
    };
    static const uint8_t kSteps[] = {0xB0, 0xB1, 0xB2};
    for (const auto& chain : kChains) {
        if (r + 4 > bottom) break;
        int n = 0;
        while (n < 6 && chain[n] >= 0) ++n;
        // Each link: solid, three blends.
        std::vector<Shade> ramp;
        for (int k = 0; k + 1 < n; ++k) {
            int a = chain[k], b = chain[k + 1];
            int bg = a < 8 ? a : (b < 8 ? b : a & 7), fg = bg == a ? b : a;
            bool up = bg == a;
            ramp.push_back({0xDB, static_cast<uint8_t>(a)});
            for (int s = 0; s < 3; ++s) ramp.push_back({kSteps[up ? s : 2 - s], Attr(bg, fg)});
        }
        ramp.push_back({0xDB, static_cast<uint8_t>(chain[n - 1])});
        std::string names;
        for (int k = 0; k < n; ++k) names += std::string(k ? " \xC2\xBB " : "") + kColourNames[chain[k]];
        p.Text(r, 2, names, 0x08);
        for (int y = 1; y <= 2; ++y)
            for (int x = 0; x < 80; ++x) {
                Shade s = ramp[static_cast<size_t>(x * static_cast<int>(ramp.size()) / 80)];
                p.Put(r + y, x, s.ch, s.attr);
            }
        r += 4;
    }
    if (r + 4 <= bottom) {
        p.Text(r, 2, "and up and down: a vertical sweep", 0x08);
        ++r;
        for (int y = r; y < bottom; ++y) {
            Shade s = RampAt(FireRamp(), static_cast<double>(y - r) / std::max(1, bottom - r));
            for (int x = 0; x < 80; ++x) p.Put(y, x, s.ch, s.attr);
        }
    }
}

void Tables(Page& p, int top, int bottom) {
    int r = Para(p, top, "Tables as text-mode pages lay them out: a timetable, a month, a high-score list and a "
                          "sheet of figures.") + 1;
    auto grid = [&](int row, int col, const std::vector<int>& widths, int rows, uint8_t a) {
        int w = 1;
        for (int x : widths) w += x + 1;
        std::vector<int> edges{0};
        for (int x : widths) edges.push_back(edges.back() + x + 1);
        for (int y = 0; y <= rows * 2; ++y)
            for (int x = 0; x < w; ++x) {
                bool vl = std::find(edges.begin(), edges.end(), x) != edges.end();
                bool hl = y % 2 == 0;
                if (!vl && !hl) continue;
                int hw = (y == 0 || y == rows * 2) ? 2 : 1, vw = (x == 0 || x == w - 1) ? 2 : 1;
                int up = vl && y > 0 ? vw : 0, down = vl && y < rows * 2 ? vw : 0;
                int left = hl && x > 0 ? hw : 0, right = hl && x < w - 1 ? hw : 0;
                if (hl && !vl) up = down = 0;
                if (vl && !hl) left = right = 0;
                uint8_t j = Junction(up, down, left, right);
                if (!j) j = Junction(up ? vw : 0, down ? vw : 0, left ? (vw == 2 ? 1 : hw) : 0, right ? (vw == 2 ? 1 : hw) : 0);
                if (!j) j = Junction(up ? 1 : 0, down ? 1 : 0, left ? 1 : 0, right ? 1 : 0);
                p.Put(row + y, col + x, j, a);
            }
        return edges;
    };
    auto fill = [&](int row, int col, const std::vector<int>& edges, const std::vector<std::vector<std::string>>& cells,
                    uint8_t head, uint8_t body) {
        for (size_t y = 0; y < cells.size(); ++y)
            for (size_t x = 0; x < cells[y].size(); ++x)
                p.Text(row + 1 + static_cast<int>(y) * 2, col + edges[x] + 2, cells[y][x], y == 0 ? head : body);
    };
    // Timetable.
    r = Heading(p, r, "Departures");
    std::vector<std::vector<std::string>> tt = {{"time", "to", "platform", "note"},
                                                {"06:12", "Harbour", "1", ""},
                                                {"06:40", "Old Town", "3", "every day"},
                                                {"07:05", "Airport", "2", "fast"},
                                                {"07:31", "University", "4", ""},
                                                {"08:00", "Harbour", "1", "not on Sundays"}};
    auto e1 = grid(r, 4, {7, 13, 10, 18}, 6, 0x0B);
    fill(r, 4, e1, tt, 0x0E, 0x07);
    r += 14;
    // A month.
    r = Heading(p, r, "A month that begins on a Wednesday");
    std::vector<std::vector<std::string>> month = {{"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"}};
    int day = 1;
    for (int w = 0; w < 5; ++w) {
        std::vector<std::string> week;
        for (int d = 0; d < 7; ++d) {
            int n = w * 7 + d - 1;
            week.push_back(n >= 1 && n <= 31 ? Right(std::to_string(n), 2) : "");
        }
        month.push_back(week);
    }
    (void)day;
    auto e2 = grid(r, 4, {4, 4, 4, 4, 4, 4, 4}, 6, 0x0A);
    fill(r, 4, e2, month, 0x0E, 0x07);
    r += 14;
    // High scores.
    r = Heading(p, r, "Best readers");
    std::vector<std::vector<std::string>> scores = {{"place", "name", "articles read", "rows"}};
    static const char* kNames[] = {"ANNA", "BEN", "CLARA", "DEV", "EMIL", "FAY", "GUS"};
    for (int k = 0; k < 7; ++k)
        scores.push_back({Right(std::to_string(k + 1), 2), kNames[k], Right(std::to_string(58 - k * 6), 3),
                          Right(std::to_string(6404 - k * 661), 5)});
    auto e3 = grid(r, 4, {7, 10, 15, 8}, 8, 0x0D);
    fill(r, 4, e3, scores, 0x0E, 0x07);
    r += 18;
    // Figures.
    if (r + 14 < bottom) {
        r = Heading(p, r, "This issue by kind, worked out from its layout");
        std::vector<std::vector<std::string>> fig = {{"kind", "slots", "bytes", "kilobytes", "share"}};
        static const char* kKind[5] = {"program", "pictures", "texts", "menus", "modules"};
        uint64_t bytes[5] = {};
        int count[5] = {};
        for (const auto& slot : tools::layout::Slots()) {
            bytes[static_cast<int>(slot.kind)] += slot.size;
            ++count[static_cast<int>(slot.kind)];
        }
        for (int k : {1, 2, 3, 4}) {
            fig.push_back({kKind[k], Right(std::to_string(count[k]), 5), Right(std::to_string(bytes[k]), 9),
                           Right(std::to_string(bytes[k] / 1024), 9),
                           Right(std::to_string(bytes[k] * 100 / tools::layout::kContainerSize) + "%", 5)});
        }
        auto e4 = grid(r, 4, {10, 7, 11, 11, 7}, 5, 0x03);
        fill(r, 4, e4, fig, 0x0E, 0x07);
        r += 12;
    }
    if (r + 8 < bottom) {
        r = Heading(p, r, "A pattern, as a tracker shows it");
        p.Text(r, 4, "row  channel 1    channel 2    channel 3    channel 4", 0x0E);
        ++r;
        static const char* kNotes[] = {"C-2", "---", "G-2", "---", "A#2", "---", "G-2", "---"};
        for (int row = 0; r < bottom - 1; ++row, ++r) {
            p.Text(r, 4, Hex(static_cast<unsigned>(row), 2), row % 4 ? 0x08 : 0x07);
            std::string cells[4] = {
                row % 4 == 0 ? "C-1 01 000" : "--- 00 000",
                row % 2 == 0 ? std::string(kNotes[row % 8]) + " 03 " + (row % 8 == 4 ? "310" : "000") : "--- 00 A02",
                row % 8 == 0 ? "E-2 05 047" : row % 8 == 4 ? "G-2 05 037" : "--- 00 000",
                row % 4 == 2 ? "C-3 06 C20" : row % 4 == 0 ? "C-1 04 000" : "--- 00 000",
            };
            for (int k = 0; k < 4; ++k) {
                p.Put(r, 8 + k * 13, 0xB3, 0x08);
                p.Text(r, 10 + k * 13, cells[k], cells[k][0] == '-' ? 0x08 : 0x0B);
            }
        }
    }
}

void Mosaic(Page& p, int top, int bottom) {
    int r = Para(p, top, "A mosaic of tiles, four cells by two, each tile one character in one colour pair, "
                          "chosen by a fixed random sequence; the row number is at the left.") + 1;
    Random rnd(4711);
    static const uint8_t kChars[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, 0xFE, 0x04, 0x0F, 0xC5, 0xCE, 0xF9};
    for (int y = r; y + 1 < bottom; y += 2) {
        p.Text(y, 0, Right(std::to_string(y), 3), 0x08);
        for (int x = 4; x + 3 < 80; x += 4) {
            uint8_t ch = kChars[rnd.Below(12)];
            auto a = Attr(rnd.Below(8), 1 + rnd.Below(15));
            p.Fill(y, x, 2, 4, ch, a);
        }
    }
}

// ---------------------------------------------------------------- D: test pages

void Ruler(Page& p, int top, int bottom) {
    std::string ruler;
    for (int c = 1; c <= 76; ++c) ruler += c % 10 == 0 ? static_cast<char>('0' + (c / 10) % 10) : c % 5 == 0 ? '+' : '.';
    p.Text(top, 4, ruler, 0x0E);
    for (int y = top + 1; y < bottom; ++y) {
        bool tenth = y % 10 == 0;
        p.Text(y, 0, Right(std::to_string(y), 3), tenth ? 0x0F : 0x08);
        if (y % 24 == 0) {
            p.HLine(y, 4, 76, Frame::Double, 0x0C);
            p.Text(y, 30, " row " + std::to_string(y) + ", a window height ", 0x0C);
        } else {
            p.Text(y, 4, ruler, tenth ? 0x0B : 0x01);
            p.Text(y, 6 + (y * 7) % 60, "row " + std::to_string(y), tenth ? 0x0F : 0x07);
        }
    }
}

void RowBoundaries(Page& p, int top, int bottom) {
    int r = Para(p, top, "While you scroll, the text moves one scan line at a time. These bands change at every "
                          "row boundary and inside the rows, so a jump or a tear shows at once.") + 1;
    static const uint8_t kGlyphs[] = {0xDF, 0xDC, 0xDB, 0xC4, '_', 0xCD, 0xFE, 0xB0};
    for (int y = r; y < bottom; ++y) {
        int band = (y - r) / 8;
        uint8_t ch = kGlyphs[band % 8];
        p.Text(y, 0, Right(std::to_string(y), 3), 0x08);
        for (int x = 4; x < 80; ++x) {
            int colour = 9 + ((x / 4 + y) % 7);
            p.Put(y, x, ch, static_cast<uint8_t>((x / 2) % 2 ? colour : 0x08));
        }
    }
}

void MarkerCheck(Page& p, int top, int bottom) {
    int span = p.Rows() - 23;
    int r = Para(p, top, "Scroll to any row and stop at a row boundary: the arrow in the bottom row of the window "
                          "stands right above the star of the status line's marker. The number beside it is the "
                          "top row of the window.") + 1;
    if (r + 4 < 23) {
        p.Text(r, 2, "top row  marker column  star", 0x0E);
        p.Text(r, 42, "top row  marker column  star", 0x0E);
        int lines = 22 - r;
        for (int i = 0; i < 2 * lines; ++i) {
            int t = i * span / std::max(1, 2 * lines - 1);
            int column = t == span ? 72 : (t * 71) / span + 2;
            p.Text(r + 1 + i % lines, 2 + (i / lines) * 40,
                   Right(std::to_string(t), 7) + Right(std::to_string(column), 15) + Right(std::to_string(column + 2), 6), 0x07);
        }
    }
    for (int k = std::max(r, 23); k < bottom; ++k) {
        int t = k - 23;
        int column = (t * 71) / span + 2;
        if (t == span) column = 72;
        int star = column + 2;
        p.Put(k, star, 0x19, 0x0E);
        std::string label = "top " + std::to_string(t);
        int at = star < 40 ? star + 2 : star - 1 - static_cast<int>(label.size());
        p.Text(k, at, label, 0x08);
        p.Text(k, 0, Right(std::to_string(k), 3), 0x01);
    }
    // The end position: the window shows the last 23 rows and a blank one, so
    // the last rows point at column 74 from one row higher.
}

void Automaton(Page& p, int top, int bottom, int rule) {
    int r = Para(p, top, "Rule " + std::to_string(rule) + ": each row is one generation of a line of 78 cells; a cell's "
                          "next state depends on itself and its two neighbours, as the bits of the number " +
                          std::to_string(rule) + " say.") + 1;
    std::vector<int> cells(78, 0);
    cells[rule == 110 ? 76 : 39] = 1;
    for (int y = r; y < bottom; ++y) {
        for (int x = 0; x < 78; ++x)
            if (cells[static_cast<size_t>(x)]) p.Put(y, x + 1, 0xDB, static_cast<uint8_t>(9 + ((y - r) / 16) % 7));
        std::vector<int> next(78, 0);
        for (int x = 0; x < 78; ++x) {
            int l = cells[static_cast<size_t>((x + 77) % 78)], c = cells[static_cast<size_t>(x)], rr = cells[static_cast<size_t>((x + 1) % 78)];
            next[static_cast<size_t>(x)] = (rule >> (l * 4 + c * 2 + rr)) & 1;
        }
        cells = next;
    }
}
void Rule30(Page& p, int top, int bottom) { Automaton(p, top, bottom, 30); }
void Rule90(Page& p, int top, int bottom) { Automaton(p, top, bottom, 90); }
void Rule110(Page& p, int top, int bottom) { Automaton(p, top, bottom, 110); }

void Life(Page& p, int top, int bottom) {
    int r = Para(p, top, "Conway's game of life on a small world that wraps at its edges: a glider and a blinker, "
                          "generation after generation, two to a row.") + 1;
    const int w = 18, h = 9;
    std::vector<int> g(static_cast<size_t>(w * h), 0);
    auto at = [&](std::vector<int>& v, int x, int y) -> int& { return v[static_cast<size_t>(((y + h) % h) * w + (x + w) % w)]; };
    at(g, 1, 0) = at(g, 2, 1) = at(g, 0, 2) = at(g, 1, 2) = at(g, 2, 2) = 1;
    at(g, 12, 5) = at(g, 13, 5) = at(g, 14, 5) = 1;
    int gen = 0;
    while (r + h + 1 <= bottom) {
        for (int side = 0; side < 2; ++side) {
            int col = 2 + side * 40;
            p.Text(r, col, "generation " + std::to_string(gen), 0x0E);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    bool on = at(g, x, y);
                    p.Put(r + 1 + y, col + x * 2, on ? 0xDB : 0xFA, on ? 0x0A : 0x08);
                    p.Put(r + 1 + y, col + x * 2 + 1, on ? 0xDB : ' ', on ? 0x0A : 0x08);
                }
            std::vector<int> next(g.size(), 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    int n = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if (dx || dy) n += at(g, x + dx, y + dy);
                    at(next, x, y) = n == 3 || (n == 2 && at(g, x, y));
                }
            g = next;
            ++gen;
        }
        r += h + 2;
    }
}

void SineWave(Page& p, int top, int bottom) {
    int r = Para(p, top, "Two waves run down the page, one row a step: smooth scrolling shows them as smooth "
                          "curves.") + 1;
    for (int y = r; y < bottom; ++y) {
        double t = (y - r) * 2 * kPi / 48;
        int a = 40 + static_cast<int>(std::lround(36 * std::sin(t)));
        int b = 40 + static_cast<int>(std::lround(30 * std::cos(t * 0.5)));
        p.Put(y, 40, 0xB3, 0x08);
        for (int x = std::min(40, a); x <= std::max(40, a); ++x) p.Put(y, x, 0xFA, 0x01);
        p.Put(y, a, 0xDB, 0x0B);
        p.Put(y, b, 0xFE, 0x0E);
        p.Text(y, 0, Right(std::to_string(y), 3), 0x08);
    }
}

void ColourLadder(Page& p, int top, int bottom) {
    int r = Para(p, top, "Every row its own attribute, stepping through all 128 that do not blink; the code and "
                          "the names say which.") + 1;
    int a = 1;
    for (int y = r; y < bottom; ++y) {
        while ((a & 0x0F) == ((a >> 4) & 0x07)) a = (a + 1) % 128;
        auto attr = static_cast<uint8_t>(a);
        p.Fill(y, 4, 1, 76, ' ', attr);
        p.Text(y, 0, Right(std::to_string(y), 3), 0x08);
        p.Text(y, 6, Hex(attr) + "h  " + kColourNames[attr & 15] + " on " + kColourNames[attr >> 4], attr);
        p.Bytes(y, 50, "\xB0\xB1\xB2\xDB \xDF\xDC \x04\x03\x05\x06 Aa Bb", attr);
        a = (a + 1) % 128;
    }
}

void Maze(Page& p, int top, int bottom) {
    int r = Para(p, top, "A maze, carved by a walk that never crosses itself. The way in is at the top left, the "
                          "way out at the bottom right.") + 1;
    const int w = 19, h = (bottom - r - 1) / 2;
    std::vector<int> seen(static_cast<size_t>(w * h), 0);
    // walls: right[x][y], down[x][y]
    std::vector<int> right(static_cast<size_t>(w * h), 1), down(static_cast<size_t>(w * h), 1);
    Random rnd(20260101);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    seen[0] = 1;
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        int dirs[4], n = 0;
        if (x > 0 && !seen[static_cast<size_t>(y * w + x - 1)]) dirs[n++] = 0;
        if (x < w - 1 && !seen[static_cast<size_t>(y * w + x + 1)]) dirs[n++] = 1;
        if (y > 0 && !seen[static_cast<size_t>((y - 1) * w + x)]) dirs[n++] = 2;
        if (y < h - 1 && !seen[static_cast<size_t>((y + 1) * w + x)]) dirs[n++] = 3;
        if (!n) {
            stack.pop_back();
            continue;
        }
        int d = dirs[rnd.Below(n)];
        int nx = x + (d == 1) - (d == 0), ny = y + (d == 3) - (d == 2);
        if (d == 0) right[static_cast<size_t>(y * w + nx)] = 0;
        if (d == 1) right[static_cast<size_t>(y * w + x)] = 0;
        if (d == 2) down[static_cast<size_t>(ny * w + x)] = 0;
        if (d == 3) down[static_cast<size_t>(y * w + x)] = 0;
        seen[static_cast<size_t>(ny * w + nx)] = 1;
        stack.push_back({nx, ny});
    }
    // Corner grid: (w+1) x (h+1) posts, 4 cells apart across and 2 down.
    auto wall_h = [&](int px, int py) {  // wall from post (px,py) to (px+1,py)
        if (px < 0 || px >= w) return false;
        if (py == 0) return px != 0;
        if (py == h) return px != w - 1;
        return down[static_cast<size_t>((py - 1) * w + px)] != 0;
    };
    auto wall_v = [&](int px, int py) {  // wall from post (px,py) to (px,py+1)
        if (py < 0 || py >= h) return false;
        if (px == 0 || px == w) return true;
        return right[static_cast<size_t>(py * w + px - 1)] != 0;
    };
    for (int py = 0; py <= h; ++py)
        for (int px = 0; px <= w; ++px) {
            int row = r + py * 2, col = 2 + px * 4;
            int up = wall_v(px, py - 1), dn = wall_v(px, py), lf = wall_h(px - 1, py), rt = wall_h(px, py);
            uint8_t j = Junction(up, dn, lf, rt);
            if (!j && (up || dn || lf || rt)) j = 0xC5;
            if (j) p.Put(row, col, j, 0x0B);
            if (rt)
                for (int k = 1; k < 4; ++k) p.Put(row, col + k, 0xC4, 0x0B);
            if (dn) p.Put(row + 1, col, 0xB3, 0x0B);
        }
    p.Put(r, 4, 0x19, 0x0E);
    p.Put(r + h * 2, 2 + (w - 1) * 4 + 2, 0x19, 0x0E);
}

void Countdown(Page& p, int top, int bottom) {
    int r = Para(p, top, "How many rows are left below each row, with a bar as long as the way still to go.") + 1;
    int total = bottom - r;
    for (int y = r; y < bottom; ++y) {
        int left = bottom - 1 - y;
        p.Text(y, 1, Right(std::to_string(left), 4), left % 10 == 0 ? 0x0F : 0x07);
        int len = left * 60 / std::max(1, total);
        uint8_t a = left < total / 4 ? 0x0C : left < total / 2 ? 0x0E : 0x0A;
        p.Fill(y, 7, 1, len, 0xDB, a);
        p.Fill(y, 7 + len, 1, 60 - len, 0xB0, 0x08);
        if (left % 24 == 0) p.Text(y, 69, left ? "a screen" : "the end", 0x0B);
    }
}

void Spiral(Page& p, int top, int bottom) {
    int r = Para(p, top, "Two spirals, wound out from the middle of the page: their radius grows with the angle. "
                          "Stretched to the page, they turn into tall ovals as you scroll.") + 1;
    double cy = (r + bottom) / 2.0, cx = 39.5;
    double ry = (bottom - r) / 2.0 - 1, rx = 38.0;
    for (double a = 0; a < 12 * kPi; a += 0.004) {
        double t = a / (12 * kPi);
        for (int arm = 0; arm < 2; ++arm) {
            double aa = a + arm * kPi;
            int x = static_cast<int>(std::lround(cx + rx * t * std::cos(aa)));
            int y = static_cast<int>(std::lround(cy + ry * t * std::sin(aa)));
            if (y >= r && y < bottom) p.Put(y, x, arm ? 0xF9 : 0xFE, static_cast<uint8_t>(arm ? 9 + static_cast<int>(a / 2) % 3 : 12 + static_cast<int>(a / 2) % 3));
        }
    }
}

void Stripes(Page& p, int top, int bottom) {
    int r = Para(p, top, "Stripes that lean: each row moves them two cells to the right. Scrolled smoothly they "
                          "should glide sideways without a stutter.") + 1;
    for (int y = r; y < bottom; ++y)
        for (int x = 0; x < 80; ++x) {
            int k = ((x + 2 * (y - r)) / 4) % 4;
            static const Shade kS[] = {{0xDB, 0x09}, {0xB2, 0x09}, {0xB1, 0x01}, {0x20, 0x00}};
            p.Put(y, x, kS[k].ch, kS[k].attr);
        }
}

void Colophon(Page& p, int top, int bottom) {
    int r = Para(p, top, "How each slot of this issue was filled: the file the manifest names and where it "
                          "came from. Pictures come from magazine-pictures, modules from the composer.") + 1;
    std::vector<SlotSource> all = g_sources;
    all.push_back({"pictures.title_a", "pictures/title_a.png", "generated picture"});
    all.push_back({"pictures.title_b", "pictures/title_b.png", "generated picture"});
    for (int k = 1; k <= 8; ++k)
        all.push_back({"pictures.gallery[" + std::to_string(k) + "]", "pictures/gallery" + std::to_string(k) + ".png",
                       "generated picture"});
    for (int k = 1; k <= 4; ++k)
        all.push_back({"modules.song" + std::to_string(k), "modules/song" + std::to_string(k) + ".mod", "composed module"});
    int per = std::min(bottom - r, static_cast<int>((all.size() + 1) / 2));
    for (size_t i = 0; i < all.size(); ++i) {
        int col = 1 + static_cast<int>(i / static_cast<size_t>(per)) * 40, row = r + static_cast<int>(i % static_cast<size_t>(per));
        if (col > 41) break;
        const SlotSource& s = all[i];
        std::string ext = s.file.substr(s.file.rfind('.'));
        uint8_t a = ext == ".txt" ? 0x0F : ext == ".bin" ? 0x03 : ext == ".ans" ? 0x0D : ext == ".png" ? 0x0E : 0x0A;
        p.Text(row, col, Pad(s.slot, 23), 0x07);
        p.Text(row, col + 23, ext, a);
        std::string from = s.made_by.rfind("articles/", 0) == 0 ? s.made_by.substr(9) : s.made_by.substr(0, s.made_by.find(' '));
        p.Text(row, col + 28, from.substr(0, 11), 0x08);
    }
}

} // namespace

const std::vector<Specimen>& Specimens() {
    static const std::vector<Specimen> kAll = {
        {"a1", 5, KeyChart},          {"a1", 6, StatusMarker},      {"a2", 3, EverySlot},
        {"a5", 1, IssueNumbers},      {"a5", 2, Glossary},
        {"section_b", 2, FrameStyles}, {"section_b", 3, ShadingRamps}, {"section_b", 4, HalfBlocks},
        {"section_b", 5, TextPlasma},  {"section_b", 6, TextFractal}, {"section_b", 7, AnsiLogo, true},
        {"section_b", 8, NightCity},   {"section_b", 9, Windows},     {"section_b", 10, Patterns},
        {"section_b", 11, Landscape},
        {"section_c", 1, AttributeChart}, {"section_c", 2, Foregrounds}, {"section_c", 3, Backgrounds},
        {"section_c", 4, Cp437Table},  {"section_c", 5, Cp437Groups}, {"section_c", 6, PaletteChart},
        {"section_c", 7, CellFormat},  {"section_c", 8, Numbers},     {"section_c", 9, BoxJunctions},
        {"section_c", 10, ColourPairs}, {"section_c", 11, Symbols},   {"section_c", 12, BigLetters},
        {"section_c", 13, Gradients},  {"section_c", 14, Tables},     {"section_c", 15, Mosaic},
        {"section_d", 1, Ruler},       {"section_d", 2, RowBoundaries}, {"section_d", 3, MarkerCheck},
        {"section_d", 4, Rule30},      {"section_d", 5, Rule90},      {"section_d", 6, Life},
        {"section_d", 7, SineWave},    {"section_d", 8, ColourLadder}, {"section_d", 9, Maze},
        {"section_d", 10, Rule110},    {"section_d", 11, Countdown},  {"section_d", 12, Spiral},
        {"section_d", 13, Stripes},
        {"section_e", 2, Colophon},
    };
    return kAll;
}

} // namespace magazine
