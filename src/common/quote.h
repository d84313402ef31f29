// SPDX-License-Identifier: MIT
// Text from outside (file names, option values, lines of a script) in
// messages: between double quotes, with every character that would not show
// as itself written visibly, so a NUL, an escape sequence or a byte-order
// mark can neither cut a message short nor hide in it.
#pragma once
#include <string>
#include <string_view>

namespace files {

// "\"name\"" with \" \\ \t \n \r, other control and invisible characters as
// \uXXXX (a TOML basic string takes these as they are), and bytes that are
// not UTF-8 as \xNN.
std::string Quote(std::string_view text);

} // namespace files

namespace files {

// A whole message from a library (a parser's description of an error):
// as it is, but with invisible characters and bytes that are not UTF-8
// written as Quote writes them, and no quotes added.
std::string Visible(std::string_view text);

// One word for /bin/sh, taken literally: 'it'\''s' (for commands a
// program or a test hands to the shell).
std::string ShellWord(std::string_view word);

// A path for a message: as it is when every character shows as itself,
// else Quote(path).
std::string ShowPath(std::string_view path);

} // namespace files
