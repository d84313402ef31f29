// SPDX-License-Identifier: MIT
// The browser host: the emulated PC inside a web page. The page's script
// (page/nubro.js) hands over the container's bytes and the settings, then
// calls one of the two runs below; the run gives the browser its turn at the
// machine's pacing point (Host::OnTime) through the asynchronous import
// nubro_js_wait, which Asyncify turns into a return to the event loop.
#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/wav.h"
#include "container/container.h"
#include "flow/visit.h"
#include "host/audio/audio_path.h"
#include "host/keys/pc_keys.h"
#include "host/options.h"
#include "host/paths/paths.h"
#include "host/script/scripted_run.h"
#include "host/settings/page_query.h"
#include "host/web/screen_text.h"
#include "host/web/text_console.h"
#include "layout/layout.h"
#include "pc/cp437.h"
#include "pc/display.h"
#include "pc/machine.h"
#include "pc/memory_files.h"

// What the page's script provides (page/library.js).
extern "C" {
// Gives the browser its turn for ms milliseconds (0: only for what is
// pending), then comes back here.
void nubro_js_wait(double ms);
// A new picture: width x height RGBA pixels, made at virtual_ms.
void nubro_js_frame(const uint8_t* rgba, int width, int height, double virtual_ms);
// Text the program printed (UTF-8), and a warning of the PC for the page.
void nubro_js_console(const char* utf8);
void nubro_js_warning(const char* utf8);
// The container's bytes [offset, offset + length) are needed now: returns
// once the page has put them in place (nubro_web_container_arrived).
void nubro_js_need(double offset, double length);
}

namespace webhost {
namespace {

// When the emulation falls this far behind the wall clock (a tab in the
// background, a slow machine), it goes on from now instead of racing.
constexpr double kMaxLagMs = 200;
// The page gets its turn at least this often, also while the PC computes.
constexpr double kMaxBusyMs = 8;
// The virtual clock runs ahead of the wall clock by up to this much before
// the page sleeps (the window: 10 ms, 40 ms while its screen stands still): fewer
// wake-ups while nothing happens, and the card's samples still reach the
// audio path well within its 40 ms queue.
constexpr double kMinSleepMs = 8;
// Samples go to the audio path in blocks of about 5 ms.
constexpr size_t kSampleBlock = 80;

platform::MemoryFiles g_files;
// The way to the page's audio output, from the first click or key on (the
// browser allows sound only then).
std::unique_ptr<audio::AudioPath> g_audio;

struct QueuedKey {
    keys::PcKey key;
    bool down;
};

// Keys from the page's key events, taken into the PC at the next pacing point.
std::vector<QueuedKey> g_keys;
bool g_stop_requested = false;

// ---- The container as it arrives ------------------------------------------------
// On a slow line the page fetches the container in chunks and the reader
// starts before it is all there: a read of bytes that have not come yet
// waits for them at this point, which gives the browser its turn as the
// pacing point does.
constexpr size_t kChunkBytes = 65536;
const std::vector<uint8_t>* g_arriving = nullptr; // the container being filled, or none
std::vector<bool> g_chunk_here;                   // per kChunkBytes of it

bool ChunksHere(size_t offset, size_t length) {
    for (size_t chunk = offset / kChunkBytes; chunk * kChunkBytes < offset + length; ++chunk) {
        if (!g_chunk_here[chunk]) return false;
    }
    return true;
}

// The picture whose pixels the reader last read, for the page's
// alternative text: the container's layout names it.
const tools::layout::Slot* g_last_picture = nullptr;

// Where the live run's fast way to a place ends (0: no place).
uint64_t g_opening_until_ns = 0;

void BeforeRead(const std::vector<uint8_t>& file, size_t offset, size_t length) {
    if (&file == g_arriving) {
        while (!ChunksHere(offset, length)) nubro_js_need(static_cast<double>(offset), static_cast<double>(length));
    }
    // A picture's pixels are read from their first byte on (the last
    // window's read runs on past them, into what follows).
    for (const tools::layout::Slot& slot : tools::layout::Slots()) {
        if (slot.kind == tools::layout::Kind::Picture && offset == slot.offset) g_last_picture = &slot;
    }
}

// The live run: real time, picture, sound and keys.
class PageHost final : public platform::Host {
public:
    // Until open_ns of virtual time the run goes as fast as it can, without
    // pictures or sound: the keys of a path to a place are on their way.
    explicit PageHost(uint64_t open_ns) : open_ns_(open_ns) {}
    bool Opening() const { return platform::NowNs() < open_ns_; }

