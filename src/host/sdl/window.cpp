#include "host/sdl/window.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "common/files.h"
#include "host/console_echo.h"
#include "host/options.h"
#include "host/sdl/audio_device.h"
#include "host/sdl/captures.h"
#include "host/sdl/display_output.h"
#include "host/sdl/event_wait.h"
#include "host/sdl/keymap.h"
#include "host/sdl/layout.h"
#include "image/png.h"
#include "pc/cp437.h"
#include "pc/display.h"

namespace sdlhost {
namespace {

using Clock = std::chrono::steady_clock;

// When the emulation falls this far behind the wall clock (a slow machine,
// a stopped process), it goes on from now instead of racing to catch up.
constexpr auto kMaxLag = std::chrono::milliseconds(200);
// The emulation runs ahead of the wall clock by at most this much virtual
// time before the host waits for the wall clock. The card's samples reach
// the audio path at least this often, ahead of their time (the path counts
// them only when they fall due). A key pressed in the wait reaches the PC
// up to this much later than on the real machine, so the host runs far
// ahead only while nothing happens: each wait wakes the process, and in a
// menu that waits for a key the wake-ups were most of what the window cost.
constexpr uint64_t kIdleSyncIntervalNs = 40'000'000;
constexpr uint64_t kBusySyncIntervalNs = 10'000'000;
// Without a key or a changed frame for this long, the screen stands still.
constexpr auto kIdleAfter = std::chrono::seconds(1);
// Card samples go to the audio path in blocks of about 4 ms at most.
constexpr size_t kAudioBlockSamples = 64;

// Thrown from the pacing once a changed issue has packed: the run starts
// again on a fresh PC with the new issue and replays the visit's keys.
struct NewIssue {};

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
long long UnixNs() {
    return static_cast<long long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

// The libraries below SDL (display and sound back ends) print their own
// complaints when they find nothing to talk to; while SDL probes them these
// go nowhere, so that a missing display or sound device gives the one line
// of ours.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null_fd = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null_fd >= 0) dup2(null_fd, STDERR_FILENO);
        if (null_fd >= 0) close(null_fd);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

class WindowHost final : public platform::Host {
public:
    WindowHost(const WindowSettings& settings, platform::Host* trace_sink)
        : settings_(settings),
          trace_sink_(trace_sink),
          captures_(settings.screenshot_folder, settings.recording_folder),
          keys_(settings.start_keys),
          fast_until_ns_(settings.fast_until_ns) {}
    ~WindowHost() override { Close(); }

    // ---- The visit's keys and fast runs ------------------------------------------------
    // After each Boot: every key of the visit so far, at its own time, and the
    // clock at full speed until the place the run is to show from.
    void StartRun() {
        for (const WindowKey& key : keys_) {
            platform::At(key.at_ns, [key] {
                if (key.press) {
                    platform::KeyDown(key.make_code, key.extended);
                } else {
                    platform::KeyUp(key.make_code, key.extended);
                }
            });
        }
        fast_ = fast_until_ns_ > 0;
        paced_ = false;
        dirty_ = true;
        pending_count_ = 0;
        fast_start_ = Clock::now();
    }

    void OnWarning(const std::string& text) override {
        platform::Host::OnWarning(text);
        last_warning_ = text;
    }

    // A run the machine stopped (a wait that can never end, a strict check)
    // says why in the window too, not only on a terminal the reader may not see.
    void ShowStopped(const std::string& why) {
        if (!window_) return;
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "NUBRO stopped", why.c_str(), window_);
    }
    const std::string& last_warning() const { return last_warning_; }

    bool Open() {
        // SDL turns SIGINT and SIGTERM into a quit event: Ctrl+C in the
        // terminal ends the run as closing the window does.
        // The PC takes scan codes, never text: Xlib's table of compose
        // sequences (half a megabyte, read a character at a time while SDL
        // starts, in any UTF-8 locale) would serve nothing but delay the
        // first frame by about 10 ms. A file named in XCOMPOSEFILE is still read.
        setenv("XCOMPOSEFILE", "/dev/null", 0);
        int init;
        {
            QuietStderr quiet;
            init = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        }
        if (init != 0) {
            std::fprintf(stderr, "nubro: no display to open a window on (%s); use --headless to run without one\n",
                         SDL_GetError());
            return false;
        }
        video_ = true;
        // Without a display SDL falls back to drawing into memory; that is no
        // window, unless someone asked for it by name.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
            !(asked && std::strcmp(asked, driver) == 0)) {
            std::fprintf(stderr, "nubro: no display to open a window on; use --headless to run without one\n");
            return false;
        }
        SDL_Rect usable{0, 0, 1280, 1024};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
        const Size base = BaseSize(settings_.aspect);
        const int fit = FitScale({usable.w, usable.h}, settings_.aspect);
        int scale = settings_.scale > 0 ? settings_.scale : fit;
        if (scale > fit) {
            // Deliberate: a window larger than the screen cannot be seen whole,
            // so the scale asked for gives way to the largest that fits.
            std::fprintf(stderr,
                         "nubro: --scale %d would open a %d x %d window on a screen of %d x %d; using scale %d\n",
                         scale, base.width_px * scale, base.height_px * scale, usable.w, usable.h, fit);
            scale = fit;
        }
        OnVerbose("window " + std::to_string(base.width_px * scale) + " x " + std::to_string(base.height_px * scale) +
                  " (scale " + std::to_string(scale) + (settings_.aspect ? ", a 4:3 picture" : ", square pixels") +
                  ") on a screen of " + std::to_string(usable.w) + " x " + std::to_string(usable.h));
        window_ = SDL_CreateWindow("NUBRO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, base.width_px * scale,
                                   base.height_px * scale,
                                   SDL_WINDOW_RESIZABLE | (settings_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
        if (!window_) {
            std::fprintf(stderr, "nubro: cannot open a window (%s); use --headless to run without one\n",
                         SDL_GetError());
            return false;
        }
        // The first (black) frame comes before anything that can wait: on
        // X11 the server paints it before the framebuffer or renderer is made.
        const bool black = PaintWindowBlack(window_);
        if (black) first_frame_ = std::chrono::system_clock::now();
        std::string problem;
        if (!output_.Open(window_, settings_.renderer, settings_.aspect, &problem)) {
            std::fprintf(stderr, "nubro: cannot draw into the window (%s)\n", problem.c_str());
            return false;
        }
        output_.ShowBlack();
        if (!black) first_frame_ = std::chrono::system_clock::now();
        event_wait_.Open(window_);
        if (settings_.live) event_wait_.WatchAlso(settings_.live->WatchFd());
        wall_start_ = Clock::now();
        if (settings_.sound) {
            OpenAudio();
        } else {
            OnVerbose("no audio device opened: the magazine plays no sound in this run");
        }
        return true;
    }

    // ---- platform::Host ----------------------------------------------------------
    void OnRetrace() override {
        // A fast run shows nothing until it reaches its place.
        if (fast_) return;
        const platform::DisplayState display = platform::CurrentDisplay();
        if (captures_.recording_video()) {
            captures_.OnVideoRetrace(display.change_count != recorded_change_count_, platform::NowNs());
            recorded_change_count_ = display.change_count;
        }
        // A display whose memory and registers are as at the last frame shows
        // the same picture (the snapshot's change count says so): it is
        // neither rendered nor drawn again (a page being read, a menu
        // waiting), which keeps the window cheap while nothing moves.
        if (display.change_count == shown_change_count_ && !dirty_) {
            MaybeShoot();
            return;
        }
        shown_change_count_ = display.change_count;
        last_activity_ = Clock::now();
        platform::RenderFrame(display, &shown_);
        // The frame is shown when the wall clock reaches its retrace.
        const uint64_t now_ns = platform::NowNs();
        Sync(now_ns);
        const double late_ms = std::chrono::duration<double, std::milli>(Clock::now() - WallFor(now_ns)).count();
        // Past the first second (start-up), how late frames come against
        // their retrace, and how many come later than 1.5 frame times.
        if (std::chrono::duration<double>(Clock::now() - wall_start_).count() > 1.0) {
            max_late_ms_ = std::max(max_late_ms_, late_ms);
            const double frame_ms = static_cast<double>(now_ns - last_retrace_ns_) / 1e6;
            if (last_retrace_ns_ != 0 && late_ms > 1.5 * std::min(frame_ms, 1000.0 / 60)) ++late_frames_;
        }
        last_retrace_ns_ = now_ns;
        dirty_ = false;
        output_.Show(shown_);
        ++frames_shown_;
        if (report_new_issue_) {
            report_new_issue_ = false;
            if (std::getenv("NUBRO_HOST_STATS"))
                std::fprintf(stderr,
                             "nubro: new issue change_unix_ns=%lld pack_ms=%.1f replay_ms=%.1f replayed_s=%.3f "
                             "first_frame_unix_ns=%lld\n",
                             change_unix_ns_, pack_ms_, replay_ms_, static_cast<double>(fast_until_ns_) / 1e9,
                             UnixNs());
        }
        MaybeShoot();
    }

    // Virtual time advanced (about every millisecond of it). The host waits
    // for the wall clock only every sync interval of virtual time or at a
    // changed frame (OnRetrace): in between the emulation runs on.
    void OnTime(uint64_t now_ns) override {
        if (fast_) {
            if (now_ns < fast_until_ns_) return;
            EndFastRun();
        }
        if (paced_ && now_ns < next_sync_ns_) return;
        Sync(now_ns);
    }

    void OnConsole(const std::string& cp437) override { console_.Write(platform::Cp437ToUtf8(cp437, true)); }
    void OnVerbose(const std::string& text) override {
        if (settings_.verbose) std::fprintf(stderr, "nubro: %s\n", text.c_str());
    }
    void EndConsole() { console_.Finish(); }

    void OnSample(uint8_t sample, uint32_t rate_hz) override {
        // The sound of a fast run is not heard: the music goes on from its end.
        if (fast_) return;
        captures_.OnSample(sample, rate_hz, platform::NowNs());
        if (!audio_.is_open()) return;
        if (rate_hz != pending_rate_hz_ || pending_count_ == kAudioBlockSamples) FlushAudio();
        if (pending_count_ == 0) {
            pending_first_ns_ = platform::NowNs();
            pending_rate_hz_ = rate_hz;
        }
        pending_[pending_count_++] = sample;
    }

    void OnTrace(const std::string& json_line) override {
        if (trace_sink_) trace_sink_->OnTrace(json_line);
    }
    bool WantsTrace() const override { return trace_sink_ && trace_sink_->WantsTrace(); }

    // Releases every key still held, so that none stays down in the PC.
    void ReleaseAllKeys() {
        for (const auto& key : held_) SendKey(false, key);
        held_.clear();
    }

    // Whether the run is still on its way, at full speed, to where it is to show from.
    bool InFastRun() const { return fast_; }
    uint64_t fast_until_ns() const { return fast_until_ns_; }

    // The keys of the visit so far as a key script, for the key log.
    void WriteKeyLog() const {
        if (settings_.key_log_path.empty()) return;
        std::string script;
        char line[64];
        for (const WindowKey& key : keys_) {
            std::snprintf(line, sizeof line, "%llu.%09llu %s 0x%s%02X\n",
                          static_cast<unsigned long long>(key.at_ns / 1'000'000'000),
                          static_cast<unsigned long long>(key.at_ns % 1'000'000'000), key.press ? "press" : "release",
                          key.extended ? "E0" : "", key.make_code);
            script += line;
        }
        std::string error;
        if (!files::WriteWholeFile(settings_.key_log_path, script, &error))
            std::fprintf(stderr, "nubro: the key log: %s\n", error.c_str());
    }

private:
    struct KeyOrder {
        bool operator()(const PcKey& a, const PcKey& b) const {
            return (a.make_code | a.extended << 8) < (b.make_code | b.extended << 8);
        }
    };

    void Close() {
        Tell(captures_.StopRecording());
        Tell(captures_.StopVideo(platform::NowNs()));
        ReportStats();
        audio_.Close();
        output_.Close();
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (video_) SDL_Quit();
        video_ = false;
    }

    // ---- Events ----------------------------------------------------------------------
    void HandleEvent(const SDL_Event& event) {
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) last_activity_ = Clock::now();
        {
            switch (event.type) {
            case SDL_QUIT: throw platform::Stop{0};
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw platform::Stop{0};
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAllKeys();
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    output_.MeasureWindow();
                    output_.Redraw();
                }
                break;
            case SDL_KEYDOWN: OnKeyDown(event.key); break;
            case SDL_KEYUP: OnKeyUp(event.key); break;
            default: break;
            }
        }
    }

    void OnKeyDown(const SDL_KeyboardEvent& key) {
        const SDL_Scancode code = key.keysym.scancode;
        // Host hotkeys: F11 and Alt+Enter switch full screen; the PC sees
        // neither the press nor the release of the key that made them.
        const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
        if (code == SDL_SCANCODE_F11 || (alt && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER))) {
            if (!key.repeat) ToggleFullscreen();
            swallowed_.insert(code);
            return;
        }
        // Ctrl+F5 keeps the frame on display, Ctrl+F6 starts and stops a
        // recording of the sound card, Ctrl+F7 one of picture and sound;
        // none of these keys reaches the PC. Ctrl+Alt+F5 records a video
        // too, where the desktop passes it on (an X server keeps it for
        // switching to a text console).
        const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
        if (ctrl && ((!alt && code == SDL_SCANCODE_F7) || (alt && code == SDL_SCANCODE_F5))) {
            if (!key.repeat) {
                recorded_change_count_ = ~uint64_t{0};
                Tell(captures_.ToggleVideo(platform::NowNs()));
            }
            swallowed_.insert(code);
            return;
        }
        if (ctrl && !alt && (code == SDL_SCANCODE_F5 || code == SDL_SCANCODE_F6)) {
            if (!key.repeat)
                Tell(code == SDL_SCANCODE_F5 ? captures_.SaveScreenshot(platform::CurrentIndexedFrame())
                                             : captures_.ToggleRecording());
            swallowed_.insert(code);
            return;
        }
        // The PC keyboard repeats by itself while a key is held.
        if (key.repeat) return;
        const auto pc = PcKeyFor(code);
        if (!pc) return;
        held_.insert(*pc);
        SendKey(true, *pc);
    }

    // A key to the PC, kept in the visit's keys for a replay on a new issue.
    void SendKey(bool press, const PcKey& key) {
        keys_.push_back({platform::NowNs(), press, key.make_code, key.extended});
        if (press) {
            platform::KeyDown(key.make_code, key.extended);
        } else {
            platform::KeyUp(key.make_code, key.extended);
        }
    }

    void OnKeyUp(const SDL_KeyboardEvent& key) {
        const SDL_Scancode code = key.keysym.scancode;
        if (swallowed_.erase(code)) return;
        const auto pc = PcKeyFor(code);
        if (!pc) return;
        if (held_.erase(*pc)) SendKey(false, *pc);
    }

    // A note of the captures: one line on stderr, and in the title for a while.
    void Tell(const std::string& note) {
        if (note.empty()) return;
        std::fprintf(stderr, "nubro: %s\n", note.c_str());
        UpdateTitle();
    }

    void UpdateTitle() {
        if (!window_) return;
        std::string title = pack_error_title_.empty() ? captures_.Title(Clock::now()) : pack_error_title_;
        if (title == title_) return;
        title_ = std::move(title);
        SDL_SetWindowTitle(window_, title_.c_str());
    }

    void ToggleFullscreen() {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        // Without a window manager the window keeps its size while SDL draws
        // for the screen's: the picture goes whole into what really shows.
        output_.MeasureWindow();
        dirty_ = true;
    }

    // ---- Pacing ----------------------------------------------------------------------
    Clock::time_point WallFor(uint64_t virtual_ns) const {
        return base_wall_ + std::chrono::nanoseconds(virtual_ns - base_virtual_ns_);
    }

    // Hands the card's samples on, waits until the wall clock reaches
    // virtual time now_ns (waking at once for window and key events, which
    // are handled as they come), then takes the events that are left.
    void Sync(uint64_t now_ns) {
        FlushAudio();
        const bool idle = Clock::now() - last_activity_ > kIdleAfter;
        next_sync_ns_ = now_ns + (idle ? kIdleSyncIntervalNs : kBusySyncIntervalNs);
        if (!paced_) {
            paced_ = true;
            SetPace(Clock::now(), now_ns);
        }
        const auto target = WallFor(now_ns);
        UpdateTitle();
        // Events are taken at every sync, also when the wall clock is
        // already past the target (a busy stretch).
        for (;;) {
            event_wait_.WaitUntil(target, [this](const SDL_Event& event) { HandleEvent(event); });
            if (settings_.live && settings_.live->TakeChanges()) TakeNewIssue(now_ns);
            const auto now = Clock::now();
            if (now >= target) {
                if (now - target > kMaxLag) SetPace(now, now_ns);
                break;
            }
        }
    }

    // The fast run has reached its place: from here on in real time.
    void EndFastRun() {
        fast_ = false;
        paced_ = false;
        dirty_ = true;
        replay_ms_ = MsSince(fast_start_);
        OnVerbose("ran " + std::to_string(static_cast<double>(fast_until_ns_) / 1e9) + " s of the visit in " +
                  std::to_string(replay_ms_) + " ms");
    }

    // A file of the issue changed: pack it again; once it packs, the visit
    // starts again on it (NewIssue) and runs at full speed to where it was.
    // A fault leaves the last good issue on screen and says why.
    void TakeNewIssue(uint64_t now_ns) {
        const auto start = Clock::now();
        change_unix_ns_ = UnixNs();
        std::string error;
        if (!settings_.live->Repack(settings_.live_files, &error)) {
            size_t start_line = 0;
            while (start_line < error.size()) {
                size_t end = error.find('\n', start_line);
                if (end == std::string::npos) end = error.size();
                std::fprintf(stderr, "nubro: %s\n", error.substr(start_line, end - start_line).c_str());
                start_line = end + 1;
            }
            pack_error_title_ = "NUBRO - the issue does not pack: " + error.substr(0, error.find('\n'));
            UpdateTitle();
            return;
        }
        pack_ms_ = MsSince(start);
        if (!pack_error_title_.empty()) {
            pack_error_title_.clear();
            std::fprintf(stderr, "nubro: the issue packs again\n");
        }
        title_.clear();
        fast_until_ns_ = now_ns;
        report_new_issue_ = true;
        WriteKeyLog();
        throw NewIssue{};
    }

    // Virtual time virtual_ns is wall time wall from now on.
    void SetPace(Clock::time_point wall, uint64_t virtual_ns) {
        base_wall_ = wall;
        base_virtual_ns_ = virtual_ns;
        const int64_t wall_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wall.time_since_epoch()).count();
        audio_.SetTimebase(wall_ns - static_cast<int64_t>(virtual_ns));
    }

