// SPDX-License-Identifier: MIT
// nubro-render: plays a module through the reader's own mixer into a WAV file.
//   nubro-render FILE.mod -o OUT.wav [--seconds S | --loops N] [--offset N]
//   nubro-render --container NUBRO.EXE --song N -o OUT.wav [--seconds S | --loops N]
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "command_line.h"
#include "common/files.h"
#include "common/quote.h"
#include "common/wav.h"
#include "flow/visit.h"
#include "host/options.h"
#include "nubro-pack/error.h"
#include "render.h"

namespace {

// Decimal, or hexadecimal after 0x.
bool ParseOffset(const std::string& text, uint32_t* value) {
    if (text.empty()) return false;
    int base = 10;
    size_t start = 0;
    // A bare 0x is too short to count as a prefix, so it is read as decimal and refused at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        start = 2;
    }
    uint64_t v = 0;
    for (size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        // v is below 2^32 before this step, so the 64-bit result cannot overflow ahead of the
        // check. For 0x1F4 it runs 1, 31, 500. The caller's value is written only after the whole
        // text has passed.
        v = v * base + digit;
        if (v > 0xFFFFFFFFu) return false;
    }
    *value = static_cast<uint32_t>(v);
    return true;
}

} // namespace

// Works in stages that return early on failure: the command line, the offset against the file's
// size, the output, the render and the writing. A module that cannot be loaded returns 1.
int main(int argc, char** argv) {
    CLI::App app{
        "Plays a four-channel module through the reader's loader, replay and mixer into an "
        "8-bit unsigned mono WAV at 16000 Hz.",
        "nubro-render"};
    // Numbers arrive as text and are converted below, where their ranges are checked and a refusal
    // can quote what was typed.
    std::string module_file, container, output, offset_text, song_text, seconds_text, loops_text;
    auto* file_option = app.add_option("FILE", module_file, "module file (MOD)");
    auto* container_option = app.add_option("--container", container, "container (NUBRO.EXE) holding the songs");
    auto* song_option = app.add_option("--song", song_text, "song 1 to 4 of the container");
    auto* offset_option =
        app.add_option("--offset", offset_text, "file offset of the module in FILE (decimal or 0x hex)");
    app.add_option("-o,--output", output, "WAV file to write (- for standard output)")->required();
    auto* seconds_option =
        app.add_option("--seconds", seconds_text,
                       "render exactly this long (decimal seconds, at most 3600); without it, until the song has "
                       "ended plus one second, or has jumped back --loops times, at most 20 minutes");
    auto* loops_option = app.add_option("--loops", loops_text,
                                        "a song that goes back to a position it played: stop when it has done so "
                                        "N times (1 to 100, default 1: one pass)")
                             ->type_name("N");
    loops_option->excludes(seconds_option);
    file_option->excludes(container_option);
    offset_option->excludes(container_option);
    // --container and --song need each other, so song is set whenever the container branch below
    // runs. --offset goes with FILE, since a container's offset comes from the song number.
    container_option->needs(song_option);
    song_option->needs(container_option);
    if (auto status = tools::ParseCommandLine(app, argc, argv)) return *status;

    auto bad = [](const std::string& message) {
        std::cerr << "nubro-render: " << message << "\n";
        return tools::kExitBadCommandLine;
    };
    // Further down, an empty string stands for an option that was not given, so these values have
    // to be refused before that.
    if (app.count("--output") && output.empty()) return bad("-o: an empty value");
    if (app.count("--song") && song_text.empty()) return bad("--song: an empty value");
    if (app.count("--seconds") && seconds_text.empty()) return bad("--seconds: an empty value");
    if (app.count("--container") && container.empty()) return bad("--container: an empty value");
    if (app.count("--loops") && loops_text.empty()) return bad("--loops: an empty value");
    if (app.count("FILE") && module_file.empty()) return bad("FILE: an empty value");
    uint64_t song = 0;
    if (!song_text.empty() && (!host::ParseUnsigned(song_text, 10, 4, &song) || song < 1))
        return bad("--song: " + files::Quote(song_text) + " is not a song number 1 to 4");
    nubro_render::Request request;
    if (!loops_text.empty()) {
        uint64_t loops = 0;
        if (!host::ParseUnsigned(loops_text, 10, nubro_render::kMaxPasses, &loops) || loops < 1)
            return bad("--loops: " + files::Quote(loops_text) + " is not a number of passes from 1 to " +
                       std::to_string(nubro_render::kMaxPasses));
        request.passes = static_cast<uint32_t>(loops);
    }
    if (!seconds_text.empty()) {
        // Decimal seconds only: no NaN, no infinity, no exponent, no hexadecimal.
        uint64_t ns = 0;
        if (!host::ParseSeconds(seconds_text, &ns) || ns > 3600'000'000'000ull)
            return bad("--seconds: " + files::Quote(seconds_text) + " is not a number of seconds from 0 to 3600");
        // Rounds to the nearest sample: 1.5 seconds give 24,000, and 0.0001 seconds, or 1.6
        // samples, give 2. At 3600 seconds the product is 5.76 * 10^16, which fits 64 bits, and
        // the count is 57,600,000. A length of 0 still sets sample_count, which is not the same as
        // leaving it unset.
        request.sample_count = static_cast<uint32_t>((ns * nubro_render::kRateHz + 500'000'000ull) / 1'000'000'000ull);
    }
    if (!container.empty()) {
        request.file = container;
        request.offset = ModuleOffsetForSong(static_cast<uint8_t>(song));
    } else if (!module_file.empty()) {
        request.file = module_file;
        if (!offset_text.empty() && !ParseOffset(offset_text, &request.offset)) {
            return bad("--offset: " + files::Quote(offset_text) +
                       " is not a number (decimal, or hexadecimal after 0x)");
        }
    } else {
        // Reached when neither source was given, for example with -o alone.
        std::cerr << "nubro-render: give a module FILE or --container with --song\n" << app.help();
        return 2;
    }
    // An offset at or past the file's end holds no module.
    if (!module_file.empty() && !offset_text.empty()) {
        std::error_code size_error;
        const uintmax_t size = std::filesystem::file_size(request.file, size_error);
        // If the size cannot be read, the check is skipped and Render, which checks the input file
        // itself, reports the problem.
        if (!size_error && request.offset >= size)
            return bad("--offset: " + offset_text + " is at or past the end of " +
                       files::ShowPath(request.file.string()) + " (" + std::to_string(size) + " bytes)");
    }
    // The output is checked, and opened beside its place, before the render;
    // "-" by what standard output was sent to.
    const files::FileIdentity target = files::OutputIdentityOf(output);
    const files::FileIdentity input = files::IdentityOf(request.file.string());
    // This has to come before wav.Open, so that the output is not opened over the file the render
    // reads. For standard output both identities must exist; for a named file the comparison is
    // made regardless.
    if ((output != files::kStandardOutput || (target.exists && input.exists)) && files::SameFile(target, input))
        return bad("-o " + files::ShowPath(output) + " is the module's own file; an output never replaces an input");
    files::WavWriter wav;
    std::string error;
    if (!wav.Open(output, true, &error)) {
        std::cerr << "nubro-render: " << error << "\n";
        return tools::kExitOutputError;
    }

    const nubro_render::Outcome outcome = nubro_render::Render(request);
    // The failure text also covers problems before the load, such as an input file that does not
    // pass its check.
    if (!outcome.loaded) {
        // Only the clear message: the reader's own "Error loading Module
        // file." would say less, and first.
        std::cerr << "nubro-render: " << files::ShowPath(request.file.string()) << ": " << outcome.failure << "\n";
        return 1;
    }
    // Warnings do not stop the work: the WAV is still written, and the status is 0 if that
    // succeeds.
    for (const std::string& warning : outcome.warnings)
        std::cerr << "nubro-render: " << files::ShowPath(request.file.string()) << ": warning: " << warning << "\n";
    // A render stops at the length from --seconds, at the song's end plus its tail, or after
    // enough passes. If none of these applies, the time limit cut it off, for example after 1 loop
    // when 2 passes were asked for.
    if (!request.sample_count && !outcome.song_ended && outcome.loops < request.passes)
        std::cerr << "nubro-render: the song does not end; stopped after 20 minutes\n";

    wav.Append(outcome.samples.data(), outcome.samples.size(), nubro_render::kRateHz);
    // Success is returned only after Finish, so an error at this last step still changes the
    // status.
    if (!wav.Finish(nubro_render::kRateHz, &error)) {
        std::cerr << "nubro-render: " << error << "\n";
        return tools::kExitOutputError;
    }
    return 0;
}
