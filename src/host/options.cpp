// SPDX-License-Identifier: MIT
// The command line of `nubro`, read with CLI11.
#include "host/options.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <filesystem>
#include <limits>

#include "common/help_format.h"
#include "nubro_version.h"

#include "common/files.h"
#include "common/quote.h"

namespace host {

bool ParseUnsigned(const std::string& text, int base, uint64_t max, uint64_t* value) {
    if (text.empty()) return false;
    uint64_t result = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c))) {
            digit = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        } else {
            return false;
        }
        result = result * base + digit;
        if (result > max) return false;
    }
    *value = result;
    return true;
}

namespace {

// PORT in hexadecimal, as sound cards are set: "220", "220h" or "0x220".
bool ParsePort(std::string text, uint16_t* port) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text = text.substr(2);
    if (!text.empty() && (text.back() == 'h' || text.back() == 'H')) text.pop_back();
    uint64_t value;
    if (!ParseUnsigned(text, 16, 0xFFFF, &value)) return false;
    *port = static_cast<uint16_t>(value);
    return true;
}

} // namespace

bool ParseSeconds(const std::string& text, uint64_t* ns) {
    size_t dot = text.find('.');
    std::string whole = text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (whole.empty() && fraction.empty()) return false;
    if (dot != std::string::npos && fraction.empty()) return false;
    if (fraction.size() > 9) return false;
    uint64_t seconds = 0;
    if (!whole.empty() && !ParseUnsigned(whole, 10, 10'000'000, &seconds)) return false;
    uint64_t nanos = 0;
    if (!fraction.empty()) {
        if (!ParseUnsigned(fraction, 10, std::numeric_limits<uint64_t>::max(), &nanos)) return false;
        for (size_t i = fraction.size(); i < 9; ++i) nanos *= 10;
    }
    *ns = seconds * 1'000'000'000ull + nanos;
    return true;
}

bool ParseScreenshot(const std::string& text, Screenshot* shot) {
    size_t equals = text.find('=');
    if (equals == std::string::npos || equals + 1 == text.size() ||
        !ParseSeconds(text.substr(0, equals), &shot->at_ns)) {
        return false;
    }
    shot->path = text.substr(equals + 1);
    return true;
}

bool HasPngName(const std::string& path) {
    if (path.size() < 5) return false;
    std::string extension = path.substr(path.size() - 4);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".png" && path[path.size() - 5] != '/';
}

platform::Config HostOptions::MachineConfig() const {
    platform::Config config;
    config.directory = directory;
    config.command_tail = command_tail;
    config.memory_kb = memory_kb;
    config.vesa_granularity_kb = vesa_granularity_kb;
    config.sb_present = sb_present;
    config.sb_port = sb_port;
    config.sb_irq = sb_irq;
    config.start_ticks = start_ticks;
    config.main_song = main_song;
    if (!issue_file.empty()) config.file_aliases.push_back({"NUBRO.EXE", issue_file});
    return config;
}