    void OnRetrace() override {
        if (Opening()) return;
        const platform::DisplayState display = platform::CurrentDisplay();
        if (!display.graphics) g_last_picture = nullptr; // the next picture is not read yet
        // An unchanged display (a page being read, a menu waiting) is neither
        // rendered nor drawn again.
        if (drawn_ && display.change_count == drawn_change_count_) return;
        drawn_ = true;
        drawn_change_count_ = display.change_count;
        platform::RenderFrame(display, &frame_);
        nubro_js_frame(frame_.rgba.data(), frame_.width_px, frame_.height_px, VirtualMs());
    }

    void OnTime(uint64_t now_ns) override {
        if (Opening()) {
            samples_.clear();
            g_keys.clear(); // the path's keys, not the page's, lead there
            if (emscripten_get_now() - last_turn_ms_ >= kMaxBusyMs) GiveTurn(0);
            paced_ = false; // real time starts at the place
            return;
        }
        FlushSamples();
        if (!g_keys.empty()) TakeKeys();
        const double wall = emscripten_get_now();
        if (!paced_) {
            paced_ = true;
            base_wall_ms_ = wall;
            base_virtual_ns_ = now_ns;
            last_turn_ms_ = wall;
        }
        const double target = base_wall_ms_ + static_cast<double>(now_ns - base_virtual_ns_) / 1e6;
        if (target - wall >= kMinSleepMs) {
            GiveTurn(target - wall);
        } else if (wall - last_turn_ms_ >= kMaxBusyMs) {
            GiveTurn(0);
        }
        if (emscripten_get_now() - target > kMaxLagMs) {
            base_wall_ms_ = emscripten_get_now();
            base_virtual_ns_ = now_ns;
        }
    }

    void OnConsole(const std::string& cp437) override {
        console_.Print(cp437);
        nubro_js_console(platform::Cp437ToUtf8(cp437, true).c_str());
    }

    void OnSample(uint8_t sample, uint32_t rate_hz) override {
        if (!samples_.empty() && rate_hz != samples_rate_hz_) FlushSamples();
        if (samples_.empty()) {
            first_sample_ns_ = platform::NowNs();
            samples_rate_hz_ = rate_hz;
        }
        samples_.push_back(sample);
        if (samples_.size() >= kSampleBlock) FlushSamples();
    }

    void OnWarning(const std::string& text) override { nubro_js_warning(text.c_str()); }

    // After the program ended: what it printed, on the text screen as DOS
    // shows it there.
    void ShowConsole() {
        if (console_.empty()) return;
        console_.Render(platform::CurrentDisplay(), &frame_);
        nubro_js_frame(frame_.rgba.data(), frame_.width_px, frame_.height_px, VirtualMs());
    }

private:
    static double VirtualMs() { return static_cast<double>(platform::NowNs()) / 1e6; }

    void GiveTurn(double ms) {
        nubro_js_wait(ms);
        last_turn_ms_ = emscripten_get_now();
        TakeKeys();
        if (g_stop_requested) throw platform::Stop{0};
    }

    // The page's key events into the PC, in their order. A key comes up no
    // sooner than kTapHoldNs after it went down: a quick tap (a browser
    // sends both events of a short press at once, a touch key too) must
    // still leave its make code in port 60h long enough for a program that
    // looks there.
    void TakeKeys() {
        const uint64_t now_ns = platform::NowNs();
        size_t taken = 0;
        for (; taken < g_keys.size(); ++taken) {
            const QueuedKey& queued = g_keys[taken];
            const int id = Id(queued.key);
            if (queued.down) {
                if (held_.count(id)) continue; // the PC repeats by itself
                held_[id] = now_ns;
                platform::KeyDown(queued.key.make_code, queued.key.extended);
            } else if (auto held = held_.find(id); held != held_.end()) {
                if (now_ns - held->second < host::kTapHoldNs) break; // this and what follows, later
                held_.erase(held);
                platform::KeyUp(queued.key.make_code, queued.key.extended);
            }
        }
        g_keys.erase(g_keys.begin(), g_keys.begin() + static_cast<std::ptrdiff_t>(taken));
    }

