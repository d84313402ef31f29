// SPDX-License-Identifier: MIT
// nubro --open and --source through the headless host: a place opened by
// name shows what the path's key script shows at the same instant, the
// script's times count from the place, a name that is no place is refused
// with the list, and an issue read from its sources is the packed one.
#include <gtest/gtest.h>

#include <algorithm>

#include <cctype>

#include <filesystem>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/temporary_folder.h"
#include "harness/headless_run.h"
#include "host/paths/paths.h"
#include "host/script/key_script.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
    std::string bytes, error;
    EXPECT_TRUE(files::ReadWholeFile(path, 8u << 20, &bytes, &error)) << path << ": " << error;
    return bytes;
}

// The seconds of a key script or screenshot, as ParseSeconds takes them.
std::string Seconds(uint64_t ns) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu.%09llu", static_cast<unsigned long long>(ns / 1'000'000'000),
                  static_cast<unsigned long long>(ns % 1'000'000'000));
    return text;
}

struct OpenCase {
    const char* place;
    const char* keys_after; // a key script, its times from the place
    double shot_s;          // screenshot time, from the place
};
class Open : public ::testing::TestWithParam<OpenCase> {};

TEST_P(Open, ShowsWhatThePathsKeyScriptShows) {
    const host::paths::Place* place = host::paths::FindPlace(GetParam().place);
    ASSERT_NE(place, nullptr);
    const host::paths::KeyPath path = host::paths::PathTo(*place);

    harness::HeadlessRun opened;
    opened.directory = NUBRO_BINARY_DIR;
    opened.host_options = {"--open", GetParam().place};
    opened.keys = GetParam().keys_after;
    opened.screenshots = {{GetParam().shot_s, "opened.png"}};
    opened.until_s = GetParam().shot_s + 0.1;
    const harness::HeadlessOutcome by_name = harness::RunHeadless(opened);
    ASSERT_EQ(by_name.status, 3) << by_name.err;

    // The same run as one key script: the path, then the keys moved on by its open time.
    std::vector<host::KeyEvent> after;
    std::string error;
    ASSERT_TRUE(host::ParseKeyScript(GetParam().keys_after, &after, &error)) << error;
    std::string script = host::paths::KeyScript(path);
    for (const host::KeyEvent& key : after) {
        char code[8];
        std::snprintf(code, sizeof code, key.extended ? "0xE0%02X" : "0x%02X", key.make_code);
        script += Seconds(key.at_ns + path.open_ns) + (key.press ? " press " : " release ") + code + "\n";
    }
    const double open_s = static_cast<double>(path.open_ns) / 1e9;
    harness::HeadlessRun scripted;
    scripted.directory = NUBRO_BINARY_DIR;
    scripted.keys = script;
    scripted.screenshots = {{open_s + GetParam().shot_s, "scripted.png"}};
    scripted.until_s = open_s + GetParam().shot_s + 0.1;
    const harness::HeadlessOutcome by_keys = harness::RunHeadless(scripted);
    ASSERT_EQ(by_keys.status, 3) << by_keys.err;

    const std::string a = Read(by_name.shots_directory + "/opened.png");
    const std::string b = Read(by_keys.shots_directory + "/scripted.png");
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << GetParam().place << ": the opened place differs from the key script's";
    EXPECT_EQ(by_name.trace, by_keys.trace);
}

INSTANTIATE_TEST_SUITE_P(Places, Open,
                         ::testing::Values(OpenCase{"a1-1", "", 0.5}, OpenCase{"gallery3", "", 0.5},
                                           OpenCase{"section_b", "", 0.5}, OpenCase{"articles.section_d[3]", "", 1},
                                           // Down held for a second from 0.5 s after the article opened.
                                           OpenCase{"a1-1", "0.5 press Down\n1.5 release Down\n", 2},
                                           // Enter in the section menu: the item under the bar, item 1.
                                           OpenCase{"section_b", "0.2 tap Down\n0.5 tap Enter\n", 3}),
                         [](const ::testing::TestParamInfo<OpenCase>& info) {
                             std::string name = info.param.place;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name + (*info.param.keys_after != 0 ? "_then_keys" : "");
                         });

