// The command line of `nubro`, read with CLI11.
#include "host/options.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <limits>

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
    return config;
}

ParseResult ParseOptions(int argc, const char* const* argv, HostOptions* options) {
    CLI::App app{"nubro: the magazine reader on its emulated PC"};
    app.name("nubro");
    std::string until, sb;
    std::vector<std::string> screenshots, words;
    uint64_t memory_kb = options->memory_kb, granularity_kb = options->vesa_granularity_kb;
    uint64_t start_ticks = options->start_ticks;
    app.add_flag("--headless", options->headless, "run without a window: keys from a script, output to files");
    app.add_option("--dir", options->directory, "the program's current directory (default: this one)")
        ->check(CLI::ExistingDirectory);
    app.add_option("--keys", options->keys_file, "key script: lines of TIME ACTION KEY");
    app.add_option("--until", until, "stop after this many seconds of virtual time (default 600)");
    app.add_option("--screenshot", screenshots, "SECONDS=FILE.png: the frame on display at that time")
        ->allow_extra_args(false)
        ->take_all();
    app.add_option("--wav", options->wav_file, "every sample the sound card played, as a WAV file");
    app.add_option("--trace", options->trace_file, "JSON lines of what the program did on the PC");
    auto* sb_option = app.add_option("--sb", sb, "sound card at PORT (hexadecimal) on line IRQ, e.g. 220,7");
    bool no_sb_given = false;
    auto* no_sb = app.add_flag("--no-sb", no_sb_given, "no sound card in the PC");
    sb_option->excludes(no_sb);
    app.add_option("--vesa-granularity", granularity_kb, "window granularity in KB that VESA reports (default 64)")
        ->check(CLI::Range(0, 65535));
    app.add_option("--memory", memory_kb, "conventional memory in KB (default 640)")->check(CLI::Range(0, 640));
    app.add_option("--start-ticks", start_ticks, "BIOS tick count at start (default 0)")
        ->check(CLI::Range(0, 0x1800AF));
    app.add_flag("--verbose", options->verbose, "detail lines on stderr");
    uint64_t song = options->main_song;
    app.add_option("--song", song, "the tune of the main pass, 1 to 4 (default 1); the ending always plays 4")
        ->check(CLI::Range(1, 4));
    app.add_option("--scale", options->scale, "window: integer scale of the picture (default: the largest that fits)")
        ->check(CLI::Range(1, 16));
    bool no_aspect = false;
    app.add_flag("--no-aspect", no_aspect, "window: square pixels instead of a 4:3 picture");
    app.add_option("ARG", words, "the magazine's own command line, e.g. nosb");

    ParseResult result;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        result.message = app.help();
        result.status = 0;
        return result;
    } catch (const CLI::ParseError& error) {
        result.message = std::string("nubro: ") + error.what();
        result.status = kExitBadOptions;
        return result;
    }
    auto fail = [&result](const std::string& text) {
        result.message = "nubro: " + text;
        result.status = kExitBadOptions;
        return result;
    };
    if (!until.empty() && !ParseSeconds(until, &options->until_ns)) {
        return fail("--until: \"" + until + "\" is not a number of seconds");
    }
    for (const std::string& shot : screenshots) {
        Screenshot screenshot;
        if (!ParseScreenshot(shot, &screenshot)) return fail("--screenshot: \"" + shot + "\" is not SECONDS=FILE.png");
        options->screenshots.push_back(screenshot);
    }
    if (no_sb_given) options->sb_present = false;
    if (no_aspect) options->aspect = false;
    if (!sb.empty()) {
        size_t comma = sb.find(',');
        uint64_t irq;
        if (comma == std::string::npos || !ParsePort(sb.substr(0, comma), &options->sb_port) ||
            !ParseUnsigned(sb.substr(comma + 1), 10, 15, &irq)) {
            return fail("--sb: \"" + sb + "\" is not PORT,IRQ (port in hexadecimal, line 0-15), e.g. 220,7");
        }
        options->sb_irq = static_cast<uint8_t>(irq);
        options->sb_present = true;
    }
    options->memory_kb = static_cast<uint32_t>(memory_kb);
    options->vesa_granularity_kb = static_cast<uint16_t>(granularity_kb);
    options->start_ticks = static_cast<uint32_t>(start_ticks);
    options->main_song = static_cast<uint8_t>(song);
    for (size_t i = 0; i < words.size(); ++i) {
        if (i) options->command_tail += ' ';
        options->command_tail += words[i];
    }
    std::string problem = platform::CheckConfig(options->MachineConfig());
    if (!problem.empty()) return fail(problem);
    result.run = true;
    return result;
}

} // namespace host
