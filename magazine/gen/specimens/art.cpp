// SPDX-License-Identifier: MIT
// Pages of section B: text-mode art.
#include "specimens/kit.h"

namespace magazine::specimen {

// Paints text-mode pages into a grid of character cells. A page function gets the rows from top up
// to, but not including, bottom; it writes an introduction with Para, takes back the row to go on
// from, and moves that row down as r while it stacks its blocks. Many optional blocks first test
// whether they still fit before bottom. A later Put replaces an earlier one, so shadows and
// backgrounds come first and labels last. Put takes raw code page 437 bytes, while the strings
// given to Text and Para are written in UTF-8.
void FrameStyles(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "Four kinds of frame: single, double, and the two mixed ones, with their junctions. "
                 "Each grid is built from the same picker of joining characters.") +
            1;
    // h and v are the line weights handed to Junction, 1 for single and 2 for double, with 0
    // meaning no arm; a is the colour.
    static const struct {
        const char* name;
        int h, v;
        uint8_t a;
    } kStyles[] = {
        {"single", 1, 1, 0x0B},
        {"double", 2, 2, 0x0E},
        {"double across, single down", 2, 1, 0x0D},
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
                // Each cell gets arms only towards neighbours that are on the grid. The corner at
                // (0, 0) has down and right, (8, 0) has down, left and right and becomes a tee,
                // and (8, 3) has all four.
                int up = vl && y > 0 ? st.v : 0, down = vl && y < 6 ? st.v : 0;
                int left = hl && x > 0 ? st.h : 0, right = hl && x < 24 ? st.h : 0;
                if (hl && !vl) up = down = 0;
                if (vl && !hl) left = right = 0;
                p.Put(row0 + 1 + y, col0 + x, Junction(up, down, left, right), st.a);
            }
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                p.Text(row0 + 2 + y * 3, col0 + 2 + x * 8,
                       std::string(1, static_cast<char>('A' + y * 3 + x)) + std::to_string(x + 1), 0x07);
        // The characters of this style.
        std::string set;
        // Of the 16 arm combinations this keeps those with at least one upright and one level arm:
        // 3 * 3 = 9, which are four corners, four tees and the crossing.
        for (int up : {0, st.v})
            for (int down : {0, st.v})
                for (int left : {0, st.h})
                    for (int right : {0, st.h})
                        if ((up || down) && (left || right))
                            set.push_back(static_cast<char>(Junction(up, down, left, right)));
        int c = col0;
        for (char ch : set) {
            p.Put(row0 + 9, c, static_cast<uint8_t>(ch), st.a);
            c += 2;
        }
        p.Text(row0 + 10, col0, "corners, tees, crossing", 0x08);
    }
    r += 27;
    r = Heading(p, r, "Nested frames");
    // Each frame starts one row lower and is two rows shorter, so it ends one row higher. The
    // first turn has the strictest test, so either all six frames are drawn or none.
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
        p.Text(r + 2, col + 3,
               k == 0   ? "a note"
               : k == 1 ? "a warning"
                        : "a question",
               static_cast<uint8_t>(Attr(k + 1, 14)));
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
        // The way up ends on the row of the boxes' bottom borders. The fourth box starts at 2 + 3
        // * 20 = 62, so the arrow replaces its lower left corner.
        p.Put(r + 3, 62, 0x1E, 0x07);
        p.Text(r + 6, 64, "Esc in the main", 0x08);
        p.Text(r + 7, 64, "menu: the end", 0x08);
    }
}

