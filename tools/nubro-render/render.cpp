#include "render.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <cstdio>

#include "common/files.h"
#include "flow/visit.h"
#include "layout/module_check.h"
#include "music/mixer.h"
#include "music/mod_layout.h"
#include "music/module.h"
#include "music/replay.h"
#include "pc/machine.h"

namespace nubro_render {

namespace {

uint32_t PatternBytes() {
    uint32_t highest = 0;
    for (uint8_t order : OrderTable) highest = std::max<uint32_t>(highest, order);
    return (highest + 1) * mod_layout::kPatternBytes;
}

std::string Failure() {
    const std::string sample = "sample " + std::to_string(ModuleLoadStopSample);
    switch (ModuleLoadStoppedAt) {
    case kLoadCannotOpen: return "cannot open";
    case kLoadHeaderUnreadable: return "cannot read the module's header";
    case kLoadNoPatternMemory:
        return "not enough memory for the patterns (" + std::to_string(PatternBytes()) + " bytes)";
    case kLoadPatternsUnreadable: return "cannot read the patterns";
    case kLoadNoSampleMemory:
        return "not enough memory for " + sample + " (" +
               std::to_string(SampleTable[ModuleLoadStopSample].sampleLength) + " bytes)";
    case kLoadSampleUnreadable: return "cannot read " + sample;
    default: return "the load did not complete";
    }
}

// A module that loads may still not be what its header says: the loader
// counts a file that ends early as read, and plays what is missing as silence.
void Warnings(const Request& request, Outcome& outcome) {
    // The header as the loader reads it: what the file has, zeros after.
    std::string head(mod_layout::kHeaderBytes, '\0');
    std::error_code error;
    const uint64_t size = std::filesystem::file_size(request.file, error);
    const uint64_t available = !error && size > request.offset ? size - request.offset : 0;
    if (std::FILE* file = std::fopen(request.file.c_str(), "rb")) {
        if (std::fseek(file, static_cast<long>(request.offset), SEEK_SET) == 0)
            head.resize(std::fread(head.data(), 1, head.size(), file));
        std::fclose(file);
        head.resize(mod_layout::kHeaderBytes, '\0');
    }
    const uint64_t needed = tools::InspectModule(head).length;
    if (available < needed)
        outcome.warnings.push_back("the file ends " + std::to_string(needed - available) +
                                   " bytes before the module does (" + std::to_string(needed) + " bytes from offset " +
                                   std::to_string(request.offset) + "); the missing part plays as silence");
    if (SongLength == 0) outcome.warnings.push_back("the song has no positions: it plays nothing");
}

// The program run on the machine: name is the module's file in the current directory.
void RenderProgram(const Request& request, const std::string& name, Outcome& outcome) {
    // Each render is a fresh start of the program, whose data begins zeroed;
    // a header read cut short must not see an earlier module's bytes.
    std::fill(std::begin(ModuleHeader), std::end(ModuleHeader), uint8_t{0});
    // What start-up does first: the program keeps its memory up to the top of
    // its stack and gives the rest back to DOS, for the loader to allocate.
    ShrinkMemory();
    ModuleOffset = request.offset;
    LoadModule(name.c_str());
    if (ModuleLoadFailed != 0) {
        outcome.failure = Failure();
        FreeModule();
        return;
    }
    outcome.loaded = true;
    Warnings(request, outcome);

    MixRate = kRateHz;
    InitPlayer();
    uint8_t piece[kPieceSamples];
    uint32_t wanted = request.sample_count.value_or(kMaxSamples);
    std::vector<uint8_t>& out = outcome.samples;
    out.reserve(std::min<uint32_t>(wanted, 4u * 60u * kRateHz));
    // The position of the pattern playing: a pattern that starts at or
    // before it is a loop (a jump back, or the restart position), which
    // ends a pass. A pattern has started where RowCounter fell back or the
    // next position moved, with no jump pending (RowCounter 64 or more).
    int playing = -1;
    uint8_t row_counter = RowCounter;
    uint8_t position = SongPosition;
    while (out.size() < wanted) {
        FillSamples(piece, kPieceSamples);
        const size_t take = std::min<size_t>(kPieceSamples, wanted - out.size());
        out.insert(out.end(), piece, piece + take);
        if ((RowCounter < row_counter || SongPosition != position) && RowCounter < 64 && !SongEnded) {
            const int started = SongPosition - 1;
            if (started <= playing) {
                ++outcome.loops;
                if (!request.sample_count && outcome.loops >= request.passes)
                    wanted = static_cast<uint32_t>(out.size());
            }
            playing = started;
        }
        row_counter = RowCounter;
        position = SongPosition;
        if (SongEnded && !outcome.song_ended) {
            outcome.song_ended = true;
            if (!request.sample_count)
                wanted = static_cast<uint32_t>(std::min<uint64_t>(out.size() + kTailSamples, kMaxSamples));
        }
    }
    FreeModule();
}

class QuietHost : public platform::Host {};

// The emulated DOS opens plain names in its current directory; the module
// is any host file, so the machine's directory is a temporary folder in
// which one link of a plain name leads to it.
class AliasFolder {
public:
    bool Make(const std::filesystem::path& target, std::string* error) {
        std::string pattern = (std::filesystem::temp_directory_path() / "nubro-render-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            *error = std::string("cannot make a temporary folder: ") + std::strerror(errno);
            return false;
        }
        folder_ = pattern;
        std::error_code failed;
        const std::filesystem::path absolute = std::filesystem::absolute(target, failed);
        if (!failed) std::filesystem::create_symlink(absolute, folder_ / kAliasName, failed);
        if (failed) {
            *error = "cannot make a link in a temporary folder: " + failed.message();
            return false;
        }
        return true;
    }
    ~AliasFolder() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    const std::filesystem::path& folder() const { return folder_; }

    static constexpr const char* kAliasName = "MODULE.MOD";

private:
    std::filesystem::path folder_;
};

} // namespace

Outcome Render(const Request& request) {
    Outcome outcome;
    const std::string problem = files::CheckInputFile(request.file.string());
    if (!problem.empty()) {
        outcome.failure = "cannot open: " + problem;
        return outcome;
    }
    AliasFolder alias;
    if (!alias.Make(request.file, &outcome.failure)) return outcome;
    platform::Config config;
    config.directory = alias.folder().string();
    config.sb_present = false;
    QuietHost host;
    platform::Boot(config, &host);
    platform::Run([&] { RenderProgram(request, AliasFolder::kAliasName, outcome); });
    return outcome;
}

} // namespace nubro_render
