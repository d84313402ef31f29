// SPDX-License-Identifier: MIT
// The settings table itself: every row reachable, named once in each place,
// with a default that fits it and help without a placeholder left over.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "host/settings/settings_table.h"

namespace {

using host::settings::Kind;
using host::settings::Setting;

// Runs over the settings table row by row and checks the rules the rest of the settings code leans
// on: no name used twice, defaults that their own row accepts, values that survive a trip through
// text, and texts with nothing left to fill in. Name only labels failures, and Declared answers
// whether an exclusion points at a real option. The tests share no state: where one needs options,
// it builds its own and fills them through Read or ParseOptions, then looks at the result through
// TextForm or the fields.
std::string Name(const Setting& setting) {
    if (setting.option) return setting.option;
    if (setting.negation) return setting.negation;
    return setting.key ? setting.key : "(a row without a name)";
}

// An option (or a switch's negation) some row declares.
bool Declared(const std::string& option) {
    for (const Setting& setting : host::settings::Table()) {
        // Both names can be null, so each is tested before the comparison, which would otherwise
        // read through a null pointer.
        if ((setting.option && option == setting.option) || (setting.negation && option == setting.negation))
            return true;
    }
    return false;
}

TEST(SettingsTable, EveryRowIsReachableAndNamedOnceInEachPlace) {
    // Options and negations go into one set because both are words of the command line: a negation
    // may not repeat another row's option either.
    std::set<std::string> options, keys, queries;
    for (const Setting& setting : host::settings::Table()) {
        EXPECT_TRUE(setting.option || setting.negation || setting.key || setting.query) << Name(setting);
        for (const char* option : {setting.option, setting.negation}) {
            if (option) {
                // insert reports false in second when the name was already there, which is how a
                // duplicate shows.
                EXPECT_TRUE(options.insert(option).second) << option << " twice";
            }
        }
        if (setting.key) {
            EXPECT_TRUE(keys.insert(setting.key).second) << setting.key << " twice";
        }
        if (setting.query) {
            EXPECT_TRUE(queries.insert(setting.query).second) << setting.query << " twice";
        }
        if (setting.negation) {
            EXPECT_EQ(setting.kind, Kind::kSwitch) << Name(setting);
        }
        if (setting.kind == Kind::kWhole) {
            EXPECT_LE(setting.min, setting.max) << Name(setting);
        }
        if (setting.kind == Kind::kChoice) {
            EXPECT_NE(setting.choices[0], nullptr) << Name(setting);
        }
        if (setting.kind == Kind::kPortAndLine) {
            for (const char* part : setting.choices) {
                // A missing part ends the test here, before the null reaches ByKey and the message
                // below.
                ASSERT_NE(part, nullptr) << Name(setting);
                EXPECT_NE(host::settings::ByKey(part), nullptr) << Name(setting) << ": no row keyed " << part;
            }
        }
        if (setting.excludes) {
            // An exclusion is kept as text, so a renamed option would leave it pointing at nothing
            // without this lookup.
            EXPECT_TRUE(Declared(setting.excludes)) << Name(setting) << " excludes " << setting.excludes;
        }
    }
    for (const auto& shorthand : host::settings::QueryShorthands()) {
        // A shorthand may not share its name with a row's parameter, or one word in the address
        // would have two meanings.
        EXPECT_EQ(queries.count(shorthand.name), 0u) << shorthand.name;
        EXPECT_NE(host::settings::ByQuery(shorthand.query), nullptr) << shorthand.name;
    }
}

TEST(SettingsTable, EveryDefaultFitsItsRowAndIsWhatOptionsStartWith) {
    for (const Setting& setting : host::settings::Table()) {
        if (!setting.fallback) continue;
        // Fresh options for each row, so that a default is read without anything an earlier row
        // has set.
        host::HostOptions options;
        // Read gives back the error text, and an empty one means the value was taken.
        EXPECT_EQ(host::settings::Read(setting, setting.fallback, &options), "") << Name(setting);
    }
    const host::HostOptions options;
    EXPECT_EQ(options.scale, 0);
    EXPECT_EQ(options.main_song, 1);
    EXPECT_EQ(options.sb_port, 0x220);
    EXPECT_EQ(options.sb_irq, 7);
    EXPECT_TRUE(options.sb_present);
    EXPECT_TRUE(options.aspect);
    EXPECT_EQ(options.renderer, "auto");
    // 600'000'000'000 nanoseconds are 600 seconds, or ten minutes.
    EXPECT_EQ(options.until_ns, 600'000'000'000u);
    EXPECT_EQ(options.directory, ".");
}

TEST(SettingsTable, EveryValueReadsBackFromItsTextForm) {
    host::HostOptions options;
    // The values differ from the defaults, so a row that failed to carry its value would show.
    // --sb fills two fields at once, and these are checked through the rows for the port and the
    // line.
    const char* argv[] = {"nubro",       "--until",  "2.5", "--sb",       "0x2a0,9",  "--song", "3",
                          "--no-aspect", "--memory", "512", "--renderer", "software", "--keys", "k.txt"};
    ASSERT_TRUE(host::ParseOptions(static_cast<int>(std::size(argv)), argv, &options).run);
    for (const Setting& setting : host::settings::Table()) {
        // These two kinds have no single value to read back, so the loop only checks that neither
        // the file nor the page offers them.
        if (setting.kind == Kind::kScreenshots || setting.kind == Kind::kPortAndLine) {
            EXPECT_EQ(setting.key, nullptr) << Name(setting) << ": the file keeps one value a key";
            EXPECT_EQ(setting.query, nullptr) << Name(setting) << ": the page has one value a parameter";
            continue;
        }
        const std::string text = host::settings::TextForm(setting, options);
        host::HostOptions back;
        // For kWords an empty text is a value in its own right, so it still makes the trip.
        if (text.empty() && setting.kind != Kind::kWords) continue; // not set, and no default
        ASSERT_EQ(host::settings::Read(setting, text, &back), "") << Name(setting) << ": " << text;
        // The comparison is between texts, not fields: options to text, text to new options, and
        // those to text again.
        EXPECT_EQ(host::settings::TextForm(setting, back), text) << Name(setting);
    }
    EXPECT_EQ(host::settings::TextForm(*host::settings::ByOption("--until"), options), "2.5");
    // The port went in as 0x2a0 and comes out in upper case without the prefix, so the text form
    // is one fixed spelling and not the user's own.
    EXPECT_EQ(host::settings::TextForm(*host::settings::ByKey("sound_port"), options), "2A0");
}

TEST(SettingsTable, HelpAndCommentsHaveTheirPlaceholdersFilledIn) {
    for (const Setting& setting : host::settings::Table()) {
        for (const char* text : {setting.help, setting.negation_help, setting.comment}) {
            const std::string described = host::settings::Describe(setting, text);
            // An opening brace left in the result means a placeholder that Describe did not fill.
            EXPECT_EQ(described.find('{'), std::string::npos) << Name(setting) << ": " << described;
        }
        if (setting.option) {
            EXPECT_STRNE(setting.help, "") << Name(setting) << " has no --help";
        }
        if (setting.negation) {
            EXPECT_STRNE(setting.negation_help, "") << Name(setting) << " has no --help";
        }
        if (setting.key) {
            EXPECT_STRNE(setting.comment, "") << Name(setting) << " has no comment in the file";
        }
    }
    const Setting* song = host::settings::ByOption("--song");
    ASSERT_NE(song, nullptr);
    // One text is pinned in full, because the loop above would also pass if a placeholder were
    // filled with the wrong number.
    EXPECT_EQ(host::settings::Describe(*song, song->help),
              "the tune of the main pass, 1 to 4 (default 1); the ending always plays 4");
}

} // namespace
