// The command line of `nubro`, read with CLI11.
#include "host/options.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <limits>

#include "nubro_version.h"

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
    if (equals == std::string::npos || equals + 1 == text.size() || !ParseSeconds(text.substr(0, equals), &shot->at_ns)) {
        return false;
    }
    shot->path = text.substr(equals + 1);
    return true;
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
    uint64_t memory_kb = 0, granularity_kb = 0, start_ticks = 0, song = 0;
    bool no_sb = false, no_aspect = false;
};

void DeclareRunOptions(CLI::App* app, HostOptions* options, RawOptions* raw) {
    app->add_flag("--headless", options->headless, "run without a window: keys from a script, output to files");
    app->add_option("--dir", options->directory, "the program's current directory (default: this one)")
        ->check(CLI::ExistingDirectory);
    app->add_option("--issue", options->issue_file,
                    "the magazine to read: a container of any name, anywhere, that the program finds as NUBRO.EXE in "
                    "its current directory (default: NUBRO.EXE there, else the installed demo issue)");
    app->add_option("--keys", options->keys_file, "key script: lines of TIME ACTION KEY");
    app->add_option("--until", raw->until, "stop after this many seconds of virtual time (default 600)");
    app->add_option("--screenshot", raw->screenshots, "SECONDS=FILE.png: the frame on display at that time")
        ->allow_extra_args(false)
        ->take_all();
    app->add_option("--wav", options->wav_file, "every sample the sound card played, as a WAV file");
    app->add_option("--trace", options->trace_file, "JSON lines of what the program did on the PC");
    app->add_flag("--verbose", options->verbose, "detail lines on stderr");
}

void DeclareMachineOptions(CLI::App* app, HostOptions* options, RawOptions* raw) {
    raw->memory_kb = options->memory_kb;
    raw->granularity_kb = options->vesa_granularity_kb;
    raw->start_ticks = options->start_ticks;
    raw->song = options->main_song;
    auto* sb_option = app->add_option("--sb", raw->sb, "sound card at PORT (hexadecimal) on line IRQ, e.g. 220,7");
    auto* no_sb = app->add_flag("--no-sb", raw->no_sb, "no sound card in the PC");
    sb_option->excludes(no_sb);
    app->add_option("--vesa-granularity", raw->granularity_kb, "window granularity in KB that VESA reports (default 64)")
        ->check(CLI::Range(0, 65535));
    app->add_option("--memory", raw->memory_kb, "conventional memory in KB (default 640)")->check(CLI::Range(0, 640));
    app->add_option("--start-ticks", raw->start_ticks, "BIOS tick count at start (default 0)")
        ->check(CLI::Range(0, 0x1800AF));
    app->add_option("--song", raw->song, "the tune of the main pass, 1 to 4 (default 1); the ending always plays 4")
        ->check(CLI::Range(1, 4));
}

void DeclareWindowOptions(CLI::App* app, HostOptions* options, RawOptions* raw) {
    app->add_option("--scale", options->scale, "window: integer scale of the picture (default: the largest that fits)")
        ->check(CLI::Range(1, 16));
    app->add_flag("--no-aspect", raw->no_aspect, "window: square pixels instead of a 4:3 picture");
}

// Each Apply step returns the fault of its options, or "" when they hold.
std::string ApplyTimes(const RawOptions& raw, HostOptions* options) {
    if (!raw.until.empty() && !ParseSeconds(raw.until, &options->until_ns)) {
        return "--until: \"" + raw.until + "\" is not a number of seconds";
    }
    for (const std::string& text : raw.screenshots) {
        Screenshot screenshot;
        if (!ParseScreenshot(text, &screenshot)) return "--screenshot: \"" + text + "\" is not SECONDS=FILE.png";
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
        return "--sb: \"" + raw.sb + "\" is not PORT,IRQ (port in hexadecimal, line 0-15), e.g. 220,7";
    }
    options->sb_irq = static_cast<uint8_t>(irq);
    options->sb_present = true;
    return "";
}

void ApplyNarrowed(const RawOptions& raw, HostOptions* options) {
    if (raw.no_aspect) options->aspect = false;
    options->memory_kb = static_cast<uint32_t>(raw.memory_kb);
    options->vesa_granularity_kb = static_cast<uint16_t>(raw.granularity_kb);
    options->start_ticks = static_cast<uint32_t>(raw.start_ticks);
    options->main_song = static_cast<uint8_t>(raw.song);
    for (size_t i = 0; i < raw.words.size(); ++i) {
        if (i) options->command_tail += ' ';
        options->command_tail += raw.words[i];
    }
}

ParseResult Fail(const std::string& text) {
    ParseResult result;
    result.message = "nubro: " + text;
    result.status = kExitBadOptions;
    return result;
}

} // namespace

ParseResult ParseOptions(int argc, const char* const* argv, HostOptions* options) {
    CLI::App app{"nubro: the magazine reader on its emulated PC"};
    app.name("nubro");
    RawOptions raw;
    DeclareRunOptions(&app, options, &raw);
    DeclareMachineOptions(&app, options, &raw);
    DeclareWindowOptions(&app, options, &raw);
    app.add_option("ARG", raw.words, "the magazine's own command line, e.g. nosb");
    app.set_version_flag("--version", std::string("nubro ") + kNubroVersion, "print the version and end");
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
        return Fail(error.what());
    }
    options->directory_given = app.count("--dir") > 0;
    std::string problem = ApplyTimes(raw, options);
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
