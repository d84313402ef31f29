// SPDX-License-Identifier: MIT
// Code page 437 to Unicode and back, and UTF-8 for the console.
#include <gtest/gtest.h>

#include "pc/cp437.h"

namespace platform {
namespace {

// Checks the conversions between code page 437, Unicode and UTF-8 in both directions, with the
// bytes that have special treatment and the input that has to be refused. Refusal shows as an
// empty optional, in some cases together with the offset where the trouble starts.
TEST(Cp437, EveryByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        const auto back = UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(b)));
        ASSERT_TRUE(back.has_value()) << b;
        EXPECT_EQ(*back, b);
    }
}

TEST(Cp437, KnownCharacters) {
    struct Case {
        uint8_t byte;
        char32_t cp;
    };
    for (const Case c :
         {Case{0x01, 0x263A}, Case{0x0A, 0x25D9}, Case{0x41, 'A'}, Case{0x7F, 0x2302}, Case{0x82, 0x00E9},
          Case{0xB0, 0x2591}, Case{0xC4, 0x2500}, Case{0xCD, 0x2550}, Case{0xE1, 0x00DF}, Case{0xFA, 0x00B7},
          Case{0xF9, 0x2219}, Case{0xFE, 0x25A0}, Case{0xFF, 0x00A0}}) {
        EXPECT_EQ(Cp437ToUnicode(c.byte), c.cp) << int(c.byte);
    }
    // Encoding is many to one: E1h decodes to U+00DF, yet the Greek beta U+03B2 is also written as
    // E1h.
    EXPECT_EQ(UnicodeToCp437(0x03B2), 0xE1);
    EXPECT_EQ(UnicodeToCp437(0x20AC), std::nullopt); // euro sign
    EXPECT_EQ(UnicodeToCp437(0x00C0), std::nullopt); // capital A grave
    EXPECT_EQ(UnicodeToCp437('\n'), '\n');
}

TEST(Cp437, ConsoleTextKeepsLineBreaks) {
    // The text holds a zero byte, so its length of 9 is passed along instead of being found by
    // searching for the end.
    const char text[] = "Ende\xC4\x0D\x0A\x00\x01";
    EXPECT_EQ(Cp437ToUtf8(std::string_view(text, 9)), "Ende\u2500\r\n \u263A");
    EXPECT_EQ(Cp437ToUtf8(std::string_view(text, 9), false), std::string("Ende\u2500\u266A\u25D9") + '\0' + "\u263A");
}

TEST(Cp437, Utf8ToCp437RejectsWhatItCannotShow) {
    EXPECT_EQ(Utf8ToCp437("caf\u00E9 \u2550\u2550"), std::string("caf\x82 \xCD\xCD"));
    struct Bad {
        const char* text;
        size_t offset;
    };
    for (const Bad b : {Bad{"ab\xC3", 2}, Bad{"a\xC0\x80", 1}, Bad{"x\u20AC", 1}, Bad{"\xED\xA0\x80", 0},
                        Bad{"ok\x80", 2}, Bad{"\xF4\x90\x80\x80", 0}}) {
        // No case expects 99, so an offset left unwritten would show.
        size_t offset = 99;
        EXPECT_EQ(Utf8ToCp437(b.text, &offset), std::nullopt) << b.text;
        EXPECT_EQ(offset, b.offset) << b.text;
    }
}

TEST(Cp437, DecodeUtf8StepsOverOneCharacter) {
    const std::string_view text = "a\u00E9\u2550\U0001F600\xC3";
    size_t pos = 0;
    for (const char32_t cp : {char32_t('a'), char32_t(0x00E9), char32_t(0x2550), char32_t(0x1F600)}) {
        EXPECT_EQ(DecodeUtf8(text, &pos), cp);
    }
    // The four characters take 1 + 2 + 3 + 4 = 10 bytes; the lone C3h after them starts a sequence
    // that never completes.
    EXPECT_EQ(pos, 10u);
    EXPECT_EQ(DecodeUtf8(text, &pos), std::nullopt); // cut short: stays put
    EXPECT_EQ(pos, 10u);
    pos = text.size();
    EXPECT_EQ(DecodeUtf8(text, &pos), std::nullopt); // at the end
    EXPECT_EQ(pos, text.size());
}

} // namespace
} // namespace platform
