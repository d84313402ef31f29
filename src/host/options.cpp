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
#include "host/paths/paths.h"
#include "host/settings/settings_table.h"
#include "pc/machine.h"

namespace host {

// Works digit by digit and writes *value only on success, so a caller's variable keeps what it
// held when the text is refused. Signs, blanks and a prefix such as 0x fail as non-digits.
bool ParseUnsigned(const std::string& text, int base, uint64_t max, uint64_t* value) {
    if (text.empty()) return false;
    uint64_t result = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c))) {
            // Lower-casing first lets one formula serve both cases: 'F' becomes 'f', and 'f' - 'a'
            // + 10 is 15.
            digit = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        } else {
            return false;
        }
        result = result * base + digit;
        // Testing after each digit stops a long text early, so result is at most max before the
        // next multiplication. This rules out wrap-around only while max * base + base - 1 fits in
        // 64 bits, or the text is short.
        if (result > max) return false;
    }
    *value = result;
    return true;
}

// Splits at the first dot and reads both halves as plain decimal, so a second dot fails as a
// non-digit. *ns is written only on success.
bool ParseSeconds(const std::string& text, uint64_t* ns) {
    size_t dot = text.find('.');
    std::string whole = text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (whole.empty() && fraction.empty()) return false;
    // A dot must be followed by digits: "5." is refused, while ".5" passes with whole seconds left
    // at 0.
    if (dot != std::string::npos && fraction.empty()) return false;
    if (fraction.size() > 9) return false;
    uint64_t seconds = 0;
    // The cap of 10,000,000 seconds is 10^16 ns, which leaves the sum below ample room in 64 bits.
    if (!whole.empty() && !ParseUnsigned(whole, 10, 10'000'000, &seconds)) return false;
    uint64_t nanos = 0;
    if (!fraction.empty()) {
        if (!ParseUnsigned(fraction, 10, std::numeric_limits<uint64_t>::max(), &nanos)) return false;
        // Scales the fraction to nanoseconds by its written length, so leading zeros count. For
        // "1.25", 25 is multiplied by ten seven times to 250,000,000, and the result is
        // 1,250,000,000 ns.
        for (size_t i = fraction.size(); i < 9; ++i) nanos *= 10;
    }
    *ns = seconds * 1'000'000'000ull + nanos;
    return true;
}

// Splits at the first '=', so the path may contain more of them: "1.5=a=b.png" gives 1,500,000,000
// ns and "a=b.png". An empty path is refused before the time is read, so a failure leaves *shot
// untouched. The file's extension is not looked at here.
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
    // The character before the extension must not be a slash, so "shots/.png" is refused although
    // it is long enough.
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
    // The alias is added only for a named file, so without one NUBRO.EXE gets no entry from here.
    if (!issue_file.empty()) config.file_aliases.push_back({"NUBRO.EXE", issue_file});
    config.memory_files = memory_files;
    return config;
}

HostOptions::HostOptions() { settings::ApplyDefaults(this); }