    static int Id(const keys::PcKey& key) { return key.make_code | key.extended << 8; }

    void FlushSamples() {
        if (samples_.empty()) return;
        if (g_audio) g_audio->Push(samples_.data(), samples_.size(), samples_rate_hz_, first_sample_ns_);
        samples_.clear();
    }

    uint64_t open_ns_ = 0;
    bool drawn_ = false;
    uint64_t drawn_change_count_ = 0;
    platform::Frame frame_;
    TextConsole console_;
    bool paced_ = false;
    double base_wall_ms_ = 0, last_turn_ms_ = 0;
    uint64_t base_virtual_ns_ = 0;
    std::map<int, uint64_t> held_; // the keys down in the PC, with the virtual time they went down
    std::vector<uint8_t> samples_;
    uint32_t samples_rate_hz_ = 0;
    uint64_t first_sample_ns_ = 0;
};

// The test mode: the headless host's scripted run on the virtual clock as
// fast as it goes, with its outputs kept for the page to hand back.
struct ScriptResults {
    int status = 0;
    std::string error;   // the run's faults, "; " between them
    std::string console; // UTF-8, as the headless host prints it
    std::string trace;   // JSON lines
    std::vector<uint8_t> wav;
    std::vector<platform::Frame> shots;
    std::vector<bool> shot_taken;
};

ScriptResults g_results;

class PageScript final : public host::ScriptedRun {
public:
    PageScript(host::Script script, bool trace) : ScriptedRun(std::move(script)), trace_(trace) {
        g_results.shots.resize(this->script().screenshots.size());
        g_results.shot_taken.assign(this->script().screenshots.size(), false);
    }

    void OnTime(uint64_t) override {
        const double wall = emscripten_get_now();
        if (wall - last_turn_ms_ >= kMaxBusyMs) {
            nubro_js_wait(0);
            last_turn_ms_ = emscripten_get_now();
            if (g_stop_requested) throw platform::Stop{0};
        }
    }
    void OnConsole(const std::string& cp437) override { g_results.console += platform::Cp437ToUtf8(cp437, true); }
    void OnWarning(const std::string& text) override { nubro_js_warning(text.c_str()); }

private:
    bool KeepsSound() const override { return true; }
    bool KeepSample(uint8_t sample, uint32_t) override {
        if (samples_.size() >= files::kWavMaxDataBytes) return false;
        samples_.push_back(sample);
        return true;
    }
    bool KeepsTrace() const override { return trace_; }
    void KeepTraceLine(const std::string& line) override {
        g_results.trace += line;
        g_results.trace += '\n';
    }
    bool KeepScreenshot(size_t index, std::string*) override {
        g_results.shots[index] = platform::CurrentFrame();
        g_results.shot_taken[index] = true;
        return true;
    }
    // The WAV bytes as the headless host writes them: the one header, the
    // samples, the pad byte of an odd length.
    bool FinishOutputs(uint32_t sound_rate_hz, bool, std::string*) override {
        const std::string header = files::WavHeader(sound_rate_hz, static_cast<uint32_t>(samples_.size()));
        g_results.wav.assign(header.begin(), header.end());
        g_results.wav.insert(g_results.wav.end(), samples_.begin(), samples_.end());
        if (samples_.size() & 1) g_results.wav.push_back(0);
        return true;
    }
    void ReportFault(const std::string& text) override {
        if (!g_results.error.empty()) g_results.error += "; ";
        g_results.error += text;
    }

    bool trace_;
    double last_turn_ms_ = 0;
    std::vector<uint8_t> samples_;
};

// The settings of the page's address, read as the command line's: "" when
// they hold, else the fault, naming the parameter.
std::string PageConfig(const char* query, platform::Config* config) {
    host::HostOptions options;
    const std::string problem = host::settings::ParseQuery(query ? query : "", &options);
    if (!problem.empty()) return problem;
    *config = options.MachineConfig();
    config->memory_files = &g_files;
    return "";
}

} // namespace
} // namespace webhost

