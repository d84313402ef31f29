// SPDX-License-Identifier: MIT
// The settings file, read and written with toml++.
#include "host/config.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include <toml++/toml.h>

#include "common/files.h"
#include "common/quote.h"
#include "host/settings/settings_table.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// An unset variable and an empty one both give "", so callers need only one test.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string Home() { return Environment("HOME"); }

// A relative XDG_CONFIG_HOME counts as unset, since it would name a different folder from each
// working directory. The result is "" when HOME gives nothing either, and callers test for that.
std::string ConfigHome() {
    std::string home = Environment("XDG_CONFIG_HOME");
    if (!home.empty() && fs::path(home).is_absolute()) return home;
    return Home().empty() ? "" : Home() + "/.config";
}

// XDG_PICTURES_DIR and friends: the environment first, then the line
// XDG_PICTURES_DIR="$HOME/Pictures" of user-dirs.dirs, where desktops keep them.
std::string UserDirectory(const char* name, const char* fallback) {
    std::string value = Environment(name);
    if (value.empty() && !ConfigHome().empty()) {
        std::ifstream dirs(ConfigHome() + "/user-dirs.dirs");
        std::string line;
        const std::string prefix = std::string(name) + "=\"";
        while (std::getline(dirs, line)) {
            // The size test makes sure the closing quote is not the opening one: a line of just
            // the prefix also ends in a quote, and the length taken below would then wrap around.
            if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 1 || line.back() != '"') continue;
            value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
            // Only a leading $HOME is expanded: with HOME=/home/a, "$HOME/Pictures" loses its
            // first 5 characters and becomes "/home/a/Pictures". The loop reads on, so the last
            // matching line wins.
            if (value.rfind("$HOME", 0) == 0) value = Home() + value.substr(5);
        }
    }
    // A relative value from either source is dropped for the fallback. Without HOME the fallback
    // itself stays relative.
    if (!value.empty() && fs::path(value).is_absolute()) return value;
    return Home().empty() ? std::string(fallback) : Home() + "/" + fallback;
}

// "~/x" is the home folder's x, as a person writes it in a settings file.
std::string ExpandHome(const std::string& path) {
    // "~" alone gives the home folder, as substr(1) is then empty. "~name" is left as it stands,
    // and so is everything when HOME is not set.
    if ((path == "~" || path.rfind("~/", 0) == 0) && !Home().empty()) return Home() + path.substr(1);
    return path;
}

// toml++ chooses the quotes and escapes, so a quote or backslash in the text cannot end the string
// early.
std::string Quoted(const std::string& text) {
    std::ostringstream out;
    out << toml::value<std::string>(text);
    return out.str();
}

std::string MustBeWhole(const settings::Setting& setting) {
    return "must be a whole number from " + std::to_string(setting.min) + " to " + std::to_string(setting.max);
}

// Reads the value of a row's key into options; "" when it fits, else what
// it must be. Numbers are TOML integers written in decimal, as on the
// command line.
std::string ReadKey(const settings::Setting& setting, const toml::node& value, HostOptions* options) {
    using settings::Kind;
    switch (setting.kind) {
    case Kind::kSwitch:
        if (!value.is_boolean()) return "must be true or false";
        settings::SwitchOf(setting, options) = *value.value<bool>();
        return "";
    case Kind::kWhole: {
        // value_exact converts nothing, so 2.0 or "2" gives no number here. The flags test below
        // also refuses 0x10, which is an integer to TOML but not written in decimal.
        const std::optional<int64_t> number = value.value_exact<int64_t>();
        if (!value.is_integer() || !number || *number < setting.min || *number > setting.max ||
            value.as_integer()->flags() != toml::value_flags::none) {
            return MustBeWhole(setting);
        }
        settings::SetWhole(setting, *number, options);
        return "";
    }
    case Kind::kChoice: {
        const std::optional<std::string> name = value.value_exact<std::string>();
        std::string must;
        size_t count = 0;
        // Unused places in choices are null; the count of the others tells where " or " goes.
        // Three choices a, b and c read: "a", "b" or "c".
        for (const char* choice : setting.choices) count += choice != nullptr;
        for (size_t i = 0; i < count; ++i) {
            must += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + "\"" + setting.choices[i] + "\"";
        }
        if (!name || settings::Read(setting, *name, options) != "") return "must be " + must;
        return "";
    }
    // The quotes are required because a bare 220 is a decimal integer to TOML, while the digits
    // are meant as hexadecimal.
    case Kind::kPort: {
        const std::string kMust = "must be a port in hexadecimal, in quotes, from \"0\" to \"FFFF\", e.g. \"" +
                                  std::string(setting.fallback) + "\"";
        if (!value.is_string() || !settings::Read(setting, *value.value<std::string>(), options).empty()) return kMust;
        return "";
    }
    case Kind::kFolder:
        if (!value.is_string() || value.value<std::string>()->empty())
            return "must be a folder in quotes, e.g. \"~/Pictures/nubro\"";
        // The system would see only the part before it, another folder.
        if (value.value<std::string>()->find('\0') != std::string::npos)
            return "a folder name with a NUL character (\\u0000)";
        // No shell has expanded the ~ in a settings file, so it is done here, after the checks on
        // the text as written.
        settings::TextOf(setting, options) = ExpandHome(*value.value<std::string>());
        return "";
    default: {
        // Any other kind is text in quotes, read as the command line reads it.
        const std::string must = "must be text in quotes, as " + std::string(setting.option) + " takes it";
        if (!value.is_string()) return must;
        const std::string problem = settings::Read(setting, *value.value<std::string>(), options);
        return problem.empty() ? "" : must + " (" + problem + ")";
    }
    }
}

