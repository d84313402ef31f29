// SPDX-License-Identifier: MIT
// Pages of section A: the key chart, the status marker, every slot, the issue in numbers, the glossary.
#include "specimens/kit.h"

namespace magazine::specimen {

// Lays the page out from the top with r as the running row: Para and Heading each hand back the
// row where the next piece goes. The drawing, the key uses and the code table are drawn
// unconditionally; the timing section at the end appears only if enough rows are left.
void KeyChart(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "The keys the reader listens to, drawn where they sit, with the code that the keyboard "
                 "sends when each goes down (the make code) and when it comes up (make code plus 80h).");
    r += 1;
    // Draws one key as a box 4 rows high and 9 columns wide, with the name in the first inner row
    // and the code in the second. The name is centred in the 7 inner columns by its byte length:
    // "Enter" has 5, so it starts (7 - 5) / 2 = 1 column in.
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
    // The lowest key starts at r + 5 and is 4 rows high, so it ends at r + 8; ten rows on leaves
    // one blank row before the heading.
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
    // Both columns of an entry share a row, so r moves on only in the second call.
    for (auto& u : kUse) {
        p.Text(r, 3, u[0], 0x0E);
        p.Text(r++, 17, u[1], 0x07);
    }
    r += 1;
    r = Heading(p, r, "Make codes of the main keys (set 1)");
    // The index is the make code, so order matters and an entry can't be dropped without shifting
    // every later one. Index 0 only fills the place of code 0 and is never printed; Enter stands
    // at 28 = 1Ch, Space at 57 = 39h.
    static const char* kNames[] = {
        nullptr,       "Esc",         "1",           "2",           "3",           "4",
        "5",           "6",           "7",           "8",           "9",           "0",
        "-",           "=",           "Backspace",   "Tab",         "Q",           "W",
        "E",           "R",           "T",           "Y",           "U",           "I",
        "O",           "P",           "[",           "]",           "Enter",       "Ctrl",
        "A",           "S",           "D",           "F",           "G",           "H",
        "J",           "K",           "L",           ";",           "'",           "`",
        "Left Shift",  "\\",          "Z",           "X",           "C",           "V",
        "B",           "N",           "M",           ",",           ".",           "/",
        "Right Shift", "keypad *",    "Alt",         "Space",       "Caps Lock",   "F1",
        "F2",          "F3",          "F4",          "F5",          "F6",          "F7",
        "F8",          "F9",          "F10",         "Num Lock",    "Scroll Lock", "Home, pad 7",
        "Up, pad 8",   "PgUp, pad 9", "keypad -",    "Left, pad 4", "pad 5",       "Right, pad 6",
        "keypad +",    "End, pad 1",  "Down, pad 2", "PgDn, pad 3", "Ins, pad 0",  "Del, pad .",
    };
    int n = static_cast<int>(sizeof kNames / sizeof kNames[0]) - 1;
    // Rows per column of the table. With n = 83 the result lies between 21, which gives four
    // columns, and 42, which gives two. In between, the table takes the height that is left less
    // 14 rows kept for what follows it. With 50 rows left, per is 36 and the table has three
    // columns.
    int per = std::max((n + 3) / 4, std::min((n + 1) / 2, bottom - r - 14));
    // The rounded-up quotient is the number of columns; fewer columns get more width. Four columns
    // of 19 still fit, since the longest name has 12 characters and starts 4 in.
    int width = (n + per - 1) / per == 2 ? 38 : (n + per - 1) / per == 3 ? 26 : 19;
    for (int i = 1; i <= n; ++i) {
        // Fills column by column, with i - 1 because code 0 is skipped. With per = 36, code 25h
        // (37) is the first entry of the second column, at column 2 + 26 = 28.
        int col = 2 + ((i - 1) / per) * width, row = r + (i - 1) % per;
        // The same seven codes as the keys drawn at the top of the page; a key added there has to
        // be added here to be highlighted.
        bool used = i == 0x01 || i == 0x1C || i == 0x39 || i == 0x48 || i == 0x4B || i == 0x4D || i == 0x50;
        p.Text(row, col, Hex(static_cast<unsigned>(i)) + "h", used ? 0x0E : 0x08);
        p.Text(row, col + 4, kNames[i], used ? 0x0F : 0x07);
    }
    r += per + 1;
    r = Para(p, r, "F11 and F12 send 57h and 58h. The reader ignores every code it has no use for.", 0x08) + 1;
    // The table never shrinks below 21 rows, so on a short page this section may not fit and is
    // left out whole.
    if (r + 9 <= bottom) {
        r = Heading(p, r, "Holding Down for a second");
        p.Text(r, 2, "time", 0x0E);
        p.Text(r + 1, 2, "sent", 0x0E);
        // Runs in step with kCodes, one time for each code. After the first 500 ms the repeats are
        // 92 ms apart, which is the "about 11 a second" of the text below.
        static const char* kTimes[] = {"0 ms", "500", "592", "684", "776", "868", "960", "1000"};
        static const char* kCodes[] = {"50h", "50h", "50h", "50h", "50h", "50h", "50h", "D0h"};
        // Eight steps of 9 columns, from column 9 to 72. The last one is the release, 50h + 80h =
        // D0h, and gets its own colour.
        for (int k = 0; k < 8; ++k) {
            p.Text(r, 9 + k * 9, kTimes[k], 0x07);
            p.Text(r + 1, 9 + k * 9, kCodes[k], k == 7 ? 0x0C : 0x0B);
        }
        r += 3;
        Para(p, r,
             "The first code comes at once, the repeats after half a second and then about 11 a second; "
             "the release sends the make code plus 80h. The article moves on every pass in which Down "
             "is the last code, and stops at D0h.");
    }
}