using namespace webhost;

extern "C" {

// ---- The container ----------------------------------------------------------
// The program's directory holds the container these bytes are, or (with
// size 0) nothing: the reader then says so itself, as on a PC.
EMSCRIPTEN_KEEPALIVE void nubro_web_set_container(const uint8_t* bytes, uint32_t size) {
    g_files.Clear();
    g_arriving = nullptr;
    g_files.SetReadHook(BeforeRead);
    if (size > 0) g_files.Add(ContainerName, std::vector<uint8_t>(bytes, bytes + size));
}

// A container of size bytes that arrives while the reader runs: returns where
// the page puts its bytes; each part it puts there it reports with
// nubro_web_container_arrived.
EMSCRIPTEN_KEEPALIVE uint8_t* nubro_web_set_arriving_container(uint32_t size) {
    nubro_web_set_container(nullptr, 0);
    g_files.Add(ContainerName, std::vector<uint8_t>(size, 0));
    g_arriving = g_files.Find(ContainerName);
    g_chunk_here.assign((size + kChunkBytes - 1) / kChunkBytes, false);
    return const_cast<uint8_t*>(g_arriving->data());
}

// Bytes [offset, offset + length) of the arriving container are in place;
// the page hands them over in whole chunks of kChunkBytes (the last one
// shorter), which this counts.
EMSCRIPTEN_KEEPALIVE void nubro_web_container_arrived(uint32_t offset, uint32_t length) {
    if (!g_arriving) return;
    const size_t size = g_arriving->size();
    for (size_t chunk = (offset + kChunkBytes - 1) / kChunkBytes; chunk < g_chunk_here.size(); ++chunk) {
        const size_t end = std::min(size, (chunk + 1) * kChunkBytes);
        if (end > size_t{offset} + length) break;
        g_chunk_here[chunk] = true;
    }
}

// The bytes of a chunk the page has not had yet go from here.
EMSCRIPTEN_KEEPALIVE uint32_t nubro_web_chunk_bytes() { return kChunkBytes; }

// ---- The screen as text --------------------------------------------------------------
// For the page's text layer: 2 + 25 x 80 words, [0] 1 in the picture mode,
// [1] the rows shown, then each cell as code point << 8 | attribute.
EMSCRIPTEN_KEEPALIVE const uint32_t* nubro_web_screen_text() {
    static std::vector<uint32_t> words(2 + ScreenText::kRows * ScreenText::kColumns);
    const ScreenText text = ReadScreenText(platform::CurrentDisplay());
    words[0] = text.graphics ? 1 : 0;
    words[1] = static_cast<uint32_t>(text.rows);
    for (size_t i = 0; i < text.characters.size(); ++i) {
        words[2 + i] = static_cast<uint32_t>(platform::Cp437ToUnicode(text.characters[i])) << 8 | text.attributes[i];
    }
    return words.data();
}

// The picture last read from the container, as the manifest names it
// ("pictures.gallery[3]", "pictures.title_a"), or "".
EMSCRIPTEN_KEEPALIVE const char* nubro_web_picture_name() {
    static std::string name;
    name = g_last_picture ? g_last_picture->Name() : "";
    return name.c_str();
}

// The size every container has; the page checks a file against it before
// handing it over.
EMSCRIPTEN_KEEPALIVE uint32_t nubro_web_container_bytes() { return kContainerBytes; }

// ---- Sound --------------------------------------------------------------------
// The page's audio output runs at device_rate_hz; from now on the card's
// samples go to it through the hosts' shared audio path.
EMSCRIPTEN_KEEPALIVE void nubro_web_audio_start(uint32_t device_rate_hz) {
    if (!g_audio || g_audio->device_rate_hz() != device_rate_hz)
        g_audio = std::make_unique<audio::AudioPath>(device_rate_hz);
}

// frames mono frames in [-1, 1] for the output, at its own pace.
EMSCRIPTEN_KEEPALIVE void nubro_web_audio_pull(float* out, uint32_t frames) {
    if (g_audio) {
        g_audio->Pull(out, frames);
    } else {
        std::memset(out, 0, frames * sizeof(float));
    }
}

// Milliseconds of card sound waiting in the path, for the page's status.
EMSCRIPTEN_KEEPALIVE double nubro_web_audio_fill_ms() { return g_audio ? g_audio->FillMs() : 0; }

// ---- Keys --------------------------------------------------------------------
// A key event of the page, by KeyboardEvent.code; 1 when the PC keyboard has
// the key (the page then keeps the browser from acting on it), else 0.
EMSCRIPTEN_KEEPALIVE int nubro_web_key(const char* code, int down) {
    const auto key = keys::PcKeyForCode(code);
    if (!key) return 0;
    g_keys.push_back({*key, down != 0});
    return 1;
}

// The page lost the keyboard: every key held goes up.
EMSCRIPTEN_KEEPALIVE void nubro_web_release_keys() {
    size_t count = 0;
    const keys::KeyPlace* places = keys::KeyPlaces(&count);
    for (size_t i = 0; i < count; ++i) g_keys.push_back({places[i].pc, false});
}

// Ends the run at its next pacing point (another container was opened).
EMSCRIPTEN_KEEPALIVE void nubro_web_stop() { g_stop_requested = true; }

// ---- Settings --------------------------------------------------------------------
// The settings of a query string ("song=2&card=off") for the page's
// controls, as PageSettingsJson gives them; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* nubro_web_settings(const char* query) {
    static std::string json;
    json = host::settings::PageSettingsJson(query ? query : "");
    return json.c_str();
}

