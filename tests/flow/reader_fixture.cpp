/*
 * Builds a synthetic container for the reader and drives the reader through it inside the test
 * process. Pictures, articles and modules are computed from simple formulas and copied to their
 * offsets in one zeroed buffer, which is built once and can be written out as NUBRO.EXE in a
 * temporary directory. RunMachine boots the platform, sets the time limit, lets the test prepare
 * and then runs the entry. Visitor is called with the current time, watches the display mode and
 * the reader's globals such as FadeLevel and ArticleRef, presses keys once a screen has faded in,
 * and records what it saw.
 */
#include "viewer/viewer.h"
#include "reader_fixture.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace reader_fixture {

uint8_t ArticleChar(char tag, int row, int column) {
    if (column == 0) return static_cast<uint8_t>(tag);
    if (column == 1 || column == 5) return ' ';
    if (column >= 2 && column <= 4) {
        static const int kPlace[3] = {100, 10, 1};
        // Only the last three digits are kept, so row 1000 reads 000.
        return static_cast<uint8_t>('0' + (row / kPlace[column - 2]) % 10);
    }
    if (column == 79) return 0xDB; // full block
    if (column == 78) return 0xB1; // medium shade
    // The remainder is 0 to 93, giving the printable codes 33 to 126 without the space. Row 2,
    // column 10: 33 + 44 = 77, an M.
    return static_cast<uint8_t>(33 + (row * 7 + column * 3) % 94);
}

// The background changes every 15 rows and stays within 0 to 7, so the top attribute bit is clear.
// Where both colours meet, the foreground becomes 15 to keep the text visible: row 15 has 1 on 1
// and gives 0x1F.
uint8_t ArticleAttribute(int row) {
    const int background = (row / 15) % 8;
    int foreground = 1 + row % 15;
    if (foreground == background) foreground = 15;
    return static_cast<uint8_t>(background << 4 | foreground);
}

std::vector<uint8_t> ArticleCells(char tag, int rows) {
    std::vector<uint8_t> cells(static_cast<size_t>(rows) * kRowBytes);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 80; ++column) {
            // Character byte first, then attribute, as in VGA text memory.
            cells[row * kRowBytes + column * 2] = ArticleChar(tag, row, column);
            cells[row * kRowBytes + column * 2 + 1] = ArticleAttribute(row);
        }
    }
    return cells;
}

