// `nubro [options] [ARG]`: the reader, in a window or headless.
#include <cstdio>

#include "flow/visit.h"
#include "host/headless/headless_host.h"
#include "host/options.h"

#if defined(NUBRO_WINDOW_HOST) && __has_include("host/sdl/window_host.h")
#include "host/sdl/window_host.h"
#define NUBRO_RUN_WINDOW_HOST 1
#endif

int main(int argc, char** argv) {
    host::HostOptions options;
    host::ParseResult parsed = host::ParseOptions(argc, argv, &options);
    if (!parsed.run) {
        std::fprintf(parsed.status == 0 ? stdout : stderr, "%s\n", parsed.message.c_str());
        return parsed.status;
    }
    if (options.headless) return host::RunHeadless(options, NubroMain);
#ifdef NUBRO_RUN_WINDOW_HOST
    return RunWindowHost(options);
#else
    std::fprintf(stderr, "nubro: the window host is not built into this program; run it with --headless\n");
    return 1;
#endif
}