namespace {

// What CLI11 reads for one row of the settings table, before the table
// reads it into HostOptions: numbers as text, so that only decimal passes
// (CLI11 itself would also take 0x100 or 1e3).
struct RawValue {
    std::string text;
    std::vector<std::string> texts;
    // Two flags rather than one, so that Apply can tell "switched off" from "not mentioned".
    bool on = false, off = false;
};

// One option of CLI11 for each row that has one, in the table's order.
void Declare(CLI::App* app, std::vector<RawValue>* raw) {
    const std::vector<settings::Setting>& table = settings::Table();
    for (size_t i = 0; i < table.size(); ++i) {
        const settings::Setting& setting = table[i];
        // CLI11 keeps references to the fields of this element and fills them during the parse.
        // The vector must therefore already have one element per row, and must neither be resized
        // nor destroyed before the parse is over.
        RawValue& value = (*raw)[i];
        const std::string help = settings::Describe(setting, setting.help);
        CLI::Option* option = nullptr;
        switch (setting.kind) {
        // A switch may have a positive name, a negative name or both. Where it has both, giving
        // the two together is a parse error, so on and off are not both set.
        case settings::Kind::kSwitch: {
            if (setting.option) option = app->add_flag(setting.option, value.on, help);
            if (setting.negation) {
                CLI::Option* negation =
                    app->add_flag(setting.negation, value.off, settings::Describe(setting, setting.negation_help));
                if (option) option->excludes(negation);
            }
            break;
        }
        case settings::Kind::kScreenshots:
            // Each occurrence takes exactly one value, so the words after it stay free for other
            // arguments, and take_all keeps the values of repeated occurrences.
            option = app->add_option(setting.option, value.texts, help)->allow_extra_args(false)->take_all();
            break;
        case settings::Kind::kWords: option = app->add_option(setting.option, value.texts, help); break;
        default:
            // A row without an option cannot be set from the command line; option stays null,
            // which the test after the switch relies on.
            if (!setting.option) break;
            option = app->add_option(setting.option, value.text, help);
            if (setting.kind == settings::Kind::kExistingFolder) option->check(CLI::ExistingDirectory);
            if (setting.kind == settings::Kind::kChoice) {
                std::vector<std::string> choices;
                for (const char* choice : setting.choices) {
                    // Null entries of choices are skipped, since a std::string cannot be built
                    // from a null pointer.
                    if (choice) choices.push_back(choice);
                }
                option->check(CLI::IsMember(choices));
            }
            break;
        }
        if (option && setting.value_name) option->option_text(setting.value_name);
    }
    // Needs a pass of its own: a row may exclude an option that a later row declares, and
    // get_option throws for a name that is not there yet.
    for (const settings::Setting& setting : table) {
        if (!setting.excludes) continue;
        app->get_option(setting.option)->excludes(app->get_option(setting.excludes));
    }
}

// The rows the command line gave, read into options in the table's order;
// the first fault, or "".
std::string Apply(const CLI::App& app, const std::vector<RawValue>& raw, HostOptions* options) {
    const std::vector<settings::Setting>& table = settings::Table();
    for (size_t i = 0; i < table.size(); ++i) {
        const settings::Setting& setting = table[i];
        const RawValue& value = raw[i];
        if (setting.kind == settings::Kind::kSwitch) {
            // With neither flag given, the value already in options stands. If only the negation
            // was given, on is still false, and that is what gets stored: --no-audio clears
            // video_audio this way.
            if (value.on || value.off) settings::SwitchOf(setting, options) = value.on;
            continue;
        }
        if (!setting.option || app.count(setting.option) == 0) continue;
        // Words given on the command line replace the text held before, so it is emptied once,
        // ahead of the loop that reads them one by one.
        if (setting.kind == settings::Kind::kWords) settings::TextOf(setting, options).clear();
        std::vector<std::string> texts = value.texts;
        if (setting.kind != settings::Kind::kScreenshots && setting.kind != settings::Kind::kWords) {
            // A single value becomes a list of one, so the loop below serves every kind that is
            // not a switch.
            texts = {value.text};
        }
        for (const std::string& text : texts) {
            std::string problem = settings::Read(setting, text, options);
            // Stops at the first fault. Rows read before it have already changed options, so after
            // a failure its contents are a mixture.
            if (!problem.empty()) return std::string(setting.option) + ": " + problem;
        }
    }
    return "";
}

// An option given with an empty value is a mistake, not the default.
std::string CheckNoEmptyValues(const CLI::App& app) {
    for (const CLI::Option* option : app.get_options()) {
        // Positional words may be empty, and flags need no value, so both are passed over.
        if (!option->nonpositional() || option->get_items_expected_min() == 0) continue;
        for (const std::string& value : option->results()) {
            if (value.empty()) return option->get_name() + ": an empty value";
        }
    }
    return "";
}

// Leaves run false, which tells the caller to print the message and end with the status.
ParseResult Fail(const std::string& text) {
    ParseResult result;
    result.message = "nubro: " + text;
    result.status = kExitBadOptions;
    return result;
}

} // namespace

namespace {

// The file the emulated DOS opens as NUBRO.EXE: names know no case there.
// The same rule as the emulated DOS's, so that the check sees the file the
// run reads.
std::string ContainerPath(const std::string& directory) {
    // If no name matches, the plain spelling is used, so the caller still gets a path to compare.
    const std::string found = platform::FindIgnoringCase(directory, "NUBRO.EXE");
    return (std::filesystem::path(directory) / (found.empty() ? std::string("NUBRO.EXE") : found)).string();
}

} // namespace