// ---- The live run --------------------------------------------------------------
// Settings as the page's address writes them ("song=2&card=off&nosb"), read
// by the command line's parser. Returns the program's exit code when it
// has ended.
EMSCRIPTEN_KEEPALIVE int nubro_web_run(const char* query, const char* place_name) {
    g_stop_requested = false;
    g_last_picture = nullptr;
    g_keys.clear();
    platform::Config config;
    const std::string problem = PageConfig(query, &config);
    if (!problem.empty()) {
        nubro_js_warning(problem.c_str());
        return host::kExitBadOptions;
    }
    // A place to open: the keys a reader presses to get there, at their times.
    const host::paths::Place* place = place_name && *place_name ? host::paths::FindPlace(place_name) : nullptr;
    const host::paths::KeyPath path = place ? host::paths::PathTo(*place) : host::paths::KeyPath{{}, 0};
    g_opening_until_ns = path.open_ns;
    PageHost page(path.open_ns);
    platform::Boot(config, &page);
    for (const host::paths::PathKey& key : path.keys) {
        platform::At(key.at_ns, [key] { platform::KeyDown(key.make_code, key.extended); });
        platform::At(key.at_ns + host::kTapHoldNs, [key] { platform::KeyUp(key.make_code, key.extended); });
    }
    const int status = platform::Run(NubroMain);
    page.ShowConsole();
    return status;
}

// ---- Contents and links ----------------------------------------------------------
// The open issue's places as a JSON array, in the order a visit meets them:
// {"name", "slot", "kind", "depth", "parent", "label"}, the labels read from
// the container's menu screens (the container must be whole).
EMSCRIPTEN_KEEPALIVE const char* nubro_web_contents() {
    static std::string json;
    const std::vector<uint8_t>* container = g_files.Find(ContainerName);
    if (!container || (g_arriving && !ChunksHere(0, container->size()))) return "[]";
    const std::vector<std::string> labels = host::paths::Labels(container->data(), container->size());
    const auto& places = host::paths::Places();
    static constexpr const char* kKinds[] = {"picture", "article", "menu", "closing"};
    nlohmann::json list = nlohmann::json::array();
    for (size_t i = 0; i < places.size(); ++i) {
        const host::paths::Place& place = places[i];
        list.push_back({{"name", place.name},
                        {"slot", place.slot},
                        {"kind", kKinds[static_cast<int>(place.kind)]},
                        {"depth", place.depth},
                        {"parent", place.parent},
                        {"label", i < labels.size() ? labels[i] : ""}});
    }
    json = list.dump();
    return json.c_str();
}

