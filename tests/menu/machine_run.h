// Shared by the menu and picture tests: a fixture container with known
// content at the catalogue's places, and a host that records the platform's
// trace and presses keys once the screen has settled.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/machine.h"

namespace fixture {

constexpr uint32_t kContainerSize = 4770422;
constexpr uint32_t kPictureBytes = 307200;
constexpr uint32_t kPaletteBytes = 768;
constexpr uint32_t kSliceBytes = 65536;

// The menus' geometry and the places of their screens, written down here
// independently of the program's own table.
struct Geometry {
    uint32_t screen_offset;
    int item_count, items_per_column, first_row, first_column, bar_width, row_step;
};
enum Menu { kMain, kA, kA1, kA2, kA3, kA4, kA5, kB, kC, kD, kE, kGallery, kMenuCount };
extern const Geometry kMenus[kMenuCount];

// Where content lies: articles as (offset, length) per menu item, pictures
// as (pixels, palette).
struct Place {
    uint32_t offset;
    uint32_t length;
};
struct Picture {
    uint32_t pixels;
    uint32_t palette;
};
// The articles of a leaf menu, by item (empty for other menus).
std::vector<Place> ArticlesOf(Menu menu);
extern const Picture kGalleryPictures[8];
constexpr Picture kTitleA{0x00A472, 0x055472};
constexpr Picture kTitleB{0x055772, 0x0A0772};

// The whole container, 4,770,422 bytes: menu screens carry 'a' + menu index
// in their first cell and "Item n" labels; pictures and palettes have a
// pattern of their own; articles are rows of their own character.
const std::vector<uint8_t>& ContainerBytes();
// A fresh directory holding NUBRO.EXE with the given bytes (default: the
// whole fixture container).
std::string WriteContainer(const std::vector<uint8_t>& bytes = ContainerBytes());

// Screen row and column (0-based) where the bar of a 1-based item lies.
void ItemPlace(const Geometry& g, int item, int* row, int* column);

} // namespace fixture

namespace run {

struct Key {
    uint8_t code;
    bool extended = false;
};

// Keys with a fixed time from the start of the run.
struct TimedKey {
    double at_s;
    Key key;
    double hold_s = 0.05;
};

struct Bar {
    int cells = 0;   // cells with a blue background
    int row = -1;    // of the first such cell
    int column = -1;
    bool contiguous = true;
};
Bar FindBar(const uint8_t* text_memory);

struct Snapshot {
    uint64_t t_ns;
    bool graphics;
    uint8_t marker; // character of text cell 0
    Bar bar;
};

struct Config {
    platform::Config machine;
    std::vector<Key> script;        // pressed one by one once the screen has settled
    double settle_s = 1.0;          // quiet time without palette writes before the next key
    std::vector<TimedKey> timed;    // pressed at fixed times
    double limit_s = 900;           // the run is stopped after this much virtual time
};

struct Result {
    int exit_code = -1;
    std::vector<nlohmann::json> events;      // the trace
    std::vector<Snapshot> before_key;        // the screen just before each script key
    std::vector<Snapshot> at_palette;        // the screen at every complete palette write
    std::vector<platform::Frame> frames;     // the frame on display just before each script key
    std::vector<std::vector<uint8_t>> video; // the first 327,680 bytes of video memory just before
                                             // each script key (empty in text mode)
    std::vector<std::string> warnings;      // lines the program gave the host (HostWarning)
    size_t keys_sent = 0;
};

// Boots a machine and runs entry (which should end through DosExit).
Result Run(const Config& config, void (*entry)());

// The container reads of a trace: each seek with the reads that follow it
// on that handle until the next seek or close.
struct ContentRead {
    uint32_t offset;
    uint32_t count;
    uint32_t got;
    std::vector<uint32_t> counts; // of each read
    std::vector<uint32_t> gots;
};
std::vector<ContentRead> ContentReads(const std::vector<nlohmann::json>& events);

} // namespace run
