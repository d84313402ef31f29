// SPDX-License-Identifier: MIT
// Key scripts: TIME (seconds since start, or +SECONDS after the previous
// line) ACTION (press, release, tap) KEY (a name or a make code).
#include "host/script/key_script.h"

#include <cctype>
#include <limits>
#include <sstream>

#include "common/quote.h"
#include "host/keys/pc_keys.h"
#include "host/options.h"

namespace host {

namespace {

// The script's names for the places of the hosts' key table (KeyboardEvent.code
// names). The arrows are the grey cursor keys; Plus and Minus the grey keys
// beside the keypad; KP0-KP9 the keypad with Num Lock off. A-Z, 0-9 and
// F1-F12 are the letter, digit and function keys.
struct NamedKey {
    const char* name;
    const char* code;
};

constexpr NamedKey kKeys[] = {
    {"Esc", "Escape"},           {"Enter", "Enter"},       {"Space", "Space"},         {"Up", "ArrowUp"},
    {"Down", "ArrowDown"},       {"Left", "ArrowLeft"},    {"Right", "ArrowRight"},    {"Plus", "NumpadAdd"},
    {"Minus", "NumpadSubtract"}, {"Tab", "Tab"},           {"Backspace", "Backspace"}, {"KPEnter", "NumpadEnter"},
    {"LShift", "ShiftLeft"},     {"RShift", "ShiftRight"}, {"LCtrl", "ControlLeft"},   {"LAlt", "AltLeft"},
};

// The table's name for a script's key name, or "" for none.
std::string CodeFor(const std::string& name) {
    std::string upper;
    for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.size() == 1 && upper[0] >= 'A' && upper[0] <= 'Z') return "Key" + upper;
    if (upper.size() == 1 && upper[0] >= '0' && upper[0] <= '9') return "Digit" + upper;
    if (upper.size() == 3 && upper.compare(0, 2, "KP") == 0 && upper[2] >= '0' && upper[2] <= '9') {
        return std::string("Numpad") + upper[2];
    }
    if (upper.size() >= 2 && upper.size() <= 3 && upper[0] == 'F') {
        uint64_t number = 0;
        if (ParseUnsigned(upper.substr(1), 10, 12, &number) && number >= 1 && upper[1] != '0') return upper;
    }
    return "";
}

bool SameIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return i == a.size() && b[i] == '\0';
}

} // namespace

bool LookUpKey(const std::string& name, uint8_t* make_code, bool* extended) {
    std::string code = CodeFor(name);
    for (const NamedKey& key : kKeys) {
        if (SameIgnoringCase(name, key.name)) code = key.code;
    }
    if (const auto pc = keys::PcKeyForCode(code); !code.empty() && pc) {
        *make_code = pc->make_code;
        *extended = pc->extended;
        return true;
    }
    // A make code: 0x01-0x7F, or 0xE001-0xE07F for an E0h-prefixed key.
    if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
        std::string digits = name.substr(2);
        uint64_t value = 0;
        if (digits.size() > 4 || !ParseUnsigned(digits, 16, 0xFFFF, &value)) return false;
        bool prefixed = (value >> 8) == 0xE0;
        uint64_t code = prefixed ? value & 0xFF : value;
        if (code < 0x01 || code > 0x7F) return false;
        *make_code = static_cast<uint8_t>(code);
        *extended = prefixed;
        return true;
    }
    return false;
}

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
        const bool tap = SameIgnoringCase(action, "tap");
        if (events->size() + (tap ? 2 : 1) > kMostKeyEvents) {
            return fail("more than " + std::to_string(kMostKeyEvents) +
                        " key events (a tap is two), more than a script may have");
        }
        if (SameIgnoringCase(action, "press")) {
            events->push_back(event);
        } else if (SameIgnoringCase(action, "release")) {
            event.press = false;
            events->push_back(event);
        } else if (tap) {
            events->push_back(event);
            event.press = false;
            event.at_ns = at_ns + kTapHoldNs;
            events->push_back(event);
        } else {
            return fail("unknown action " + files::Quote(action) + " (press, release or tap)");
        }
        previous_ns = at_ns;
    }
    return true;
}

} // namespace host
