// SPDX-License-Identifier: MIT
// Pages of section D, the test pages, and the colophon of section E.
#include "specimens/kit.h"

namespace magazine::specimen {

// Every 24th row becomes a double line and the other tenth rows are brighter. Row 120 is both: it
// takes the double line but keeps its bright number.
void Ruler(Page& p, int top, int bottom) {
    std::string ruler;
    // Position c lands in column c + 3, so the 76 characters end at column 79. Tens show their
    // digit and the fives between them a plus: 20 gives '2', 25 gives '+'.
    for (int c = 1; c <= 76; ++c)
        ruler += c % 10 == 0 ? static_cast<char>('0' + (c / 10) % 10) : c % 5 == 0 ? '+' : '.';
    p.Text(top, 4, ruler, 0x0E);
    for (int y = top + 1; y < bottom; ++y) {
        bool tenth = y % 10 == 0;
        p.Text(y, 0, Right(std::to_string(y), 3), tenth ? 0x0F : 0x08);
        if (y % 24 == 0) {
            p.HLine(y, 4, 76, Frame::Double, 0x0C);
            p.Text(y, 30, " row " + std::to_string(y) + ", a window height ", 0x0C);
        } else {
            p.Text(y, 4, ruler, tenth ? 0x0B : 0x01);
            // The label shifts from row to row so that it does not hide the same part of the
            // ruler: row 25 gives 175 % 60 = 55 and so column 61. Its latest start is column 65,
            // which leaves room for the number.
            p.Text(y, 6 + (y * 7) % 60, "row " + std::to_string(y), tenth ? 0x0F : 0x07);
        }
    }
}

void RowBoundaries(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "While you scroll, the text moves one scan line at a time. These bands change at every "
                 "row boundary and inside the rows, so a jump or a tear shows at once.") +
            1;
    static const uint8_t kGlyphs[] = {0xDF, 0xDC, 0xDB, 0xC4, '_', 0xCD, 0xFE, 0xB0};
    for (int y = r; y < bottom; ++y) {
        // A glyph holds for 8 rows, and the set of eight starts again after 64.
        int band = (y - r) / 8;
        uint8_t ch = kGlyphs[band % 8];
        p.Text(y, 0, Right(std::to_string(y), 3), 0x08);
        for (int x = 4; x < 80; ++x) {
            // Colours 9 to 15 change every four columns and shift by one block a row. Within a
            // block the first two cells are grey and the last two coloured: x / 2 is even at
            // columns 4 and 5, odd at 6 and 7.
            int colour = 9 + ((x / 4 + y) % 7);
            p.Put(y, x, ch, static_cast<uint8_t>((x / 2) % 2 ? colour : 0x08));
        }
    }
}

void MarkerCheck(Page& p, int top, int bottom) {
    // This is the divisor of the marker formula, so the page needs more than 23 rows. The table
    // and the arrows each work out the column from it and have to be changed together.
    int span = p.Rows() - 23;
    int r = Para(p, top,
                 "Scroll to any row and stop at a row boundary: the arrow in the bottom row of the window "
                 "stands right above the star of the status line's marker. The number beside it is the "
                 "top row of the window.") +
            1;
    // The table keeps to the rows above 23, where no arrow is drawn, and is left out when fewer
    // than four lines would fit.
    if (r + 4 < 23) {
        p.Text(r, 2, "top row  marker column  star", 0x0E);
        p.Text(r, 42, "top row  marker column  star", 0x0E);
        int lines = 22 - r;
        for (int i = 0; i < 2 * lines; ++i) {
            // Spreads the samples so that the first is 0 and the last exactly span. With 10 lines
            // and a span of 190, sample i is top row 10 * i; the second ten go to the right half.
            int t = i * span / std::max(1, 2 * lines - 1);
            // At the last stop the formula would give 71 + 2 = 73, so 72 is set there instead.
            int column = t == span ? 72 : (t * 71) / span + 2;
            p.Text(
                r + 1 + i % lines, 2 + (i / lines) * 40,
                Right(std::to_string(t), 7) + Right(std::to_string(column), 15) + Right(std::to_string(column + 2), 6),
                0x07);
        }
    }
    // A window of 24 rows with top row t has row t + 23 at its bottom, so no row before 23 can
    // carry an arrow.
    for (int k = std::max(r, 23); k < bottom; ++k) {
        int t = k - 23;
        int column = (t * 71) / span + 2;
        if (t == span) column = 72;
        int star = column + 2;
        p.Put(k, star, 0x19, 0x0E);
        std::string label = "top " + std::to_string(t);
        // The label goes on the side with more room, right of the arrow in the left half and left
        // of it in the right half, with one blank between them.
        int at = star < 40 ? star + 2 : star - 1 - static_cast<int>(label.size());
        p.Text(k, at, label, 0x08);
        p.Text(k, 0, Right(std::to_string(k), 3), 0x01);
    }
    // The end position: the window shows the last 23 rows and a blank one, so
    // the last rows point at column 74 from one row higher.
}

