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

} // namespace tools
