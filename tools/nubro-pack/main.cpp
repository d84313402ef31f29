// SPDX-License-Identifier: MIT
// nubro-pack: builds NUBRO.EXE from the files an issue's manifest names.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "nubro-pack/pack.h"

int main(int argc, char** argv) {
    CLI::App app{
        "Builds a magazine container (NUBRO.EXE, 4,770,422 bytes) from the pictures, texts, menu "
        "screens and modules that a manifest names. See tools/README.md for the manifest and the formats.",
        "nubro-pack"};
    std::string manifest_path, output_path;
    bool dither = false;
    app.add_option("MANIFEST", manifest_path, "the issue's manifest (TOML)")->required();
    app.add_option("-o,--output", output_path, "the container to write, e.g. NUBRO.EXE")->required();
    app.add_flag("--dither", dither, "dither true-colour pictures when reducing them to 256 colours");
    if (auto status = tools::ParseCommandLine(app, argc, argv)) return *status;

    std::vector<std::string> notes;
    auto print_notes = [&notes] {
        for (const std::string& note : notes) std::cerr << "nubro-pack: note: " << note << "\n";
    };
    try {
        tools::pack::PackIssue(manifest_path, output_path, dither, &notes);
    } catch (const std::exception& e) {
        print_notes();
        std::cerr << "nubro-pack: " << e.what() << "\n";
        return 1;
    }
    print_notes();
    return 0;
}
