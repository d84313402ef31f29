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

#include <toml++/toml.h>

#include "common/files.h"

namespace host {

namespace fs = std::filesystem;

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string Home() { return Environment("HOME"); }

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
            if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 1 || line.back() != '"') continue;
            value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
            if (value.rfind("$HOME", 0) == 0) value = Home() + value.substr(5);
        }
    }
    if (!value.empty() && fs::path(value).is_absolute()) return value;
    return Home().empty() ? std::string(fallback) : Home() + "/" + fallback;
}

// "~/x" is the home folder's x, as a person writes it in a settings file.
std::string ExpandHome(const std::string& path) {
    if ((path == "~" || path.rfind("~/", 0) == 0) && !Home().empty()) return Home() + path.substr(1);
    return path;
}

std::string Quoted(const std::string& text) {
    std::ostringstream out;
    out << toml::value<std::string>(text);
    return out.str();
}

std::string HexPort(uint16_t port) {
    char text[8];
    std::snprintf(text, sizeof text, "%X", port);
    return text;
}

// One key of the file: its comment, how it is read and how it is written.
struct Key {
    const char* name;
    const char* comment;
    // "" when the value fits, else what it must be.
    std::string (*read)(const toml::node& value, HostOptions* options);
    std::string (*write)(const HostOptions& options);
};

std::string ReadWhole(const toml::node& value, int64_t low, int64_t high, int64_t* out) {
    std::optional<int64_t> number = value.value_exact<int64_t>();
    if (!value.is_integer() || !number || *number < low || *number > high) {
        return "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    }
    *out = *number;
    return "";
}

std::string ReadBool(const toml::node& value, bool* out) {
    if (!value.is_boolean()) return "must be true or false";
    *out = *value.value<bool>();
    return "";
}

std::string ReadFolder(const toml::node& value, std::string* out) {
    if (!value.is_string() || value.value<std::string>()->empty())
        return "must be a folder in quotes, e.g. \"~/Pictures/nubro\"";
    *out = ExpandHome(*value.value<std::string>());
    return "";
}

const Key kKeys[] = {
    {"scale", "Window: whole-number scale of the picture, 1 to 16; 0 picks the largest that fits the screen.",
     [](const toml::node& v, HostOptions* o) {
         int64_t n;
         std::string problem = ReadWhole(v, 0, 16, &n);
         if (problem.empty()) o->scale = static_cast<int>(n);
         return problem;
     },
     [](const HostOptions& o) { return std::to_string(o.scale); }},
    {"aspect", "Window: true shows the picture at 4:3, as a monitor of the time did; false gives square pixels.",
     [](const toml::node& v, HostOptions* o) { return ReadBool(v, &o->aspect); },
     [](const HostOptions& o) { return std::string(o.aspect ? "true" : "false"); }},
    {"fullscreen", "Window: true starts in full screen (F11 or Alt+Enter switches at any time).",
     [](const toml::node& v, HostOptions* o) { return ReadBool(v, &o->fullscreen); },
     [](const HostOptions& o) { return std::string(o.fullscreen ? "true" : "false"); }},
    {"renderer",
     "Window: how the picture is drawn: \"auto\" (a graphics processor when there is one), \"gpu\" or \"software\".",
     [](const toml::node& v, HostOptions* o) {
         const std::optional<std::string> name = v.value_exact<std::string>();
         if (!name || (*name != "auto" && *name != "gpu" && *name != "software")) {
             return std::string("must be \"auto\", \"gpu\" or \"software\"");
         }
         o->renderer = *name;
         return std::string();
     },
     [](const HostOptions& o) { return Quoted(o.renderer); }},
    {"audio_latency_ms",
     "Window: how far the sound may lag its time, in milliseconds, 10 to 1000; more rides out a busy machine.",
     [](const toml::node& v, HostOptions* o) {
         int64_t n;
         std::string problem = ReadWhole(v, 10, 1000, &n);
         if (problem.empty()) o->audio_latency_ms = static_cast<uint32_t>(n);
         return problem;
     },
     [](const HostOptions& o) { return std::to_string(o.audio_latency_ms); }},
    {"sound_card", "The emulated PC has a sound card (false: none, as --no-sb).",
     [](const toml::node& v, HostOptions* o) { return ReadBool(v, &o->sb_present); },
     [](const HostOptions& o) { return std::string(o.sb_present ? "true" : "false"); }},
    {"sound_port", "The sound card's I/O port, in hexadecimal and in quotes, e.g. \"220\".",
     [](const toml::node& v, HostOptions* o) {
         const std::string kMust = "must be a port in hexadecimal, in quotes, from \"0\" to \"FFFF\", e.g. \"220\"";
         if (!v.is_string()) return kMust;
         std::string text = *v.value<std::string>();
         if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text = text.substr(2);
         if (!text.empty() && (text.back() == 'h' || text.back() == 'H')) text.pop_back();
         uint64_t port;
         if (!ParseUnsigned(text, 16, 0xFFFF, &port)) return kMust;
         o->sb_port = static_cast<uint16_t>(port);
         return std::string();
     },
     [](const HostOptions& o) { return Quoted(HexPort(o.sb_port)); }},
    {"sound_line", "The sound card's interrupt line, 0 to 15.",
     [](const toml::node& v, HostOptions* o) {
         int64_t n;
         std::string problem = ReadWhole(v, 0, 15, &n);
         if (problem.empty()) o->sb_irq = static_cast<uint8_t>(n);
         return problem;
     },
     [](const HostOptions& o) { return std::to_string(o.sb_irq); }},
    {"song", "The tune of the main pass, 1 to 4; the ending always plays 4.",
     [](const toml::node& v, HostOptions* o) {
         int64_t n;
         std::string problem = ReadWhole(v, 1, 4, &n);
         if (problem.empty()) o->main_song = static_cast<uint8_t>(n);
         return problem;
     },
     [](const HostOptions& o) { return std::to_string(o.main_song); }},
    {"screenshots", "Where Ctrl+F5 in the window saves the frame on display as a PNG (made when needed).",
     [](const toml::node& v, HostOptions* o) { return ReadFolder(v, &o->screenshot_folder); },
     [](const HostOptions& o) { return Quoted(o.screenshot_folder); }},
    {"recordings", "Where Ctrl+F6 in the window records what the sound card plays as a WAV (made when needed).",
     [](const toml::node& v, HostOptions* o) { return ReadFolder(v, &o->recording_folder); },
     [](const HostOptions& o) { return Quoted(o.recording_folder); }},
};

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

bool LoadConfig(const std::string& path, bool must_exist, HostOptions* options, std::string* error) {
    std::error_code fault;
    if (!fs::exists(path, fault)) {
        if (!must_exist) return true;
        *error = path + ": no such settings file";
        return false;
    }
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
        const Key* key = nullptr;
        for (const Key& k : kKeys) {
            if (name.str() == k.name) key = &k;
        }
        const std::string where = Where(path, name.source()) + ", key " + std::string(name.str());
        if (!key) {
            std::string known;
            for (const Key& k : kKeys) known += std::string(known.empty() ? "" : ", ") + k.name;
            *error = where + ": no such setting (the settings are " + known + ")";
            return false;
        }
        std::string problem = key->read(value, options);
        if (!problem.empty()) {
            *error = where + ": " + problem;
            return false;
        }
    }
    return true;
}

