// SPDX-License-Identifier: MIT
// Text from outside in messages: nothing invisible gets through.
#include <gtest/gtest.h>

#include <string>

#include "common/quote.h"

namespace {

TEST(Quote, ShowsEveryCharacterThatWouldNotShowAsItself) {
    const struct {
        // A std::string rather than a char pointer, so that the row with a zero byte can give its
        // length, 9; without it the text would end at "cut".
        std::string text;
        const char* quoted;
    } cases[] = {
        {"plain name.txt", "\"plain name.txt\""},
        {"", "\"\""},
        {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
        {std::string("cut\0short", 9), "\"cut\\u0000short\""},
        {"tab\there\nline\rcr", "\"tab\\there\\nline\\rcr\""},
        {"\x1b[2Jclear", "\"\\u001B[2Jclear\""},
        {"\xEF\xBB\xBFkey", "\"\\uFEFFkey\""}, // a byte-order mark
        {"del\x7f", "\"del\\u007F\""},
        {"\xC2\x85next", "\"\\u0085next\""}, // a C1 control
        {"\xE2\x80\xAE"
         "evil",
         "\"\\u202Eevil\""}, // right-to-left override
        {"\xE2\x81\xA6l\xE2\x81\xA7r\xE2\x81\xA8o\xE2\x81\xA9", "\"\\u2066l\\u2067r\\u2068o\\u2069\""}, // the isolates
        {"caf\xC3\xA9 \xE2\x96\x88", "\"caf\xC3\xA9 \xE2\x96\x88\""}, // UTF-8 that shows stays
        {"bad\xFF\xC3", "\"bad\\xFF\\xC3\""},                         // not UTF-8
        {"\xC0\xAF", "\"\\xC0\\xAF\""},                               // an overlong form
    };
    for (const auto& c : cases) EXPECT_EQ(files::Quote(c.text), c.quoted) << c.quoted;
}

TEST(Quote, PathsThatShowAsThemselvesStayBare) {
    EXPECT_EQ(files::ShowPath("/tmp/a b/c.png"), "/tmp/a b/c.png");
    EXPECT_EQ(files::ShowPath("a\nb"), "\"a\\nb\"");
    EXPECT_EQ(files::ShowPath(""), "\"\"");
    // Visible escapes but adds no quotes around the text and leaves those inside alone.
    EXPECT_EQ(files::Visible("line 1: \"x\"\x1b"), "line 1: \"x\"\\u001B");
}

TEST(Quote, ShellWordsAreTakenLiterally) {
    EXPECT_EQ(files::ShellWord("plain"), "'plain'");
    // Nothing can be escaped inside single quotes in sh, so the word is closed, \' is added and a
    // new quoted stretch opens.
    EXPECT_EQ(files::ShellWord("it's $HOME `x`"), "'it'\\''s $HOME `x`'");
    EXPECT_EQ(files::ShellWord(""), "''");
}

} // namespace
