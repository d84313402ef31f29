// SPDX-License-Identifier: MIT
// nubro-unpack: takes a NUBRO.EXE apart into the files of an issue.
#include <CLI/CLI.hpp>

#include <iostream>

#include "command_line.h"
#include "nubro-pack/error.h"
#include "nubro-unpack/unpack.h"

// Reading, unpacking and writing run in that order, and the whole set of files is built in memory
// before the output folder is touched. A container refused for its size therefore leaves the disk
// as it was.
int main(int argc, char** argv) {
    CLI::App app{
        "Takes a magazine container (NUBRO.EXE, 4,770,422 bytes) apart into pictures (PNG), texts and "
        "menu screens (editable sources: .txt with {XY} colour markup or .ans ANSI art, .bin raw cells only "
        "where neither is exact; each with a rendered .png), modules (.mod), the program "
        "(program.bin) and a manifest.toml that nubro-pack turns back into the identical file.",
        "nubro-unpack"};
    std::string container_path, folder;
    bool force = false;
    app.add_option("CONTAINER", container_path, "the container to take apart, e.g. NUBRO.EXE")->required();
    app.add_option("DIR", folder, "the folder to write into (created if needed)")->required();
    app.add_flag("--force", force, "overwrite files that already exist in DIR");
    // A status that comes back ends the run with that exit code; an empty one means the arguments
    // are filled in and work can start.
    if (auto status = tools::ParseCommandLine(app, argc, argv)) return *status;

    try {
        std::string container = tools::unpack::ReadContainer(container_path);
        std::vector<std::string> notes;
        std::vector<tools::unpack::OutputFile> files = tools::unpack::UnpackContainer(container, &notes);
        tools::unpack::WriteOutputs(folder, files, force, tools::unpack::kGiveForce, container_path);
        // Printed only after WriteOutputs has returned, so a run that fails shows its error
        // without notes about files that were not delivered.
        for (const std::string& note : notes) std::cerr << "nubro-unpack: note: " << note << "\n";
    } catch (const tools::OutputError& e) {
        std::cerr << "nubro-unpack: " << e.what() << "\n";
        return tools::kExitOutputError;
    } catch (const std::exception& e) {
        // Handlers are tried in order, so this general one must stay last.
        std::cerr << "nubro-unpack: " << e.what() << "\n";
        return tools::kExitInputError;
    }
    return 0;
}