namespace {

// What CLI11 reads as text or wide numbers, before it is checked and
// narrowed into HostOptions.
struct RawOptions {
    std::string until, sb;
    std::vector<std::string> screenshots, words;
    // Numbers are taken as text and read by ApplyNumbers, decimal only
    // (CLI11 itself would also take 0x100 or 1e3).
    std::string memory_kb, granularity_kb, start_ticks, song, scale, audio_latency;
    bool no_sb = false;
    bool aspect = false, no_aspect = false, fullscreen = false, no_fullscreen = false;
};

// The names of the values in --help.
void NameValues(CLI::App* app) {
    static const char* const kNames[][2] = {
        {"--dir", "DIR"},
        {"--issue", "FILE"},
        {"--keys", "FILE"},
        {"--until", "SECONDS"},
        {"--screenshot", "SECONDS=FILE.png"},
        {"--wav", "FILE"},
        {"--trace", "FILE"},
        {"--sb", "PORT,IRQ"},
        {"--vesa-granularity", "KB"},
        {"--memory", "KB"},
        {"--start-ticks", "N"},
        {"--song", "N"},
        {"--scale", "N"},
        {"--screenshot-dir", "DIR"},
        {"--recording-dir", "DIR"},
        {"--renderer", "NAME"},
        {"--audio-latency", "MS"},
        {"--config", "FILE"},
        {"ARG", "..."},
    };
    for (const auto& name : kNames) {
        if (CLI::Option* option = app->get_option_no_throw(name[0])) option->option_text(name[1]);
    }
}

void DeclareRunOptions(CLI::App* app, HostOptions* options, RawOptions* raw) {
    app->add_flag("--headless", options->headless, "run without a window: keys from a script, output to files");
    app->add_option("--dir", options->directory, "the program's current directory (default: this one)")
        ->check(CLI::ExistingDirectory);
    app->add_option("--issue", options->issue_file,
                    "the magazine to read: a container of any name, anywhere, that the program finds as NUBRO.EXE in "
                    "its current directory (default: NUBRO.EXE there, else the installed demo issue)");
    app->add_option("--keys", options->keys_file, "headless: key script, lines of TIME ACTION KEY");
    app->add_option("--until", raw->until, "stop after this many seconds of virtual time (default 600)");
    app->add_option("--screenshot", raw->screenshots, "headless: SECONDS=FILE.png, the frame on display at that time")
        ->allow_extra_args(false)
        ->take_all();
    app->add_option("--wav", options->wav_file, "headless: every sample the sound card played, as a WAV file");
    app->add_option("--trace", options->trace_file, "headless: JSON lines of what the program did on the PC");
    app->add_flag("--verbose", options->verbose, "detail lines on stderr");
}

void DeclareMachineOptions(CLI::App* app, RawOptions* raw) {
    auto* sb_option = app->add_option("--sb", raw->sb, "sound card at PORT (hexadecimal) on line IRQ, e.g. 220,7");
    auto* no_sb =
        app->add_flag("--no-sb", raw->no_sb,
                      "no sound card in the PC (the program then says so and ends; read in silence with ARG nosb)");
    sb_option->excludes(no_sb);
    app->add_option("--vesa-granularity", raw->granularity_kb,
                    "window granularity in KB that VESA reports (default 64)");
    app->add_option("--memory", raw->memory_kb, "conventional memory in KB (default 640)");
    app->add_option("--start-ticks", raw->start_ticks, "BIOS tick count at start (default 0)");
    app->add_option("--song", raw->song, "the tune of the main pass, 1 to 4 (default 1); the ending always plays 4");
}

void DeclareWindowOptions(CLI::App* app, HostOptions* options, RawOptions* raw) {
    app->add_option("--scale", raw->scale,
                    "window: N times 720 x 540 (the 4:3 picture; 720 x 480 with --no-aspect), capped at the largest "
                    "that fits the screen (the default)");
    app->add_flag("--aspect", raw->aspect, "window: a 4:3 picture, as a monitor of the time showed it (the default)")
        ->excludes(app->add_flag("--no-aspect", raw->no_aspect, "window: square pixels instead of a 4:3 picture"));
    app->add_flag("--fullscreen", raw->fullscreen, "window: start in full screen")
        ->excludes(app->add_flag("--no-fullscreen", raw->no_fullscreen, "window: start in a window (the default)"));
    app->add_option("--screenshot-dir", options->screenshot_folder,
                    "window: where Ctrl+F5 saves the frame on display as a PNG (default ~/Pictures/nubro)");
    app->add_option("--recording-dir", options->recording_folder,
                    "window: where Ctrl+F6 records the sound card as a WAV (default ~/Music/nubro)");
    app->add_option("--renderer", options->renderer,
                    "window: auto (a graphics processor when there is one), gpu or software (default auto)")
        ->check(CLI::IsMember({"auto", "gpu", "software"}));
    app->add_option("--audio-latency", raw->audio_latency,
                    "window: how far the sound may lag its time, in milliseconds, 10 to 1000 (default 40; at least the "
                    "audio device's buffer and 8 ms); "
                    "more rides out a busy machine, less follows the picture closer");
}

void DeclareSettingsOptions(CLI::App* app, HostOptions* options) {
    app->add_option("--config", options->config_file,
                    "the settings file (default $XDG_CONFIG_HOME/nubro/nubro.toml or ~/.config/nubro/nubro.toml); "
                    "the command line overrides it");
    app->add_flag("--write-config", options->write_config,
                  "write the settings of this command line and the settings file into that file, and end");
}

// Each Apply step returns the fault of its options, or "" when they hold.
std::string ApplyTimes(const RawOptions& raw, HostOptions* options) {
    if (!raw.until.empty() && !ParseSeconds(raw.until, &options->until_ns)) {
        return "--until: " + files::Quote(raw.until) + " is not a number of seconds";
    }
    for (const std::string& text : raw.screenshots) {
        Screenshot screenshot;
        if (!ParseScreenshot(text, &screenshot))
            return "--screenshot: " + files::Quote(text) + " is not SECONDS=FILE.png";
        options->screenshots.push_back(screenshot);
    }
    return "";
}

std::string ApplySoundCard(const RawOptions& raw, HostOptions* options) {
    if (raw.no_sb) options->sb_present = false;
    if (raw.sb.empty()) return "";
    size_t comma = raw.sb.find(',');
    uint64_t irq;
    if (comma == std::string::npos || !ParsePort(raw.sb.substr(0, comma), &options->sb_port) ||
        !ParseUnsigned(raw.sb.substr(comma + 1), 10, 15, &irq)) {
        return "--sb: " + files::Quote(raw.sb) + " is not PORT,IRQ (port in hexadecimal, line 0-15), e.g. 220,7";
    }
    options->sb_irq = static_cast<uint8_t>(irq);
    options->sb_present = true;
    return "";
}

void ApplyNarrowed(const RawOptions& raw, HostOptions* options) {
    if (raw.aspect || raw.no_aspect) options->aspect = raw.aspect;
    if (raw.fullscreen || raw.no_fullscreen) options->fullscreen = raw.fullscreen;
    for (size_t i = 0; i < raw.words.size(); ++i) {
        if (i) options->command_tail += ' ';
        options->command_tail += raw.words[i];
    }
}

// An option given with an empty value is a mistake, not the default.
std::string CheckNoEmptyValues(const CLI::App& app) {
    for (const CLI::Option* option : app.get_options()) {
        if (!option->nonpositional() || option->get_items_expected_min() == 0) continue;
        for (const std::string& value : option->results()) {
            if (value.empty()) return option->get_name() + ": an empty value";
        }
    }
    return "";
}

// A decimal number from min to max into *target; the fault otherwise.
template <typename T>
std::string ApplyNumber(const char* name, const std::string& text, uint64_t min, uint64_t max, const char* unit,
                        T* target) {
    if (text.empty()) return "";
    uint64_t value = 0;
    if (!ParseUnsigned(text, 10, std::numeric_limits<uint64_t>::max() / 10, &value)) {
        return std::string(name) + ": " + files::Quote(text) + " is not a whole number" + unit;
    }
    if (value < min || value > max) {
        return std::string(name) + ": " + text + " is out of range (" + std::to_string(min) + " to " +
               std::to_string(max) + ")";
    }
    *target = static_cast<T>(value);
    return "";
}

std::string ApplyNumbers(const RawOptions& raw, HostOptions* options) {
    std::string problem = ApplyNumber("--memory", raw.memory_kb, 0, 640, " of KB", &options->memory_kb);
    if (problem.empty())
        problem =
            ApplyNumber("--vesa-granularity", raw.granularity_kb, 0, 65535, " of KB", &options->vesa_granularity_kb);
    if (problem.empty())
        problem = ApplyNumber("--start-ticks", raw.start_ticks, 0, 0x1800AF, " of ticks", &options->start_ticks);
    if (problem.empty()) problem = ApplyNumber("--song", raw.song, 1, 4, "", &options->main_song);
    if (problem.empty()) problem = ApplyNumber("--scale", raw.scale, 1, 16, "", &options->scale);
    if (problem.empty())
        problem = ApplyNumber("--audio-latency", raw.audio_latency, 10, 1000, " of ms", &options->audio_latency_ms);
    return problem;
}

ParseResult Fail(const std::string& text) {
    ParseResult result;
    result.message = "nubro: " + text;
    result.status = kExitBadOptions;
    return result;
}

} // namespace

