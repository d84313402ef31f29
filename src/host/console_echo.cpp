/*
 * Text passes through unchanged and is flushed at once; its last byte decides whether Finish still
 * owes a terminal the closing newline.
 */
#include "host/console_echo.h"

#include <unistd.h>

namespace host {

void ConsoleEcho::Write(const std::string& utf8) {
    if (utf8.empty()) return;
    std::fwrite(utf8.data(), 1, utf8.size(), out_);
    std::fflush(out_);
    line_open_ = utf8.back() != '\n';
}

void ConsoleEcho::Finish() {
    if (!line_open_) return;
    line_open_ = false;
    if (!isatty(fileno(out_))) return;
    std::fputc('\n', out_);
    std::fflush(out_);
}

} // namespace host