    void MaybeShoot() {
        if (settings_.shot_path.empty() || shot_taken_) return;
        if (std::chrono::duration<double>(Clock::now() - wall_start_).count() < settings_.shot_after_s) return;
        shot_taken_ = true;
        output_.Redraw(); // the window may not hold the frame yet (a skipped unchanged one)
        int w = 0, h = 0;
        std::vector<uint8_t> pixels;
        std::string error;
        if (!output_.ReadPixels(&w, &h, &pixels)) {
            std::fprintf(stderr, "nubro: cannot read the window's pixels: %s\n", SDL_GetError());
        } else if (!image::WritePngScreenshot(settings_.shot_path, w, h, pixels.data(), &error)) {
            std::fprintf(stderr, "nubro: %s\n", error.c_str());
        }
    }

    // ---- Sound -----------------------------------------------------------------------
    void OpenAudio() {
        bool ok;
        std::string problem;
        {
            QuietStderr quiet;
            ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && audio_.Open(settings_.audio_latency_ms, &problem);
            if (!ok && problem.empty()) problem = SDL_GetError();
        }
        if (!ok) {
            std::fprintf(stderr, "nubro: no audio device (%s); the magazine runs on without sound\n", problem.c_str());
        } else if (audio_.target_ms() > settings_.audio_latency_ms) {
            std::fprintf(stderr,
                         "nubro: an audio latency of %.0f ms is shorter than the audio device's buffer allows; "
                         "using %.0f ms\n",
                         settings_.audio_latency_ms, audio_.target_ms());
        }
    }

