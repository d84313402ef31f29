#include "host/sdl/window_host.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "flow/visit.h"
#include "host/sdl/window.h"

int RunWindowHost(const host::HostOptions& options) {
    sdlhost::WindowSettings settings;
    settings.scale = options.scale;
    settings.aspect = options.aspect;
    settings.fullscreen = options.fullscreen;
    settings.audio_latency_ms = options.audio_latency_ms;
    settings.screenshot_folder = options.screenshot_folder;
    settings.recording_folder = options.recording_folder;
    // The option's own check lets only the three names through.
    sdlhost::ParseRendererChoice(options.renderer, &settings.renderer);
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
    std::string headless_only;
    for (const auto& [given, name] :
         {std::pair{!options.keys_file.empty(), "--keys"}, std::pair{!options.screenshots.empty(), "--screenshot"},
          std::pair{!options.wav_file.empty(), "--wav"}, std::pair{!options.trace_file.empty(), "--trace"},
          std::pair{!options.video_file.empty(), "--video"}}) {
        if (given) headless_only += std::string(headless_only.empty() ? "" : ", ") + name;
    }
    if (!headless_only.empty()) {
        std::fprintf(stderr,
                     "nubro: %s: only with --headless, whose clock is exact; the window runs on the wall clock with "
                     "keys from the keyboard. Add --headless to script the run\n",
                     headless_only.c_str());
        return host::kExitBadOptions;
    }
    settings.verbose = options.verbose;
    // The program turns its sound off for a command line that starts with
    // "nosb", and a PC without a card plays none either.
    settings.sound = options.sb_present && options.command_tail.rfind("nosb", 0) != 0;
    return sdlhost::RunWindow(settings, options.MachineConfig(), NubroMain);
}
