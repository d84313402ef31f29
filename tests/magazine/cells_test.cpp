// SPDX-License-Identifier: MIT
// The page library of the issue's generators: markup widths, code page 437
// and the .txt form of a page.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "cells.h"

using magazine::Page;

TEST(IssueCells, MarkupTakesNoColumns) {
    struct Case {
        const char* line;
        int columns;
    };
    const Case cases[] = {
        {"plain", 5}, {"{1F}blue{} back", 9},
        {"{{1F}", 4},                                              // a literal brace, then "1F}"
        {"\tx", 9},                                                // a tab to column 8
        {"ab\tc", 9}, {"\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97", 3}, // three box-drawing characters
    };
    for (const Case& c : cases) EXPECT_EQ(magazine::MarkupColumns(c.line), c.columns) << c.line;
}

TEST(IssueCells, BadMarkupAndForeignCharactersAreRefused) {
    EXPECT_THROW(magazine::MarkupColumns("{1G}"), std::runtime_error);
    EXPECT_THROW(magazine::MarkupColumns("open {"), std::runtime_error);
    EXPECT_THROW(magazine::ToCp437("a \xE2\x80\x94 dash"), std::runtime_error); // the long dash
    EXPECT_EQ(magazine::ToCp437("\xE2\x96\x91\xC3\xA9"), std::string("\xB0\x82"));
    EXPECT_THROW(magazine::ToCp437("two\nlines"), std::runtime_error); // controls are no cells
    EXPECT_THROW(magazine::ToCp437("cut \xE2\x96"), std::runtime_error);
}

TEST(IssueCells, TxtCarriesColoursAndBraces) {
    Page page(2);
    page.Text(0, 0, "{", 0x1E);
    page.Text(0, 2, "ok", 0x07);
    page.Fill(1, 0, 1, 3, ' ', 0x40); // blanks on red must stay
    EXPECT_EQ(page.Txt(), "{1E}{{{} ok\n{40}   \n");
}

TEST(IssueCells, DrawingOffThePageIsDropped) {
    Page page(1);
    page.Text(0, 78, "abc", 0x07);
    EXPECT_EQ(page.At(0, 79).ch, 'b');
    EXPECT_THROW(page.At(1, 0), std::out_of_range);
}
