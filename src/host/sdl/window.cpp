#include "host/sdl/window.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "image/png.h"
#include "host/sdl/audio_device.h"
#include "host/sdl/keymap.h"
#include "host/sdl/layout.h"
#include "platform/cp437.h"
#include "platform/display.h"

namespace sdlhost {
namespace {

using Clock = std::chrono::steady_clock;

// When the emulation falls this far behind the wall clock (a slow machine,
// a stopped process), it goes on from now instead of racing to catch up.
constexpr auto kMaxLag = std::chrono::milliseconds(200);
// Events are looked at about every millisecond, also while sleeping.
constexpr auto kPumpInterval = std::chrono::milliseconds(1);
// Card samples go to the audio path in blocks of about 4 ms at most.
constexpr size_t kAudioBlockSamples = 64;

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
        : settings_(settings), trace_sink_(trace_sink) {}
    ~WindowHost() override { Close(); }

    bool Open() {
        // SDL turns SIGINT and SIGTERM into a quit event: Ctrl+C in the
        // terminal ends the run as closing the window does.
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
        const int scale = settings_.scale > 0 ? settings_.scale : FitScale({usable.w, usable.h}, settings_.aspect);
        window_ = SDL_CreateWindow("NUBRO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, base.width_px * scale,
                                   base.height_px * scale, SDL_WINDOW_RESIZABLE);
        if (!window_) {
            std::fprintf(stderr, "nubro: cannot open a window (%s); use --headless to run without one\n", SDL_GetError());
            return false;
        }
        // No vertical sync: the emulated display's own retrace paces the frames.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            std::fprintf(stderr, "nubro: cannot draw into the window (%s)\n", SDL_GetError());
            return false;
        }
        wall_start_ = Clock::now();
        OpenAudio();
        return true;
    }

    // ---- platform::Host ----------------------------------------------------------
    void OnRetrace() override {
        const platform::DisplayState display = platform::CurrentDisplay();
        // A display whose memory and registers are as at the last frame shows
        // the same picture: it is neither rendered nor drawn again (a page
        // being read, a menu waiting), which keeps the window cheap while
        // nothing moves.
        if (SameAsShown(display) && !dirty_) {
            MaybeShoot();
            return;
        }
        platform::RenderFrame(display, &shown_);
        Present();
        MaybeShoot();
    }

    void OnTime(uint64_t now_ns) override {
        FlushAudio();
        if (!paced_) {
            paced_ = true;
            base_wall_ = Clock::now();
            base_virtual_ns_ = now_ns;
        }
        for (;;) {
            const auto now = Clock::now();
            if (now >= next_pump_) {
                PumpEvents();
                next_pump_ = now + kPumpInterval;
            }
            const auto target = base_wall_ + std::chrono::nanoseconds(now_ns - base_virtual_ns_);
            if (now >= target) {
                if (now - target > kMaxLag) {
                    base_wall_ = now;
                    base_virtual_ns_ = now_ns;
                }
                return;
            }
            // Virtual time is ahead: sleep, waking for events.
            std::this_thread::sleep_until(std::min(target, next_pump_));
        }
    }

    void OnConsole(const std::string& cp437) override {
        const std::string text = platform::Cp437ToUtf8(cp437, true);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }

    void OnSample(uint8_t sample, uint32_t rate_hz) override {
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
        for (const auto& key : held_) platform::KeyUp(key.make_code, key.extended);
        held_.clear();
    }

private:
    struct KeyOrder {
        bool operator()(const PcKey& a, const PcKey& b) const {
            return (a.make_code | a.extended << 8) < (b.make_code | b.extended << 8);
        }
    };

    void Close() {
        ReportAudio();
        audio_.Close();
        if (texture_) SDL_DestroyTexture(texture_);
        if (scaled_) SDL_DestroyTexture(scaled_);
        texture_ = scaled_ = nullptr;
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (video_) SDL_Quit();
        video_ = false;
    }

