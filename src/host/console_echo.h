// SPDX-License-Identifier: MIT
// The program's console text on the host's terminal.
#pragma once
#include <cstdio>
#include <string>

namespace host {

// Writes the program's console text as it comes. The program's messages
// may end in a bare CR, which would leave the shell's prompt on the same
// line: at the end of the run a line that is still open gets a newline,
// on a terminal only, so a file or pipe holds exactly what was printed.
class ConsoleEcho {
public:
    explicit ConsoleEcho(std::FILE* out = stdout) : out_(out) {}

    void SetStream(std::FILE* out) { out_ = out; }
    void Write(const std::string& utf8);
    void Finish();

private:
    std::FILE* out_;
    bool line_open_ = false;
};

} // namespace host
