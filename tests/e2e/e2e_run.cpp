/*
 * Runs the nubro binary through the shell and gathers what the run left in a fresh work directory.
 * Start builds the command line, waits for the program to end and loads exit status, console text
 * and trace into an Outcome. Summary, FindLine and PalettesBetween then work on those trace lines
 * by plain substring search, without a JSON parser. The golden checks compare text or decoded
 * pixels with files in the source tree, or overwrite those files when the environment asks for it.
 */
#include "e2e_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "flow/reader_fixture.h"
#include "image/png.h"

namespace e2e {

namespace {

// A file that cannot be opened gives an empty string, so a run that wrote no trace ends up with an
// empty Outcome::trace and no error here.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes one shell word. Inside single quotes only the quote itself is special, so it closes the
// string, adds an escaped quote and reopens: it's becomes 'it'\''s'. An empty word becomes '' and
// still arrives as an argument.
std::string Quote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string GoldenPath(const std::string& name) {
    return std::string(NUBRO_SOURCE_DIR) + "/tests/golden/" + name;
}

bool Rebaselining() {
    const char* value = std::getenv("NUBRO_REBASELINE");
    return value && std::string(value) == "1";
}

// The value of "key":NUMBER in a trace line, or -1.
long long Field(const std::string& line, const std::string& key) {
    // The quotes and colon are part of the tag, so looking for t does not match inside "port":.
    const std::string tag = "\"" + key + "\":";
    const size_t at = line.find(tag);
    if (at == std::string::npos) return -1;
    return std::strtoll(line.c_str() + at + tag.size(), nullptr, 10);
}

std::string Event(const std::string& line) {
    const std::string tag = "\"ev\":\"";
    const size_t at = line.find(tag);
    if (at == std::string::npos) return "";
    // Without a closing quote the count stays huge and substr cuts it to the rest of the line.
    const size_t end = line.find('"', at + tag.size());
    return line.substr(at + tag.size(), end - at - tag.size());
}

} // namespace

Outcome Start(const Run& run) {
    Outcome outcome;
    const std::string work = reader_fixture::EmptyDirectory();
    outcome.shots_directory = work;
    const std::string keys = work + "/keys.txt";
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the program starts.
    std::ofstream(keys) << run.keys;
    std::string command = Quote(std::string(NUBRO_BINARY_DIR) + "/nubro") + " --headless --dir " +
                          Quote(run.directory) + " --keys " + Quote(keys) + " --trace " +
                          Quote(work + "/trace.jsonl") + " --until " + std::to_string(run.until_s);
    // Options are not quoted, so the shell splits an entry like "--start-ticks 5" into two
    // arguments.
    for (const auto& option : run.host_options) command += " " + option;
    for (const auto& shot : run.screenshots) {
        // to_string writes six decimals: 1.5 s becomes 1.500000=WORK/NAME.
        command += " --screenshot " + Quote(std::to_string(shot.at_s) + "=" + work + "/" + shot.name);
    }
    command += " --";
    for (const auto& word : run.words) command += " " + Quote(word);
    command += " >" + Quote(work + "/out.txt") + " 2>" + Quote(work + "/err.txt");
    const int raw = std::system(command.c_str());
    // system() returns a wait status, not the exit code, so it must be unpacked; -1 stands for
    // anything but a normal exit.
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = ReadAll(work + "/out.txt");
    outcome.err = ReadAll(work + "/err.txt");
    std::istringstream trace(ReadAll(work + "/trace.jsonl"));
    for (std::string line; std::getline(trace, line);) outcome.trace.push_back(line);
    return outcome;
}

std::string Summary(const std::vector<std::string>& trace) {
    std::ostringstream out;
    int palettes = 0, crtc_writes = 0;
    // Writes the counts gathered since the last printed event and resets them; a count of zero
    // prints nothing.
    auto flush = [&] {
        if (palettes) out << "  palette writes: " << palettes << "\n";
        if (crtc_writes) out << "  crtc writes: " << crtc_writes << "\n";
        palettes = crtc_writes = 0;
    };
    for (const std::string& line : trace) {
        const std::string ev = Event(line);
        if (ev == "palette") {
            ++palettes;
            continue;
        }
        if (ev == "out") {
            const long long port = Field(line, "port");
            // Index and data port both count, so setting one register with two byte writes adds 2.
            if (port == 0x3D4 || port == 0x3D5) ++crtc_writes;
            continue;
        }
        if (ev != "mode" && ev != "open" && ev != "seek" && ev != "read" && ev != "key" && ev != "print" &&
            ev != "exit" && ev != "cursor" && ev != "font") {
            // Skipped events do not flush, so a run of palette writes continues across them.
            continue;
        }
        flush();
        // Drop the time and keep the rest of the line as the platform wrote it.
        const size_t comma = line.find(',');
        const long long t_us = Field(line, "t");
        // Relies on the time being the first field; the count of size - comma - 2 also drops the
        // closing brace. {"t":1500000,"ev":"key","code":1} prints as 1500 ms "ev":"key","code":1.
        out << (t_us / 1000) << " ms " << line.substr(comma + 1, line.size() - comma - 2) << "\n";
    }
    flush();
    return out.str();
}

size_t FindLine(const std::vector<std::string>& trace, const std::string& text, int n) {
    for (size_t i = 0; i < trace.size(); ++i) {
        // n goes down only on a matching line, because && stops before it otherwise; n = 1 gives
        // the second match.
        if (trace[i].find(text) != std::string::npos && n-- == 0) return i;
    }
    return trace.size();
}

std::vector<std::vector<uint8_t>> PalettesBetween(const std::vector<std::string>& trace, size_t from_line,
                                                  size_t to_line) {
    // Clamping lets FindLine's "not found" value, trace.size(), mean "to the end". from_line must
    // not lie after to_line.
    std::vector<std::string> part(trace.begin() + static_cast<long>(std::min(from_line, trace.size())),
                                  trace.begin() + static_cast<long>(std::min(to_line, trace.size())));
    return reader_fixture::TracedPalettes(part);
}

// A failed ASSERT leaves only this function; the calling test carries on.
void ExpectGoldenText(const std::string& name, const std::string& actual) {
    const std::string path = GoldenPath(name);
    if (Rebaselining()) {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: run `make rebaseline` and review it";
    EXPECT_EQ(ReadAll(path), actual) << "differs from " << path << " (`make rebaseline` rewrites it)";
}

void ExpectGoldenPng(const std::string& name, const std::string& png_path) {
    const std::string path = GoldenPath(name);
    if (Rebaselining()) {
        std::filesystem::copy_file(png_path, path, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: run `make rebaseline` and review it";
    image::Image golden, actual;
    std::string error;
    // Comparing decoded pixels keeps a different PNG compression of the same picture from failing.
    ASSERT_TRUE(image::ReadPngRgba(path, &golden, &error)) << error;
    ASSERT_TRUE(image::ReadPngRgba(png_path, &actual, &error)) << error;
    // The loop below indexes both images by the golden's size, so the dimensions have to agree
    // first.
    ASSERT_EQ(actual.width_px, golden.width_px);
    ASSERT_EQ(actual.height_px, golden.height_px);
    size_t differing = 0;
    // Four bytes per pixel; alpha is left out of the comparison.
    for (size_t i = 0; i < golden.pixels.size(); i += 4) {
        if (golden.pixels[i] != actual.pixels[i] || golden.pixels[i + 1] != actual.pixels[i + 1] ||
            golden.pixels[i + 2] != actual.pixels[i + 2]) {
            ++differing;
        }
    }
    EXPECT_EQ(differing, 0u) << "pixels differ from " << path << " (`make rebaseline` rewrites it)";
}

} // namespace e2e