    // ---- Events ----------------------------------------------------------------------
    void PumpEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
            case SDL_QUIT:
                throw platform::Stop{0};
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw platform::Stop{0};
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAllKeys();
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    dirty_ = true;
                    if (!shown_.rgba.empty()) Present();
                }
                break;
            case SDL_KEYDOWN:
                OnKeyDown(event.key);
                break;
            case SDL_KEYUP:
                OnKeyUp(event.key);
                break;
            default:
                break;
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
        // The PC keyboard repeats by itself while a key is held.
        if (key.repeat) return;
        const auto pc = PcKeyFor(code);
        if (!pc) return;
        held_.insert(*pc);
        platform::KeyDown(pc->make_code, pc->extended);
    }

    void OnKeyUp(const SDL_KeyboardEvent& key) {
        const SDL_Scancode code = key.keysym.scancode;
        if (swallowed_.erase(code)) return;
        const auto pc = PcKeyFor(code);
        if (!pc) return;
        if (held_.erase(*pc)) platform::KeyUp(pc->make_code, pc->extended);
    }

    void ToggleFullscreen() {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        dirty_ = true;
    }

    // ---- Picture ---------------------------------------------------------------------
    // Compares what the renderer reads with the copy of the last frame's
    // inputs, and keeps the new inputs when they differ.
    bool SameAsShown(const platform::DisplayState& d) {
        const auto append = [this](const void* data, size_t size) {
            const auto* bytes = static_cast<const uint8_t*>(data);
            if (bytes) next_inputs_.insert(next_inputs_.end(), bytes, bytes + size);
            else next_inputs_.insert(next_inputs_.end(), size, 0);
        };
        next_inputs_.clear();
        // The blink phases count only where something blinks: the cursor, or
        // a character with attribute bit 7.
        uint8_t phases = 0;
        if (!d.graphics) {
            if (d.cursor_visible) phases |= (d.frame_count >> 3) & 1;
            if (d.text_memory) {
                for (size_t i = 1; i < 32 * 1024; i += 2) {
                    if (d.text_memory[i] & 0x80) {
                        phases |= ((d.frame_count >> 4) & 1) << 1;
                        break;
                    }
                }
            }
        }
        const uint8_t flags[] = {
            static_cast<uint8_t>(d.graphics), static_cast<uint8_t>(d.cursor_visible), d.cursor_start, d.cursor_end,
            static_cast<uint8_t>(d.cursor_address), static_cast<uint8_t>(d.cursor_address >> 8), phases};
        append(flags, sizeof flags);
        append(d.dac, 768);
        if (d.graphics) {
            append(d.video_memory, 640 * 480);
        } else {
            append(d.crtc, 25);
            append(d.attribute_palette, 16);
            append(d.font, 256 * 32);
            append(d.text_memory, 32 * 1024);
        }
        if (next_inputs_ == shown_inputs_) return true;
        shown_inputs_.swap(next_inputs_);
        return false;
    }

    // The frame goes first to an integer multiple of its size with sharp
    // pixels, then smoothly to its place in the window, so that a scale that
    // is not whole (text lines stretched to 4:3) stays crisp without uneven
    // lines.
    void Present() {
        dirty_ = false;
        if (shown_.width_px <= 0 || shown_.height_px <= 0) return;
        if (!texture_ || texture_size_.width_px != shown_.width_px || texture_size_.height_px != shown_.height_px) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, shown_.width_px,
                                         shown_.height_px);
            if (!texture_) return;
            SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
            texture_size_ = {shown_.width_px, shown_.height_px};
        }
        SDL_UpdateTexture(texture_, nullptr, shown_.rgba.data(), shown_.width_px * 4);
        int window_w = 0, window_h = 0;
        SDL_GetRendererOutputSize(renderer_, &window_w, &window_h);
        const Rect place = FrameRect(texture_size_, {window_w, window_h}, settings_.aspect);
        const SDL_Rect dst{place.x, place.y, place.width_px, place.height_px};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const int mx = (place.width_px + texture_size_.width_px - 1) / texture_size_.width_px;
        const int my = (place.height_px + texture_size_.height_px - 1) / texture_size_.height_px;
        const bool whole = place.width_px == texture_size_.width_px * mx && place.height_px == texture_size_.height_px * my;
        if (!whole && SDL_RenderTargetSupported(renderer_) && PrepareScaled(texture_size_.width_px * mx, texture_size_.height_px * my)) {
            SDL_SetRenderTarget(renderer_, scaled_);
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderCopy(renderer_, scaled_, nullptr, &dst);
        } else {
            SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        }
        SDL_RenderPresent(renderer_);
    }

    bool PrepareScaled(int width_px, int height_px) {
        if (scaled_ && scaled_size_.width_px == width_px && scaled_size_.height_px == height_px) return true;
        if (scaled_) SDL_DestroyTexture(scaled_);
        scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width_px, height_px);
        if (!scaled_) return false;
        SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
        scaled_size_ = {width_px, height_px};
        return true;
    }

    void MaybeShoot() {
        if (settings_.shot_path.empty() || shot_taken_) return;
        if (std::chrono::duration<double>(Clock::now() - wall_start_).count() < settings_.shot_after_s) return;
        shot_taken_ = true;
        Present();  // draw again: the last frame may have been skipped as unchanged
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
        std::string error;
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
            std::fprintf(stderr, "nubro: cannot read the window's pixels: %s\n", SDL_GetError());
        } else if (!image::WritePngRgba(settings_.shot_path, w, h, pixels.data(), &error)) {
            std::fprintf(stderr, "nubro: %s\n", error.c_str());
        }
    }

    // ---- Sound -----------------------------------------------------------------------
    void OpenAudio() {
        bool ok;
        std::string problem;
        {
            QuietStderr quiet;
            ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && audio_.Open(&problem);
            if (!ok && problem.empty()) problem = SDL_GetError();
        }
        if (!ok) std::fprintf(stderr, "nubro: no audio device (%s); the magazine runs on without sound\n", problem.c_str());
    }

    void FlushAudio() {
        if (pending_count_ == 0) return;
        audio_.Push(pending_, pending_count_, pending_rate_hz_, pending_first_ns_);
        pending_count_ = 0;
    }

    // With NUBRO_AUDIO_STATS set, one line on stderr at the end of the run
    // tells how the audio path went (for the benchmarks).
    void ReportAudio() {
        if (!audio_.is_open() || !std::getenv("NUBRO_AUDIO_STATS")) return;
        const audio::AudioPathStats s = audio_.path()->Stats();
        std::fprintf(stderr,
                     "nubro: audio device_rate_hz=%u buffer_frames=%d pushed=%llu played=%llu dropped=%llu "
                     "gap_silence=%llu underruns=%llu starts=%llu min_fill_ms=%.1f max_fill_ms=%.1f factor=%.4f\n",
                     audio_.path()->device_rate_hz(), audio_.buffer_frames(),
                     static_cast<unsigned long long>(s.pushed_samples), static_cast<unsigned long long>(s.played_samples),
                     static_cast<unsigned long long>(s.dropped_samples),
                     static_cast<unsigned long long>(s.gap_silence_samples),
                     static_cast<unsigned long long>(s.underruns), static_cast<unsigned long long>(s.starts),
                     s.min_fill_ms, s.max_fill_ms, s.factor);
    }

    WindowSettings settings_;
    platform::Host* trace_sink_;
    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* scaled_ = nullptr;
    Size texture_size_, scaled_size_;
    platform::Frame shown_;
    std::vector<uint8_t> shown_inputs_, next_inputs_;
    bool dirty_ = true;
    bool shot_taken_ = false;

    bool paced_ = false;
    Clock::time_point wall_start_, base_wall_, next_pump_;
    uint64_t base_virtual_ns_ = 0;

    std::set<PcKey, KeyOrder> held_;
    std::set<SDL_Scancode> swallowed_;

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
    platform::Boot(config, &host);
    return platform::Run(entry);
}

} // namespace sdlhost