    void FlushAudio() {
        if (pending_count_ == 0) return;
        audio_.Push(pending_, pending_count_, pending_rate_hz_, pending_first_ns_);
        pending_count_ = 0;
    }

    // With NUBRO_HOST_STATS set, lines on stderr at the end of the run tell
    // how the window and the audio path went (for the benchmarks).
    void ReportStats() {
        if (!std::getenv("NUBRO_HOST_STATS") || !window_) return;
        const auto first_ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(first_frame_.time_since_epoch()).count();
        std::fprintf(
            stderr,
            "nubro: window renderer=\"%s\" first_frame_unix_ns=%lld frames=%llu max_late_ms=%.2f late_frames=%llu\n",
            output_.description().c_str(), static_cast<long long>(first_ns),
            static_cast<unsigned long long>(frames_shown_), max_late_ms_,
            static_cast<unsigned long long>(late_frames_));
        if (!audio_.is_open()) return;
        const audio::AudioPathStats s = audio_.path()->Stats();
        std::fprintf(
            stderr,
            "nubro: audio device_rate_hz=%u buffer_frames=%d pushed=%llu played=%llu dropped=%llu "
            "gap_silence=%llu underruns=%llu starts=%llu min_fill_ms=%.1f max_fill_ms=%.1f factor=%.4f pulled=%llu\n",
            audio_.path()->device_rate_hz(), audio_.buffer_frames(), static_cast<unsigned long long>(s.pushed_samples),
            static_cast<unsigned long long>(s.played_samples), static_cast<unsigned long long>(s.dropped_samples),
            static_cast<unsigned long long>(s.gap_silence_samples), static_cast<unsigned long long>(s.underruns),
            static_cast<unsigned long long>(s.starts), s.min_fill_ms, s.max_fill_ms, s.factor,
            static_cast<unsigned long long>(s.pulled_frames));
    }

