// SPDX-License-Identifier: MIT
// `nubro [options] [ARG]`: the reader, in a window or headless.
#include <cstdio>
#include <string>

#include "flow/visit.h"
#include "host/config.h"
#include "host/headless/headless_host.h"
#include "host/options.h"
#include "host/program_lookup.h"
#include "host/source/source_issue.h"
#include "pc/memory_files.h"

#include "host/sdl/window_host.h"

namespace {

// The packer's messages, a line each after the reader's name.
void PrintPackFaults(const std::string& message) {
    // Cuts the message at each newline. The last line may lack one, and a final newline adds no
    // empty line, because start then equals the size and the loop ends.
    size_t start = 0;
    while (start < message.size()) {
        size_t end = message.find('\n', start);
        if (end == std::string::npos) end = message.size();
        const std::string line = message.substr(start, end - start);
        // A line indented by two spaces continues the one before it, so it goes out without the
        // name in front. rfind with position 0 tests only the start of the line.
        std::fprintf(stderr, line.rfind("  ", 0) == 0 ? "%s\n" : "nubro: %s\n", line.c_str());
        start = end + 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    host::HostOptions options;
    host::ParseResult parsed = host::ParseOptionsAndConfig(argc, argv, &options);
    if (!parsed.run) {
        // When parsing alone settles the outcome, a status of 0 sends the text to stdout as the
        // requested output; any other status makes it an error on stderr.
        std::fprintf(parsed.status == 0 ? stdout : stderr, "%s\n", parsed.message.c_str());
        return parsed.status;
    }
    if (options.write_config) {
        std::string error;
        if (!host::WriteConfig(options, &error)) {
            std::fprintf(stderr, "nubro: %s\n", error.c_str());
            return host::kExitBadOptions;
        }
        std::fprintf(stderr, "nubro: wrote the settings to %s\n", options.config_file.c_str());
        return 0;
    }
    // --source: the issue packed in memory from its files; the program finds
    // it as NUBRO.EXE, and nothing is written.
    host::source::SourceIssue source(options.source_manifest);
    // Declared here and not inside the branch below, because options.memory_files keeps a pointer
    // to it that must stay valid until the host returns.
    platform::MemoryFiles source_files;
    if (!options.source_manifest.empty()) {
        if (!source.Pack()) {
            PrintPackFaults(source.error());
            return host::kExitBadOptions;
        }
        if (options.verbose)
            for (const std::string& note : source.notes()) std::fprintf(stderr, "nubro: note: %s\n", note.c_str());
        source_files.Add("NUBRO.EXE", source.container());
        options.memory_files = &source_files;
        options.source_files = source.files();
    } else {
        // Without a manifest the program has to be found on disk. Only lookup.error stops the
        // start; a note or size warning is printed and the run goes on.
        host::ProgramLookup lookup = host::LocateProgram(options.directory, options.directory_given,
                                                         host::ExecutableDirectory(argv[0]), options.issue_file);
        if (!lookup.error.empty()) {
            std::fprintf(stderr, "nubro: %s\n", lookup.error.c_str());
            return host::kExitBadOptions;
        }
        if (!lookup.note.empty()) std::fprintf(stderr, "nubro: %s\n", lookup.note.c_str());
        if (!lookup.size_warning.empty()) std::fprintf(stderr, "nubro: %s\n", lookup.size_warning.c_str());
        // The host is handed only the options, so what the lookup settled on has to replace what
        // the user gave.
        options.directory = lookup.directory;
        options.issue_file = lookup.issue_file;
    }
    if (options.headless) return host::RunHeadless(options, NubroMain);
    // The window host also gets the packed issue and its memory files themselves, or null for both
    // when no manifest was named.
    return RunWindowHost(options, options.source_manifest.empty() ? nullptr : &source,
                         options.source_manifest.empty() ? nullptr : &source_files);
}
