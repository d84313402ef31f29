/*
 * Dresses a page with a header and footer, and supplies helpers for joining box lines, wrapping
 * text and exporting to ANSI. Header and footer are drawn straight into the caller's Page, where
 * later calls overwrite earlier ones, so their drawing order matters. The remaining functions
 * leave their inputs untouched and return a new value.
 */
#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "issue.h"
#include "pages.h"

namespace magazine {

void DrawHeader(Page& page, const PageInfo& info) {
    // Row 0 names where the page is reached from.
    page.Fill(0, 0, 1, kColumns, 0xC4, 0x08);
    // Each drawing call returns the column after its text, and the next piece starts one further
    // on, leaving a cell of the line visible between them.
    int col = page.Bytes(0, 0, "\xB2\xB1\xB0", 0x03);
    col = page.Text(0, col + 1, " NUBRO \xC2\xB7 issue 1 ", 0x1F);
    std::string where, trail;
    if (info.menu_key.empty()) {
        where = info.title == "Farewell" ? std::string(kClosingToken) : std::string(kIntroToken);
        trail = info.title == "Farewell" ? "after Esc in the main menu" : "before the main menu";
    } else {
        where = ArticleToken(info.menu_key, info.item);
        // An unknown menu key leaves the menu title empty rather than failing.
        const Menu* m = FindMenu(info.menu_key);
        trail = std::string(m ? m->title : "") + " \xC2\xBB " + info.title;
    }
    col = page.Text(0, col + 1, " " + where + " ", 0x4F);
    // The trail gives way where the row ends: the menu's title goes first,
    // then the page title is cut at a word, with dots.
    std::string trail_cp = ToCp437(" " + trail + " ");
    // The trail may fill columns col + 1 to 75; column 76 keeps the line and 77 starts the closing
    // ornament. With col at 30 the room is 45.
    const int room = 76 - (col + 1);
    if (static_cast<int>(trail_cp.size()) > room && !info.menu_key.empty()) trail_cp = ToCp437(" " + info.title + " ");
    if (static_cast<int>(trail_cp.size()) > room) {
        // Four cells are kept for the dots and the blank after them. The text is already CP437,
        // one byte a cell, so the cut cannot split a character; max keeps a negative length from
        // becoming a huge size_t.
        std::string cut = trail_cp.substr(0, static_cast<size_t>(std::max(0, room - 4)));
        const size_t blank = cut.find_last_of(' ');
        // The trail begins with a blank, so a match at 0 would leave nothing; a single long word
        // is cut in its middle instead.
        if (blank != std::string::npos && blank > 0) cut.resize(blank);
        trail_cp = cut + "... ";
    }
    page.Bytes(0, col + 1, trail_cp, 0x07);
    page.Bytes(0, 77, "\xB0\xB1\xB2", 0x03);
    // Rows 1 to 3: the title in a double frame.
    page.Fill(1, 1, 3, 78, ' ', 0x1F);
    page.Box(1, 1, 3, 78, Frame::Double, 0x1B);
    page.TextCentred(2, info.title, 0x1E);
    // Drawn after the title, so these marks replace title characters that reach columns 3 or 76.
    page.Put(2, 3, 0xFE, 0x1B);
    page.Put(2, 76, 0xFE, 0x1B);
    // A shadow to the right and below.
    for (int r = 2; r <= 4; ++r) page.Put(r, 79, 0xB0, 0x08);
    // Runs after the right-hand shadow and so decides the corner cell at row 4, column 79.
    for (int c = 2; c <= 79; ++c) page.Put(4, c, 0xDF, 0x08);
}

// Takes the page's last row; the centred text replaces the middle of the line drawn just before
// it.
void DrawFooter(Page& page, const PageInfo& info) {
    int r = page.Rows() - 1;
    page.HLine(r, 1, 78, Frame::Single, 0x08);
    page.TextCentred(r, " end of page \xC2\xB7 " + ArticleToken(info.menu_key, info.item) + " ", 0x03);
}

// Picks the line character whose arms match: 0 for no arm, 1 for single, 2 for double. Returns 0
// when there are no arms or no character fits, as with a single arm up and a double one down.
uint8_t Junction(int up, int down, int left, int right) {
    struct J {
        uint8_t ch;
        int u, d, l, r;
    };
    static const J kJunctions[] = {
        {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0}, {0xB7, 0, 2, 1, 0},
        {0xB8, 0, 1, 2, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0}, {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0},
        {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0}, {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1},
        {0xC2, 0, 1, 1, 1}, {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
        {0xC7, 2, 2, 0, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2}, {0xCB, 0, 2, 2, 2},
        {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2}, {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1},
        {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1}, {0xD3, 2, 0, 0, 1}, {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2},
        {0xD6, 0, 2, 0, 1}, {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
    };
    for (const J& j : kJunctions)
        if (j.u == up && j.d == down && j.l == left && j.r == right) return j.ch;
    // Line ends: a stub becomes a straight line of its own kind.
    if (!left && !right && (up || down)) return (up | down) == 2 ? 0xBA : 0xB3;
    // The OR is 2 only if no single arm is present: 2 and 0 give the double line, 1 and 2 give 3
    // and so the single one.
    if (!up && !down && (left || right)) return (left | right) == 2 ? 0xCD : 0xC4;
    return 0;
}

// Breaks at whitespace and collapses runs of it. Width counts bytes; a word longer than the width
// gets a line to itself unbroken, and blank text gives no lines.
std::vector<std::string> Wrap(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        // The 1 is the joining blank: at width 10, two words of five need 11 and are split.
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string ToAnsi(const Page& page) {
    // Text colour numbers to ANSI's (1 red, 2 green, 4 blue, ...).
    static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    std::string out;
    // No attribute equals -1, so the first drawn cell always writes its colours.
    int current = -1;
    auto sgr = [&](uint8_t attr) {
        if (attr == current) return;
        // The leading 0 clears bold and blink left from the previous attribute. 1Eh becomes
        // 0;1;33;44.
        out += "\x1B[0";
        if (attr & 0x08) out += ";1";
        if (attr & 0x80) out += ";5";
        out += ";3" + std::to_string(kAnsi[attr & 7]) + ";4" + std::to_string(kAnsi[(attr >> 4) & 7]) + "m";
        current = attr;
    };
    auto blank = [](const Cell& c) { return c.ch == 0x20 && (c.attr & 0xF0) == 0; };
    for (int r = 0; r < page.Rows(); ++r) {
        int end = kColumns;
        while (end > 0 && blank(page.At(r, end - 1))) --end;
        for (int col = 0; col < end;) {
            int run = 0;
            while (col + run < end && blank(page.At(r, col + run))) ++run;
            // The cursor move takes at least four bytes, so shorter runs are drawn as spaces.
            // Skipped cells are not written and show whatever the screen already holds.
            if (run >= 4) {
                out += "\x1B[" + std::to_string(run) + "C";
                col += run;
                continue;
            }
            const Cell& c = page.At(r, col);
            sgr(c.attr);
            // These bytes move the cursor, start a sequence or end the text.
            if (c.ch == 0x09 || c.ch == 0x0A || c.ch == 0x0D || c.ch == 0x1A || c.ch == 0x1B)
                throw std::runtime_error("an ANSI page cannot show character " + std::to_string(c.ch));
            // Written as the raw CP437 byte, not as UTF-8.
            out.push_back(static_cast<char>(c.ch));
            ++col;
        }
        out += "\r\n";
    }
    out += "\x1B[0m";
    return out;
}

} // namespace magazine
