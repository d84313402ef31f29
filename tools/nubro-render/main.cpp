// nubro-render: plays a module through the reader's own mixer into a WAV file.
//   nubro-render FILE.mod -o OUT.wav [--seconds S] [--offset N]
//   nubro-render --container NUBRO.EXE --song N -o OUT.wav [--seconds S]
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "flow/visit.h"
#include "command_line.h"
#include "render.h"

namespace {

// Decimal, or hexadecimal after 0x.
bool ParseOffset(const std::string& text, uint32_t* value) {
    if (text.empty()) return false;
    int base = 10;
    size_t start = 0;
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
        v = v * base + digit;
        if (v > 0xFFFFFFFFu) return false;
    }
    *value = static_cast<uint32_t>(v);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Plays a four-channel module through the reader's loader, replay and mixer into an "
                 "8-bit unsigned mono WAV at 16000 Hz.",
                 "nubro-render"};
    std::string module_file, container, output, offset_text;
    int song = 0;
    double seconds = -1;
    auto* file_option = app.add_option("FILE", module_file, "module file (MOD)");
    auto* container_option = app.add_option("--container", container, "container (NUBRO.EXE) holding the songs");
    auto* song_option = app.add_option("--song", song, "song 1 to 4 of the container")->check(CLI::Range(1, 4));
    auto* offset_option = app.add_option("--offset", offset_text, "file offset of the module in FILE (decimal or 0x hex)");
    app.add_option("-o,--output", output, "WAV file to write")->required();
    app.add_option("--seconds", seconds,
                   "render exactly this long (at most 3600); without it, until the song has ended plus one "
                   "second, at most 20 minutes")
        ->check(CLI::Range(0.0, 3600.0));
    file_option->excludes(container_option);
    offset_option->excludes(container_option);
    container_option->needs(song_option);
    song_option->needs(container_option);
    if (auto status = tools::ParseCommandLine(app, argc, argv)) return *status;

    nubro_render::Request request;
    if (!container.empty()) {
        request.file = container;
        request.offset = ModuleOffsetForSong(static_cast<uint8_t>(song));
    } else if (!module_file.empty()) {
        request.file = module_file;
        if (!offset_text.empty() && !ParseOffset(offset_text, &request.offset)) {
            std::cerr << "nubro-render: --offset " << offset_text << ": not a number (decimal, or hexadecimal after 0x)\n";
            return 2;
        }
    } else {
        std::cerr << "nubro-render: give a module FILE or --container with --song\n" << app.help();
        return 2;
    }
    if (seconds >= 0) request.sample_count = static_cast<uint32_t>(std::llround(seconds * nubro_render::kRateHz));

    const nubro_render::Outcome outcome = nubro_render::Render(request);
    if (!outcome.loaded) {
        // The reader's own console message, without its "$" and line ends.
        std::string message = ModuleErrorText;
        message = message.substr(0, message.find_first_of("$\r\n"));
        std::cerr << message << "\n"
                  << "nubro-render: " << request.file.string() << ": " << outcome.failure << "\n";
        return 1;
    }
    for (const std::string& warning : outcome.warnings)
        std::cerr << "nubro-render: " << request.file.string() << ": warning: " << warning << "\n";
    if (!request.sample_count && !outcome.song_ended)
        std::cerr << "nubro-render: the song does not end; stopped after 20 minutes\n";

    const std::vector<uint8_t> wav = nubro_render::WavBytes(outcome.samples, nubro_render::kRateHz);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    out.close();
    if (!out) {
        std::cerr << "nubro-render: cannot write " << output << "\n";
        std::remove(output.c_str());
        return 1;
    }
    return 0;
}