// Collects the outputs and inputs that are in use, each with the option to blame, then compares
// every output with the later outputs and with all inputs. Inputs are not compared with each
// other, so two may share a file.
std::string CheckFileOptions(const HostOptions& options) {
    struct Named {
        std::string option;
        std::string path;
        files::FileIdentity identity;
    };
    // "-" is what standard output is: a file it was sent to (">", ">>") is
    // checked against the inputs like any output.
    auto named = [](std::string option, const std::string& path) {
        return Named{std::move(option), path, files::OutputIdentityOf(path)};
    };
    std::vector<Named> outputs, inputs;
    if (!options.trace_file.empty()) outputs.push_back(named("--trace", options.trace_file));
    if (!options.video_file.empty()) outputs.push_back(named("--video", options.video_file));
    if (!options.wav_file.empty()) outputs.push_back(named("--wav", options.wav_file));
    for (const Screenshot& shot : options.screenshots) outputs.push_back(named("--screenshot", shot.path));
    if (!options.keys_file.empty()) inputs.push_back(named("--keys", options.keys_file));
    if (!options.config_file.empty()) inputs.push_back(named("--config", options.config_file));
    // Only the issue the run uses counts as an input: a manifest and its files come first, then a
    // named issue file, and the container in the folder only when neither is given.
    if (!options.source_manifest.empty()) {
        inputs.push_back(named("--source", options.source_manifest));
        for (const std::string& file : options.source_files) inputs.push_back(named("a file of --source", file));
    } else if (!options.issue_file.empty()) {
        inputs.push_back(named("--issue", options.issue_file));
    } else {
        inputs.push_back(named("the container in --dir", ContainerPath(options.directory)));
    }
    auto same = [](const Named& a, const Named& b) {
        // Standard output is one output, whatever it was sent to.
        const bool a_out = a.path == files::kStandardOutput, b_out = b.path == files::kStandardOutput;
        if (a_out && b_out) return true;
        // With standard output on just one side, the two match only if both identities exist and
        // are the same file.
        if (a_out || b_out) return a.identity.exists && b.identity.exists && files::SameFile(a.identity, b.identity);
        return files::SameFile(a.identity, b.identity);
    };
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (outputs[i].option == "--screenshot" && outputs[i].path == files::kStandardOutput) {
            return "--screenshot: a screenshot is written to a file; \"-\" (standard output) is for --trace and --wav";
        }
        // Starting at i + 1 visits each pair once and never compares an output with itself. Two
        // screenshots written to one file are caught here too.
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

// CLI11 first fills raw, then the settings table turns raw into options, and the checks that need
// finished values come last. The caller should use options only when run is true, as a fault may
// leave it half filled.
ParseResult ParseOptions(int argc, const char* const* argv, HostOptions* options) {
    CLI::App app{"nubro: the magazine reader on its emulated PC"};
    app.name("nubro");
    std::vector<RawValue> raw(settings::Table().size());
    Declare(&app, &raw);
    app.set_version_flag("--version", std::string("nubro ") + kNubroVersion, "print the version and end");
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
    // Recorded separately because the directory's value alone does not show whether it was given
    // or is the default.
    options->directory_given = app.count("--dir") > 0;
    // Each later step runs only while problem is empty, so the first fault is the one reported.
    // Empty values are caught before the table reads them.
    std::string problem = CheckNoEmptyValues(app);
    if (problem.empty()) problem = Apply(app, raw, options);
    if (problem.empty() && !options->open_place.empty() && !paths::FindPlace(options->open_place)) {
        problem = "--open: a visit has no place " + files::Quote(options->open_place) + "; the places are " +
                  paths::PlaceNames();
    }
    // Runs after Apply because MachineConfig copies the finished fields, so values are judged
    // together, whether given or default.
    if (problem.empty()) problem = platform::CheckConfig(options->MachineConfig());

    if (!problem.empty()) return Fail(problem);
    ParseResult result;
    result.run = true;
    return result;
}

} // namespace host
