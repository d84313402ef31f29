#include "host/sdl/window_host.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "flow/visit.h"
#include "host/paths/paths.h"
#include "host/script/key_script.h"
#include "host/sdl/window.h"
#include "host/source/file_watcher.h"
#include "host/source/source_issue.h"

namespace {

// The issue of --source for the window: its files watched, packed again on a change.
class LiveSource final : public sdlhost::LiveIssue {
public:
    explicit LiveSource(host::source::SourceIssue* issue) : issue_(issue) {}
    bool Start(std::string* error) { return watcher_.Watch(issue_->files(), error); }
    int WatchFd() const override { return watcher_.fd(); }
    // A save's steps within 30 ms of each other count as one change.
    bool TakeChanges() override { return watcher_.TakeChanges(30); }
    bool Repack(platform::MemoryFiles* files, std::string* error) override {
        const bool packed = issue_->Pack();
        // The manifest may name other files now, or could not be read: watch what it names.
        std::string problem;
        if (!watcher_.Watch(issue_->files(), &problem)) std::fprintf(stderr, "nubro: %s\n", problem.c_str());
        if (!packed) {
            *error = issue_->error();
            return false;
        }
        files->Add("NUBRO.EXE", issue_->container());
        return true;
    }

private:
    host::source::SourceIssue* issue_;
    host::source::FileWatcher watcher_;
};

} // namespace

int RunWindowHost(const host::HostOptions& options, host::source::SourceIssue* source,
                  platform::MemoryFiles* source_files) {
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
    if (const host::paths::Place* place = host::paths::FindPlace(options.open_place)) {
        const host::paths::KeyPath path = host::paths::PathTo(*place);
        for (const host::paths::PathKey& key : path.keys) {
            settings.start_keys.push_back({key.at_ns, true, key.make_code, key.extended});
            settings.start_keys.push_back({key.at_ns + host::kTapHoldNs, false, key.make_code, key.extended});
        }
        settings.fast_until_ns = path.open_ns;
    }
    if (const char* log = std::getenv("NUBRO_KEY_LOG")) settings.key_log_path = log;
    LiveSource live(source);
    if (source && source_files) {
        std::string problem;
        if (live.Start(&problem)) {
            settings.live = &live;
            settings.live_files = source_files;
        } else {
            std::fprintf(stderr, "nubro: %s; the window shows the issue as it is now\n", problem.c_str());
        }
    }
    // The program turns its sound off for a command line that starts with
    // "nosb", and a PC without a card plays none either.
    settings.sound = options.sb_present && options.command_tail.rfind("nosb", 0) != 0;
    return sdlhost::RunWindow(settings, options.MachineConfig(), NubroMain);
}