// Shows how the marker moves by drawing sample status lines for an article as long as this page
// itself. The explanation, the samples and the marker formula share the same span, so the printed
// numbers and the drawn markers agree.
void StatusMarker(Page& p, int top, int bottom) {
    int rows = p.Rows();
    int span = rows - 23;
    int r = Para(p, top,
                 "The status line below an article: a bar between brackets and a marker whose star "
                 "moves from column 4 (0-based) at the top to column 74 at the end. For this page of " +
                     std::to_string(rows) +
                     " rows the marker column is (top row x 71 + scan line "
                     "x 4) \xC3\xB7 " +
                     std::to_string(span) +
                     " + 2, and 72 at the end. Each line "
                     "below is the status line at the position written above it.");
    r += 1;
    // Draws a whole status line in one row and returns the marker's left column for the caption.
    // The order counts: the marker is put last, over the bar.
    auto status = [&](int row, int top_row, int scan) {
        static const Shade kLeft[] = {{0xFA, 0x01}, {0xF9, 0x09}, {0xFE, 0x03}, {'[', 0x0B}};
        static const Shade kRight[] = {{']', 0x0B}, {0xFE, 0x03}, {0xF9, 0x09}, {0xFA, 0x01}};
        for (int c = 0; c < 4; ++c) p.Put(row, c, kLeft[c].ch, kLeft[c].attr);
        for (int c = 4; c < 75; ++c) p.Put(row, c, 0xC4, 0x08);
        for (int c = 0; c < 4; ++c) p.Put(row, 75 + c, kRight[c].ch, kRight[c].attr);
        int column = (top_row * 71 + scan * 4) / span + 2;
        // At the end the formula would give 71 + 2 = 73 and put the star in column 75, on the
        // right bracket. Fixing it at 72 keeps the star in 74, the last cell of the bar.
        if (top_row == span) column = 72;
        static const Shade kMarker[] = {{0xCD, 0x07}, {')', 0x0F}, {'*', 0x0F}, {'(', 0x0F}, {0xCD, 0x07}};
        for (int k = 0; k < 5; ++k) {
            int c = column + k;
            // The marker is five cells wide with the star in the middle, so at either end two
            // cells would fall outside the bar. Cutting to columns 4 to 74 leaves the brackets in
            // 3 and 75 whole: at column 2 only the star and the two cells after it are drawn.
            if (c >= 4 && c <= 74) p.Put(row, c, kMarker[k].ch, kMarker[k].attr);
        }
        return column;
    };
    // A sample takes two rows, the caption and the status line under it. With fewer than two rows
    // left there are none.
    int samples = (bottom - r) / 2;
    for (int i = 0; i < samples; ++i) {
        // Spreads the samples evenly from top row 0 to span, both included. The max keeps a single
        // sample from dividing by zero. With 10 samples and a span of 77, the second is at 77 / 9
        // = 8.
        int t = i * span / std::max(1, samples - 1);
        // Every third sample, from the second on, stands half a text row down (8 of 16 scan lines)
        // to show the scan line's part in the formula. The end position is excluded, as nothing
        // lies below it.
        int s = (i % 3 == 1 && t < span) ? 8 : 0;
        // Drawn before its caption because the caption quotes the returned column.
        int column = status(r + 1, t, s);
        p.Text(r, 2,
               "top row " + std::to_string(t) + ", scan line " + std::to_string(s) + ": marker column " +
                   std::to_string(column) + ", star in column " + std::to_string(column + 2),
               0x08);
        r += 2;
    }
}