std::string ConfigText(const HostOptions& options) {
    std::string text =
        "# nubro's settings, read at every start; the command line overrides each of them.\n"
        "# `nubro --write-config` writes this file with the settings of its command line.\n";
    for (const Key& key : kKeys) {
        text += "\n# " + std::string(key.comment) + "\n";
        text += std::string(key.name) + " = " + key.write(options) + "\n";
    }
    return text;
}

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
    HostOptions merged = *options;
    if (merged.screenshot_folder.empty()) merged.screenshot_folder = DefaultScreenshotFolder();
    if (merged.recording_folder.empty()) merged.recording_folder = DefaultRecordingFolder();
    std::string error;
    if (!path.empty() && (named || read_default) && !LoadConfig(path, named, &merged, &error)) {
        result.run = false;
        result.status = kExitBadOptions;
        result.message = "nubro: " + error;
        return result;
    }
    result = ParseOptions(argc, argv, &merged);
    if (!result.run) return result;
    merged.config_file = path;
    *options = merged;
    return result;
}

bool WriteConfig(const HostOptions& options, std::string* error) {
    const std::string& path = options.config_file;
    if (path.empty()) {
        *error =
            "--write-config: no settings file to write (neither XDG_CONFIG_HOME nor HOME is set; name one with "
            "--config)";
        return false;
    }
    std::error_code fault;
    if (fs::exists(path, fault) && !fs::is_regular_file(path, fault)) {
        *error = path + ": not a regular file; the settings were not written";
        return false;
    }
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) fs::create_directories(folder, fault);
    if (fault) {
        *error = folder.string() + ": cannot make the folder (" + fault.message() + ")";
        return false;
    }
    return files::WriteWholeFile(path, ConfigText(options), error);
}

} // namespace host
