// SPDX-License-Identifier: MIT
// Code page 437, the character set of the text screen.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Unicode code point of each CP437 byte. 01h-1Fh and 7Fh are the graphic
// characters the display shows for them (U+263A, U+263B, U+2665, ...);
// 00h is U+0000.
extern const char32_t kCp437ToUnicode[256];

char32_t Cp437ToUnicode(uint8_t byte);

// The CP437 byte that shows code point cp, or nothing when CP437 has none.
// U+0000 gives 00h; besides the table, U+03B2 gives E1h (the sharp s doubles
// as beta) and U+2205 / U+2300 give EDh (the phi doubles as the empty set).
std::optional<uint8_t> UnicodeToCp437(char32_t cp);

// Appends code point cp to out as UTF-8.
void AppendUtf8(char32_t cp, std::string* out);

// Decodes the UTF-8 sequence that starts at text[*pos] and moves *pos past
// it; nothing, with *pos left where it was, at the end of the text or where
// the sequence is cut short, overlong, a surrogate or above U+10FFFF.
std::optional<char32_t> DecodeUtf8(std::string_view text, size_t* pos);

// CP437 text as UTF-8. For console output (controls = true) BEL, BS, TAB, LF
// and CR stay control characters and 00h becomes a blank; otherwise every
// byte becomes the character the display shows for it.
std::string Cp437ToUtf8(std::string_view cp437, bool controls = true);

// UTF-8 text as CP437; nothing when the text is not valid UTF-8 or holds a
// character CP437 lacks (*bad_offset, when given, gets the byte offset of the
// first such character).
std::optional<std::string> Utf8ToCp437(std::string_view utf8, size_t* bad_offset = nullptr);

} // namespace platform