// Whether text is whole UTF-8, which a settings file holds byte for byte.
bool IsUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the length of the sequence; 0 marks a byte that cannot
        // start one, such as a stray continuation byte 0x80. A sequence cut off by the end of the
        // text fails as well.
        size_t length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        // The mask keeps the lead byte's payload bits: for C3 A9 the length is 2, 0x7F >> 2 is
        // 0x1F, C3 leaves 3, and 3 << 6 | 0x29 gives 0xE9.
        uint32_t point = length == 1 ? byte : byte & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 2) return false;
            point = point << 6 | (next & 0x3F);
        }
        // Smallest code point for each length, indexed by it. It refuses overlong forms: C0 80
        // decodes to 0, below the 0x80 that two bytes must reach. Surrogates and values above
        // 0x10FFFF are refused too.
        const uint32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < lowest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// The file a settings path names, its symbolic links followed as an editor
// follows them when it saves (a dotfile kept elsewhere stays linked); false
// with *error for a loop.
bool FollowLinks(const std::string& path, std::string* target, std::string* error) {
    fs::path at = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code fault;
        // symlink_status looks at the link itself, not at what it points to. A path that does not
        // exist is no link either, so a new file, or the missing end of a dangling link, ends the
        // walk as the target.
        if (!fs::is_symlink(fs::symlink_status(at, fault))) {
            *target = at.string();
            return true;
        }
        const fs::path link = fs::read_symlink(at, fault);
        if (fault) {
            *error = path + ": " + fault.message() + "; the settings were not written";
            return false;
        }
        // A relative link counts from the folder that holds it: /a/b/nubro.toml pointing to
        // ../c.toml leads to /a/b/../c.toml.
        at = link.is_absolute() ? link : at.parent_path() / link;
    }
    *error = path + ": a loop of symbolic links; the settings were not written";
    return false;
}

std::string Where(const std::string& path, const toml::source_region& source) {
    return path + ", line " + std::to_string(source.begin.line);
}

} // namespace

std::string DefaultConfigPath() {
    const std::string home = ConfigHome();
    return home.empty() ? "" : home + "/nubro/nubro.toml";
}

std::string DefaultScreenshotFolder() { return UserDirectory("XDG_PICTURES_DIR", "Pictures") + "/nubro"; }
std::string DefaultRecordingFolder() { return UserDirectory("XDG_MUSIC_DIR", "Music") + "/nubro"; }

// A settings file is a page of TOML; 1 MiB is far beyond any.
constexpr uint64_t kLargestConfig = 1u << 20;

// Keys go into options one by one as they are read, so a failure can leave the earlier ones set.
// ParseOptionsAndConfig therefore passes a copy that it drops on failure.
bool LoadConfig(const std::string& path, bool must_exist, HostOptions* options, std::string* error) {
    std::error_code fault;
    if (!fs::exists(path, fault)) {
        // exists() is false for a loop as well. It is told apart first, so that it is an error
        // even where a missing file would be accepted.
        if (fault.value() == ELOOP) {
            *error = path + ": a loop of symbolic links, not a settings file";
            return false;
        }
        if (!must_exist) return true;
        *error = path + ": no such settings file";
        return false;
    }
    // This follows links, so a link to a regular file passes, while a folder or a pipe stops here
    // before anything is read.
    if (!fs::is_regular_file(path, fault)) {
        *error = path + ": the settings file is not a regular file";
        return false;
    }
    std::string text, reason;
    if (!files::ReadWholeFile(path, kLargestConfig, &text, &reason)) {
        *error = path + ": cannot read the settings file (" + reason + ")";
        return false;
    }
    toml::table root;
    try {
        root = toml::parse(text, std::string_view(path));
    } catch (const toml::parse_error& e) {
        *error = Where(path, e.source()) + ": " + std::string(e.description());
        return false;
    }
    for (auto&& [name, value] : root) {
        const settings::Setting* key = settings::ByKey(std::string(name.str()));
        const std::string where = Where(path, name.source()) + ", key " + std::string(name.str());
        if (!key) {
            std::string known;
            for (const settings::Setting& setting : settings::Table()) {
                if (setting.key) known += std::string(known.empty() ? "" : ", ") + setting.key;
            }
            *error = where + ": no such setting (the settings are " + known + ")";
            return false;
        }
        std::string problem = ReadKey(*key, value, options);
        if (!problem.empty()) {
            *error = where + ": " + problem;
            return false;
        }
    }
    return true;
}