namespace {

// Overwrites in place and never grows the buffer: at plus the piece's size must stay within bytes.
void Put(std::vector<uint8_t>& bytes, uint32_t at, const std::vector<uint8_t>& piece) {
    std::copy(piece.begin(), piece.end(), bytes.begin() + at);
}

// Title, 31 empty samples, one position playing pattern 0, the tag, one
// empty pattern: the smallest module a loader takes as complete.
std::vector<uint8_t> SmallModule(int number) {
    // In the module format 20 title bytes and 31 sample records of 30 bytes put the song length at
    // 950; the 128-byte order table ends at 1080, where the tag goes. One pattern is 64 rows x 4
    // channels x 4 bytes = 1024. The zeroed order table selects pattern 0.
    std::vector<uint8_t> module(1084 + 1024, 0);
    const std::string title = "fixture tune " + std::to_string(number);
    std::copy(title.begin(), title.end(), module.begin());
    module[950] = 1;   // song length
    module[951] = 127; // restart byte
    module[1080] = 'M';
    module[1081] = '.';
    module[1082] = 'K';
    module[1083] = '.';
    return module;
}

void PutPicture(std::vector<uint8_t>& bytes, uint32_t pixels, uint32_t palette, int id) {
    for (uint32_t i = 0; i < 307200; ++i) {
        const uint32_t x = i % 640, y = i / 640;
        // Blocks of 10 x 10 pixels form a diagonal gradient; id shifts it, so the first pixel is
        // 17 in picture 1 and 34 in picture 2.
        bytes[pixels + i] = static_cast<uint8_t>((x / 10 + y / 10 + id * 17) & 0xFF);
    }
    for (uint32_t entry = 0; entry < 256; ++entry) {
        // DAC components have 6 bits, so 0 to 255 is scaled to 0 to 63: a grey ramp with four
        // entries per shade.
        for (uint32_t c = 0; c < 3; ++c) bytes[palette + entry * 3 + c] = static_cast<uint8_t>(entry >> 2);
    }
}

std::vector<uint8_t> BuildContainer() {
    // Whatever no piece covers stays zero.
    std::vector<uint8_t> bytes(kContainerBytes, 0);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    PutPicture(bytes, kTitleAPixels, kTitleAPalette, 1);
    PutPicture(bytes, kTitleBPixels, kTitleBPalette, 2);
    Put(bytes, kIntroOffset, ArticleCells('I', kIntroRows));
    Put(bytes, kScratchOffset, ArticleCells('S', 202));
    Put(bytes, kClosingOffset, ArticleCells('C', kClosingRows));
    for (int m = 0; m < 4; ++m) Put(bytes, kModuleOffsets[m], SmallModule(m + 1));
    return bytes;
}

// The fixture directories go away when the test program ends.
struct Directories {
    std::vector<std::string> made;
    ~Directories() {
        for (const std::string& directory : made) std::filesystem::remove_all(directory);
    }
};

// The process id keeps test programs running side by side apart, the counter separates calls
// within one.
std::string NewDirectory() {
    static std::atomic<int> counter{0};
    static Directories directories;
    const auto base = std::filesystem::temp_directory_path() /
                      ("nubro-reader-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A directory left by an earlier process with the same id would otherwise bring in old files.
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    directories.made.push_back(base.string());
    return base.string();
}

} // namespace

// Built on the first call and shared afterwards; a test that wants altered bytes works on a copy.
const std::vector<uint8_t>& Container() {
    static const std::vector<uint8_t> bytes = BuildContainer();
    return bytes;
}

// Takes any bytes, so a shortened container can be written too. The stream closes on return,
// before the caller uses the path.
std::string Directory(const std::vector<uint8_t>& bytes) {
    const std::string directory = NewDirectory();
    std::ofstream out(directory + "/NUBRO.EXE", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write the fixture container in " + directory);
    return directory;
}

std::string EmptyDirectory() {
    return NewDirectory();
}

int RunMachine(const platform::Config& config, Recorder* host, void (*entry)(),
               const std::function<void()>& prepare) {
    platform::Boot(config, host);
    // A run that never ends on its own stops at the harness's bound of
    // virtual time, so a hang fails in moments instead of spinning.
    platform::At(kVirtualTimeLimitNs, [] { throw platform::Stop{kStoppedAtTimeLimit}; });
    // Runs after the boot and before the entry, which is the place to schedule keys with PressAt;
    // an empty function is skipped.
    if (prepare) prepare();
    return platform::Run(entry);
}

// Only schedules: at_s 1.5 with hold_s 0.05 goes down at 1.5 s and up at 1.55 s of virtual time.
// The callbacks capture by value because they run after this returns.
void PressAt(double at_s, uint8_t make_code, bool extended, double hold_s) {
    const auto down_ns = static_cast<uint64_t>(at_s * kNsPerSecond);
    const auto up_ns = static_cast<uint64_t>((at_s + hold_s) * kNsPerSecond);
    platform::At(down_ns, [=] { platform::KeyDown(make_code, extended); });
    platform::At(up_ns, [=] { platform::KeyUp(make_code, extended); });
}

} // namespace reader_fixture

#include "container/container.h"
#include "flow/visit.h"
#include "platform/display.h"
#include "screen/screen.h"

namespace reader_fixture {

// Decodes palette lines from index from onwards. Each must carry 1536 lowercase hex digits after
// the tag, two for each of 256 x 3 components: 3f becomes 63.
std::vector<std::vector<uint8_t>> TracedPalettes(const std::vector<std::string>& trace, size_t from) {
    static const std::string kTag = "\"ev\":\"palette\",\"dac\":\"";
    std::vector<std::vector<uint8_t>> palettes;
    for (size_t i = from; i < trace.size(); ++i) {
        const size_t at = trace[i].find(kTag);
        if (at == std::string::npos) continue;
        const char* hex = trace[i].c_str() + at + kTag.size();
        std::vector<uint8_t> dac(768);
        for (size_t k = 0; k < 768; ++k) {
            auto nibble = [](char c) { return static_cast<uint8_t>(c <= '9' ? c - '0' : c - 'a' + 10); };
            dac[k] = static_cast<uint8_t>(nibble(hex[2 * k]) << 4 | nibble(hex[2 * k + 1]));
        }
        palettes.push_back(std::move(dac));
    }
    return palettes;
}

// Scans only the lines added since the previous call, then moves the mark to the end. If no
// palette was written in between, the earlier one is returned again.
std::vector<uint8_t> Visitor::LastPalette() {
    const auto palettes = TracedPalettes(host_->trace, palettes_from_);
    palettes_from_ = host_->trace.size();
    if (!palettes.empty()) last_palette_ = palettes.back();
    return last_palette_;
}

void Visitor::Tap(uint64_t now_ns, uint8_t code) {
    platform::KeyDown(code, false);
    platform::At(now_ns + 50'000'000ull, [code] { platform::KeyUp(code, false); });
}

// Graphics calls deal with pictures and return early, so phase_ moves on only in text mode: 0
// waits for the introduction, 1 for its fade to end, 2 for the next text screen, 3 presses nothing
// more.
void Visitor::operator()(uint64_t now_ns) {
    const platform::DisplayState display = platform::CurrentDisplay();
    // Recorded on the change from text to graphics, so two pictures count separately only if a
    // call sees text mode between them.
    if (display.graphics && !was_graphics_) {
        pictures.push_back(PictureRef.pixelOffset);
        picture_key_sent_ = false;
    }
    was_graphics_ = display.graphics;
    if (display.graphics) {
        // The level can stay at 64 over several calls; the flag limits this to one Space per
        // picture.
        if (FadeLevel == 64 && !picture_key_sent_) {
            Tap(now_ns, 0x39);
            picture_key_sent_ = true;
        }
        return;
    }
    if (ArticleRef.fileOffset != last_article_ || AutoScroll != last_auto_) {
        // An offset of 0 is remembered but not listed, so an article that returns after it is
        // listed again.
        if (ArticleRef.fileOffset != 0) articles.emplace_back(ArticleRef.fileOffset, AutoScroll);
        last_article_ = ArticleRef.fileOffset;
        last_auto_ = AutoScroll;
    }
    switch (phase_) {
    case 0:
        if (ArticleRef.fileOffset == kIntroOffset && FadeLevel == 64) {
            // The palette is taken before Esc goes down, ahead of any writes the key leads to.
            faded_in_palettes.push_back(LastPalette());
            Tap(now_ns, 0x01);
            phase_ = 1;
        }
        break;
    case 1:
        // Without this wait the 64 still standing from the introduction would pass for the next
        // screen's in phase 2, and Esc would be sent too early.
        if (FadeLevel == -1) phase_ = 2;
        break;
    case 2:
        // Reaching the closing text directly ends the key presses without setting menu_left;
        // otherwise a full fade-in is taken as the menu and left with Esc.
        if (ArticleRef.fileOffset == kClosingOffset) {
            phase_ = 3;
        } else if (FadeLevel == 64) {
            faded_in_palettes.push_back(LastPalette());
            Tap(now_ns, 0x01);
            menu_left = true;
            phase_ = 3;
        }
        break;
    default:
        break;
    }
}

} // namespace reader_fixture
