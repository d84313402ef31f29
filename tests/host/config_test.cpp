// SPDX-License-Identifier: MIT
// The settings file: its keys, its faults named by file, line and key, the
// command line over it, and --write-config's file read back.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/files.h"
#include "common/temporary_folder.h"
#include "host/config.h"
#include "host/settings/settings_table.h"

namespace fs = std::filesystem;

namespace {

// Points the home and settings folders into a temporary folder, so the tests neither read nor
// overwrite the settings of whoever runs them. GoogleTest builds a new fixture for each test, so
// no file passes from one to the next.
class Config : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_CONFIG_HOME", "HOME", "XDG_PICTURES_DIR", "XDG_MUSIC_DIR"}) {
            const char* value = getenv(name);
            // The value is copied because setenv may invalidate the pointer getenv gave. The flag
            // tells an unset variable from one set to nothing.
            saved_.push_back({name, value ? std::string(value) : std::string(), value != nullptr});
        }
        setenv("HOME", (dir_ / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir_ / "xdg").c_str(), 1);
        // With these unset, the default folders follow from HOME or user-dirs.dirs instead of the
        // caller's desktop.
        unsetenv("XDG_PICTURES_DIR");
        unsetenv("XDG_MUSIC_DIR");
    }
    void TearDown() override {
        for (const Saved& s : saved_) {
            // A variable that was unset must be unset again; setting it to an empty string would
            // leave it defined.
            if (s.set) setenv(s.name, s.value.c_str(), 1);
            else unsetenv(s.name);
        }
    }
    // Creates the folders in name first and replaces a file already there. The stream is a
    // temporary, so it is closed, and the text written out, before the path is returned.
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = dir_ / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
        return path.string();
    }
    // Puts the program's name in front, as main would receive it, so tests pass only the options.
    // The pointers need to last for this call alone, which a temporary path's c_str() in the
    // argument list does.
    host::ParseResult Parse(std::vector<const char*> args, host::HostOptions* options) {
        args.insert(args.begin(), "nubro");
        return host::ParseOptionsAndConfig(static_cast<int>(args.size()), args.data(), options);
    }

    struct Saved {
        // Points at a string literal from SetUp, so it stays valid until TearDown.
        const char* name;
        std::string value;
        bool set;
    };
    commontest::TemporaryFolder folder_;
    // Must stay below folder_: members are initialised in the order they are declared, and this
    // one reads the folder's path.
    const fs::path dir_ = folder_.path();
    std::vector<Saved> saved_;
};

TEST_F(Config, DefaultPlacesFollowTheXdgVariables) {
    EXPECT_EQ(host::DefaultConfigPath(), (dir_ / "xdg" / "nubro" / "nubro.toml").string());
    // Without XDG_CONFIG_HOME the settings are looked for in .config under HOME, the same folder
    // that holds user-dirs.dirs below.
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(host::DefaultConfigPath(), (dir_ / "home" / ".config" / "nubro" / "nubro.toml").string());
    EXPECT_EQ(host::DefaultScreenshotFolder(), (dir_ / "home" / "Pictures" / "nubro").string());
    EXPECT_EQ(host::DefaultRecordingFolder(), (dir_ / "home" / "Music" / "nubro").string());
    // A desktop keeps its folders in user-dirs.dirs; the environment comes first.
    Write("home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_MUSIC_DIR=\"/srv/music\"\n");
    // $HOME inside user-dirs.dirs is expanded, while an absolute path is taken as it stands; both
    // get the program's own subfolder.
    EXPECT_EQ(host::DefaultScreenshotFolder(), (dir_ / "home" / "Bilder" / "nubro").string());
    EXPECT_EQ(host::DefaultRecordingFolder(), "/srv/music/nubro");
    setenv("XDG_PICTURES_DIR", "/pictures", 1);
    EXPECT_EQ(host::DefaultScreenshotFolder(), "/pictures/nubro");
}

