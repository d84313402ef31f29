// SPDX-License-Identifier: MIT
// Text-screen cells written back as the editable sources the packer reads:
// UTF-8 with {XY} colour markup (.txt) and ANSI art (.ans). Each form is
// written so that the packer lays it out into the same cells again; a form
// that cannot carry a cell of the text gives nothing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tools::unpack {

// `bytes` holds `rows` rows of 160 bytes. Every row becomes one line, blank
// rows at the end included, so the text keeps the size of its slot. Nothing
// when a cell holds 00h, which .txt cannot write.
std::optional<std::string> CellsAsMarkedText(std::string_view bytes, uint32_t rows);

// CP437 with SGR colour sequences, a row a line. Nothing when a cell holds
// TAB, LF, CR, SUB or ESC, which ANSI art reads as controls.
std::optional<std::string> CellsAsAnsi(std::string_view bytes, uint32_t rows);

} // namespace tools::unpack