// Draws a generation, then derives the next from it until the rows run out. The line is a ring:
// cell 0 has cell 77 as its left neighbour, so a pattern that reaches one edge goes on at the
// other.
void Automaton(Page& p, int top, int bottom, int rule) {
    int r = Para(p, top,
                 "Rule " + std::to_string(rule) +
                     ": each row is one generation of a line of 78 cells; a cell's "
                     "next state depends on itself and its two neighbours, as the bits of the number " +
                     std::to_string(rule) + " say.") +
            1;
    std::vector<int> cells(78, 0);
    // Under rule 110 a lone cell spreads only to the left: bit 1 (just the right neighbour on) is
    // set, bit 4 (just the left one) is clear. Starting near the right edge gives it nearly the
    // whole width to grow into.
    cells[rule == 110 ? 76 : 39] = 1;
    for (int y = r; y < bottom; ++y) {
        for (int x = 0; x < 78; ++x)
            if (cells[static_cast<size_t>(x)]) p.Put(y, x + 1, 0xDB, static_cast<uint8_t>(9 + ((y - r) / 16) % 7));
        std::vector<int> next(78, 0);
        for (int x = 0; x < 78; ++x) {
            int l = cells[static_cast<size_t>((x + 77) % 78)], c = cells[static_cast<size_t>(x)],
                rr = cells[static_cast<size_t>((x + 1) % 78)];
            // The three states form a number from 0 to 7 that picks a bit of the rule: 0, 1, 1
            // makes 3, and bit 3 of 110 is 1, so the cell is on.
            next[static_cast<size_t>(x)] = (rule >> (l * 4 + c * 2 + rr)) & 1;
        }
        cells = next;
    }
}
void Rule30(Page& p, int top, int bottom) { Automaton(p, top, bottom, 30); }
void Rule90(Page& p, int top, int bottom) { Automaton(p, top, bottom, 90); }
void Rule110(Page& p, int top, int bottom) { Automaton(p, top, bottom, 110); }

void Life(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "Conway's game of life on a small world that wraps at its edges: a glider and a blinker, "
                 "generation after generation, two to a row.") +
            1;
    const int w = 18, h = 9;
    std::vector<int> g(static_cast<size_t>(w * h), 0);
    // Adding w and h before the remainder brings an index of -1 back into range: x = -1 becomes
    // 17. It returns a reference, so the same helper reads and sets cells.
    auto at = [&](std::vector<int>& v, int x, int y) -> int& {
        return v[static_cast<size_t>(((y + h) % h) * w + (x + w) % w)];
    };
    at(g, 1, 0) = at(g, 2, 1) = at(g, 0, 2) = at(g, 1, 2) = at(g, 2, 2) = 1;
    at(g, 12, 5) = at(g, 13, 5) = at(g, 14, 5) = 1;
    int gen = 0;
    // A pair takes a title row and h rows of cells; one that would be cut off at the bottom is not
    // started.
    while (r + h + 1 <= bottom) {
        for (int side = 0; side < 2; ++side) {
            int col = 2 + side * 40;
            p.Text(r, col, "generation " + std::to_string(gen), 0x0E);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    bool on = at(g, x, y);
                    // Two characters a cell make a world 36 columns wide, so the left one ends at
                    // column 37, before the right one starts at 42.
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
                    // A cell is born with 3 neighbours and lives on with 2 or 3. The result goes
                    // into a second grid, because the counts still to come need the old
                    // generation.
                    at(next, x, y) = n == 3 || (n == 2 && at(g, x, y));
                }
            g = next;
            ++gen;
        }
        r += h + 2;
    }
}

void SineWave(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "Two waves run down the page, one row a step: smooth scrolling shows them as smooth "
                 "curves.") +
            1;
    for (int y = r; y < bottom; ++y) {
        // The first wave turns once in 48 rows, the second, at half the angle, once in 96. Twelve
        // rows down t is pi / 2, so a = 40 + 36 = 76 and b = 40 + 21 = 61.
        double t = (y - r) * 2 * kPi / 48;
        int a = 40 + static_cast<int>(std::lround(36 * std::sin(t)));
        int b = 40 + static_cast<int>(std::lround(30 * std::cos(t * 0.5)));
        p.Put(y, 40, 0xB3, 0x08);
        // Dots fill the way from column 40 to the first wave. The two marks are drawn after them
        // and stay visible; where the waves meet, the second one wins.
        for (int x = std::min(40, a); x <= std::max(40, a); ++x) p.Put(y, x, 0xFA, 0x01);
        p.Put(y, a, 0xDB, 0x0B);
        p.Put(y, b, 0xFE, 0x0E);
        p.Text(y, 0, Right(std::to_string(y), 3), 0x08);
    }
}