    WindowSettings settings_;
    platform::Host* trace_sink_;
    host::ConsoleEcho console_;
    bool video_ = false;
    SDL_Window* window_ = nullptr;
    std::string last_warning_;
    DisplayOutput output_;
    EventWait event_wait_;
    platform::Frame shown_;
    uint64_t shown_change_count_ = 0;
    bool dirty_ = true; // the next retrace shows its frame whatever the count says
    bool shot_taken_ = false;
    std::chrono::system_clock::time_point first_frame_;
    uint64_t frames_shown_ = 0;
    double max_late_ms_ = 0;
    uint64_t late_frames_ = 0;
    uint64_t last_retrace_ns_ = 0;

    bool paced_ = false;
    Clock::time_point wall_start_, base_wall_;
    Clock::time_point last_activity_{}; // the last key or changed frame
    uint64_t base_virtual_ns_ = 0;
    uint64_t next_sync_ns_ = 0;

    std::set<PcKey, KeyOrder> held_;
    std::set<SDL_Scancode> swallowed_;

    Captures captures_;
    uint64_t recorded_change_count_ = 0; // of the display at the last retrace a video took
    std::string title_ = "NUBRO";

    std::vector<WindowKey> keys_; // every key of the visit so far, at its virtual time
    uint64_t fast_until_ns_ = 0;
    bool fast_ = false;
    Clock::time_point fast_start_{};
    std::string pack_error_title_;
    bool report_new_issue_ = false;
    long long change_unix_ns_ = 0;
    double pack_ms_ = 0, replay_ms_ = 0;