// Lists one colour pair a row for as long as there is room. Both loops test r, because ending the
// inner one alone would let the next background start again.
void ShadingRamps(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "Four densities of dots, \xE2\x96\x91 \xE2\x96\x92 \xE2\x96\x93 and \xE2\x96\x88, blend any two "
                 "colours: the foreground "
                 "shows through the background in quarters. Each line runs from its background to its "
                 "foreground in five steps, then back.") +
            1;
    static const uint8_t kSteps[] = {0x20, 0xB0, 0xB1, 0xB2, 0xDB};
    int pairs = 0;
    for (int bg = 0; bg < 8 && r < bottom - 1; ++bg)
        for (int fg = 8; fg < 16 && r < bottom - 1; ++fg) {
            // Leaves out a background with its own bright version, such as 12 on 4. Black is the
            // exception, so dark grey on black is kept: eight rows for black, seven for each other
            // colour.
            if ((fg & 7) == bg && bg != 0) continue;
            ++pairs;
            p.Text(r, 2, Pad(kColourNames[bg], 10) + "\xC2\xBB " + Pad(kColourNames[fg], 14), 0x07);
            int col = 30;
            for (int k = 0; k < 10; ++k) {
                // k = 0 to 9 gives steps 0 1 2 3 4 4 3 2 1 0, each four cells wide, 40 columns in
                // all.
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
    int r = Para(p, top,
                 "The upper half block \xE2\x96\x80 with its foreground and its background gives two square-ish "
                 "dots a cell: 80 x " +
                     std::to_string(2 * (bottom - top - 4)) + " dots of sixteen colours below.") +
            1;
    int h = 2 * (bottom - r);
    HalfCanvas cv(80, h);
    // Sky, sea, sun and a shaded ball.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 80; ++x) cv.Set(x, y, y < h * 2 / 3 ? (y < h / 3 ? 1 : 9) : ((x + y) % 7 ? 1 : 3));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 80; ++x) {
            double dx = (x - 60) / 9.0, dy = (y - h / 4.0) / 9.0;
            // The bright core reaches to about 0.7 of the radius, where the squared distance is
            // 0.5; the rest is the darker rim.
            if (dx * dx + dy * dy < 1) cv.Set(x, y, dx * dx + dy * dy < 0.5 ? 14 : 6);
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 80; ++x) {
            double dx = (x - 24) / 16.0, dy = (y - h / 2.0) / 16.0;
            double d = dx * dx + dy * dy;
            if (d < 1) {
                // The first term brightens the middle and the second the side facing up and left.
                // The centre gets 0.6 and colour 12; at dx = dy = 0.5 the sum is 0.3 - 0.4 = -0.1,
                // which gives the darkest colour, 5.
                double light = (1 - d) * 0.6 + (-dx - dy) * 0.4;
                cv.Set(x, y, light > 0.75 ? 15 : light > 0.5 ? 12 : light > 0.2 ? 4 : 5);
            }
        }
    // A checker floor under the ball.
    for (int y = h * 2 / 3 + 4; y < h; ++y)
        for (int x = 0; x < 48; ++x) cv.Set(x, y, ((x / 4) + (y / 2)) % 2 ? 7 : 8);
    // The scene is composed on the canvas alone; this is the first point at which it reaches the
    // page, starting at row r and column 0.
    cv.Draw(p, r, 0);
}

void TextPlasma(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "A plasma: four waves added up, each cell's value picked from a ramp of dots and "
                 "colours, dark blue to white.") +
            1;
    for (int y = r; y < bottom; ++y)
        for (int x = 0; x < 80; ++x) {
            // Columns and rows are scaled differently because a cell is taller than it is wide.
            // The round wave has its centre at (5, 8), which is column 40 and 36 rows below r.
            double fx = x / 8.0, fy = (y - r) / 4.5;
            double v = std::sin(fx) + std::sin(fy * 0.7 + fx * 0.3) +
                       std::sin(std::sqrt((fx - 5) * (fx - 5) + (fy - 8) * (fy - 8))) + std::sin(fy * 0.4 - fx * 0.2);
            Shade s = RampAt(SeaRamp(), (v + 4) / 8);
            p.Put(y, x, s.ch, s.attr);
        }
}

void TextFractal(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "The Mandelbrot set in text mode: a cell is a point c of the plane; the colour says how "
                 "many steps z = z\xC2\xB2 + c takes to leave the circle of radius 2.") +
            1;
    int h = bottom - r;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 80; ++x) {
            // The height is divided by h, so the whole range from -1.25 to 1.25 fits the rows
            // left, however many there are.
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
                // The square root gives the low counts, which cover much of the outside, more of
                // the ramp: n = 15 gives 0.55. The factor 1.1 takes n = 59 slightly past 1, to
                // about 1.09.
                Shade s = RampAt(FireRamp(), std::sqrt(n / 60.0) * 1.1);
                p.Put(r + y, x, s.ch, s.attr);
            }
        }
}

// One colour for each of the seven rows of a glyph, so dot_row must be 0 to 6. The second
// parameter is unused but is part of the form BigText is given.
uint8_t LogoColour(int dot_row, int) {
    static const uint8_t k[] = {0x0F, 0x0E, 0x0E, 0x0C, 0x0C, 0x04, 0x04};
    return k[dot_row];
}

