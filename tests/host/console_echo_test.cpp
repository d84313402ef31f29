// SPDX-License-Identifier: MIT
// The program's console text: passed on unchanged, with a newline at the
// end of a run only where a person reads it on a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/console_echo.h"

namespace {

// What reaches the other end of a pseudo-terminal: output processing is
// switched off, so the bytes arrive as written.
std::string ThroughTerminal(const std::string& printed) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    EXPECT_EQ(grantpt(master), 0);
    EXPECT_EQ(unlockpt(master), 0);
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave, 0);
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    std::FILE* out = fdopen(slave, "w");
    host::ConsoleEcho echo(out);
    echo.Write(printed);
    echo.Finish();
    std::fclose(out);
    std::string got;
    char buffer[256];
    pollfd ready{master, POLLIN, 0};
    while (poll(&ready, 1, 100) > 0) {
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, size_t(n));
    }
    close(master);
    return got;
}

std::string ThroughFile(const std::string& printed) {
    std::FILE* out = std::tmpfile();
    host::ConsoleEcho echo(out);
    echo.Write(printed);
    echo.Finish();
    std::rewind(out);
    std::string got;
    for (int c; (c = std::fgetc(out)) != EOF;) got += char(c);
    std::fclose(out);
    return got;
}

TEST(ConsoleEcho, AnOpenLineIsClosedOnATerminalOnly) {
    const struct {
        std::string printed, on_terminal;
    } cases[] = {
        {"Error loading Module file.\n\r", "Error loading Module file.\n\r\n"},
        {"no newline", "no newline\n"},
        {"ends with one\n", "ends with one\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ThroughTerminal(c.printed), c.on_terminal) << c.printed;
        EXPECT_EQ(ThroughFile(c.printed), c.printed) << "a file holds exactly what was printed";
    }
}

} // namespace
