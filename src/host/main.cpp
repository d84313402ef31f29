// `nubro [options] [ARG]`: the reader, in a window or headless.
#include <cstdio>

#include "flow/visit.h"
#include "host/headless/headless_host.h"
#include "host/options.h"
#include "host/program_lookup.h"

#include "host/sdl/window_host.h"

int main(int argc, char** argv) {
    host::HostOptions options;
    host::ParseResult parsed = host::ParseOptions(argc, argv, &options);
    if (!parsed.run) {
        std::fprintf(parsed.status == 0 ? stdout : stderr, "%s\n", parsed.message.c_str());
        return parsed.status;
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