    AudioDevice audio_;
    uint8_t pending_[kAudioBlockSamples] = {};
    size_t pending_count_ = 0;
    uint32_t pending_rate_hz_ = 0;
    uint64_t pending_first_ns_ = 0;
};

} // namespace

int RunWindow(const WindowSettings& settings, const platform::Config& config, void (*entry)(),
              platform::Host* trace_sink) {
    WindowHost host(settings, trace_sink);
    if (!host.Open()) return 1;
    int status;
    for (;;) {
        platform::Boot(config, &host);
        host.StartRun();
        try {
            status = platform::Run(entry);
        } catch (const NewIssue&) {
            continue; // a fresh PC with the new issue
        } catch (const platform::ContractBreach& breach) {
            std::fprintf(stderr, "nubro: strict check: %s\n", breach.what());
            host.ShowStopped(std::string("strict check: ") + breach.what());
            status = host::kExitStrictBreach;
        }
        break;
    }
    // The program ended on the way (a closing text made shorter, say): the
    // window has nothing more to show, and says why it closes.
    if (host.InFastRun())
        std::fprintf(stderr, "nubro: the visit ended at %.3f s of virtual time, before the %.3f s it was to run to\n",
                     static_cast<double>(platform::NowNs()) / 1e9, static_cast<double>(host.fast_until_ns()) / 1e9);
    if (status == platform::kStopEndlessWait) host.ShowStopped(host.last_warning());
    host.WriteKeyLog();
    host.EndConsole();
    return status;
}

} // namespace sdlhost
