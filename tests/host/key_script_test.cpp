// SPDX-License-Identifier: MIT
// Key scripts of the scripted run.
#include <gtest/gtest.h>

#include "host/script/key_script.h"

namespace {

// Feeds short scripts to host::ParseKeyScript and checks the key events it produces or the error
// it gives, and asks host::LookUpKey directly for the codes behind key names. A script line holds
// a time, an action and a key, with times turned into nanoseconds. A tap becomes two events, so
// the event indexes checked here run ahead of the script's lines. A bad line makes the whole parse
// return false with an error that starts with that line's number.
TEST(KeyScript, PressReleaseTapAndRelativeTimes) {
    std::vector<host::KeyEvent> events;
    std::string error;
    ASSERT_TRUE(
        host::ParseKeyScript("# start\n"
                             "1.5 press Down   # held\n"
                             "+0.5 release Down\n"
                             "\n"
                             "+1 tap Esc\n"
                             "4 tap 0x48\n"
                             "4 tap kpenter\n"
                             "+0.01 tap A\n",
                             &events, &error))
        << error;
    // One press, one release and four taps of two events each: 1 + 1 + 4 * 2 = 10. The taps start
    // at indexes 2, 4, 6 and 8.
    ASSERT_EQ(events.size(), 10u);
    EXPECT_EQ(events[0].at_ns, 1'500'000'000u);
    EXPECT_TRUE(events[0].press);
    EXPECT_EQ(events[0].make_code, 0x50);
    EXPECT_TRUE(events[0].extended);
    // 1.5 s from the line before plus 0.5 s gives 2 s.
    EXPECT_EQ(events[1].at_ns, 2'000'000'000u);
    EXPECT_FALSE(events[1].press);
    // A tap is a press and a release 50 ms later; "+" counts from the line's own time.
    EXPECT_EQ(events[2].at_ns, 3'000'000'000u);
    EXPECT_EQ(events[3].at_ns, 3'050'000'000u);
    EXPECT_FALSE(events[3].press);
    // A bare 0x48 is the plain key. The name Up has the same make code but with extended set, so
    // the flag has to be checked along with the code.
    EXPECT_EQ(events[4].make_code, 0x48);
    EXPECT_FALSE(events[4].extended);
    // The keypad's Enter shares 0x1C with the main one; only the extended flag tells them apart.
    EXPECT_EQ(events[6].make_code, 0x1C);
    EXPECT_TRUE(events[6].extended);
    // "+" after a tap counts from the tap's press, not from its release.
    EXPECT_EQ(events[8].at_ns, 4'010'000'000u);
    // Events stay in script order, not time order: the release of kpenter at 4.05 s sits at index
    // 7, before this press at 4.01 s.
    EXPECT_TRUE(events[8].press);
    EXPECT_EQ(events[9].at_ns, 4'060'000'000u);
}

TEST(KeyScript, AScriptBeyondTheBoundIsRefusedAtItsLine) {
    // Taps past the bound: the line that crosses it is named.
    std::string script;
    // Half the bound in taps fills it exactly: 4194304 taps make 8388608 events. Each line is 8
    // characters long, and the 16 spare ones hold the extra line added later.
    const size_t taps = host::kMostKeyEvents / 2;
    script.reserve(taps * 8 + 16);
    for (size_t i = 0; i < taps; ++i) script += "9 tap A\n";
    std::vector<host::KeyEvent> events;
    std::string error;
    ASSERT_TRUE(host::ParseKeyScript(script, &events, &error)) << error;
    // Reaching the bound is still allowed; only going past it is refused.
    EXPECT_EQ(events.size(), host::kMostKeyEvents);
    script += "9 press B\n";
    events.clear();
    EXPECT_FALSE(host::ParseKeyScript(script, &events, &error));
    EXPECT_EQ(error, "line " + std::to_string(taps + 1) +
                         ": more than 8388608 key events (a tap is two), more than a script may have");
}

TEST(KeyScript, EveryNamedKeyIsKnown) {
    const char* names[] = {"Esc",    "Enter", "Space",     "Up",   "Down", "Left",  "Right",   "Plus",
                           "Minus",  "Tab",   "Backspace", "F1",   "F10",  "F11",   "F12",     "A",
                           "M",      "Z",     "0",         "9",    "KP0",  "KP9",   "KPEnter", "LShift",
                           "RShift", "LCtrl", "LAlt",      "0x01", "0x7F", "0xE048"};
    for (const char* name : names) {
        uint8_t code = 0;
        bool extended = false;
        EXPECT_TRUE(host::LookUpKey(name, &code, &extended)) << name;
        // Make codes lie between 0x01 and 0x7F, as the high bit marks a release in a scan code.
        // For 0xE048 the prefix therefore cannot show up in code.
        EXPECT_GT(code, 0) << name;
        EXPECT_LT(code, 0x80) << name;
    }
}

TEST(KeyScript, NamesGiveTheSharedTablesCodes) {
    struct Case {
        const char* name;
        uint8_t make_code;
        bool extended;
    };
    const Case cases[] = {
        {"Esc", 0x01, false},    {"enter", 0x1C, false},  {"SPACE", 0x39, false},     {"Up", 0x48, true},
        {"Down", 0x50, true},    {"Left", 0x4B, true},    {"Right", 0x4D, true},      {"Plus", 0x4E, false},
        {"Minus", 0x4A, false},  {"Tab", 0x0F, false},    {"Backspace", 0x0E, false}, {"F1", 0x3B, false},
        {"f10", 0x44, false},    {"F11", 0x57, false},    {"F12", 0x58, false},       {"A", 0x1E, false},
        {"m", 0x32, false},      {"Z", 0x2C, false},      {"1", 0x02, false},         {"0", 0x0B, false},
        {"KP0", 0x52, false},    {"KP5", 0x4C, false},    {"kp9", 0x49, false},       {"KPEnter", 0x1C, true},
        {"LShift", 0x2A, false}, {"RShift", 0x36, false}, {"LCtrl", 0x1D, false},     {"LAlt", 0x38, false},
    };
    for (const Case& c : cases) {
        uint8_t code = 0;
        // Starts as the opposite of the expected value, so a lookup that leaves the flag untouched
        // fails the check.
        bool extended = !c.extended;
        ASSERT_TRUE(host::LookUpKey(c.name, &code, &extended)) << c.name;
        EXPECT_EQ(code, c.make_code) << c.name;
        EXPECT_EQ(extended, c.extended) << c.name;
    }
    // Near misses: function keys run from F1 to F12 without a leading zero, keypad digits take
    // exactly one digit, and a letter key is the bare letter.
    for (const char* name : {"F0", "F13", "F01", "KP10", "KP", "AA", "ArrowUp", "KeyA", "Digit1", ""}) {
        uint8_t code = 0;
        bool extended = false;
        EXPECT_FALSE(host::LookUpKey(name, &code, &extended)) << '"' << name << '"';
    }
}

TEST(KeyScript, MalformedLinesNameTheirNumber) {
    struct Case {
        const char* script;
        const char* error_start;
    };
    const Case cases[] = {
        {"1 tap Esc\n2 tap Escape\n", "line 2: unknown key"},
        {"1 tap\n", "line 1: expected TIME ACTION KEY"},
        {"1 tap Esc Enter\n", "line 1: expected TIME ACTION KEY"},
        {"# fine\n\nsoon tap Esc\n", "line 3: \"soon\" is not a time"},
        {"-1 tap Esc\n", "line 1: \"-1\" is not a time"},
        {"1 hit Esc\n", "line 1: unknown action"},
        {"1 tap 0x80\n", "line 1: unknown key"},
        {"1 tap 0x00\n", "line 1: unknown key"},
        {"1 tap 0xE148\n", "line 1: unknown key"},
        {"+x tap Esc\n", "line 1: \"+x\" is not a time"},
    };
    for (const Case& c : cases) {
        std::vector<host::KeyEvent> events;
        std::string error;
        EXPECT_FALSE(host::ParseKeyScript(c.script, &events, &error)) << c.script;
        // rfind with position 0 can match only at the very start, which makes this a starts-with
        // test and leaves the rest of the message free.
        EXPECT_EQ(error.rfind(c.error_start, 0), 0u) << c.script << " gave: " << error;
    }
}

} // namespace