TEST_F(Config, EverySettingIsRead) {
    const std::string path = Write("a.toml",
                                   "scale = 3\naspect = false\nfullscreen = true\nsound_card = true\n"
                                   "sound_port = \"240\"\nsound_line = 5\nsong = 2\n"
                                   "screenshots = \"~/shots\"\nrecordings = \"/tmp/rec\"\n"
                                   "renderer = \"software\"\naudio_latency_ms = 80\n");
    host::HostOptions options;
    std::string error;
    ASSERT_TRUE(host::LoadConfig(path, true, &options, &error)) << error;
    EXPECT_EQ(options.scale, 3);
    EXPECT_FALSE(options.aspect);
    EXPECT_TRUE(options.fullscreen);
    // The quoted "240" is read as hexadecimal, so it gives 0x240 (576), not 240.
    EXPECT_EQ(options.sb_port, 0x240);
    EXPECT_EQ(options.sb_irq, 5);
    EXPECT_EQ(options.main_song, 2);
    // A leading ~ stands for HOME, which SetUp has moved into the temporary folder.
    EXPECT_EQ(options.screenshot_folder, (dir_ / "home" / "shots").string());
    EXPECT_EQ(options.recording_folder, "/tmp/rec");
    EXPECT_EQ(options.renderer, "software");
    EXPECT_EQ(options.audio_latency_ms, 80u);
}

