/*
 * Builds a synthetic container image and runs a program entry on the emulated machine while
 * recording what it does. The image is made once from the tables below, with contents that differ
 * by id so a test can tell which piece was shown. Run boots the platform with a Driver as host,
 * queues the timed keys and starts a poll that presses the script keys one at a time. Trace lines
 * flow through the Driver into Result, and palette events also postpone the next script key.
 * ContentReads later condenses the recorded events into one entry per seek.
 */
#include "machine_run.h"

#include "flow/reader_fixture.h"
#include "platform/display.h"
#include "platform/memory.h"

namespace fixture {

// Indexed by Menu, so the order must follow that enum. The screens lie 4000 bytes apart, one page
// of 80 by 25 cells of two bytes.
const Geometry kMenus[kMenuCount] = {
    {0x189C72, 6, 6, 12, 17, 23, 1},  {0x18AC12, 5, 5, 12, 17, 23, 1},
    {0x18BBB2, 6, 6, 11, 17, 23, 1},  {0x18CB52, 5, 5, 12, 17, 23, 1},
    {0x18DAF2, 2, 2, 13, 17, 23, 1},  {0x18EA92, 2, 2, 13, 17, 23, 1},
    {0x18FA32, 2, 2, 13, 17, 23, 1},  {0x1909D2, 11, 6, 12, 17, 23, 1},
    {0x191972, 15, 8, 10, 17, 23, 1}, {0x192912, 13, 6, 11, 17, 23, 1},
    {0x1938B2, 2, 2, 13, 17, 23, 1},  {0x194852, 8, 4, 12, 17, 23, 1},
};

// Each palette follows its 307,200 pixels directly and the next picture follows the palette's 768
// bytes; the last palette ends exactly at kContainerSize.
const Picture kGalleryPictures[8] = {
    {0x233276, 0x27E276}, {0x27E576, 0x2C9576}, {0x2C9876, 0x314876}, {0x314B76, 0x35FB76},
    {0x35FE76, 0x3AAE76}, {0x3AB176, 0x3F6176}, {0x3F6476, 0x441476}, {0x441776, 0x48C776},
};

// The position in a list is the item number minus one, so the entries must not be sorted by
// offset. Lengths are whole 160-byte rows: 14240 is 89 rows.
std::vector<Place> ArticlesOf(Menu menu) {
    switch (menu) {
    case kA1:
        return {{0x0D0C72, 14240}, {0x0C6952, 13600}, {0x0B3992, 12800},
                {0x0CD4D2, 14240}, {0x0B6B92, 12960}, {0x0BD0D2, 12960}};
    case kA2:
        return {{0x0B9E32, 12960}, {0x0A89F2, 10720}, {0x0C0372, 12960},
                {0x0B0BF2, 11680}, {0x0ADEF2, 11520}};
    case kA3: return {{0x0A39F2, 10080}, {0x0A6152, 10400}};
    case kA4: return {{0x0D4412, 27520}, {0x0C3612, 13120}};
    case kA5: return {{0x0AB3D2, 11040}, {0x0C9E72, 13920}};
    case kB:
        return {{0x0EB892, 12960}, {0x0EEB32, 13600}, {0x0F2052, 14240}, {0x0E8912, 12160},
                {0x0F57F2, 15200}, {0x0E0AD2, 10240}, {0x0E32D2, 10880}, {0x0F9352, 19040},
                {0x102DB2, 25600}, {0x0E5D52, 11200}, {0x0FDDB2, 20480}};
    case kC:
        return {{0x1118B2, 12960}, {0x10E6B2, 12800}, {0x114B52, 13280}, {0x12C072, 14560},
                {0x11B312, 13440}, {0x11E792, 13600}, {0x1251D2, 13920}, {0x1091B2, 9760},
                {0x117F32, 13280}, {0x133872, 17760}, {0x10B7D2, 12000}, {0x128832, 14400},
                {0x121CB2, 13600}, {0x12F952, 16160}, {0x137DD2, 20000}};
    case kD:
        return {{0x16F912, 28000}, {0x13FB72, 14400}, {0x17D472, 31200}, {0x176672, 28160},
                {0x13CBF2, 12160}, {0x147372, 18560}, {0x15C8B2, 25440}, {0x162C12, 25440},
                {0x156B92, 23840}, {0x168F72, 27040}, {0x151192, 23040}, {0x14BBF2, 21920},
                {0x1433B2, 16320}};
    case kE: return {{0x0DD8D2, 12800}, {0x0DAF92, 10560}};
    default: return {};
    }
}

// Geometry counts rows and columns from 1, the results count from 0. With 11 items, 6 per column,
// first row 12 and first column 17, item 8 has s = 7 and c = 1 and lands on row 12, column 42.
void ItemPlace(const Geometry& g, int item, int* row, int* column) {
    const int s = item - 1;
    // There are at most two columns: item 13 of a menu with 6 per column takes a seventh row in
    // the second one.
    const int c = s < g.items_per_column ? 0 : 1;
    *row = (g.first_row - 1) + (s - c * g.items_per_column) * g.row_step;
    *column = (g.first_column - 1) + c * 26;
}

namespace {

void PutText(std::vector<uint8_t>& bytes, uint32_t screen, int row, int column,
             const std::string& text, uint8_t attribute) {
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t at = screen + row * 160 + (column + i) * 2;
        bytes[at] = static_cast<uint8_t>(text[i]);
        bytes[at + 1] = attribute;
    }
}

void PutPicture(std::vector<uint8_t>& bytes, const Picture& picture, int id) {
    for (uint32_t i = 0; i < kPictureBytes; ++i) {
        const uint32_t x = i % 640, y = i / 640;
        // Blocks of 16 by 16 pixels share a value, shifted by 31 per id. Setting the lowest bit
        // keeps every pixel different from the container's zero fill.
        bytes[picture.pixels + i] = static_cast<uint8_t>(((x >> 4) + (y >> 4) * 7 + id * 31) | 1);
    }
    for (uint32_t e = 0; e < 256; ++e) {
        // Components stay within 0 to 63, the six-bit range of the VGA DAC.
        bytes[picture.palette + e * 3 + 0] = static_cast<uint8_t>((e + id * 9) & 63);
        bytes[picture.palette + e * 3 + 1] = static_cast<uint8_t>((e * 3) & 63);
        bytes[picture.palette + e * 3 + 2] = static_cast<uint8_t>(63 - ((e >> 2) & 63));
    }
}

// Fills an article with one character per row, between 0x21 and 0x7A. Id 2, row 3 gives 0x21 + 17,
// the digit 2. The length must be even, since character and attribute are written in pairs.
void PutText(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t length, int id) {
    for (uint32_t i = 0; i < length; i += 2) {
        const uint32_t row = i / 160;
        bytes[offset + i] = static_cast<uint8_t>(0x21 + (id * 7 + row) % 90);
        bytes[offset + i + 1] = static_cast<uint8_t>(1 + id % 15);
    }
}

std::vector<uint8_t> Build() {
    std::vector<uint8_t> bytes(kContainerSize, 0);
    PutPicture(bytes, kTitleA, 0);
    PutPicture(bytes, kTitleB, 1);
    for (int k = 0; k < 8; ++k) PutPicture(bytes, kGalleryPictures[k], 2 + k);
    PutText(bytes, 0x0A0A72, 12160, 0); // introductory article
    PutText(bytes, 0x184E52, 20000, 1); // closing text
    // Ids 0 and 1 went to the two texts above. The ids run on through all menus and stay below 90,
    // so no two articles start with the same character.
    int id = 2;
    for (int m = 0; m < kMenuCount; ++m)
        for (const Place& a : ArticlesOf(static_cast<Menu>(m))) PutText(bytes, a.offset, a.length, id++);
    for (int m = 0; m < kMenuCount; ++m) {
        const Geometry& g = kMenus[m];
        for (uint32_t i = 0; i < 4000; i += 2) {
            bytes[g.screen_offset + i] = ' ';
            bytes[g.screen_offset + i + 1] = 0x07;
        }
        // Must follow the blanking loop, which would overwrite it. Snapshot::marker reads this
        // cell back to tell which menu is on screen.
        bytes[g.screen_offset] = static_cast<uint8_t>('a' + m);
        PutText(bytes, g.screen_offset, 1, 2, "MENU " + std::to_string(m), 0x0F);
        for (int item = 1; item <= g.item_count; ++item) {
            int row, column;
            ItemPlace(g, item, &row, &column);
            // The label starts one cell inside the bar. Its background is black, so FindBar counts
            // nothing until the program paints a bar.
            PutText(bytes, g.screen_offset, row, column + 1, "Item " + std::to_string(item), 0x0E);
        }
    }
    return bytes;
}

} // namespace

