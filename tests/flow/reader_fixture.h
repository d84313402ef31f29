// Fixture containers and a recording machine host for the reader's tests:
// the start-up, screen, viewer and end-to-end tests share them.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace reader_fixture {

constexpr uint32_t kContainerBytes = 4770422;
constexpr uint32_t kRowBytes = 160;

// The places written down here independently of the program's own constants.
constexpr uint32_t kTitleAPixels = 0x00A472, kTitleAPalette = 0x055472;
constexpr uint32_t kTitleBPixels = 0x055772, kTitleBPalette = 0x0A0772;
constexpr uint32_t kIntroOffset = 0x0A0A72, kIntroRows = 76;
constexpr uint32_t kClosingOffset = 0x184E52, kClosingRows = 125;
constexpr uint32_t kModuleOffsets[4] = {0x1957F2, 0x1C85C2, 0x1E7922, 0x20352E};
// A free stretch of the article area where the tests put articles of their own.
constexpr uint32_t kScratchOffset = 0x0A39F2;

// One cell of article `tag`, row `row` (0-based), column `column`: the tag,
// the row number and a run of varied characters; attributes vary by row,
// never blink and never show the foreground on its own background.
uint8_t ArticleChar(char tag, int row, int column);
uint8_t ArticleAttribute(int row);
std::vector<uint8_t> ArticleCells(char tag, int rows);

// The whole container: the intro article (tag 'I', 76 rows), the closing
// text ('C', 125 rows), a scratch article ('S', 202 rows) at kScratchOffset,
// a small valid four-channel module at each module place, patterned
// pictures with grey palettes; everything else zero.
const std::vector<uint8_t>& Container();

// A fresh directory holding NUBRO.EXE with these bytes; with no bytes, an
// empty directory. Both are removed when the test program ends.
std::string Directory(const std::vector<uint8_t>& bytes);
std::string EmptyDirectory();

// A host that keeps what the machine tells it.
class Recorder : public platform::Host {
public:
    void OnRetrace() override { ++retraces; }
    void OnTime(uint64_t now_ns) override {
        if (on_time) on_time(now_ns);
    }
    void OnConsole(const std::string& cp437) override {
        console += cp437;
        if (on_console) on_console(cp437);
    }
    void OnTrace(const std::string& json_line) override { trace.push_back(json_line); }
    bool WantsTrace() const override { return want_trace; }
    void OnWarning(const std::string& text) override { warnings.push_back(text); }

    std::function<void(uint64_t now_ns)> on_time;
    std::function<void(const std::string& cp437)> on_console;
    std::string console;
    std::vector<std::string> trace;
    std::vector<std::string> warnings;
    bool want_trace = false;
    uint64_t retraces = 0;
};

// Boots a machine with config and host, lets prepare schedule keys (it runs
// after Boot), runs entry and gives its exit code, or kStoppedAtTimeLimit
// when the run was still going after kVirtualTimeLimitNs of virtual time.
constexpr uint64_t kVirtualTimeLimitNs = 20ull * 60 * 1'000'000'000ull;
constexpr int kStoppedAtTimeLimit = 99;
int RunMachine(const platform::Config& config, Recorder* host, void (*entry)(),
               const std::function<void()>& prepare = {});

// The palettes of a trace, in order: each complete write of the DAC's 256
// entries, as 768 components.
std::vector<std::vector<uint8_t>> TracedPalettes(const std::vector<std::string>& trace, size_t from = 0);

// Key presses at virtual times (seconds from boot).
void PressAt(double at_s, uint8_t make_code, bool extended, double hold_s);

constexpr uint64_t kNsPerSecond = 1'000'000'000ull;

} // namespace reader_fixture

namespace reader_fixture {

// Walks through a whole visit as a reader would: a key for each picture once
// it has faded in, Esc for the introductory article once it has faded in,
// Esc for the main menu once it has faded in; the closing text is left to
// end by itself. Records what the visit showed, in order.
class Visitor {
public:
    explicit Visitor(const Recorder* host) : host_(host) {}
    void operator()(uint64_t now_ns);

    std::vector<uint32_t> pictures;                        // pixel offsets, in the order shown
    std::vector<std::pair<uint32_t, uint16_t>> articles;   // (file offset, AutoScroll), in the order shown
    std::vector<std::vector<uint8_t>> faded_in_palettes;   // the DAC when each text screen had faded in
    bool menu_left = false;

private:
    void Tap(uint64_t now_ns, uint8_t code);
    std::vector<uint8_t> LastPalette();
    const Recorder* host_;
    size_t palettes_from_ = 0;
    std::vector<uint8_t> last_palette_;
    bool was_graphics_ = false;
    bool picture_key_sent_ = false;
    int phase_ = 0; // 0 intro, 1 intro fading out, 2 menu, 3 closing text
    bool menu_seen_dark_ = false;
    uint32_t last_article_ = 0xFFFFFFFF;
    uint16_t last_auto_ = 0xFFFF;
};

} // namespace reader_fixture
