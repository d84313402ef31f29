// SPDX-License-Identifier: MIT
// The one error type of the tools: a message for the author, naming what is
// wrong (the slot, the file, the place in it).
#pragma once
#include <stdexcept>
#include <string>

namespace tools {

struct Error : std::runtime_error {
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// An output that is refused or cannot be written: the tools end with status
// 2 for it, as nubro does; 1 is for what their inputs hold.
struct OutputError : Error {
    explicit OutputError(const std::string& message) : Error(message) {}
};

inline constexpr int kExitInputError = 1;
inline constexpr int kExitOutputError = 2;

} // namespace tools