namespace {

// The file the emulated DOS opens as NUBRO.EXE: names know no case there.
std::string ContainerPath(const std::string& directory) {
    namespace fs = std::filesystem;
    const fs::path exact = fs::path(directory) / "NUBRO.EXE";
    std::error_code error;
    if (fs::exists(exact, error)) return exact.string();
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
        std::string name = entry.path().filename().string();
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (name == "NUBRO.EXE") return entry.path().string();
    }
    return exact.string();
}

} // namespace

std::string CheckFileOptions(const HostOptions& options) {
    struct Named {
        std::string option;
        std::string path;
        files::FileIdentity identity;
    };
    auto named = [](std::string option, const std::string& path) {
        return Named{std::move(option), path, files::IdentityOf(path)};
    };
    std::vector<Named> outputs, inputs;
    if (!options.trace_file.empty()) outputs.push_back(named("--trace", options.trace_file));
    if (!options.wav_file.empty()) outputs.push_back(named("--wav", options.wav_file));
    for (const Screenshot& shot : options.screenshots) outputs.push_back(named("--screenshot", shot.path));
    if (!options.keys_file.empty()) inputs.push_back(named("--keys", options.keys_file));
    if (!options.issue_file.empty()) {
        inputs.push_back(named("--issue", options.issue_file));
    } else {
        inputs.push_back(named("the container in --dir", ContainerPath(options.directory)));
    }
    auto same = [](const Named& a, const Named& b) {
        // Standard output is one output; "-" names no file.
        const bool a_out = a.path == files::kStandardOutput, b_out = b.path == files::kStandardOutput;
        if (a_out || b_out) return a_out && b_out;
        return files::SameFile(a.identity, b.identity);
    };
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (outputs[i].option == "--screenshot" && outputs[i].path == files::kStandardOutput) {
            return "--screenshot: a screenshot is written to a file; \"-\" (standard output) is for --trace and --wav";
        }
        for (size_t j = i + 1; j < outputs.size(); ++j) {
            if (same(outputs[i], outputs[j])) {
                return outputs[i].option + " and " + outputs[j].option + " name the same output " +
                       files::ShowPath(outputs[j].path) + "; each output needs a file of its own";
            }
        }
        for (const Named& input : inputs) {
            if (same(outputs[i], input)) {
                return outputs[i].option + " " + files::ShowPath(outputs[i].path) + " is the file of " + input.option +
                       "; an output never replaces an input";
            }
        }
    }
    return {};
}

