// SPDX-License-Identifier: MIT
// The tools' command lines end alike: --help prints the help and --version
// the version, each ending with status 0; a bad command line says what is wrong, prefixed with the tool's
// name, and ends with status 2, as nubro itself does.
#pragma once
#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string>

#include "common/help_format.h"
#include "common/quote.h"
#include "nubro_version.h"

namespace tools {

constexpr int kExitBadCommandLine = 2;

// Empty when the tool may go on, else the status to end with.
inline std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv) {
    app.set_version_flag("--version", app.get_name() + " " + kNubroVersion, "print the version and end");
    help::Use(&app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForVersion& version) {
        std::cout << version.what() << "\n";
        return 0;
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& error) {
        std::cerr << app.get_name() << ": " << files::Visible(error.what()) << "\n"
                  << "Run with --help for more information.\n";
        return kExitBadCommandLine;
    }
    return std::nullopt;
}

} // namespace tools
