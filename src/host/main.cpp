// SPDX-License-Identifier: MIT
// `nubro [options] [ARG]`: the reader, in a window or headless.
#include <cstdio>

#include "flow/visit.h"
#include "host/config.h"
#include "host/headless/headless_host.h"
#include "host/options.h"
#include "host/program_lookup.h"

#include "host/sdl/window_host.h"

int main(int argc, char** argv) {
    host::HostOptions options;
    host::ParseResult parsed = host::ParseOptionsAndConfig(argc, argv, &options);
    if (!parsed.run) {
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
    host::ProgramLookup lookup = host::LocateProgram(options.directory, options.directory_given,
                                                     host::ExecutableDirectory(argv[0]), options.issue_file);
    if (!lookup.error.empty()) {
        std::fprintf(stderr, "nubro: %s\n", lookup.error.c_str());
        return host::kExitBadOptions;
    }
    if (!lookup.note.empty()) std::fprintf(stderr, "nubro: %s\n", lookup.note.c_str());
    options.directory = lookup.directory;
    options.issue_file = lookup.issue_file;
    if (options.headless) return host::RunHeadless(options, NubroMain);
    return RunWindowHost(options);
}
