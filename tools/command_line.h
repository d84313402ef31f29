// The tools' command lines end alike: --help prints the help and ends with
// status 0; a bad command line says what is wrong, prefixed with the tool's
// name, and ends with status 2, as nubro itself does.
#pragma once
#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>

namespace tools {

constexpr int kExitBadCommandLine = 2;

// Empty when the tool may go on, else the status to end with.
inline std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& error) {
        std::cerr << app.get_name() << ": " << error.what() << "\n"
                  << "Run with --help for more information.\n";
        return kExitBadCommandLine;
    }
    return std::nullopt;
}

} // namespace tools