ParseResult ParseOptions(int argc, const char* const* argv, HostOptions* options) {
    CLI::App app{"nubro: the magazine reader on its emulated PC"};
    app.name("nubro");
    RawOptions raw;
    DeclareRunOptions(&app, options, &raw);
    DeclareMachineOptions(&app, &raw);
    DeclareWindowOptions(&app, options, &raw);
    DeclareSettingsOptions(&app, options);
    app.add_option("ARG", raw.words, "the magazine's own command line, e.g. nosb");
    app.set_version_flag("--version", std::string("nubro ") + kNubroVersion, "print the version and end");
    NameValues(&app);
    help::Use(&app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForVersion& version) {
        ParseResult result;
        result.message = version.what();
        return result;
    } catch (const CLI::CallForHelp&) {
        ParseResult help;
        help.message = app.help();
        return help;
    } catch (const CLI::ParseError& error) {
        return Fail(files::Visible(error.what()));
    }
    options->directory_given = app.count("--dir") > 0;
    std::string problem = CheckNoEmptyValues(app);
    if (problem.empty()) problem = ApplyNumbers(raw, options);
    if (problem.empty()) problem = ApplyTimes(raw, options);
    if (problem.empty()) problem = ApplySoundCard(raw, options);
    if (problem.empty()) {
        ApplyNarrowed(raw, options);
        problem = platform::CheckConfig(options->MachineConfig());
    }

    if (!problem.empty()) return Fail(problem);
    ParseResult result;
    result.run = true;
    return result;
}

} // namespace host