void AnsiLogo(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "This page is stored as ANSI art: colour changes and cursor moves, as a drawing program "
                 "saves them. The packer draws it into cells.") +
            1;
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
        // Reading row 6 - y turns the letters upside down. Odd rows are pushed one column right,
        // which makes the ripple, and the deeper rows are fainter.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                if (g[6 - y] & (0x10 >> x))
                    for (int xx = 0; xx < 2; ++xx)
                        p.Put(r + y, col + x * 2 + xx + (y % 2), y < 3 ? 0xB2 : 0xB1, y < 3 ? 0x04 : 0x01);
        col += 12;
    }
    for (int y = r; y < bottom; ++y)
        for (int x = 0; x < 80; ++x) {
            // Only blank cells are filled, so the mirrored letters stay whole; this loop therefore
            // has to run after them.
            if (p.At(y, x).ch != 0x20) continue;
            // d grows away from column 40 and twice as fast downwards, so equal values form
            // arrowheads. Of each six values three are drawn, and the colour changes every six: at
            // x = 40, row r has d = 0 and 0x09, row r + 3 has d = 6 and 0x01.
            int d = std::abs(x - 40) / 2 + (y - r) * 2;
            if ((x + y) % 2 == 0 && d % 6 < 3)
                p.Put(y, x, y - r < 12 ? 0xC4 : 0xFA, static_cast<uint8_t>(d % 12 < 6 ? 0x09 : 0x01));
        }
}

void NightCity(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "A city at night, drawn by rule: a sky of stars over towers of random height, with "
                 "random windows lit.") +
            1;
    // The fixed seed gives the same city at each build. Stars and towers draw from this one
    // sequence, so one more or one fewer call to Below changes everything that follows.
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
            // The ellipse of 14 x 7 cells looks round because cells are tall. A second, smaller
            // disc, shifted left by 0.3, is painted dark grey, which leaves a bright crescent on
            // the right.
            if (dx * dx + dy * dy < 1)
                p.Put(r + 2 + y, 60 + x, 0xDB, (dx + 0.3) * (dx + 0.3) + dy * dy < 0.5 ? 0x08 : 0x0F);
        }
    int x = 0;
    while (x < 80) {
        // The max keeps the argument of Below at 1 or more when the page is short. Otherwise the
        // tallest tower still leaves five rows of sky above its roof.
        int w = 5 + rnd.Below(8), h = 8 + rnd.Below(std::max(1, ground - r - 12));
        if (rnd.Below(4) == 0) h = h / 3 + 4;
        uint8_t wall = rnd.Below(2) ? 0x08 : 0x06;
        int roof = ground - h;
        for (int y = roof; y < ground; ++y)
            for (int c = x; c < std::min(80, x + w); ++c) {
                bool edge = c == x || c == x + w - 1;
                // Windows sit on odd rows and odd columns counted from the roof and the left wall,
                // and not on a wall: a tower 7 wide has them at 1, 3 and 5.
                bool window = !edge && (y - roof) % 2 == 1 && (c - x) % 2 == 1;
                if (window && rnd.Below(3) == 0) p.Put(y, c, 0xFE, 0x0E);
                else if (window) p.Put(y, c, 0xFE, 0x00);
                else p.Put(y, c, 0xDB, wall);
            }
        // The mast and its lamp need the two rows above the roof, and only wide, tall towers get
        // them. The comma keeps both calls under the one if.
        if (w > 8 && h > 20) p.Put(roof - 1, x + w / 2, 0xC2, 0x0C), p.Put(roof - 2, x + w / 2, 0x07, 0x0C);
        x += w + rnd.Below(2);
    }
    for (int c = 0; c < 80; ++c) p.Put(ground, c, 0xDF, 0x08);
}

