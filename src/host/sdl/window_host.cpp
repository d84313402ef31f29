#include "host/sdl/window_host.h"

#include <cstdio>
#include <cstdlib>

#include "flow/visit.h"
#include "host/sdl/window.h"

int RunWindowHost(const host::HostOptions& options) {
    sdlhost::WindowSettings settings;
    settings.scale = options.scale;
    settings.aspect = options.aspect;
    // NUBRO_WINDOW_SHOT=SECONDS=FILE.png: the window's contents after that
    // much wall time, for looking at the window where no one can.
    if (const char* text = std::getenv("NUBRO_WINDOW_SHOT")) {
        host::Screenshot shot;
        if (!host::ParseScreenshot(text, &shot)) {
            std::fprintf(stderr, "nubro: NUBRO_WINDOW_SHOT: \"%s\" is not SECONDS=FILE.png\n", text);
            return host::kExitBadOptions;
        }
        settings.shot_after_s = static_cast<double>(shot.at_ns) / 1e9;
        settings.shot_path = shot.path;
    }
    if (!options.keys_file.empty() || !options.screenshots.empty() || !options.wav_file.empty() ||
        !options.trace_file.empty()) {
        std::fprintf(stderr, "nubro: --keys, --screenshot, --wav and --trace work with --headless only; the window ignores them\n");
    }
    return sdlhost::RunWindow(settings, options.MachineConfig(), NubroMain);
}
