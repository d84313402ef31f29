// SPDX-License-Identifier: MIT
// The one table of the reader's settings. Each row declares a setting once:
// its command-line option, its key in the settings file, its query
// parameter on the page, its type with its range or choices, its default,
// its help text and the field of HostOptions it fills. The command line
// (options.cpp), the settings file and --write-config (config.cpp), --help
// and the manual page made from it, the page's address (page_query.h) and
// the settings tests all read this table; none of them names a setting.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "host/options.h"

namespace host::settings {

enum class Kind {
    kSwitch,         // on or off: --name (and --no-name), true or false in the file
    kWhole,          // a decimal whole number from `min` to `max`
    kSeconds,        // virtual seconds, up to nine decimals, into nanoseconds
    kChoice,         // one of `choices`
    kText,           // any text but the empty one (a file's name)
    kFolder,         // a folder, made when needed; "~/" in the file is the home folder
    kExistingFolder, // a folder that must exist
    kPort,           // an I/O port in hexadecimal: 220, 220h or 0x220
    kPortAndLine,    // PORT,IRQ: the rows keyed `choices[0]` and `choices[1]` at once
    kScreenshots,    // SECONDS=FILE.png, repeatable
    kWords,          // the words after the options, joined by spaces
};

// How a switch's query parameter reads: `square` turns the 4:3 picture off.
enum class QuerySense { kSame, kOpposite };

using Field = std::variant<bool HostOptions::*, int HostOptions::*, uint8_t HostOptions::*, uint16_t HostOptions::*,
                           uint32_t HostOptions::*, uint64_t HostOptions::*, std::string HostOptions::*,
                           std::vector<Screenshot> HostOptions::*>;

struct Setting {
    const char* option = nullptr;     // "--scale", "ARG" for the words; nullptr: not on the command line
    const char* negation = nullptr;   // a switch's other option, "--no-aspect"
    const char* value_name = nullptr; // the value in --help: "N"
    const char* key = nullptr;        // in the settings file; nullptr: not kept there
    const char* query = nullptr;      // on the page's address; nullptr: not there
    QuerySense query_sense = QuerySense::kSame;
    Kind kind = Kind::kText;
    int64_t min = 0, max = 0;             // kWhole
    const char* unit = "";                // kWhole, in messages: " of KB"
    std::array<const char*, 3> choices{}; // kChoice; kPortAndLine: the keys of its parts, then the switch it turns on
    const char* excludes = nullptr;       // an option that cannot come with this one
    const char* fallback = nullptr;       // the default, written as on the command line; nullptr: none
    // --help and the settings file's comment: {min}, {max}, {range} ("1 to
    // 4") and {default} stand for the row's own facts.
    const char* help = "";
    const char* negation_help = ""; // --help of the negation
    const char* comment = "";
    Field field;
};

// Every setting, in the order of --help and of the settings file.
const std::vector<Setting>& Table();

// The row of this option ("--song"), key ("song") or query parameter; nullptr when none.
const Setting* ByOption(const std::string& option);
const Setting* ByKey(const std::string& key);
const Setting* ByQuery(const std::string& query);

// The page's parameters that stand for another: `nosb` is `arg=nosb`.
struct QueryShorthand {
    const char* name;
    const char* query; // the parameter it stands for
    const char* value;
};
const std::vector<QueryShorthand>& QueryShorthands();

// The row's help or comment text with its placeholders filled in.
std::string Describe(const Setting& setting, const char* text);

// "" when `text` (as the command line and the page write it) fits the
// setting, which then holds it; else what is wrong, after the option's name
// ("9 is out of range (1 to 4)").
std::string Read(const Setting& setting, const std::string& text, HostOptions* options);

// The row's value in options as the command line writes it, so that Read
// takes it back: "true", "2", "2.5" (seconds), "220" (a port), the text.
// Not for the rows that gather (screenshots, PORT,IRQ).
std::string TextForm(const Setting& setting, const HostOptions& options);

// Every setting at its default.
void ApplyDefaults(HostOptions* options);

// The field of a row as a number, a switch or a text; the row's kind says which.
int64_t WholeOf(const Setting& setting, const HostOptions& options);
void SetWhole(const Setting& setting, int64_t value, HostOptions* options);
bool& SwitchOf(const Setting& setting, HostOptions* options);
bool SwitchOf(const Setting& setting, const HostOptions& options);
std::string& TextOf(const Setting& setting, HostOptions* options);
const std::string& TextOf(const Setting& setting, const HostOptions& options);

// PORT in hexadecimal, as sound cards are set: "220", "220h" or "0x220".
bool ParsePort(std::string text, uint16_t* port);

} // namespace host::settings
