// Key scripts: TIME (seconds since start, or +SECONDS after the previous
// line) ACTION (press, release, tap) KEY (a name or a make code).
#include "host/headless/key_script.h"

#include <cctype>
#include <limits>
#include <sstream>

#include "common/quote.h"
#include "host/options.h"

namespace host {

namespace {

// One row of the table that LookUpKey searches. The make code alone does not identify a key: Up
// and KP8 are both 0x48, and Enter and KPEnter both 0x1C, so the extended flag tells each pair
// apart.
struct NamedKey {
    const char* name;
    uint8_t make_code;
    bool extended;
};

// Set 1 make codes. The arrows are the grey cursor keys; Plus and Minus the
// grey keys beside the keypad; KP0-KP9 the keypad with Num Lock off.
constexpr NamedKey kKeys[] = {
    {"Esc", 0x01, false},    {"Enter", 0x1C, false},   {"Space", 0x39, false},  {"Up", 0x48, true},
    {"Down", 0x50, true},    {"Left", 0x4B, true},     {"Right", 0x4D, true},   {"Plus", 0x4E, false},
    {"Minus", 0x4A, false},  {"Tab", 0x0F, false},     {"Backspace", 0x0E, false},
    {"F1", 0x3B, false},     {"F2", 0x3C, false},      {"F3", 0x3D, false},     {"F4", 0x3E, false},
    {"F5", 0x3F, false},     {"F6", 0x40, false},      {"F7", 0x41, false},     {"F8", 0x42, false},
    {"F9", 0x43, false},     {"F10", 0x44, false},     {"F11", 0x57, false},    {"F12", 0x58, false},
    {"A", 0x1E, false},      {"B", 0x30, false},       {"C", 0x2E, false},      {"D", 0x20, false},
    {"E", 0x12, false},      {"F", 0x21, false},       {"G", 0x22, false},      {"H", 0x23, false},
    {"I", 0x17, false},      {"J", 0x24, false},       {"K", 0x25, false},      {"L", 0x26, false},
    {"M", 0x32, false},      {"N", 0x31, false},       {"O", 0x18, false},      {"P", 0x19, false},
    {"Q", 0x10, false},      {"R", 0x13, false},       {"S", 0x1F, false},      {"T", 0x14, false},
    {"U", 0x16, false},      {"V", 0x2F, false},       {"W", 0x11, false},      {"X", 0x2D, false},
    {"Y", 0x15, false},      {"Z", 0x2C, false},       {"1", 0x02, false},      {"2", 0x03, false},
    {"3", 0x04, false},      {"4", 0x05, false},       {"5", 0x06, false},      {"6", 0x07, false},
    {"7", 0x08, false},      {"8", 0x09, false},       {"9", 0x0A, false},      {"0", 0x0B, false},
    {"KP0", 0x52, false},    {"KP1", 0x4F, false},     {"KP2", 0x50, false},    {"KP3", 0x51, false},
    {"KP4", 0x4B, false},    {"KP5", 0x4C, false},     {"KP6", 0x4D, false},    {"KP7", 0x47, false},
    {"KP8", 0x48, false},    {"KP9", 0x49, false},     {"KPEnter", 0x1C, true}, {"LShift", 0x2A, false},
    {"RShift", 0x36, false}, {"LCtrl", 0x1D, false},   {"LAlt", 0x38, false},
};

// Walks both strings until either ends or a pair of characters differs. Each char goes to tolower
// as unsigned char because a negative value is undefined there, and script text may hold bytes
// above 0x7F.
bool SameIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    // Both must end together, or F1 would match F10: there the loop stops at i = 2 with a
    // character still left in b.
    return i == a.size() && b[i] == '\0';
}

} // namespace

// Tries the table's names first, then a hexadecimal make code. A bare 1 is therefore the digit key
// with code 0x02, while 0x1 is the code of Esc. The two outputs are written only on success.
bool LookUpKey(const std::string& name, uint8_t* make_code, bool* extended) {
    for (const NamedKey& key : kKeys) {
        if (SameIgnoringCase(name, key.name)) {
            *make_code = key.make_code;
            *extended = key.extended;
            return true;
        }
    }
    // A make code: 0x01-0x7F, or 0xE001-0xE07F for an E0h-prefixed key.
    if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
        std::string digits = name.substr(2);
        uint64_t value = 0;
        if (digits.size() > 4 || !ParseUnsigned(digits, 16, 0xFFFF, &value)) return false;
        // 0xE01D has a high byte of E0, so the code becomes 0x1D and extended is set; 0x1D has a
        // high byte of 0 and stays as it is.
        bool prefixed = (value >> 8) == 0xE0;
        uint64_t code = prefixed ? value & 0xFF : value;
        // An unprefixed value still holds its high byte here, so 0x011E is refused instead of
        // passing as 0x1E. A bare 0xE0 fails too, being above 0x7F.
        if (code < 0x01 || code > 0x7F) return false;
        *make_code = static_cast<uint8_t>(code);
        *extended = prefixed;
        return true;
    }
    return false;
}

// Appends to *events in script order, without sorting by time. The first bad line ends the parse
// with *error set, and the events of the lines before it stay in the list.
bool ParseKeyScript(const std::string& text, std::vector<KeyEvent>* events, std::string* error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    uint64_t previous_ns = 0;
    auto fail = [&](const std::string& what) {
        *error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line in the file.
        ++number;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string time, action, key, extra;
        if (!(fields >> time)) continue; // blank or comment only
        if (!(fields >> action >> key) || (fields >> extra)) {
            return fail("expected TIME ACTION KEY, got " + files::Quote(line));
        }
        bool relative = time[0] == '+';
        uint64_t ns;
        if (!ParseSeconds(relative ? time.substr(1) : time, &ns)) {
            return fail(files::Quote(time) + " is not a time in seconds (e.g. 1.5 or +0.25)");
        }
        // The clock counts 64-bit nanoseconds; a sum past that would wrap to the start.
        constexpr uint64_t kLatestNs = std::numeric_limits<uint64_t>::max() - kTapHoldNs;
        if (relative && ns > kLatestNs - previous_ns) {
            return fail(files::Quote(time) + " takes the time past the end of the clock (about 584 years)");
        }
        uint64_t at_ns = relative ? previous_ns + ns : ns;
        KeyEvent event;
        event.at_ns = at_ns;
        if (!LookUpKey(key, &event.make_code, &event.extended)) {
            return fail("unknown key " + files::Quote(key));
        }
        if (SameIgnoringCase(action, "press")) {
            // Nothing sets event.press here: this branch relies on a new KeyEvent being a press.
            events->push_back(event);
        } else if (SameIgnoringCase(action, "release")) {
            event.press = false;
            events->push_back(event);
        } else if (SameIgnoringCase(action, "tap")) {
            events->push_back(event);
            event.press = false;
            event.at_ns = at_ns + kTapHoldNs;
            events->push_back(event);
        } else {
            return fail("unknown action " + files::Quote(action) + " (press, release or tap)");
        }
        // The next relative time counts from this line's own time, even after a tap, whose release
        // comes later: 1.5 tap A followed by +0.25 press B puts B at 1.75 s.
        previous_ns = at_ns;
    }
    return true;
}

} // namespace host