void ColourLadder(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "Every row its own attribute, stepping through all 128 that do not blink; the code and "
                 "the names say which.") +
            1;
    int a = 1;
    // Codes whose foreground equals their background, such as 0x11, are passed over, as their text
    // could not be seen. Counting modulo 128 keeps the blink bit clear.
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
    int r = Para(p, top,
                 "A maze, carved by a walk that never crosses itself. The way in is at the top left, the "
                 "way out at the bottom right.") +
            1;
    // A maze of h cells takes 2 * h + 1 rows, counting the closing wall: 40 free rows give h = 19
    // and use 39. At least three rows must be free for the starting cell to exist.
    const int w = 19, h = (bottom - r - 1) / 2;
    std::vector<int> seen(static_cast<size_t>(w * h), 0);
    // walls: right[x][y], down[x][y]
    std::vector<int> right(static_cast<size_t>(w * h), 1), down(static_cast<size_t>(w * h), 1);
    Random rnd(20260101);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    seen[0] = 1;
    // A depth-first walk with its own stack: it steps to a random unseen neighbour and backs up
    // when there is none. Cells are marked as they are pushed, so each is entered once, and
    // exactly one path joins any two cells.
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
        // A wall is stored once, with the cell to its left or above it. Going left or up therefore
        // opens the wall of the cell being entered, going right or down that of the cell being
        // left.
        if (d == 0) right[static_cast<size_t>(y * w + nx)] = 0;
        if (d == 1) right[static_cast<size_t>(y * w + x)] = 0;
        if (d == 2) down[static_cast<size_t>(ny * w + x)] = 0;
        if (d == 3) down[static_cast<size_t>(y * w + x)] = 0;
        seen[static_cast<size_t>(ny * w + nx)] = 1;
        stack.push_back({nx, ny});
    }
    // Corner grid: (w+1) x (h+1) posts, 4 cells apart across and 2 down.
    auto wall_h = [&](int px, int py) { // wall from post (px,py) to (px+1,py)
        if (px < 0 || px >= w) return false;
        if (py == 0) return px != 0;
        if (py == h) return px != w - 1;
        return down[static_cast<size_t>((py - 1) * w + px)] != 0;
    };
    auto wall_v = [&](int px, int py) { // wall from post (px,py) to (px,py+1)
        if (py < 0 || py >= h) return false;
        if (px == 0 || px == w) return true;
        return right[static_cast<size_t>(py * w + px - 1)] != 0;
    };
    for (int py = 0; py <= h; ++py)
        for (int px = 0; px <= w; ++px) {
            int row = r + py * 2, col = 2 + px * 4;
            // Joins the walls that meet at this post into one character. The post then draws only
            // the pieces to its right and below it, so no wall is drawn twice.
            int up = wall_v(px, py - 1), dn = wall_v(px, py), lf = wall_h(px - 1, py), rt = wall_h(px, py);
            uint8_t j = Junction(up, dn, lf, rt);
            if (!j && (up || dn || lf || rt)) j = 0xC5;
            if (j) p.Put(row, col, j, 0x0B);
            if (rt)
                for (int k = 1; k < 4; ++k) p.Put(row, col + k, 0xC4, 0x0B);
            if (dn) p.Put(row + 1, col, 0xB3, 0x0B);
        }
    // The arrows stand in the middle of the two openings: column 4 between posts at 2 and 6,
    // column 76 between posts at 74 and 78.
    p.Put(r, 4, 0x19, 0x0E);
    p.Put(r + h * 2, 2 + (w - 1) * 4 + 2, 0x19, 0x0E);
}

void Countdown(Page& p, int top, int bottom) {
    int r = Para(p, top, "How many rows are left below each row, with a bar as long as the way still to go.") + 1;
    int total = bottom - r;
    for (int y = r; y < bottom; ++y) {
        int left = bottom - 1 - y;
        p.Text(y, 1, Right(std::to_string(left), 4), left % 10 == 0 ? 0x0F : 0x07);
        // The first row has total - 1 rows left, so a bar stays under 60: 199 of 200 gives 59. The
        // grey part below fills the line up to 60 whatever the length.
        int len = left * 60 / std::max(1, total);
        uint8_t a = left < total / 4 ? 0x0C : left < total / 2 ? 0x0E : 0x0A;
        p.Fill(y, 7, 1, len, 0xDB, a);
        p.Fill(y, 7 + len, 1, 60 - len, 0xB0, 0x08);
        if (left % 24 == 0) p.Text(y, 69, left ? "a screen" : "the end", 0x0B);
    }
}

