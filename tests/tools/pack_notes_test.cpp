// SPDX-License-Identifier: MIT
// The packer's notes: one line where it changed what the author gave it
// (a picture reduced to 256 colours, a text filled up with blank rows),
// saying how to avoid it; none where it took the file as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "common/temporary_folder.h"
#include "fixture.h"
#include "layout/layout.h"
#include "nubro-pack/error.h"
#include "nubro-pack/manifest.h"
#include "nubro-pack/pack.h"
#include "nubro-pack/png_io.h"

namespace {

using tools::fixture::RgbPng;
using tools::layout::Find;

std::string IndexedPng() {
    std::vector<uint8_t> pixels(size_t(640) * 480);
    for (size_t p = 0; p < pixels.size(); ++p) pixels[p] = uint8_t(p);
    std::array<std::array<uint8_t, 3>, 256> palette{};
    for (size_t k = 0; k < 256; ++k) palette[k] = {uint8_t(k), uint8_t(255 - k), 0};
    return tools::EncodeIndexedPng(640, 480, pixels.data(), palette.data());
}

std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "row " + std::to_string(i + 1) + "\n";
    return text;
}

TEST(PackNotes, OneLineWhereThePackerChangedTheFileNoneElse) {
    const struct {
        const char* name;
        const tools::layout::Slot* slot;
        const char* file_name;
        std::string contents;
        std::vector<std::string> says; // empty: no note
    } cases[] = {
        {"a short introduction",
         Find("texts", "intro"),
         "i.txt",
         Lines(31),
         {"31 rows", "holds 76", "45 blank rows", "Write the text to 76 rows"}},
        {"a short article", Find("articles", "a3", 2), "a.txt", Lines(60), {"60 rows", "holds 65", "5 blank rows"}},
        {"an introduction that fills its slot", Find("texts", "intro"), "i.txt", Lines(76), {}},
        {"a short menu: a screen, never scrolled", Find("menus", "main"), "m.txt", Lines(3), {}},
        {"a picture of 4,000 colours",
         Find("pictures", "title_a"),
         "t.png",
         RgbPng(4000),
         {"4,000 colours", "reduced to 256", "at most 256 colours"}},
        {"a picture of 200 colours", Find("pictures", "title_a"), "t.png", RgbPng(200), {}},
        {"an indexed picture", Find("pictures", "title_a"), "t.png", IndexedPng(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.slot, nullptr);
        std::string note = "left over";
        std::vector<uint8_t> bytes = tools::pack::ConvertSlot(*c.slot, c.file_name, c.contents, {}, &note);
        EXPECT_EQ(bytes.size(), c.slot->size);
        if (c.says.empty()) {
            EXPECT_EQ(note, "");
            continue;
        }
        EXPECT_EQ(note.find('\n'), std::string::npos) << "one line";
        for (const std::string& part : c.says) EXPECT_NE(note.find(part), std::string::npos) << note;
    }
}

// A list of the wrong length is one mistake and gets one message, naming the
// count expected; it is not reported as a missing slot as well.
TEST(PackNotes, AGalleryOfSevenPicturesIsOneError) {
    commontest::TemporaryFolder folder;
    std::filesystem::path manifest_path = tools::fixture::WriteSmallIssue(folder.path());
    std::string text = tools::fixture::ReadFile(manifest_path);
    size_t list = text.find("gallery = [");
    ASSERT_NE(list, std::string::npos);
    size_t close = text.find("]\n", list);
    size_t last_entry = text.rfind("  \"", close);
    ASSERT_GT(last_entry, list);
    text.erase(last_entry, close - last_entry); // the eighth picture's line
    try {
        tools::pack::ParseManifest(text, folder.path(), "manifest.toml");
        ADD_FAILURE() << "accepted";
    } catch (const tools::Error& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("pictures.gallery must list exactly 8 files, one for each item; it lists 7"),
                  std::string::npos)
            << message;
        EXPECT_EQ(message.find("missing slot"), std::string::npos) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << "one problem: " << message;
    }
}

// A menu edited one character too wide: the row count alone would not say
// why, so the error names the line that wrapped.
TEST(PackNotes, ATextTooLongNamesTheLineThatWrapped) {
    std::string menu;
    for (int i = 0; i < 25; ++i) menu += (i == 11 ? std::string(81, 'x') : "row") + "\n";
    try {
        tools::pack::ConvertSlot(*Find("menus", "gallery"), "gallery.txt", menu, {});
        ADD_FAILURE() << "accepted";
    } catch (const tools::Error& e) {
        EXPECT_NE(std::string(e.what()).find("the text has 26 rows; the slot holds 25 rows"), std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("line 12 is wider than 80 columns"), std::string::npos) << e.what();
    }
}

} // namespace