void Windows(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "The pieces of a text-mode user interface: frames with shadows, buttons, check boxes, a "
                 "list with a scroll bar, a progress bar, pull-down menus and two file panels.") +
            1;
    // The order matters: the shadow is laid one row down and two columns right, the body covers
    // most of it, and the title is written into the finished frame. For a width of 40, "Message"
    // starts at (40 - 7 - 2) / 2 = 15. The length is counted in bytes, so titles should be plain
    // ASCII.
    auto window = [&](int row, int col, int h, int w, uint8_t a, const std::string& title) {
        p.Fill(row + 1, col + 2, h, w, 0xB0, 0x08);
        p.Fill(row, col, h, w, ' ', a);
        p.Box(row, col, h, w, Frame::Double, a);
        p.Text(row, col + (w - static_cast<int>(title.size()) - 2) / 2, " " + title + " ", a);
    };
    auto button = [&](int row, int col, const std::string& label, bool focus) {
        uint8_t a = focus ? 0x2F : 0x20;
        p.Text(row, col, " " + label + " ", a);
        // The button's shadow is half a cell thick: a lower half block to its right and upper half
        // blocks on the row below, moved one column over.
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
    static const char* kChecks[] = {"[\xE2\x88\x9A] Play music", "[ ] Skip the titles",
                                    "[\xE2\x88\x9A] Fade every screen"};
    for (int k = 0; k < 3; ++k) p.Text(r + 2 + k, 7, kChecks[k], 0x1F);
    static const char* kRadio[] = {"(\xE2\x88\x99) Sound card", "( ) Speaker", "( ) Silence"};
    for (int k = 0; k < 3; ++k) p.Text(r + 6 + k, 7, kRadio[k], k == 0 ? 0x1E : 0x1F);
    // A list with a scroll bar.
    window(r, 42, 12, 34, 0x3F, "Articles");
    static const char* kList[] = {"Keys at a glance", "Menus and the bar",  "Scrolling articles", "Pictures and sound",
                                  "Key chart",        "Status line marker", "Your own issue",     "Taking one apart"};
    for (int k = 0; k < 8; ++k) p.Text(r + 2 + k, 45, Pad(kList[k], 26), k == 2 ? 0x1F : 0x30);
    for (int k = 0; k < 8; ++k)
        p.Put(r + 2 + k, 72, k == 0 ? 0x18 : k == 7 ? 0x19 : k == 2 || k == 3 ? 0xDB : 0xB1, 0x31);
    r += 14;
    // A progress bar.
    window(r, 10, 7, 60, 0x70, "Packing");
    p.Text(r + 2, 13, "articles.section_d[7]", 0x70);
    // 35 of 52 cells are full, which is the 67% printed beside the bar; the two have to be changed
    // together.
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
        // The label, its two spaces and a gap of one. This puts "Issue", the open menu, at column
        // 23, where the pull-down window below starts.
        c += static_cast<int>(std::string(kBar[k]).size()) + 3;
    }
    window(r + 1, 23, 9, 24, 0x70, "");
    static const char* kPull[] = {"Pack         F9", "Unpack",          "\xC4",
                                  "Check slots",     "Play a song  F5", "Render a WAV"};
    for (int k = 0; k < 6; ++k) {
        // A lone 0xC4 byte marks a separator and is not meant as text. It is drawn as a single
        // line whose end pieces at columns 23 and 46 join it to the double frame.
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
        static const char* kFiles[][2] = {{"NUBRO    EXE", "4770422"}, {"ISSUE    TOM", "1893"},
                                          {"TITLE_A  PNG", "74211"},   {"TITLE_B  PNG", "60102"},
                                          {"INTRO    TXT", "9120"},    {"CLOSING  TXT", "12055"},
                                          {"SONG1    MOD", "197306"},  {"SONG4    MOD", "162944"}};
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
            "",
            "  {0F}Hello, and welcome.{} What you are reading is",
            "  {0E}NUBRO{}, a disk magazine: one program",
            "  that carries a whole issue inside itself.",
            "",
            "# How to move around",
            "",
            "  {0E}\xE2\x86\x93 \xE2\x86\x92{}  hold to scroll on",
            "  {0E}Esc{}, {0E}Enter{} or {0E}Space{}  leave the article",
            "",
            "  Articles scroll smoothly, one scan line at a",
            "  time, for as long as you hold an arrow key.",
        };
        for (int k = 0; k < 12; ++k) {
            p.Text(r + 2 + k, 4, Right(std::to_string(k + 1), 3), 0x13);
            p.Text(r + 2 + k, 9, kLines[k], k == 5 ? 0x1B : 0x1F);
        }
        // The cursor is on the seventh text line, r + 2 + 6, and on the fifteenth column, 9 + 14,
        // which is what the status bar says.
        p.Put(r + 8, 9 + 14, 0xDB, 0x1F);
        p.Fill(r + 16, 3, 1, 72, ' ', 0x30);
        p.Text(r + 16, 4, "line 7, column 15   insert   UTF-8   76 rows in the slot", 0x30);
        r += 20;
    }
    // A bar chart.
    if (r + 16 <= bottom) {
        window(r, 8, 14, 64, 0x70, "Rows by section");
        static const struct {
            const char* name;
            int rows;
        } kBars[] = {{"A", 1477}, {"B", 1035}, {"C", 1342}, {"D", 1947}, {"E", 146}};
        for (int k = 0; k < 5; ++k) {
            // Ten cells stand for 2000 rows and the division cuts: 1947 gives 9 cells, 1477 gives
            // 7, and 146 gives none, so E shows only its number. The number goes one row above the
            // bar.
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
        static const char* kFields[][2] = {
            {"Title", "NUBRO issue 2"}, {"Editor", "you"}, {"Manifest", "issue2/issue.toml"}, {"Output", "NUBRO.EXE"}};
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
            // The topic, its two arrows and a gap of two. The arrows are three bytes each in UTF-8
            // but one cell wide, so the length of the joined string would be too much.
            c += static_cast<int>(std::string(kTopics[k]).size()) + 4;
        }
        p.Text(r + 6, 7, "Every topic is an article of this issue; Esc comes back here.", 0x2A);
        r += 12;
    }
    if (r < bottom) {
        p.Fill(bottom - 1, 0, 1, 80, ' ', 0x70);
        p.Text(bottom - 1, 1, "F1 Help  F2 Save  F5 Play  F9 Pack  F10 Menu", 0x70);
        // These are the columns where each key name starts in the string above, which is printed
        // from column 1; a change to the string has to be carried over here.
        for (int k : {1, 10, 19, 28, 37}) p.Paint(bottom - 1, k, 2, 0x74);
    }
}