void Spiral(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "Two spirals, wound out from the middle of the page: their radius grows with the angle. "
                 "Stretched to the page, they turn into tall ovals as you scroll.") +
            1;
    double cy = (r + bottom) / 2.0, cx = 39.5;
    double ry = (bottom - r) / 2.0 - 1, rx = 38.0;
    // Six turns, with t growing from 0 to 1 as the radius. The small step leaves no gaps: at the
    // rim it moves at most 38 * 0.004, about 0.15 of a column, at a time.
    for (double a = 0; a < 12 * kPi; a += 0.004) {
        double t = a / (12 * kPi);
        for (int arm = 0; arm < 2; ++arm) {
            // The second arm is the first one turned by half a circle.
            double aa = a + arm * kPi;
            int x = static_cast<int>(std::lround(cx + rx * t * std::cos(aa)));
            int y = static_cast<int>(std::lround(cy + ry * t * std::sin(aa)));
            if (y >= r && y < bottom)
                p.Put(y, x, arm ? 0xF9 : 0xFE,
                      static_cast<uint8_t>(arm ? 9 + static_cast<int>(a / 2) % 3 : 12 + static_cast<int>(a / 2) % 3));
        }
    }
}

void Stripes(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "Stripes that lean: each row moves them two cells to the right. Scrolled smoothly they "
                 "should glide sideways without a stutter.") +
            1;
    for (int y = r; y < bottom; ++y)
        for (int x = 0; x < 80; ++x) {
            // Four shades of four cells each repeat every 16 columns. A row shifts them by two, so
            // the pattern returns after 8 rows.
            int k = ((x + 2 * (y - r)) / 4) % 4;
            static const Shade kS[] = {{0xDB, 0x09}, {0xB2, 0x09}, {0xB1, 0x01}, {0x20, 0x00}};
            p.Put(y, x, kS[k].ch, kS[k].attr);
        }
}

void Colophon(Page& p, int top, int bottom) {
    int r = Para(p, top,
                 "How each slot of this issue was filled: the file the manifest names and where it "
                 "came from. Pictures come from magazine-pictures, modules from the composer.") +
            1;
    // Works on a copy, so the pictures and modules added here do not end up in the shared list.
    std::vector<SlotSource> all = g_sources;
    all.push_back({"pictures.title_a", "pictures/title_a.png", "generated picture"});
    all.push_back({"pictures.title_b", "pictures/title_b.png", "generated picture"});
    for (int k = 1; k <= 8; ++k)
        all.push_back({"pictures.gallery[" + std::to_string(k) + "]", "pictures/gallery" + std::to_string(k) + ".png",
                       "generated picture"});
    for (int k = 1; k <= 4; ++k)
        all.push_back(
            {"modules.song" + std::to_string(k), "modules/song" + std::to_string(k) + ".mod", "composed module"});
    // Splits the list into two even columns, or fills the height when that is less: 61 entries
    // with 40 rows free give 31, so entry 31 opens the second column. Entries that would need a
    // third are dropped.
    int per = std::min(bottom - r, static_cast<int>((all.size() + 1) / 2));
    for (size_t i = 0; i < all.size(); ++i) {
        int col = 1 + static_cast<int>(i / static_cast<size_t>(per)) * 40,
            row = r + static_cast<int>(i % static_cast<size_t>(per));
        if (col > 41) break;
        const SlotSource& s = all[i];
        // Each file name needs a dot, as substr throws when rfind finds none.
        std::string ext = s.file.substr(s.file.rfind('.'));
        uint8_t a = ext == ".txt" ? 0x0F : ext == ".bin" ? 0x03 : ext == ".ans" ? 0x0D : ext == ".png" ? 0x0E : 0x0A;
        // Pad does not shorten, so a slot name of more than 23 characters is overprinted by the
        // extension.
        p.Text(row, col, Pad(s.slot, 23), 0x07);
        p.Text(row, col + 23, ext, a);
        // Article paths lose their folder and other origins keep their first word: "generated
        // picture" becomes "generated". The cut at 11 characters keeps the left column clear of
        // the right one at 41.
        std::string from =
            s.made_by.rfind("articles/", 0) == 0 ? s.made_by.substr(9) : s.made_by.substr(0, s.made_by.find(' '));
        p.Text(row, col + 28, from.substr(0, 11), 0x08);
    }
}

} // namespace magazine::specimen