// Prints the slot table in two halves side by side, then uses what is left of the page for a
// coloured map of the file, and ends with a legend for the colours of both.
void EverySlot(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "Every slot of the container in file order, as a manifest names it, with its offset "
                 "and its size in bytes. Together they cover the file from 0 to 48CA76h without a gap.");
    r += 1;
    auto slots = tools::layout::SlotsByOffset();
    // Rounded up, so with an odd number of slots the left half gets the extra one and no index
    // reaches a third column.
    int per = static_cast<int>((slots.size() + 1) / 2);
    for (int half = 0; half < 2; ++half) {
        int col = 1 + half * 40;
        p.Text(r, col, Pad("slot", 22) + Pad("offset", 8) + Right("bytes", 8), 0x0E);
    }
    for (size_t i = 0; i < slots.size(); ++i) {
        // The first per slots go to the left half at column 1, the rest to column 41. The offsets
        // 22 and 30 used below match the padding of the header.
        int col = 1 + static_cast<int>(i / static_cast<size_t>(per)) * 40;
        int row = r + 1 + static_cast<int>(i % static_cast<size_t>(per));
        const auto& s = slots[i];
        // The same colour for each kind as in the map and the legend further down; change all
        // three together.
        uint8_t a = s.kind == tools::layout::Kind::Text      ? 0x07
                    : s.kind == tools::layout::Kind::Menu    ? 0x03
                    : s.kind == tools::layout::Kind::Picture ? 0x0D
                    : s.kind == tools::layout::Kind::Module  ? 0x0A
                                                             : 0x0C;
        p.Text(row, col, Pad(s.Name(), 22), a);
        p.Text(row, col + 22, Hex(s.offset, 6) + "h", 0x08);
        p.Text(row, col + 30, Right(std::to_string(s.size), 8), 0x07);
    }
    r += per + 2;
    if (r + 6 < bottom) {
        r = Heading(p, r, "The file as a map, one cell for every few thousand bytes");
        int h = bottom - r - 2;
        // The map is 76 cells wide, in columns 2 to 77, and uses every row but the last two before
        // bottom.
        uint32_t cells = static_cast<uint32_t>(h * 76);
        for (uint32_t k = 0; k < cells; ++k) {
            // Each cell stands for the byte at its start, so a slot smaller than the step between
            // cells may not show. The product needs 64 bits: with 48CA76h bytes it passes 32 bits
            // from k = 901 on.
            uint32_t off = static_cast<uint32_t>(static_cast<uint64_t>(k) * tools::layout::kContainerSize / cells);
            tools::layout::Kind kind = tools::layout::Kind::Program;
            // Slots don't overlap, so at most one matches and the search needs no early exit.
            for (const auto& s : slots)
                if (off >= s.offset && off < s.offset + s.size) kind = s.kind;
            uint8_t a = kind == tools::layout::Kind::Text      ? 0x07
                        : kind == tools::layout::Kind::Menu    ? 0x03
                        : kind == tools::layout::Kind::Picture ? 0x0D
                        : kind == tools::layout::Kind::Module  ? 0x0A
                                                               : 0x0C;
            p.Put(r + static_cast<int>(k / 76), 2 + static_cast<int>(k % 76), 0xDB, a);
        }
        r += h + 1;
    }
    // After a map, r is bottom - 1, so the legend takes the last row of the page.
    if (r < bottom) {
        p.Text(r, 2, "texts", 0x07);
        p.Text(r, 9, "menus", 0x03);
        p.Text(r, 16, "pictures", 0x0D);
        p.Text(r, 26, "modules", 0x0A);
        p.Text(r, 35, "program", 0x0C);
    }
}