const std::vector<uint8_t>& ContainerBytes() {
    // Built on the first call and shared by all callers; a test that needs altered bytes must copy
    // them.
    static const std::vector<uint8_t> bytes = Build();
    return bytes;
}

std::string WriteContainer(const std::vector<uint8_t>& bytes) {
    return reader_fixture::Directory(bytes);
}

} // namespace fixture

namespace run {

Bar FindBar(const uint8_t* text) {
    Bar bar;
    int last = -2;
    for (int cell = 0; cell < 2000; ++cell) {
        // The high nibble is the background plus the blink bit, so a blinking blue cell (9) does
        // not count.
        if ((text[cell * 2 + 1] >> 4) != 1) continue;
        if (bar.cells == 0) {
            bar.row = cell / 80;
            bar.column = cell % 80;
        } else if (cell != last + 1) {
            // Cells are compared by running number, so a bar going from column 79 into the next
            // row still counts as contiguous.
            bar.contiguous = false;
        }
        last = cell;
        ++bar.cells;
    }
    return bar;
}

namespace {

constexpr uint64_t kMs = 1'000'000;

struct Driver : platform::Host {
    const Config* config = nullptr;
    Result* result = nullptr;
    uint64_t start_ns = 0;
    // Time of the last palette event or script key, from which the quiet time is measured.
    uint64_t last_activity_ns = 0;