// The key script of the headless host that reaches the place (for the
// page's tests and a person who wants to replay it), or "" when no place
// has that name.
EMSCRIPTEN_KEEPALIVE const char* nubro_web_path_script(const char* place_name) {
    static std::string script;
    const host::paths::Place* place = host::paths::FindPlace(place_name ? place_name : "");
    script = place ? host::paths::KeyScript(host::paths::PathTo(*place)) : "";
    return script.c_str();
}

// The virtual time at which the place being opened stands on screen, and
// the virtual time now: the page shows its progress meanwhile.
EMSCRIPTEN_KEEPALIVE double nubro_web_opening(int until) {
    return static_cast<double>(until ? g_opening_until_ns : platform::NowNs()) / 1e9;
}

// ---- The test mode ---------------------------------------------------------------
// Runs a key script (the headless host's format) until until_s of virtual
// time, with screenshots at the times in shot_times ("6.4,8,21"), on the
// settings of `query` as nubro_web_run reads them. Returns the
// exit status as `nubro --headless` gives it; the outputs stay for the
// nubro_web_result_* functions.
EMSCRIPTEN_KEEPALIVE int nubro_web_run_script(const char* query, const char* key_script, const char* until_s,
                                              const char* shot_times, int trace) {
    g_stop_requested = false;
    g_results = ScriptResults{};
    auto fail = [](const std::string& text) {
        g_results.error = text;
        g_results.status = host::kExitBadOptions;
        return g_results.status;
    };
    host::Script script;
    std::string error;
    if (!host::ParseKeyScript(key_script ? key_script : "", &script.keys, &error)) return fail("keys: " + error);
    if (until_s && *until_s && !host::ParseSeconds(until_s, &script.until_ns)) {
        return fail(std::string("until: \"") + until_s + "\" is not a number of seconds");
    }
    std::string times = shot_times ? shot_times : "";
    for (size_t start = 0; start < times.size();) {
        size_t comma = times.find(',', start);
        if (comma == std::string::npos) comma = times.size();
        host::Screenshot shot;
        const std::string time = times.substr(start, comma - start);
        if (!host::ParseSeconds(time, &shot.at_ns)) return fail("shots: \"" + time + "\" is not a number of seconds");
        script.screenshots.push_back(shot);
        start = comma + 1;
    }
    platform::Config config;
    const std::string problem = PageConfig(query, &config);
    if (!problem.empty()) return fail(problem);
    PageScript run(std::move(script), trace != 0);
    g_results.status = run.Run(config, NubroMain);
    return g_results.status;
}

EMSCRIPTEN_KEEPALIVE const char* nubro_web_result_error() { return g_results.error.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* nubro_web_result_console() { return g_results.console.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* nubro_web_result_trace() { return g_results.trace.data(); }
EMSCRIPTEN_KEEPALIVE uint32_t nubro_web_result_trace_size() { return static_cast<uint32_t>(g_results.trace.size()); }
EMSCRIPTEN_KEEPALIVE const uint8_t* nubro_web_result_wav() { return g_results.wav.data(); }
EMSCRIPTEN_KEEPALIVE uint32_t nubro_web_result_wav_size() { return static_cast<uint32_t>(g_results.wav.size()); }
EMSCRIPTEN_KEEPALIVE int nubro_web_result_shot_count() { return static_cast<int>(g_results.shots.size()); }
// Width 0: the program ended before the screenshot's time.
EMSCRIPTEN_KEEPALIVE int nubro_web_result_shot_width(int i) {
    return g_results.shot_taken.at(static_cast<size_t>(i)) ? g_results.shots[static_cast<size_t>(i)].width_px : 0;
}
EMSCRIPTEN_KEEPALIVE int nubro_web_result_shot_height(int i) {
    return g_results.shot_taken.at(static_cast<size_t>(i)) ? g_results.shots[static_cast<size_t>(i)].height_px : 0;
}
EMSCRIPTEN_KEEPALIVE const uint8_t* nubro_web_result_shot_rgba(int i) {
    return g_results.shots.at(static_cast<size_t>(i)).rgba.data();
}

} // extern "C"
