// SPDX-License-Identifier: MIT
// nubro-pack: builds NUBRO.EXE from the files an issue's manifest names, or
// writes a starter issue to begin from (--new).
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "common/quote.h"
#include "nubro-pack/pack.h"
#include "nubro-pack/starter.h"
#include "nubro-unpack/unpack.h"

namespace {

constexpr int kExitFaults = 2;

// Each line of a message on stderr after the tool's name; the indented lines
// of a list stay under the line they belong to.
void PrintFaults(const std::string& message) {
    // The loop also runs for start == size, so an empty message still prints the tool's name.
    // After the last line start becomes size + 1, which ends it. "a\n  b" prints "nubro-pack: a"
    // and then "  b" without the name.
    size_t start = 0;
    while (start <= message.size()) {
        size_t end = message.find('\n', start);
        if (end == std::string::npos) end = message.size();
        const std::string line = message.substr(start, end - start);
        if (line.rfind("  ", 0) == 0) {
            std::cerr << line << "\n";
        } else {
            std::cerr << "nubro-pack: " << line << "\n";
        }
        start = end + 1;
    }
}

// The notes, one a line; when many texts were filled up with blank rows
// (a starter issue's placeholders), the first says so and one line names the rest.
void PrintNotes(const std::vector<std::string>& notes) {
    // Must stay a piece of the note that TextSlot in pack.cpp writes; if the wording there
    // changes, these notes are no longer recognised and each is printed in full.
    constexpr std::string_view kFilled = "so it was filled up with";
    constexpr size_t kFilledShown = 3;
    std::vector<std::string> filled;
    for (const std::string& note : notes) {
        const bool fill = note.find(kFilled) != std::string::npos;
        // BuildContainer starts a note with the slot's name and " (", so the text before the first
        // blank is the name.
        if (fill) filled.push_back(note.substr(0, note.find(' ')));
        // The note was counted just above, so the first three pass. With four notes or fewer in
        // all, nothing is shortened. Seven filled texts print three full notes, and the line below
        // names the other four.
        if (!fill || filled.size() <= kFilledShown || notes.size() <= kFilledShown + 1)
            std::cerr << "nubro-pack: note: " << note << "\n";
    }
    // Repeats the size condition of the loop, so a text is either printed in full there or named
    // here, not both.
    if (filled.size() > kFilledShown && notes.size() > kFilledShown + 1) {
        std::string rest;
        for (size_t i = kFilledShown; i < filled.size(); ++i) rest += (i > kFilledShown ? ", " : "") + filled[i];
        std::cerr << "nubro-pack: note: " << filled.size() - kFilledShown
                  << " more texts were filled up with blank rows the same way: " << rest << "\n";
    }
}

// Writes the starter issue into the folder and returns the exit status. Paths and bytes are moved
// out of the generated files, which are not needed again.
int WriteStarter(const std::string& folder) {
    std::vector<tools::unpack::OutputFile> files;
    for (tools::pack::StarterFile& file : tools::pack::StarterIssue())
        files.push_back({std::move(file.path), std::move(file.bytes)});
    try {
        tools::unpack::WriteOutputs(folder, files, false,
                                    "A starter issue goes into a new folder, so that it replaces none of yours.");
    } catch (const std::exception& e) {
        PrintFaults(e.what());
        return kExitFaults;
    }
    // The hint on the next lines works as long as the starter issue calls its manifest by this
    // name.
    const std::string manifest = (std::filesystem::path(folder) / "manifest.toml").string();
    std::cerr << "nubro-pack: wrote a starter issue of " << files.size() << " files to " << files::ShowPath(folder)
              << "; read it with: nubro --source " << files::ShowPath(manifest) << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Builds a magazine container (NUBRO.EXE, 4,770,422 bytes) from the pictures, texts, menu "
        "screens and modules that a manifest names, or writes a starter issue to begin from. See tools/README.md "
        "for the manifest and the formats.",
        "nubro-pack"};
    std::string manifest_path, output_path, new_folder;
    bool dither = false;
    auto* manifest = app.add_option("MANIFEST", manifest_path, "the issue's manifest (TOML)");
    auto* output =
        app.add_option("-o,--output", output_path, "the container to write, e.g. NUBRO.EXE (- for standard output)");
    auto* starter = app.add_option("--new", new_folder,
                                   "write a small, complete starter issue into this new folder (manifest, placeholder "
                                   "texts and pictures, the twelve menus, the demo songs) and end");
    // MANIFEST and -o are not marked as required for CLI11, because --new runs without them; the
    // exclusions refuse a mix, and the test further down asks for both in a normal run.
    starter->excludes(manifest)->excludes(output);
    app.add_flag("--dither", dither, "dither true-colour pictures when reducing them to 256 colours");
    // A status here ends the run before any of the options is acted on.
    if (auto status = tools::ParseCommandLine(app, argc, argv)) return *status;
    if (!new_folder.empty()) return WriteStarter(new_folder);
    // Comes after --new has had its turn. When both are missing, the message names MANIFEST.
    if (manifest_path.empty() || output_path.empty()) {
        std::cerr << "nubro-pack: " << (manifest_path.empty() ? "MANIFEST" : "-o OUTPUT")
                  << " is required (or --new DIR for a starter issue)\nRun with --help for more information.\n";
        return tools::kExitBadCommandLine;
    }

    std::vector<std::string> notes;
    tools::pack::PackSummary summary;
    try {
        summary = tools::pack::PackIssue(manifest_path, output_path, dither, &notes);
    } catch (const std::exception& e) {
        // Faults only: what the packer would have changed matters once it packs.
        PrintFaults(e.what());
        return kExitFaults;
    }
    // Reached when the container has been written, so the notes describe a finished file.
    PrintNotes(notes);
    std::cerr << "nubro-pack: wrote " << files::ShowPath(output_path) << ": " << summary.bytes << " bytes, "
              << summary.slots_filled << " slots filled"
              << (summary.built_in_program ? " and the built-in program" : "") << "\n";
    return 0;
}