// The quoting must match what ReadKey accepts: switches and whole numbers bare, all other kinds as
// strings.
std::string KeyValueText(const settings::Setting& setting, const HostOptions& options) {
    using settings::Kind;
    switch (setting.kind) {
    case Kind::kSwitch:
    case Kind::kWhole: return settings::TextForm(setting, options);
    default: return Quoted(settings::TextForm(setting, options));
    }
}

std::string ConfigText(const HostOptions& options) {
    std::string text =
        "# nubro's settings, read at every start; the command line overrides each of them.\n"
        "# `nubro --write-config` writes this file with the settings of its command line.\n";
    // Rows without a key have no place in the file; LoadConfig leaves them out of its list of
    // known settings too.
    for (const settings::Setting& setting : settings::Table()) {
        if (!setting.key) continue;
        text += "\n# " + settings::Describe(setting, setting.comment) + "\n";
        text += std::string(setting.key) + " = " + KeyValueText(setting, options) + "\n";
    }
    return text;
}

// The command line is parsed twice. The first pass, into a copy, shows whether to run at all and
// which file to read; the second goes over the file's values, so that the command line wins.
// *options changes only when everything succeeded.
ParseResult ParseOptionsAndConfig(int argc, const char* const* argv, HostOptions* options) {
    HostOptions first = *options;
    ParseResult result = ParseOptions(argc, argv, &first);
    if (!result.run) return result;
    const bool named = !first.config_file.empty();
    // A headless run is a script: it depends on its command line alone, so
    // the same command gives the same bytes for everyone, unless it names a
    // settings file itself (or writes one, which keeps what the file held).
    const bool read_default = !first.headless || first.write_config;
    const std::string path = named ? first.config_file : DefaultConfigPath();
    // Starts from the caller's values, not from first: what the first pass set comes in again with
    // the second.
    HostOptions merged = *options;
    // The default folders go in before the file is read, so both the file and the command line can
    // replace them.
    if (merged.screenshot_folder.empty()) merged.screenshot_folder = DefaultScreenshotFolder();
    if (merged.recording_folder.empty()) merged.recording_folder = DefaultRecordingFolder();
    std::string error;
    // named doubles as must_exist: a file given with --config has to be there, the default one may
    // be missing.
    if (!path.empty() && (named || read_default) && !LoadConfig(path, named, &merged, &error)) {
        result.run = false;
        result.status = kExitBadOptions;
        result.message = "nubro: " + error;
        return result;
    }
    result = ParseOptions(argc, argv, &merged);
    if (!result.run) return result;
    // Keeps the path actually used, the default one included, because WriteConfig takes its
    // destination from here.
    merged.config_file = path;
    *options = merged;
    return result;
}

// The checks that can refuse the write come before the first change on disk, and folders are made
// only once the target is known to be usable.
bool WriteConfig(const HostOptions& options, std::string* error) {
    const std::string& path = options.config_file;
    if (path.empty()) {
        *error =
            "--write-config: no settings file to write (neither XDG_CONFIG_HOME nor HOME is set; name one with "
            "--config)";
        return false;
    }
    for (const settings::Setting& setting : settings::Table()) {
        if (!setting.key || setting.kind != settings::Kind::kFolder) continue;
        const std::string& folder = settings::TextOf(setting, options);
        if (folder.find('\0') != std::string::npos || !IsUtf8(folder)) {
            *error = std::string(setting.key) + ": " + files::ShowPath(folder) +
                     " is not whole UTF-8 text, which a settings file cannot keep byte for byte; the settings "
                     "were not written";
            return false;
        }
    }
    std::string target;
    if (!FollowLinks(path, &target, error)) return false;
    std::error_code fault;
    if (fs::exists(target, fault) && !fs::is_regular_file(target, fault)) {
        *error = path + ": not a regular file; the settings were not written";
        return false;
    }
    // The folders made for the file go again when it cannot be written.
    std::vector<fs::path> made;
    const fs::path folder = fs::path(target).parent_path();
    // Collects the missing folders deepest first. If /a exists and the target is
    // /a/b/c/nubro.toml, made holds /a/b/c, then /a/b. Making them runs backwards through the
    // list, removing them forwards, so a parent is never handled before its child on removal.
    for (fs::path at = folder; !at.empty() && !fs::exists(at, fault); at = at.parent_path()) made.push_back(at);
    auto remove_made = [&] {
        // remove() takes away a folder only when it is empty, so one that has gained other content
        // stays. Its fault is ignored, as *error already holds the reason for the failure.
        for (const fs::path& at : made) fs::remove(at, fault);
    };
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        // create_directory also returns false, without a fault, for a folder that exists by now;
        // only a fault is an error.
        if (!fs::create_directory(*it, fault) && fault) {
            *error = it->string() + ": cannot make the folder (" + fault.message() + ")";
            // it.base() points one past the failed folder in made's own order. With made {c, b, a}
            // and a failure at b, c and b are erased and only a is removed.
            made.erase(made.begin(), it.base()); // this one and the deeper ones were not made
            remove_made();
            return false;
        }
    }
    if (!files::WriteWholeFile(target, ConfigText(options), error)) {
        remove_made();
        return false;
    }
    return true;
}

} // namespace host