void Patterns(Page& p, int top, int bottom) {
    int r = Para(p, top, "Patterns from single characters repeated: each band is one rule of tiling.") + 1;
    // row returns one period of the pattern for row y, as raw code page 437 bytes and not UTF-8.
    // That is why the cells are written with Put, one byte each. The lambdas capture nothing, so
    // they convert to plain function pointers.
    struct Band {
        const char* name;
        std::string (*row)(int y);
        uint8_t a, b;
    };
    static const Band kBands[] = {
        {"checker", [](int y) { return std::string(y % 2 ? "\xDC\xDF" : "\xDF\xDC"); }, 0x0F, 0x07},
        {"bricks",
         [](int y) {
             return std::string(y % 2 ? "\xC4\xC4\xC1\xC4\xC4\xC4\xC2\xC4" : "\xC4\xC4\xC2\xC4\xC4\xC4\xC1\xC4");
         },
         0x06, 0x04},
        {"weave", [](int y) { return std::string(y % 2 ? "\xCE\xCD" : "\xBA\xB0"); }, 0x0E, 0x06},
        {"waves", [](int y) { return std::string(y % 2 ? "~\xF7~ " : " ~\xF7~"); }, 0x0B, 0x09},
        {"diamonds", [](int y) { return std::string(y % 2 ? "\x04 " : " \x04"); }, 0x0C, 0x05},
        {"hearts and spades", [](int y) { return std::string(y % 2 ? "\x03\x06" : "\x06\x03"); }, 0x0C, 0x08},
        {"blocks",
         [](int y) {
             return std::string(y % 2 ? "\xDB\xDB\xB2\xB1\xB0  \xB0\xB1\xB2" : "\xB0\xB1\xB2\xDB\xDB\xB2\xB1\xB0  ");
         },
         0x0A, 0x02},
        {"rails", [](int y) { return std::string(y % 2 ? "\xD8\xCD\xCD" : "\xB3  "); }, 0x07, 0x08},
        {"stars", [](int y) { return std::string(y % 2 ? "\x0F   " : "  \xFA "); }, 0x0E, 0x08},
    };
    // Shares the rows among the nine bands, each with a blank row after it: 72 rows give 7 a band.
    // The minimum of three can make them too tall together, and the loop then stops early.
    int band_rows = std::max(3, (bottom - r) / 9 - 1);
    for (const Band& b : kBands) {
        if (r + band_rows + 1 > bottom) break;
        p.Text(r, 2, b.name, 0x07);
        for (int y = 0; y < band_rows; ++y) {
            std::string t = b.row(y);
            for (int x = 20; x < 78; ++x) {
                // The phase comes from the page column and not from the band's start: with a
                // period of 8, column 20 shows the fifth character.
                auto ch = static_cast<uint8_t>(t[static_cast<size_t>(x) % t.size()]);
                p.Put(r + y, x, ch, ((x / 8 + y) % 2) ? b.a : b.b);
            }
        }
        r += band_rows + 1;
    }
}