TEST(Open, ANameThatIsNoPlaceIsRefusedWithTheList) {
    harness::HeadlessRun run;
    run.directory = NUBRO_BINARY_DIR;
    run.host_options = {"--open", "a1-7"};
    const harness::HeadlessOutcome outcome = harness::RunHeadless(run);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("--open: a visit has no place \"a1-7\"; the places are title_b, title_a, intro, main, "
                               "section_a, a1, a1-1,"),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("gallery8, closing"), std::string::npos) << outcome.err;
    EXPECT_TRUE(outcome.trace.empty());
}

// The demo issue's folder in the build tree, each name with its size, in
// order. The build system's own files there (CMakeFiles, which other tests'
// packaging may touch as they run) are not the issue's and are left out.
std::vector<std::string> IssueFolderListing() {
    std::vector<std::string> listing;
    for (auto entry = fs::recursive_directory_iterator(NUBRO_BINARY_DIR "/magazine");
         entry != fs::recursive_directory_iterator(); ++entry) {
        if (entry->is_directory() && entry->path().filename() == "CMakeFiles") {
            entry.disable_recursion_pending();
            continue;
        }
        listing.push_back(entry->path().string() + " " +
                          std::to_string(entry->is_regular_file() ? entry->file_size() : 0));
    }
    std::sort(listing.begin(), listing.end());
    return listing;
}

TEST(Source, TheDemoIssueFromItsSourcesIsThePackedOne) {
    const std::string manifest = NUBRO_BINARY_DIR "/magazine/issue.toml";
    const std::vector<std::string> before = IssueFolderListing();
    const char* keys = "1.5 tap Enter\n4 tap Enter\n7 tap Enter\n9 tap Down\n9.2 tap Enter\n";
    harness::HeadlessRun packed;
    packed.directory = NUBRO_BINARY_DIR;
    packed.keys = keys;
    packed.screenshots = {{11, "packed.png"}};
    packed.until_s = 11.1;
    harness::HeadlessRun sources = packed;
    // A folder without NUBRO.EXE: the program can only read what --source packed.
    const commontest::TemporaryFolder empty;
    sources.directory = empty.string();
    sources.host_options = {"--source", manifest};
    sources.screenshots = {{11, "sources.png"}};
    const harness::HeadlessOutcome a = harness::RunHeadless(packed);
    const harness::HeadlessOutcome b = harness::RunHeadless(sources);
    ASSERT_EQ(a.status, 3) << a.err;
    ASSERT_EQ(b.status, 3) << b.err;
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_TRUE(Read(a.shots_directory + "/packed.png") == Read(b.shots_directory + "/sources.png"));
    EXPECT_EQ(before, IssueFolderListing()) << "--source wrote into the issue's folder";
}

TEST(Source, AFaultOfTheSourcesIsThePackersMessage) {
    const commontest::TemporaryFolder temporary;
    const fs::path folder = temporary.path();
    {
        std::string text = Read(NUBRO_BINARY_DIR "/magazine/issue.toml");
        const size_t at = text.find("texts/intro.txt");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, 15, "texts/gone.txt");
        std::string error;
        ASSERT_TRUE(files::WriteWholeFile((folder / "issue.toml").string(), text, &error)) << error;
    }
    harness::HeadlessRun run;
    run.directory = NUBRO_BINARY_DIR;
    run.host_options = {"--source", (folder / "issue.toml").string()};
    const harness::HeadlessOutcome outcome = harness::RunHeadless(run);
    EXPECT_EQ(outcome.status, 2);
    // Away from the issue's folder every file is missing: one line for each, this one among them.
    EXPECT_NE(outcome.err.find("\nnubro: texts.intro (texts/gone.txt): cannot read the file"), std::string::npos)
        << outcome.err;
    size_t lines = 0;
    for (size_t at = 0; (at = outcome.err.find("nubro: ", at)) != std::string::npos; at += 7) ++lines;
    EXPECT_EQ(lines, 86u) << outcome.err;
    EXPECT_TRUE(outcome.trace.empty());
}

} // namespace
