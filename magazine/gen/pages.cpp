// SPDX-License-Identifier: MIT
// magazine-pages: writes the demo issue's texts, menu screens and manifest.
//
//   magazine-pages ARTICLES_DIR OUT_DIR
//
// Hand-written articles come from ARTICLES_DIR (UTF-8 with {XY} colour markup,
// "# " and "## " heading lines); each gets the shared frame and is written as
// .txt for the packer. Specimen pages are generated here as raw cells (one as
// ANSI art), menu screens as raw cells with every label where the menu's bar
// runs. Beside every text the exact cells go to OUT_DIR/ref/ for the tests.
#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "common/files.h"
#include "font5x7.h"
#include "issue.h"
#include "layout/layout.h"
#include "pages.h"

namespace fs = std::filesystem;

namespace magazine {

// Run fills this before it draws a page, because a generator is handed nothing but the page and
// its row range and has to find the list here.
std::vector<SlotSource> g_sources;

namespace {

struct Written {
    const char* menu_key;
    int item;
    const char* stem; // ARTICLES_DIR/<stem>.txt
};

// The hand-written articles, by menu and item.
constexpr Written kWritten[] = {
    {"a1", 1, "keys"},
    {"a1", 2, "menus"},
    {"a1", 3, "scrolling"},
    {"a1", 4, "pictures"},
    {"a2", 1, "own-issue"},
    {"a2", 2, "unpack"},
    {"a2", 4, "text-formats"},
    {"a2", 5, "picture-format"},
    {"a3", 1, "container"},
    {"a3", 2, "emulated-pc"},
    {"a4", 1, "module-format"},
    {"a4", 2, "sound-path"},
    {"section_b", 1, "cp437-art"},
    {"section_e", 1, "credits"},
};

// Errors travel as exceptions: LayBody adds the file name and line on the way, and main prints the
// text and returns 1. Files written before the failure stay in the output folder.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

std::string ReadFile(const fs::path& path) {
    std::string bytes, error;
    if (!files::ReadWholeFile(path.string(), uint64_t{1} << 30, &bytes, &error))
        Fail("cannot read " + path.string() + ": " + error);
    return bytes;
}

// Creates the parent folders first, so callers can name paths such as ref/a1-3.bin under an output
// folder that does not exist yet.
void WriteFile(const fs::path& path, const std::string& bytes, bool always = false) {
    fs::create_directories(path.parent_path());
    // Unchanged files keep their time stamps; the manifest is always written, as
    // the build's mark that this step ran.
    if (!always && fs::exists(path)) {
        if (files::Contents(path.string()) == bytes) return;
    }
    std::string error;
    if (!files::WriteWholeFile(path.string(), bytes, &error)) Fail(error);
}

// Splits at LF and drops one CR before it, so both kinds of line ending give the same rows. Blank
// lines are kept, as each takes a row on the page, but a final LF adds none: "a\n\nb\n" gives "a",
// "" and "b".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The layout table's row count becomes the height of the page, so the slot sets how long a text
// may be. The two texts outside the menus are looked up with item 0.
int SlotRows(const std::string& table, const std::string& key, int item) {
    const tools::layout::Slot* slot = tools::layout::Find(table, key, item);
    if (!slot) Fail("no slot " + table + "." + key);
    return static_cast<int>(slot->Rows());
}

std::string LabelOf(const std::string& menu_key, int item) {
    const Menu* m = FindMenu(menu_key);
    // Items count from 1 and labels from 0; this range check is what keeps the index below inside
    // the vector.
    if (!m || item < 1 || item > m->itemCount) Fail("no item " + std::to_string(item) + " in menu " + menu_key);
    return std::string(m->labels[static_cast<size_t>(item - 1)]);
}

// Body lines of a hand-written text, laid into `page` from row `row`; returns
// the row after the last one used. Each line starts light grey on black.
int LayBody(Page& page, int row, const std::vector<std::string>& lines, const std::string& name) {
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        auto where = [&] { return name + " line " + std::to_string(n + 1); };
        try {
            // A "# " line takes three rows and a "## " line one. The order of the two tests does
            // not matter, as the second character of "## " is not a space.
            if (line.rfind("# ", 0) == 0) {
                page.Fill(row, 1, 3, 78, ' ', 0x07);
                page.Box(row, 1, 3, 78, Frame::DoubleTop, 0x03);
                page.Put(row + 1, 3, 0xFE, 0x0B);
                page.Text(row + 1, 5, line.substr(2), 0x0F);
                row += 3;
            } else if (line.rfind("## ", 0) == 0) {
                page.Put(row, 1, 0xFE, 0x0B);
                int end = page.Text(row, 3, line.substr(3), 0x0B);
                // The length is chosen so that the rule stops at column 78 whatever the heading's
                // length: with end = 20 it starts at 21 and is 58 cells long.
                page.HLine(row, end + 1, 78 - end, Frame::Single, 0x08);
                row += 1;
            } else {
                // Bytes would overstate the width, since colour markup and multi-byte UTF-8
                // characters take more bytes than columns.
                if (MarkupColumns(line) > kColumns) Fail("is wider than 80 columns");
                page.Markup(row, 0, line);
                row += 1;
            }
        } catch (const std::exception& e) {
            Fail(where() + ": " + e.what());
        }
        // row is the next free row, so being equal to Rows() is still allowed: the text then ends
        // exactly on the last row.
        if (row > page.Rows())
            Fail(where() + ": the text runs past its slot of " + std::to_string(page.Rows()) + " rows");
    }
    return row;
}

// An article's closing rows: a rule with its end and how to leave.
void ArticleFooter(Page& page, const std::string& leave) {
    int r = page.Rows() - 2;
    // The rule goes down first and the words then replace its middle; in the other order the rule
    // would run through them.
    page.HLine(r, 1, 78, Frame::Single, 0x08);
    page.TextCentred(r, " \xE2\x96\xA0 end of article \xE2\x96\xA0 ", 0x03);
    page.TextCentred(r + 1, leave, 0x08);
}

Page WrittenPage(const PageInfo& info, const fs::path& body, int rows, const std::string& leave) {
    Page page(rows);
    DrawHeader(page, info);
    int end = LayBody(page, kHeaderRows, Lines(ReadFile(body)), body.filename().string());
    // end is the first free row and the footer takes the last two, so a 100-row slot lets the body
    // reach row 97 and end at 98.
    if (end > rows - 2)
        Fail(body.string() + ": " + std::to_string(end + 2) + " rows with its footer, the slot has " +
             std::to_string(rows));
    ArticleFooter(page, leave);
    return page;
}

// The closing text: its own opening line, then the body; no footer, the
// body's last screen is what the reader sees at the end.
Page ClosingPage(const fs::path& body, int rows) {
    Page page(rows);
    PageInfo info{"", 0, "Farewell"};
    DrawHeader(page, info);
    int row = LayBody(page, kHeaderRows, Lines(ReadFile(body)), body.filename().string()) + 2;
    // A roll of everything the issue held, menu by menu.
    const int final_screen = rows - 23;
    page.TextCentred(row, "\xE2\x94\x80\xE2\x94\x80  in this issue  \xE2\x94\x80\xE2\x94\x80", 0x0B);
    row += 2;
    for (const Menu& m : Menus()) {
        // Two-character ids are the menus below section A. Section A itself has a one-character id
        // and stays in the roll, where its labels are the titles of the menus left out. The
        // gallery's empty id passes too.
        if (m.key == "main" || m.id.size() == 2) continue; // the guides are listed by their menus
        // Labels stand three to a row, so the division rounds up, and 1 is added for the title.
        // Eleven items need (11 + 2) / 3 = 4 rows and a title, so the block must start at least 5
        // rows above final_screen.
        if (row + (m.itemCount + 2) / 3 + 1 > final_screen) Fail("the closing text's roll runs into its last screen");
        page.TextCentred(row++, std::string(m.title), 0x0E);
        for (int item = 1; item <= m.itemCount; ++item) {
            int slot = (item - 1) % 3;
            std::string label(m.labels[static_cast<size_t>(item - 1)]);
            // Each slot is 26 columns wide, and the label is centred in the first 25 to keep
            // neighbours apart. "Colophon", 8 characters as item 2, starts at 1 + 26 + 17 / 2 =
            // 35. The byte count serves as the width because the labels are plain ASCII.
            page.Text(row, 1 + slot * 26 + (25 - static_cast<int>(label.size())) / 2, label, 0x07);
            // Moves down after the third slot, or after the last item when the final row is short.
            if (slot == 2 || item == m.itemCount) ++row;
        }
        ++row;
    }
    // row may equal final_screen, as it is the next free row. The 23 rows from there on are kept
    // for the lettering below.
    if (row > final_screen) Fail("the closing text runs into its last screen");
    // The last screen: the word in big letters, under the name of the issue.
    static const uint8_t kRamp[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDB, 0xB2, 0xB1, 0xB0};
    int r = final_screen + 4;
    // Spreads the eight shades over 60 columns: column 10 gives index 0, and column 69 gives 59 *
    // 8 / 60 = 7, the last entry.
    for (int c = 10; c < 70; ++c) page.Put(r, c, kRamp[(c - 10) * 8 / 60], 0x03);
    r += 2;
    // 41 is seven letters of 5 dots with six 1-column gaps between them.
    int col = (kColumns - 41) / 2;
    for (char ch : std::string("GOODBYE")) {
        const uint8_t* g = Glyph5x7(ch);
        for (int y = 0; y < 8; y += 2)
            for (int x = 0; x < 5; ++x) {
                // One cell shows two dot rows through the CP437 half blocks: 0xDF for the upper,
                // 0xDC for the lower, 0xDB for both. Bit 0x10 is the leftmost dot. A glyph has
                // seven rows, so at y = 6 there is no lower one, and the y + 1 < 7 test must come
                // before g[y + 1] is read.
                bool top = g[y] & (0x10 >> x), low = y + 1 < 7 && (g[y + 1] & (0x10 >> x));
                uint8_t c = top && low ? 0xDB : top ? 0xDF : low ? 0xDC : 0x20;
                if (c != 0x20) page.Put(r + y / 2, col + x, c, y < 4 ? 0x0F : 0x0B);
            }
        col += 6;
    }
    r += 6;
    page.TextCentred(r, "NUBRO \xC2\xB7 issue 1 \xC2\xB7 thank you for reading", 0x07);
    r += 2;
    for (int c = 10; c < 70; ++c) page.Put(r, c, kRamp[(c - 10) * 8 / 60], 0x03);
    return page;
}

// One menu screen: frame, title, the item box with every label one cell into
// its bar's place, the bar cells black-backed, and the key line.
Page MenuPage(const Menu& m) {
    static const struct {
        const char* key;
        uint8_t accent;
        const char* hint;
    } kStyle[] = {
        {"main", 0x0B, "Each item opens a section or the picture gallery."},
        {"section_a", 0x0A, "Each item opens a menu of articles."},
        {"a1", 0x0A, "Each item opens an article."},
        {"a2", 0x0A, "Each item opens an article."},
        {"a3", 0x0A, "Each item opens an article."},
        {"a4", 0x0A, "Each item opens an article."},
        {"a5", 0x0A, "Each item opens an article."},
        {"section_b", 0x0D, "Each item opens an article."},
        {"section_c", 0x0E, "Each item opens a chart."},
        {"section_d", 0x0C, "Each item opens a test page."},
        {"section_e", 0x09, "Each item opens an article."},
        {"gallery", 0x0B, "Each item shows a picture; any key brings you back."},
    };
    // A menu whose key is not in kStyle keeps this accent and an empty hint.
    uint8_t accent = 0x0B;
    std::string hint;
    for (const auto& s : kStyle)
        if (m.key == s.key) {
            accent = s.accent;
            hint = s.hint;
        }
    // Clears the intensity bit, which leaves the darker shade of the same hue: 0x0B becomes 0x03.
    uint8_t dark = static_cast<uint8_t>(accent & 0x07);

    Page page(25);
    // The frame covers rows 0 to 23 and leaves row 24 free for the key line.
    page.Box(0, 0, 24, 80, Frame::Double, 0x09);
    // Title block: the name in half-block letters, four rows tall.
    int logo_col = (kColumns - 29) / 2;
    for (char ch : std::string("NUBRO")) {
        const uint8_t* g = Glyph5x7(ch);
        for (int y = 0; y < 8; y += 2)
            for (int x = 0; x < 5; ++x) {
                bool top = g[y] & (0x10 >> x), low = y + 1 < 7 && (g[y + 1] & (0x10 >> x));
                uint8_t c = top && low ? 0xDB : top ? 0xDF : low ? 0xDC : 0x20;
                // The letters fill rows 1 to 4, fading downwards: white, then the accent, then two
                // rows of its dark shade.
                if (c != 0x20) page.Put(1 + y / 2, logo_col + x, c, y < 2 ? 0x0F : y < 4 ? accent : dark);
            }
        logo_col += 6;
    }
    page.TextCentred(5, "\xC2\xB7  a disk magazine  \xC2\xB7  issue 1  \xC2\xB7", 0x07);
    for (int col = 2; col < 78; ++col) {
        static const uint8_t kRamp[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xB2, 0xB1, 0xB0};
        // Each shade is two columns wide, so the ramp repeats every 14 columns. The colour also
        // switches at multiples of 14, which gives each full ramp a single colour.
        page.Put(6, col, kRamp[(col / 2) % 7], (col / 14) % 2 ? accent : dark);
    }
    std::string title = " " + std::string(m.title) + " ";
    // Drawn after the band so that it replaces part of it; the spaces around the title keep the
    // shading off the letters.
    page.TextCentred(6, title, static_cast<uint8_t>(0x00 | 0x0F));
    std::string trail;
    if (m.key == "main") trail = "where every visit begins";
    else if (m.id.size() == 2) trail = "main menu \xC2\xBB Guides and how-to \xC2\xBB " + std::string(m.title);
    else trail = "main menu \xC2\xBB " + std::string(m.title);
    page.TextCentred(7, trail, 0x08);

    // Item box.
    bool two = m.itemCount > m.itemsPerColumn;
    int rows_left = m.itemsPerColumn, rows_right = m.itemCount - m.itemsPerColumn;
    // With a single column rows_right is zero or negative, and the maximum then leaves the left
    // column's height in force.
    int item_rows = std::max(rows_left, rows_right);
    // firstRow counts from 1, so the first item is on row firstRow - 1 and the edges lie just
    // outside the items. With firstRow 10 and six rows, the items take rows 9 to 14 and the edges
    // 8 and 15.
    int top = m.firstRow - 2, bottom = m.firstRow - 1 + item_rows;
    // Between the left edge and the bar there is one column for the dot drawn at col - 1; on the
    // right, one blank column separates the bar from the edge.
    int left = m.firstColumn - 3,
        right = two ? m.firstColumn - 1 + kColumnOffset + m.barWidth + 1 : m.firstColumn - 1 + m.barWidth + 1;
    page.Fill(top, left, bottom - top + 1, right - left + 1, ' ', 0x07);
    page.Box(top, left, bottom - top + 1, right - left + 1, Frame::Single, accent);
    if (two) {
        // The divider stands one blank column past the left bars. For it to miss the right
        // column's dots, kColumnOffset has to be at least barWidth + 3.
        int mid = m.firstColumn - 1 + m.barWidth + 1;
        page.Put(top, mid, 0xC2, accent);
        page.Put(bottom, mid, 0xC1, accent);
        for (int r = top + 1; r < bottom; ++r) page.Put(r, mid, 0xB3, dark ? dark : 0x08);
    }
    for (int item = 1; item <= m.itemCount; ++item) {
        // Labels and bars take their place from the same two methods, so they move together when
        // the menu table changes. The fill has to precede the text, or it would wipe the label.
        int r = m.BarRow(item), col = m.BarColumn(item);
        page.Fill(r, col, 1, m.barWidth, ' ', 0x0F);
        page.Text(r, m.LabelColumn(item), std::string(m.labels[static_cast<size_t>(item - 1)]), 0x0F);
        page.Put(r, col - 1, 0xF9, 0x08);
    }
    // Side ornaments: shading columns that grow towards the box.
    for (int r = top + 1; r < bottom; ++r) {
        static const uint8_t kShade[] = {0xB0, 0xB0, 0xB1, 0xB1, 0xB2, 0xB2, 0xDB};
        // The length cycles through 3 to 6 cells from row to row, which gives the ornament its
        // jagged outer edge. The longest reach seven columns beyond the box.
        int len = 3 + (r - top) % 4;
        for (int k = 0; k < len; ++k) {
            // Takes the last len shades, so whatever the length the run ends in the solid block:
            // length 3 gives 0xB2, 0xB2, 0xDB. The two columns below mirror each other, with the
            // solid cell two columns outside either edge.
            uint8_t ch = kShade[7 - len + k];
            page.Put(r, left - 2 - len + k + 1, ch, k == len - 1 ? accent : dark);
            page.Put(r, right + 2 + len - k - 1, ch, k == len - 1 ? accent : dark);
        }
    }
    page.TextCentred(bottom + 2, hint, 0x07);
    if (m.key == "main") page.TextCentred(bottom + 3, "Esc here ends the visit with the closing text.", 0x08);

    // Key line below the frame.
    std::string keys = two ? "\x18\x19 choose   \x1B\x1A change column   Enter open   Esc back"
                           : "\x18\x19 choose   Enter open   Esc back";
    // The arrows are single CP437 bytes, so the byte count is the width and each byte goes to its
    // cell unconverted. The one-column line has 33 bytes and starts at column 23.
    int col = (80 - static_cast<int>(keys.size())) / 2;
    for (char ch : keys) {
        auto b = static_cast<uint8_t>(ch);
        bool key = b < 0x20 || (ch >= 'A' && ch <= 'Z');
        page.Put(24, col++, b, key ? 0x0E : 0x07);
    }
    // The "Enter" and "Esc" words are keys too.
    for (int k = 0; k < 80; ++k) {
        // The loop above coloured just the capitals of these words. The letter after the E tells
        // "Enter" from "Esc"; another word with a capital E in the key line would need its own
        // length here.
        if (page.At(24, k).ch == 'E' && k + 2 < 80) {
            int len = page.At(24, k + 1).ch == 'n' ? 5 : 3;
            page.Paint(24, k, len, 0x0E);
        }
    }
    return page;
}

// The source list, the manifest and the file writes share this name, so they cannot drift apart.
// It is relative to the output folder.
std::string ArticleFile(const std::string& key, int item, const char* ext) {
    return "articles/" + key + "-" + std::to_string(item) + ext;
}

// Items are quoted without escaping, so they must not contain quotes or backslashes; the paths
// built here do not. An empty list gives "[]".
std::string TomlList(const std::vector<std::string>& items) {
    std::string s = "[";
    for (size_t i = 0; i < items.size(); ++i) s += (i ? ", \"" : "\"") + items[i] + "\"";
    return s + "]";
}

const Written* FindWritten(const std::string& key, int item) {
    for (const Written& w : kWritten)
        if (key == w.menu_key && item == w.item) return &w;
    return nullptr;
}

const Specimen* FindSpecimen(const std::string& key, int item) {
    for (const Specimen& s : Specimens())
        if (key == s.menu_key && item == s.item) return &s;
    return nullptr;
}

// Menus that hold articles, in manifest order.
const char* const kArticleMenus[] = {"a1", "a2", "a3", "a4", "a5", "section_b", "section_c", "section_d", "section_e"};

// Goes over the menus twice: first to settle what fills each slot, then to draw and write the
// pages while the manifest grows in memory. The manifest is written last, so a run that fails on a
// page does not touch it.
int Run(const fs::path& articles, const fs::path& out) {
    // Who fills which slot, first, so the colophon can list it.
    g_sources.clear();
    g_sources.push_back({"texts.intro", "texts/intro.txt", "articles/intro.txt"});
    g_sources.push_back({"texts.closing", "texts/closing.txt", "articles/closing.txt"});
    for (const char* key : kArticleMenus) {
        const Menu* m = FindMenu(key);
        for (int item = 1; item <= m->itemCount; ++item) {
            std::string slot = std::string("articles.") + key + "[" + std::to_string(item) + "]";
            // A hand-written article wins over a generator for the same item, and the second pass
            // below asks in the same order. A slot with neither stops the run before anything is
            // written.
            if (const Written* w = FindWritten(key, item)) {
                g_sources.push_back(
                    {slot, ArticleFile(key, item, ".txt"), std::string("articles/") + w->stem + ".txt"});
            } else if (const Specimen* s = FindSpecimen(key, item)) {
                g_sources.push_back({slot, ArticleFile(key, item, s->ansi ? ".ans" : ".bin"), "generated page"});
            } else {
                Fail("nothing fills " + slot);
            }
        }
    }
    for (const Menu& m : Menus())
        g_sources.push_back(
            {"menus." + std::string(m.key), "menus/" + std::string(m.key) + ".bin", "generated screen"});

    // The two texts outside the menus.
    {
        PageInfo intro{"", 0, "Welcome to NUBRO, issue 1"};
        Page page = WrittenPage(intro, articles / "intro.txt", SlotRows("texts", "intro", 0),
                                "Esc, Enter or Space: on to the main menu");
        WriteFile(out / "texts/intro.txt", page.Txt());
        WriteFile(out / "ref/intro.bin", page.Bin());
        Page closing = ClosingPage(articles / "closing.txt", SlotRows("texts", "closing", 0));
        WriteFile(out / "texts/closing.txt", closing.Txt());
        WriteFile(out / "ref/closing.bin", closing.Bin());
    }

    std::ostringstream manifest;
    manifest << "# The demo issue, written by magazine-pages. Paths are relative to this file.\n\n"
             << "[pictures]\n"
             << "title_a = \"pictures/title_a.png\"\n"
             << "title_b = \"pictures/title_b.png\"\n";
    std::vector<std::string> gallery;
    // The pictures, like the modules further down, are just named in the manifest; nothing here
    // creates them or looks whether they exist.
    for (int k = 1; k <= 8; ++k) gallery.push_back("pictures/gallery" + std::to_string(k) + ".png");
    manifest << "gallery = " << TomlList(gallery) << "\n\n"
             << "[texts]\nintro = \"texts/intro.txt\"\nclosing = \"texts/closing.txt\"\n\n[menus]\n";
    for (const Menu& m : Menus()) {
        Page page = MenuPage(m);
        std::string file = "menus/" + std::string(m.key) + ".bin";
        WriteFile(out / file, page.Bin());
        manifest << m.key << " = \"" << file << "\"\n";
    }
    manifest << "\n[articles]\n";
    for (const char* key : kArticleMenus) {
        const Menu* m = FindMenu(key);
        std::vector<std::string> files;
        for (int item = 1; item <= m->itemCount; ++item) {
            int rows = SlotRows("articles", key, item);
            PageInfo info{key, item, LabelOf(key, item)};
            std::string ref = "ref/" + std::string(key) + "-" + std::to_string(item) + ".bin";
            if (const Written* w = FindWritten(key, item)) {
                Page page = WrittenPage(info, articles / (std::string(w->stem) + ".txt"), rows,
                                        "Esc, Enter or Space: back to the menu \"" + std::string(m->title) + "\"");
                files.push_back(ArticleFile(key, item, ".txt"));
                WriteFile(out / files.back(), page.Txt());
                WriteFile(out / ref, page.Bin());
            } else {
                // Not null here, as the first pass has already failed for a slot that neither
                // table fills.
                const Specimen* s = FindSpecimen(key, item);
                Page page(rows);
                DrawHeader(page, info);
                // The bottom bound is exclusive and leaves the last row to the footer: on a 50-row
                // page the generator fills rows 5 to 48 and the footer takes 49.
                s->draw(page, kHeaderRows, rows - 1);
                DrawFooter(page, info);
                files.push_back(ArticleFile(key, item, s->ansi ? ".ans" : ".bin"));
                // An ANSI page is converted for the packer, while its copy under ref/ stays raw
                // cells like the others.
                WriteFile(out / files.back(), s->ansi ? ToAnsi(page) : page.Bin());
                WriteFile(out / ref, page.Bin());
            }
        }
        manifest << key << " = " << TomlList(files) << "\n";
    }
    manifest << "\n[modules]\n";
    for (int k = 1; k <= 4; ++k) manifest << "song" << k << " = \"modules/song" << k << ".mod\"\n";
    WriteFile(out / "issue.toml", manifest.str(), true);
    return 0;
}

} // namespace
} // namespace magazine

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: magazine-pages ARTICLES_DIR OUT_DIR\n";
        return 2;
    }
    try {
        // File system errors and the logic_error from BuildMenus derive from std::exception too,
        // so they also end in a message and status 1. Status 2 is kept for wrong usage.
        return magazine::Run(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "magazine-pages: " << e.what() << "\n";
        return 1;
    }
}