void Landscape(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "A landscape in layers, from the top down: night sky turning to dawn, a range of "
                 "mountains, green hills, a forest, and a lake that mirrors them.") +
            1;
    int h = bottom - r;
    // Row limits in percent of the height, from the top: h = 100 gives 45, 56, 64 and 68, so the
    // forest is four rows and the lake 32.
    int sky = h * 45 / 100, far_base = h * 56 / 100, near_base = h * 64 / 100, lake = h * 68 / 100;
    Random rnd(42);
    static const Shade kDawn[] = {{0x20, 0x00}, {0x20, 0x00}, {0xB0, 0x01}, {0xB1, 0x01}, {0xB2, 0x01}, {0xB0, 0x15},
                                  {0xB1, 0x15}, {0xB2, 0x15}, {0xB0, 0x5C}, {0xB1, 0x5C}, {0xB2, 0x4C}, {0xB1, 0x4E}};
    for (int y = 0; y < near_base; ++y)
        for (int x = 0; x < 80; ++x) {
            // Twelve equal steps down to the horizon; with sky = 45, row 4 is in band 1. Rows
            // below sky keep the last band, so the dawn also lies behind the mountains.
            int band = std::min(11, y * 12 / sky);
            Shade sh = kDawn[band];
            if (band < 5 && rnd.Below(30) == 0)
                sh = {static_cast<uint8_t>(rnd.Below(3) ? 0xFA : '*'), static_cast<uint8_t>(band < 2 ? 0x0F : 0x17)};
            p.Put(r + y, x, sh.ch, sh.attr);
        }
    // The weights add up to 1, so the result stays between -1 and 1, and the factor at each call
    // is the greatest swing in rows.
    auto ridge = [](int x, double a, double b, double c) {
        return std::sin(x * a) * 0.5 + std::sin(x * b + 1.3) * 0.3 + std::sin(x * c + 0.7) * 0.2;
    };
    for (int x = 0; x < 80; ++x) {
        int far_top = sky - 6 + static_cast<int>(std::lround(ridge(x, 0.11, 0.23, 0.51) * 9));
        for (int y = far_top; y < near_base; ++y) {
            // Snow covers the top two rows, and only on peaks that rise above row sky - 8.
            bool snow = y < far_top + 2 && far_top < sky - 8;
            p.Put(r + y, x, snow ? 0xDB : y < far_top + 4 ? 0xB2 : 0xB1, snow ? 0x0F : y < far_top + 4 ? 0x07 : 0x08);
        }
        int near_top = far_base - 2 + static_cast<int>(std::lround(ridge(x, 0.07, 0.19, 0.37) * 4));
        // Drawn after the mountains, so the hills hide their feet. The lower half block on the
        // crest lets the outline start in the middle of a cell.
        for (int y = near_top; y < near_base; ++y)
            p.Put(r + y, x, y == near_top ? 0xDC : 0xB2, y == near_top ? 0x0A : 0x02);
        for (int y = near_base; y < lake; ++y)
            p.Put(r + y, x, (x + y) % 3 ? 0x06 : 0x05, (x * 7 + y) % 5 ? 0x0A : 0x02);
    }
    // The lake mirrors what lies above its shore, dimmer, rippled every few rows.
    for (int y = lake; y < h; ++y) {
        // The first lake row shows the row just above the shore, and each further row looks one
        // higher. Those rows are finished by now and this loop does not change them.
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
            // A coloured sky gives its background as the dot colour, so 0x5C is mirrored in colour
            // 5; a black one is mirrored in blue.
            if (sky_cell) p.Put(r + y, x, c.ch == 0x20 ? 0xB0 : 0xB1, Attr(0, (c.attr & 0x70) ? (c.attr >> 4) & 7 : 1));
            else p.Put(r + y, x, 0xB1, Attr(1, fg ? fg : 8));
        }
    }
}

} // namespace magazine::specimen
