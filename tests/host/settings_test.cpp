// SPDX-License-Identifier: MIT
// Every setting's values through the three ways in: the command line, the
// settings file and the page's address (through the function the page
// calls). Each way accepts and refuses the same values, and an accepted
// value fills the same field with the same value.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "host/config.h"
#include "host/settings/page_query.h"
#include "host/settings/settings_table.h"

namespace fs = std::filesystem;

namespace {

using host::settings::Kind;
using host::settings::QuerySense;
using host::settings::Setting;

// Takes one list of setting values, spells each value the way the command line, the settings file
// and the page's address would write it, and parses each spelling into fresh options. CommandLine,
// FileLine and Address do the spelling and return nothing when that way cannot express the value;
// the Through functions parse the result and reduce it to an Outcome. The parity test then
// compares verdicts with the list and the filled fields with one another, and a second test keeps
// the list complete as the table grows. The PageQuery tests stand apart and check the address
// parser on exact words, messages and JSON.
enum class Verdict { kAccepted, kRefused };
constexpr Verdict kAccepted = Verdict::kAccepted;
constexpr Verdict kRefused = Verdict::kRefused;

// One case stands for up to three parses, since the value is respelled for each way in that the
// row has.
struct Case {
    const char* setting; // the row's key, else its option or query parameter
    const char* value;   // as the command line writes it; a switch: true or false
    Verdict verdict;
};

// A row of the table with two or more ways in must have its values here:
// SettingsParity.EverySettingWithTwoWaysInHasCases checks it.
const Case kCases[] = {
    {"scale", "0", kAccepted},
    {"scale", "1", kAccepted},
    {"scale", "16", kAccepted},
    {"scale", "17", kRefused},
    {"scale", "-1", kRefused},
    {"scale", "abc", kRefused},
    {"scale", "2.5", kRefused},
    {"scale", "1e1", kRefused},
    {"scale", "", kRefused},
    {"aspect", "true", kAccepted},
    {"aspect", "false", kAccepted},
    {"aspect", "yes", kRefused},
    {"aspect", "1", kRefused},
    {"fullscreen", "true", kAccepted},
    {"fullscreen", "false", kAccepted},
    {"fullscreen", "maybe", kRefused},
    {"renderer", "auto", kAccepted},
    {"renderer", "gpu", kAccepted},
    {"renderer", "software", kAccepted},
    {"renderer", "fast", kRefused},
    {"renderer", "AUTO", kRefused},
    {"renderer", "", kRefused},
    {"audio_latency_ms", "10", kAccepted},
    {"audio_latency_ms", "40", kAccepted},
    {"audio_latency_ms", "1000", kAccepted},
    {"audio_latency_ms", "9", kRefused},
    {"audio_latency_ms", "1001", kRefused},
    {"audio_latency_ms", "0x20", kRefused},
    {"sound_card", "true", kAccepted},
    {"sound_card", "false", kAccepted},
    {"sound_card", "maybe", kRefused},
    {"sound_port", "220", kAccepted},
    {"sound_port", "220h", kAccepted},
    {"sound_port", "0x240", kAccepted},
    {"sound_port", "22G", kRefused},
    {"sound_port", "10000", kRefused},
    {"sound_port", "20", kRefused}, // the interrupt controller's ports
    {"sound_port", "", kRefused},
    {"sound_line", "0", kAccepted},
    {"sound_line", "15", kAccepted},
    {"sound_line", "16", kRefused},
    {"sound_line", "-1", kRefused},
    {"song", "1", kAccepted},
    {"song", "4", kAccepted},
    {"song", "0", kRefused},
    {"song", "5", kRefused},
    {"song", "9", kRefused},
    {"song", "nan", kRefused},
    {"song", "", kRefused},
    {"screenshots", "/tmp/shots", kAccepted},
    {"screenshots", "a folder \"quoted\"", kAccepted},
    {"screenshots", "", kRefused},
    {"recordings", "/tmp/recordings", kAccepted},
    {"recordings", "", kRefused},
    {"arg", "nosb", kAccepted},
    {"arg", "two words", kAccepted},
    {"arg", "-dash", kAccepted},
    {"arg", "", kAccepted},
};

// The key is tried first, so a name that is a key in one row and a parameter in another means the
// row with the key.
const Setting* Row(const std::string& name) {
    if (const Setting* row = host::settings::ByKey(name)) return row;
    if (const Setting* row = host::settings::ByOption(name)) return row;
    return host::settings::ByQuery(name);
}

// The row that takes this one's value as a part (--sb for sound_port), and which part.
const Setting* WholeOf(const Setting& part, size_t* index) {
    for (const Setting& row : host::settings::Table()) {
        // Parts are named by key, so a row without one cannot belong to a pair.
        if (row.kind != Kind::kPortAndLine || !part.key) continue;
        for (size_t i = 0; i < 2; ++i) {
            // Compares the characters, since the two pointers need not be the same even for equal
            // names.
            if (row.choices[i] && std::string(row.choices[i]) == part.key) {
                *index = i;
                return &row;
            }
        }
    }
    // Here *index is left as the caller set it, so it may be used only when a row came back.
    return nullptr;
}

// The command line's words for a value, or nothing when it cannot write it.
std::optional<std::vector<std::string>> CommandLine(const Setting& row, const std::string& value) {
    if (row.kind == Kind::kSwitch) {
        // A switch has no value word: true picks the option and false the negation. Anything else,
        // such as maybe, or a side the row does not have, cannot be written and this way is left
        // out.
        const char* option = value == "true" ? row.option : value == "false" ? row.negation : nullptr;
        if (!option) return std::nullopt;
        return std::vector<std::string>{option};
    }
    // The -- has to come first, or a value such as -dash would be taken for an option.
    if (row.kind == Kind::kWords) return std::vector<std::string>{"--", value};
    if (row.option) return std::vector<std::string>{row.option, value};
    // A row without an option of its own may still be set as half of a pair, as the sound port is
    // through --sb.
    size_t index = 0;
    const Setting* whole = WholeOf(row, &index);
    if (!whole) return std::nullopt;
    const Setting* port = host::settings::ByKey(whole->choices[0]);
    const Setting* line = host::settings::ByKey(whole->choices[1]);
    // The half not under test gets its own default, so a refusal can only come from the value
    // being tried. For a line of 16 the text is the default port, a comma and 16.
    const std::string text = index == 0 ? value + "," + line->fallback : std::string(port->fallback) + "," + value;
    return std::vector<std::string>{whole->option, text};
}

// The settings file's line for a value: numbers and switches bare when they
// are ones, anything else as a string.
std::optional<std::string> FileLine(const Setting& row, const std::string& value) {
    if (!row.key) return std::nullopt;
    // The pattern lets a minus through, so -1 is written bare and is refused for its range, while
    // 2.5, 1e1 and an empty value go in quotes. A kPort value is quoted even when it is digits
    // only.
    const bool bare = (row.kind == Kind::kSwitch && (value == "true" || value == "false")) ||
                      (row.kind == Kind::kWhole && std::regex_match(value, std::regex("-?[0-9]+")));
    if (bare) return std::string(row.key) + " = " + value + "\n";
    std::string quoted = "\"";
    // A quote or backslash gets a backslash before it, or the string in the file would end early
    // or change: a folder "quoted" is written as "a folder \"quoted\"".
    for (char c : value) quoted += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return std::string(row.key) + " = " + quoted + "\"\n";
}

std::string Encoded(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned because isalnum is not defined for negative values and the
    // shift below must give an index from 0 to 15.
    for (unsigned char c : text) {
        // Everything else is escaped, including characters with a meaning in an address. A space
        // (0x20) becomes %20, and a plus becomes %2B, since a bare plus would read back as a
        // space.
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

// The page's address for a value: a switch on or off in its parameter's sense.
std::optional<std::string> Address(const Setting& row, const std::string& value) {
    if (!row.query) return std::nullopt;
    std::string text = value;
    if (row.kind == Kind::kSwitch && (value == "true" || value == "false")) {
        // When the parameter has the opposite sense the word flips: a value of true gives (true ==
        // false), so off. This is the case of square=off, which stands for --aspect.
        const bool on = (value == "true") == (row.query_sense == QuerySense::kSame);
        text = on ? "on" : "off";
    }
    // A switch value other than true or false is passed on as it is, so that the page gets the
    // chance to refuse it.
    return "?" + std::string(row.query) + "=" + Encoded(text);
}

// The field of the row, as text, to compare what the ways in filled.
std::string FieldText(const Setting& row, const host::HostOptions& options) {
    // Numbers are written in decimal whatever their spelling was, so a port given as 0x240
    // compares as 576 from each way in.
    switch (row.kind) {
    case Kind::kSwitch: return host::settings::SwitchOf(row, options) ? "true" : "false";
    case Kind::kWhole:
    case Kind::kPort: return std::to_string(host::settings::WholeOf(row, options));
    default: return host::settings::TextOf(row, options);
    }
}

// Gives each test a folder of its own, in which ThroughFile keeps the settings file, and removes
// it with its contents afterwards.
class SettingsParity : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a string of our
        // own that can be written to.
        std::string pattern = (fs::temp_directory_path() / "nubro-settings-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The field is recorded even for a refused value, but it means something only when the verdict
    // is kAccepted.
    struct Outcome {
        Verdict verdict;
        std::string field, message;
    };

    std::optional<Outcome> ThroughCommandLine(const Setting& row, const std::string& value) const {
        const auto words = CommandLine(row, value);
        if (!words) return std::nullopt;
        // argv holds pointers into words, which therefore has to stay alive and unchanged until
        // the parse is done.
        std::vector<const char*> argv = {"nubro"};
        for (const std::string& word : *words) argv.push_back(word.c_str());
        host::HostOptions options;
        const host::ParseResult result = host::ParseOptions(static_cast<int>(argv.size()), argv.data(), &options);
        // Options that say run count as acceptance; otherwise the message carries the reason that
        // the test asks for.
        return Outcome{result.run ? kAccepted : kRefused, FieldText(row, options), result.message};
    }

    std::optional<Outcome> ThroughFile(const Setting& row, const std::string& value) const {
        const auto line = FileLine(row, value);
        if (!line) return std::nullopt;
        const std::string path = (dir_ / "nubro.toml").string();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the parser opens it. Opening also empties the file, so no line of an
        // earlier case is left in it.
        std::ofstream(path) << *line;
        // path is a named string because argv keeps a pointer to its characters.
        std::vector<const char*> argv = {"nubro", "--headless", "--config", path.c_str()};
        host::HostOptions options;
        const host::ParseResult result =
            host::ParseOptionsAndConfig(static_cast<int>(argv.size()), argv.data(), &options);
        return Outcome{result.run ? kAccepted : kRefused, FieldText(row, options), result.message};
    }

    // Static, since an address is parsed from memory and needs no folder.
    static std::optional<Outcome> ThroughPage(const Setting& row, const std::string& value) {
        const auto address = Address(row, value);
        if (!address) return std::nullopt;
        host::HostOptions options;
        const std::string error = host::settings::ParseQuery(*address, &options);
        // ParseQuery has no separate result: an empty error is the acceptance.
        return Outcome{error.empty() ? kAccepted : kRefused, FieldText(row, options), error};
    }

    fs::path dir_;
};

TEST_F(SettingsParity, TheCommandLineTheFileAndThePageAcceptAndRefuseTheSame) {
    for (const Case& c : kCases) {
        const Setting* row = Row(c.setting);
        // A name that matches no row ends the test, as the lines below follow the pointer.
        ASSERT_NE(row, nullptr) << c.setting;
        const std::string what = std::string(c.setting) + " = \"" + c.value + "\"";
        // The order here has to match the names in ways, since one index serves both.
        const std::optional<Outcome> outcomes[] = {ThroughCommandLine(*row, c.value), ThroughFile(*row, c.value),
                                                   ThroughPage(*row, c.value)};
        const char* const ways[] = {"the command line", "the settings file", "the page"};
        int tried = 0;
        // Holds the field from the first way that was tried for an accepted value; the later ways
        // are held to it.
        std::optional<std::string> field;
        for (size_t i = 0; i < 3; ++i) {
            if (!outcomes[i]) continue;
            ++tried;
            const Outcome& outcome = *outcomes[i];
            EXPECT_EQ(outcome.verdict, c.verdict)
                << what << " through " << ways[i]
                << (c.verdict == kAccepted ? " was refused: " + outcome.message : " was accepted");
            // After a refusal only the message matters. The field is not compared, because the
            // options of a failed parse are not meant to be used.
            if (c.verdict == kRefused) {
                EXPECT_FALSE(outcome.message.empty()) << what << " through " << ways[i] << ": no message";
                continue;
            }
            if (!field) field = outcome.field;
            EXPECT_EQ(outcome.field, *field) << what << " through " << ways[i] << " fills another value";
        }
        // Guards against a case that passes because nothing was tried. A switch set to maybe, for
        // example, has no command line form and needs the file or the page to test it.
        EXPECT_GE(tried, 1) << what << ": no way in can write it";
    }
}

TEST_F(SettingsParity, EverySettingWithTwoWaysInHasCases) {
    for (const Setting& row : host::settings::Table()) {
        size_t part = 0;
        // Counts the ways in as 0 or 1 each: an option and its negation are together one way, and
        // so is being a part of a pair.
        const int ways =
            (row.option || row.negation || WholeOf(row, &part)) + (row.key != nullptr) + (row.query != nullptr);
        if (ways < 2) continue;
        std::set<Verdict> verdicts;
        for (const Case& c : kCases) {
            // Rows are compared by address, so a case counts whichever of the row's names it uses.
            if (Row(c.setting) == &row) verdicts.insert(c.verdict);
        }
        // With two ways in at least one of these is set: a row without a key can only reach two by
        // having a parameter.
        const std::string name = row.key ? row.key : row.option ? row.option : row.query;
        EXPECT_EQ(verdicts.count(kAccepted), 1u) << name << ": no value the ways in accept";
        // Free words take anything, even an empty value or one that starts with a dash, so no
        // refused case is asked for.
        if (row.kind != Kind::kWords) {
            EXPECT_EQ(verdicts.count(kRefused), 1u) << name << ": no value they refuse";
        }
    }
}

TEST(PageQuery, ParametersAreTheOptionsTheyStandFor) {
    // The rows cover the forms an address can take: with or without the leading question mark, a
    // switch alone or with an empty value (both mean on), plus as a space, and broken escapes such
    // as %zz kept as typed. Parameters that belong to the page itself give no words at all.
    const struct {
        const char* query;
        std::vector<std::string> words;
    } cases[] = {
        {"?song=3&card=off", {"--song", "3", "--no-sb"}},
        {"card=on&square", {"--no-aspect"}},
        {"square=off", {"--aspect"}},
        {"nosb", {"--", "nosb"}},
        {"square=&nosb=", {"--no-aspect", "--", "nosb"}}, // as URLSearchParams writes them
        {"arg=two+words%21", {"--", "two words!"}},
        {"issue=OTHER.EXE&headless&keys=1+tap+Esc&until=5&shots=1,2&trace", {}},
        {"arg=%zz%4", {"--", "%zz%4"}},
    };
    for (const auto& c : cases) {
        // Starts empty for each address, so the comparison sees the words of this one only.
        std::vector<std::string> words;
        std::string error;
        ASSERT_TRUE(host::settings::QueryWords(c.query, &words, &error)) << c.query << ": " << error;
        EXPECT_EQ(words, c.words) << c.query;
    }
    std::vector<std::string> words;
    std::string error;
    EXPECT_FALSE(host::settings::QueryWords("card=maybe", &words, &error));
    // The message repeats the parameter as it was written and says which values would do.
    EXPECT_EQ(error, "card=maybe: must be on or off (or card alone, for on)");
}

TEST(PageQuery, AFaultNamesTheParameter) {
    host::HostOptions options;
    EXPECT_EQ(host::settings::ParseQuery("song=9", &options), "song=9: 9 is out of range (1 to 4)");
    // A repeated parameter is checked each time it appears: the 2 is fine, but the x after it is
    // still refused and named.
    EXPECT_EQ(host::settings::ParseQuery("song=2&song=x", &options), "song=x: \"x\" is not a whole number");
    // Unlike a switch, a parameter that needs a value may not stand alone.
    EXPECT_EQ(host::settings::ParseQuery("song", &options), "song: an empty value");

    // New options, since the ones above went through failed parses.
    host::HostOptions page;
    ASSERT_EQ(host::settings::ParseQuery("?issue=X.EXE&card=off&square&song=4&nosb", &page), "");
    EXPECT_FALSE(page.sb_present);
    EXPECT_FALSE(page.aspect);
    EXPECT_EQ(page.main_song, 4);
    EXPECT_EQ(page.command_tail, "nosb");
    EXPECT_EQ(page.until_ns, host::HostOptions().until_ns) << "the page's own parameters are not settings";
}

TEST(PageQuery, TheControlsShowTheSettingsOfTheAddress) {
    // Controls missing from the address show their defaults, so square is off because the aspect
    // correction is on by default and the parameter has the opposite sense. The quotes in arg are
    // decoded from %22 and then escaped again for JSON.
    EXPECT_EQ(host::settings::PageSettingsJson("song=2&card=off&arg=say+%22hi%22"),
              "{\"error\":\"\",\"values\":{\"square\":\"off\",\"card\":\"off\",\"song\":\"2\",\"arg\":\"say "
              "\\\"hi\\\"\"}}");
    // With a fault the values are the defaults, not the refused 7, and the error goes beside them.
    EXPECT_EQ(host::settings::PageSettingsJson("song=7"),
              "{\"error\":\"song=7: 7 is out of range (1 to 4)\",\"values\":{\"square\":\"off\",\"card\":\"on\","
              "\"song\":\"1\",\"arg\":\"\"}}");
}

} // namespace