    Snapshot Take() const {
        const platform::DisplayState display = platform::CurrentDisplay();
        const uint8_t* text = RealPointer(kTextSegment, 0);
        return {platform::NowNs(), display.graphics, text[0], FindBar(text)};
    }

    bool WantsTrace() const override { return true; }
    void OnTrace(const std::string& line) override {
        nlohmann::json event = nlohmann::json::parse(line);
        if (event.value("ev", "") == "palette") {
            last_activity_ns = platform::NowNs();
            result->at_palette.push_back(Take());
            // The snapshot is taken first; the stored event then lacks its dac member, so tests
            // cannot look for it in events.
            event.erase("dac");
        }
        result->events.push_back(std::move(event));
    }
    void OnWarning(const std::string& text) override { result->warnings.push_back(text); }
    void OnTime(uint64_t now_ns) override {
        if (now_ns - start_ns > static_cast<uint64_t>(config->limit_s * 1e9)) throw platform::Stop{3};
    }

    void Check() {
        const uint64_t now = platform::NowNs();
        // Returning without a new timer ends the polling once the script is used up.
        if (result->keys_sent >= config->script.size()) return;
        if (now - last_activity_ns >= static_cast<uint64_t>(config->settle_s * 1e9)) {
            // Everything is recorded before the key goes down. before_key, frames and video each
            // gain one entry per key, so index i means the same key in all three.
            result->before_key.push_back(Take());
            result->frames.push_back(platform::CurrentFrame());
            const platform::DisplayState display = platform::CurrentDisplay();
            if (display.graphics && display.video_memory != nullptr) {
                // Copies five slices, 327,680 bytes, enough for the 307,200 pixels of a 640 by 480
                // picture.
                result->video.emplace_back(display.video_memory, display.video_memory + 5 * fixture::kSliceBytes);
            } else {
                result->video.emplace_back();
            }
            const Key key = config->script[result->keys_sent++];
            platform::KeyDown(key.code, key.extended);
            // The key is captured by value because this local is gone when the release runs 50 ms
            // later.
            platform::At(now + 50 * kMs, [key] { platform::KeyUp(key.code, key.extended); });
            // Restarts the quiet time, so script keys stay at least settle_s apart even if a key
            // causes no palette write.
            last_activity_ns = now;
        }
        platform::At(now + 10 * kMs, [this] { Check(); });
    }
};

} // namespace

Result Run(const Config& config, void (*entry)()) {
    Result result;
    Driver driver;
    driver.config = &config;
    // The driver and its callbacks point to these locals, which must live until platform::Run
    // returns.
    driver.result = &result;
    platform::Boot(config.machine, &driver);
    driver.start_ns = platform::NowNs();
    // Without this the first script key would not wait settle_s from the start of the run.
    driver.last_activity_ns = driver.start_ns;
    for (const TimedKey& timed : config.timed) {
        const uint64_t down = driver.start_ns + static_cast<uint64_t>(timed.at_s * 1e9);
        const uint64_t up = down + static_cast<uint64_t>(timed.hold_s * 1e9);
        const Key key = timed.key;
        platform::At(down, [key] { platform::KeyDown(key.code, key.extended); });
        platform::At(up, [key] { platform::KeyUp(key.code, key.extended); });
    }
    if (!config.script.empty()) platform::At(driver.start_ns + 10 * kMs, [&driver] { driver.Check(); });
    result.exit_code = platform::Run(entry);
    return result;
}

std::vector<ContentRead> ContentReads(const std::vector<nlohmann::json>& events) {
    std::vector<ContentRead> reads;
    // Holds indices, not pointers, because push_back may move the elements of reads.
    std::vector<std::pair<int, size_t>> open; // handle -> index in reads of its current seek
    auto find = [&](int handle) -> ContentRead* {
        for (auto& [h, index] : open)
            if (h == handle) return &reads[index];
        return nullptr;
    };
    auto drop = [&](int handle) {
        for (size_t i = 0; i < open.size(); ++i)
            if (open[i].first == handle) {
                open.erase(open.begin() + static_cast<long>(i));
                return;
            }
    };
    for (const auto& event : events) {
        const std::string ev = event.value("ev", "");
        if (ev == "seek") {
            const int handle = event.at("handle").get<int>();
            // Ends the handle's previous entry, so a handle is in open at most once. A seek with
            // no reads after it stays in the result with zero counts.
            drop(handle);
            reads.push_back({event.at("offset").get<uint32_t>(), 0, 0, {}, {}});
            open.push_back({handle, reads.size() - 1});
        } else if (ev == "read") {
            // Reads on a handle without a current seek are skipped. Two reads of 4000 that get
            // 4000 and 1000 add up to count 8000 and got 5000.
            if (ContentRead* read = find(event.at("handle").get<int>())) {
                const uint32_t count = event.at("count").get<uint32_t>();
                const uint32_t got = event.at("got").get<uint32_t>();
                read->count += count;
                read->got += got;
                read->counts.push_back(count);
                read->gots.push_back(got);
            }
        } else if (ev == "close") {
            // A later file given the same handle number must not add its reads to this entry.
            drop(event.at("handle").get<int>());
        }
    }
    return reads;
}

} // namespace run