// Gathers totals in one pass over the slots, prints them by kind, then goes through the menus to
// show the length of each article, first as shaded cells and, where there is room, as a bar chart.
void IssueNumbers(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "This issue counted. Every figure below is worked out from the layout of the container "
                 "when the page is generated.");
    r += 1;
    // Both arrays are indexed by the numeric value of Kind, so they need one place for each kind.
    uint64_t by_kind[5] = {};
    int count[5] = {};
    // shortest starts far above any real row count, so the first text replaces it.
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
    // Names and colours must stand in the numeric order of Kind, since the loop below pairs them
    // with the totals by index.
    static const char* kKind[5] = {"program", "pictures", "texts", "menu screens", "modules"};
    static const uint8_t kAttr[5] = {0x0C, 0x0D, 0x0F, 0x0B, 0x0A};
    r = Heading(p, r, "Bytes by kind");
    for (int k = 0; k < 5; ++k) {
        p.Text(r, 2, Pad(kKind[k], 13), kAttr[k]);
        p.Text(r, 15, Right(std::to_string(count[k]), 3) + " x", 0x08);
        p.Text(r, 21, Right(std::to_string(by_kind[k]), 9), 0x07);
        // 46 cells stand for the whole container, so a kind that fills half of it gets 23. A kind
        // too small for one cell still gets one.
        int len = static_cast<int>(by_kind[k] * 46 / tools::layout::kContainerSize);
        // The bar uses the dark form of the label's colour by dropping the bright bit: 0Ch becomes
        // 04h. The 08h is for a colour that would turn black this way.
        p.Fill(r, 32, 1, std::max(1, len), 0xDB, kAttr[k] & 0x07 ? (kAttr[k] & 0x07) : 0x08);
        r += 1;
    }
    p.Text(r++, 2, "in all " + std::to_string(tools::layout::kContainerSize) + " bytes", 0x08);
    r += 1;
    r = Heading(p, r, "Texts");
    p.Text(r++, 2,
           std::to_string(text_rows) + " rows of 80 cells, " + std::to_string(text_rows * 80) + " cells, from " +
               std::to_string(shortest) + " to " + std::to_string(longest) + " rows a text",
           0x07);
    p.Text(r++, 2,
           "at 27 rows a second, holding Down reads all of them in " + std::to_string(text_rows / 27) + " seconds",
           0x07);
    r += 1;
    r = Heading(p, r, "Rows of each article, menu by menu");
    for (const Menu& m : Menus()) {
        // The shading and the chart below must skip the same three menus, because the items of the
        // others are looked up as "articles" under the menu's key.
        if (m.key == "main" || m.key == "section_a" || m.key == "gallery") continue;
        p.Text(r, 2, Pad(std::string(m.title), 22), 0x0E);
        int col = 24;
        for (int item = 1; item <= m.itemCount; ++item) {
            // The row count is read straight through the result, so each menu that gets here needs
            // an article slot for every item from 1 to itemCount.
            const auto* s = tools::layout::Find("articles", m.key, item);
            int h = static_cast<int>(s->Rows());
            // Picks one of four CP437 shades in steps of 35 rows: 94 rows give 34 / 35 = 0, 95
            // give 1, 130 give 2, and from 165 on the min holds it at 3. The legend under the
            // table repeats these limits. Odd and even items differ in colour so that neighbours
            // can be told apart.
            p.Put(r, col, "\xB0\xB1\xB2\xDB"[std::min(3, (h - 60) / 35)], static_cast<uint8_t>(item % 2 ? 0x0B : 0x03));
            ++col;
        }
        // The shaded cells start at column 24, so 17 items fit before this count.
        p.Text(r, 41, std::to_string(m.itemCount) + " items", 0x08);
        r += 1;
    }
    p.Text(r++, 24, "\xE2\x96\x91 60-94  \xE2\x96\x92 95-129  \xE2\x96\x93 130-164  \xE2\x96\x88 165 rows and more",
           0x08);
    r += 1;
    r = Heading(p, r, "Pictures");
    // Fixed text, to be changed by hand with the number of pictures: 10 x 640 x 480 is 3,072,000
    // dots and 10 x 256 is 2,560 entries.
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
        // One row is kept under the bars for the labels.
        int h = bottom - r - 1, col = 2;
        for (const Menu& m : Menus()) {
            if (m.key == "main" || m.key == "section_a" || m.key == "gallery") continue;
            for (int item = 1; item <= m.itemCount; ++item) {
                int rows = static_cast<int>(tools::layout::Find("articles", m.key, item)->Rows());
                // 200 rows fill the height h; with h = 12, an article of 100 rows gets 6 cells.
                // Bars grow upward from row r + h - 1.
                int bar = std::max(1, rows * h / 200);
                for (int y = 0; y < bar; ++y)
                    p.Put(r + h - 1 - y, col, 0xDB,
                          static_cast<uint8_t>(m.id[0] == 'A'   ? 0x0A
                                               : m.id[0] == 'B' ? 0x0D
                                               : m.id[0] == 'C' ? 0x0E
                                               : m.id[0] == 'D' ? 0x0C
                                                                : 0x09));
                ++col;
            }
            // An empty column sets each menu apart from the next.
            ++col;
        }
        // The bars move along with the item counts, but these labels stand at fixed columns; a
        // menu that gains or loses items shifts the groups above them. The colours are those
        // chosen by the first letter of the menu's id.
        p.Text(r + h, 2, "A1-A5", 0x0A);
        p.Text(r + h, 24, "B", 0x0D);
        p.Text(r + h, 36, "C", 0x0E);
        p.Text(r + h, 52, "D", 0x0C);
        p.Text(r + h, 66, "E  (200 rows = full height)", 0x09);
    }
}

// Prints terms at column 2 and their wrapped meanings at column 20 until the page is full; terms
// that no longer fit are left out.
void Glossary(Page& p, int top, int bottom) {
    // Nothing sorts this list, so a new term has to be put in its alphabetical place by hand.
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
        // Asks for two free rows, enough for a meaning that wraps once at 56 characters.
        if (r + 1 >= bottom) break;
        p.Text(r, 2, t[0], 0x0E);
        auto lines = Wrap(t[1], 56);
        for (const std::string& l : lines) p.Text(r++, 20, l, 0x07);
        // A one-line meaning gets a blank row after it, so that it takes two rows like a two-line
        // one and the terms keep an even spacing. Near the bottom the blank is dropped to leave
        // room for another term.
        r += static_cast<int>(lines.size()) == 1 && r + 1 < bottom - 1 ? 1 : 0;
    }
}

} // namespace magazine::specimen