TEST_F(Config, FaultsNameTheFileTheLineAndTheKey) {
    struct Case {
        const char* text;
        const char* where; // after the file's name
        const char* what;
    };
    const Case cases[] = {
        {"scale = 2\ncolour = \"red\"\n", ", line 2, key colour: ", "no such setting"},
        {"scale = 17\n", ", line 1, key scale: ", "whole number from 0 to 16"},
        {"\n\nscale = \"big\"\n", ", line 3, key scale: ", "whole number from 0 to 16"},
        {"scale = 2.5\n", ", line 1, key scale: ", "whole number"},
        {"scale = 0x10\n", ", line 1, key scale: ", "whole number"}, // decimal, as on the command line
        {"aspect = \"yes\"\n", ", line 1, key aspect: ", "true or false"},
        {"fullscreen = 1\n", ", line 1, key fullscreen: ", "true or false"},
        {"sound_port = 220\n", ", line 1, key sound_port: ", "in quotes"},
        {"sound_port = \"22G\"\n", ", line 1, key sound_port: ", "hexadecimal"},
        {"sound_port = \"10000\"\n", ", line 1, key sound_port: ", "FFFF"},
        {"sound_line = 16\n", ", line 1, key sound_line: ", "0 to 15"},
        {"song = 0\n", ", line 1, key song: ", "1 to 4"},
        {"screenshots = \"\"\n", ", line 1, key screenshots: ", "folder"},
        {"renderer = \"fast\"\n", ", line 1, key renderer: ", "\"auto\", \"gpu\" or \"software\""},
        {"audio_latency_ms = 5\n", ", line 1, key audio_latency_ms: ", "10 to 1000"},
        {"[window]\nscale = 2\n", ", line 1, key window: ", "no such setting"},
        {"screenshots = \"/tmp/a\\u0000b\"\n", ", line 1, key screenshots: ", "a NUL character"},
        {"scale = \n", ", line 1: ", ""}, // a syntax error: toml++ says what
    };
    for (const Case& c : cases) {
        const std::string path = Write("bad.toml", c.text);
        host::HostOptions options;
        std::string error;
        EXPECT_FALSE(host::LoadConfig(path, true, &options, &error)) << c.text;
        // rfind from position 0 matches only at the start, so the message must open with the path
        // and the place. The reason may stand anywhere in it, which leaves its wording free to
        // change.
        EXPECT_EQ(error.rfind(path + c.where, 0), 0u) << c.text << " gave: " << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST_F(Config, AMissingFileIsAFaultOnlyWhenNamed) {
    host::HostOptions options;
    std::string error;
    // The second argument says whether the file must exist: false accepts a missing one, true
    // makes it a fault.
    EXPECT_TRUE(host::LoadConfig((dir_ / "none.toml").string(), false, &options, &error));
    EXPECT_FALSE(host::LoadConfig((dir_ / "none.toml").string(), true, &options, &error));
    EXPECT_NE(error.find("none.toml"), std::string::npos) << error;
    // The folder does exist, so the leave given to a missing file does not cover it.
    EXPECT_FALSE(host::LoadConfig(dir_.string(), false, &options, &error)) << "a folder is no settings file";

    host::HostOptions parsed;
    // --config names the file, so its absence stops the run, unlike a missing default file.
    host::ParseResult result = Parse({"--config", (dir_ / "none.toml").c_str()}, &parsed);
    EXPECT_FALSE(result.run);
    EXPECT_EQ(result.status, host::kExitBadOptions);
}

TEST_F(Config, TheCommandLineOverridesTheDefaultFile) {
    Write("xdg/nubro/nubro.toml", "scale = 3\naspect = false\nsong = 2\nsound_card = false\n");
    host::HostOptions options;
    // The file turns the card off, and --sb both turns it on and sets its port (hexadecimal) and
    // line. What neither the file nor the options mention, such as the screenshot folder, gets its
    // default.
    host::ParseResult result = Parse({"--scale", "5", "--aspect", "--sb", "240,5"}, &options);
    ASSERT_TRUE(result.run) << result.message;
    EXPECT_EQ(options.scale, 5);
    EXPECT_TRUE(options.aspect);
    EXPECT_EQ(options.main_song, 2); // from the file
    EXPECT_TRUE(options.sb_present);
    EXPECT_EQ(options.sb_port, 0x240);
    EXPECT_EQ(options.config_file, (dir_ / "xdg" / "nubro" / "nubro.toml").string());
    EXPECT_EQ(options.screenshot_folder, (dir_ / "home" / "Pictures" / "nubro").string());

    // With no options the file's own values show, so the overrides above held for that one parse
    // only.
    host::HostOptions plain;
    ASSERT_TRUE(Parse({}, &plain).run);
    EXPECT_EQ(plain.scale, 3);
    EXPECT_FALSE(plain.aspect);
    EXPECT_FALSE(plain.sb_present);
    host::HostOptions square;
    ASSERT_TRUE(Parse({"--no-aspect", "--no-sb"}, &square).run);
    EXPECT_FALSE(square.aspect);
}

TEST_F(Config, AHeadlessRunReadsOnlyTheFileItNames) {
    Write("xdg/nubro/nubro.toml", "song = 3\nsound_card = false\n");
    host::HostOptions plain;
    // The default file asks for song 3 and no card, so song 1 and a card here are the built-in
    // values. A headless run thus does not depend on the settings of the user who starts it.
    ASSERT_TRUE(Parse({"--headless"}, &plain).run);
    EXPECT_EQ(plain.main_song, 1);
    EXPECT_TRUE(plain.sb_present);
    host::HostOptions named;
    const std::string path = (dir_ / "xdg" / "nubro" / "nubro.toml").string();
    ASSERT_TRUE(Parse({"--headless", "--config", path.c_str()}, &named).run);
    EXPECT_EQ(named.main_song, 3);
    EXPECT_FALSE(named.sb_present);
    host::HostOptions writing;
    // Here the default file is read even though the run is headless: the song comes from the
    // command line and the missing card from the file. Otherwise writing would reset the settings
    // not given as options.
    ASSERT_TRUE(Parse({"--headless", "--write-config", "--song", "2"}, &writing).run);
    EXPECT_EQ(writing.main_song, 2);
    EXPECT_FALSE(writing.sb_present) << "--write-config keeps what the file held";
}

TEST_F(Config, HelpAndVersionReadNoFile) {
    // A file that cannot be accepted, so any attempt to read it would show as a failure.
    Write("xdg/nubro/nubro.toml", "nonsense = 1\n");
    for (const char* word : {"--help", "--version"}) {
        host::HostOptions options;
        host::ParseResult result = Parse({word}, &options);
        EXPECT_FALSE(result.run);
        EXPECT_EQ(result.status, 0) << word << ": " << result.message;
    }
    // The same file does stop an ordinary run, which shows that the two words above succeeded by
    // not reading it.
    host::HostOptions options;
    host::ParseResult result = Parse({}, &options);
    EXPECT_EQ(result.status, host::kExitBadOptions);
    EXPECT_NE(result.message.find("line 1, key nonsense"), std::string::npos) << result.message;
}

TEST_F(Config, WrittenSettingsReadBackTheSame) {
    host::HostOptions options;
    // The port is written with 0x here and without it in other tests; both forms are hexadecimal.
    // No --config is given, so the default path is the one written.
    ASSERT_TRUE(
        Parse({"--scale", "4", "--no-aspect", "--fullscreen", "--sb", "0x260,10", "--song", "3", "--screenshot-dir",
               "/tmp/a \"quoted\" folder", "--renderer", "gpu", "--audio-latency", "120", "--write-config"},
              &options)
            .run);
    EXPECT_TRUE(options.write_config);
    std::string error;
    ASSERT_TRUE(host::WriteConfig(options, &error)) << error;
    const std::string path = (dir_ / "xdg" / "nubro" / "nubro.toml").string();
    // A comment above every key.
    std::istringstream lines(files::Contents(path));
    std::string line, previous;
    int keys = 0;
    while (std::getline(lines, line)) {
        // A line that is neither blank nor a comment counts as a key, so this expects one line per
        // setting and no tables.
        if (!line.empty() && line[0] != '#') {
            ++keys;
            EXPECT_EQ(previous.rfind("# ", 0), 0u) << "no comment above " << line;
        }
        // Updated on blank lines too, so the comment must stand directly above its key.
        previous = line;
    }
    int keyed_rows = 0;
    // Settings without a key have no place in the file. The comparison adds 1 for each row that
    // has one, and the file must hold exactly that many.
    for (const host::settings::Setting& setting : host::settings::Table()) keyed_rows += setting.key != nullptr;
    EXPECT_EQ(keys, keyed_rows);
    // A fixed lower bound, since the comparison above would also pass if the table and the file
    // had both lost their rows.
    EXPECT_GE(keys, 11);

    host::HostOptions back;
    ASSERT_TRUE(host::LoadConfig(path, true, &back, &error)) << error;
    EXPECT_EQ(back.scale, 4);
    EXPECT_FALSE(back.aspect);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_EQ(back.sb_port, 0x260);
    EXPECT_EQ(back.sb_irq, 10);
    EXPECT_EQ(back.main_song, 3);
    EXPECT_EQ(back.screenshot_folder, "/tmp/a \"quoted\" folder");
    EXPECT_EQ(back.renderer, "gpu");
    EXPECT_EQ(back.audio_latency_ms, 120u);
    // Not given on the command line: this is the default folder, still the same after writing and
    // reading back.
    EXPECT_EQ(back.recording_folder, (dir_ / "home" / "Music" / "nubro").string());
    // Writing may go by way of a temporary file, but only the settings file may remain in the
    // folder.
    for (const auto& entry : fs::directory_iterator(dir_ / "xdg" / "nubro")) {
        EXPECT_EQ(entry.path().filename(), "nubro.toml") << "a temporary file was left behind";
    }
}

TEST_F(Config, WriteConfigWritesThroughALinkAsAnEditorDoes) {
    // A settings file kept elsewhere and linked into place stays linked.
    const std::string kept = Write("dotfiles/nubro.toml", "# mine\n");
    fs::create_directories(dir_ / "xdg" / "nubro");
    // A relative target counts from the link's own folder, so two steps up from xdg/nubro lead to
    // the folder that holds dotfiles.
    fs::create_symlink("../../dotfiles/nubro.toml", dir_ / "xdg" / "nubro" / "nubro.toml");
    host::HostOptions options;
    ASSERT_TRUE(Parse({"--scale", "3", "--write-config"}, &options).run);
    std::string error;
    ASSERT_TRUE(host::WriteConfig(options, &error)) << error;
    // Renaming a new file over the link would replace it with a regular file. The link must
    // survive, and the settings must be found when the kept file is read by its own path below.
    EXPECT_TRUE(fs::is_symlink(dir_ / "xdg" / "nubro" / "nubro.toml"));
    host::HostOptions back;
    ASSERT_TRUE(host::LoadConfig(kept, true, &back, &error)) << error;
    EXPECT_EQ(back.scale, 3);
}

TEST_F(Config, ALoopOfLinksIsNamedAsALoop) {
    fs::create_directories(dir_ / "loop");
    // The two links point at each other. A link can be made before its target exists, so the order
    // does not matter.
    fs::create_symlink("b.toml", dir_ / "loop" / "a.toml");
    fs::create_symlink("a.toml", dir_ / "loop" / "b.toml");
    const std::string path = (dir_ / "loop" / "a.toml").string();
    host::HostOptions options;
    std::string error;
    EXPECT_FALSE(host::LoadConfig(path, true, &options, &error));
    EXPECT_EQ(error, path + ": a loop of symbolic links, not a settings file");
    // Only a missing file is forgiven when it need not exist; a path that cannot be resolved is a
    // fault either way.
    EXPECT_FALSE(host::LoadConfig(path, false, &options, &error)) << "a loop is no missing file";
    options.config_file = path;
    EXPECT_FALSE(host::WriteConfig(options, &error));
    EXPECT_EQ(error, path + ": a loop of symbolic links; the settings were not written");
    // The refused write must leave the link in place rather than put a file there.
    EXPECT_TRUE(fs::is_symlink(dir_ / "loop" / "a.toml"));
}

TEST_F(Config, AFailedWriteLeavesNoFolderAndNamesAreKeptOrRefused) {
    // A name longer than a folder's names may be: the folders are made on
    // the way, the file cannot be, and the folders are gone again.
    host::HostOptions options;
    // These options do not come from Parse, so the folders are given by hand. They are only names
    // to be written down; nothing here creates them.
    options.screenshot_folder = "/tmp/pictures";
    options.recording_folder = "/tmp/music";
    // The name is 305 bytes long, above the usual limit of 255, while both folders before it have
    // valid names. The failure therefore comes only after the folders could be made.
    options.config_file = (dir_ / "made" / "deeper" / (std::string(300, 'n') + ".toml")).string();
    std::string error;
    EXPECT_FALSE(host::WriteConfig(options, &error));
    EXPECT_NE(error.find("File name too long"), std::string::npos) << error;
    // Looks for the upper of the two new folders, so both must have been removed.
    EXPECT_FALSE(fs::exists(dir_ / "made"));
    // A file name the settings file cannot hold byte for byte is refused.
    for (const std::string& folder : {std::string("/tmp/\xFF\xFE"), std::string("/tmp/a\0b", 8)}) {
        // Each copy differs from options that are otherwise fit to write, so the folder is the
        // only cause of refusal. The bytes FF and FE never occur in UTF-8. The other name passes
        // its length, 8, because a plain literal would end at the NUL.
        host::HostOptions bad = options;
        bad.config_file = (dir_ / "fresh" / "nubro.toml").string();
        bad.screenshot_folder = folder;
        EXPECT_FALSE(host::WriteConfig(bad, &error));
        EXPECT_NE(error.find("is not whole UTF-8 text"), std::string::npos) << error;
        // The refusal must come before any folder is made, or be undone completely.
        EXPECT_FALSE(fs::exists(dir_ / "fresh"));
    }
    // Whole UTF-8 comes back byte for byte.
    host::HostOptions good = options;
    good.config_file = (dir_ / "fresh" / "nubro.toml").string();
    // Holds a two-byte and a four-byte UTF-8 sequence, so more than ASCII is tried.
    good.screenshot_folder = "/tmp/Bilder \xC3\xA4 \xF0\x9F\x8E\xB5";
    ASSERT_TRUE(host::WriteConfig(good, &error)) << error;
    host::HostOptions back;
    ASSERT_TRUE(host::LoadConfig(good.config_file, true, &back, &error)) << error;
    EXPECT_EQ(back.screenshot_folder, good.screenshot_folder);
}

TEST_F(Config, WriteConfigNeverWritesOntoAFolder) {
    fs::create_directories(dir_ / "xdg" / "nubro" / "nubro.toml");
    host::HostOptions parsed;
    // --write-config reads the existing settings first, so it already fails while parsing.
    EXPECT_FALSE(Parse({"--write-config"}, &parsed).run) << "a folder is no settings file to read";
    // Filled in by hand, since parsing fails above; this way the check inside WriteConfig itself
    // is reached.
    host::HostOptions options;
    options.config_file = (dir_ / "xdg" / "nubro" / "nubro.toml").string();
    std::string error;
    EXPECT_FALSE(host::WriteConfig(options, &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

} // namespace
