// SPDX-License-Identifier: MIT
// How long packing a whole issue takes: the generated small issue (true
// pictures, every text form, four modules) and, when it has been built, the
// demo issue's manifest in the build tree. Unpacking is measured beside it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "common/temporary_folder.h"
#include "fixture.h"
#include "nubro-pack/manifest.h"
#include "nubro-pack/pack.h"
#include "nubro-unpack/unpack.h"

namespace {

namespace fs = std::filesystem;

const fs::path& SmallIssueManifest() {
    static commontest::TemporaryFolder folder;
    static const fs::path manifest = tools::fixture::WriteSmallIssue(folder.path());
    return manifest;
}

void PackWholeIssue(benchmark::State& state, const fs::path& manifest_path) {
    commontest::TemporaryFolder out;
    fs::path output = out.path() / "NUBRO.EXE";
    for (auto _ : state) tools::pack::PackIssue(manifest_path, output, false);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(tools::layout::kContainerSize));
}

void BM_PackSmallIssue(benchmark::State& state) { PackWholeIssue(state, SmallIssueManifest()); }
BENCHMARK(BM_PackSmallIssue)->Unit(benchmark::kMillisecond);

void BM_PackDemoIssue(benchmark::State& state) {
    fs::path manifest = fs::path(NUBRO_BINARY_DIR) / "magazine" / "issue.toml";
    if (!fs::exists(manifest)) {
        state.SkipWithError("the demo issue's files are not built");
        for (auto _ : state) {}
        return;
    }
    PackWholeIssue(state, manifest);
}
BENCHMARK(BM_PackDemoIssue)->Unit(benchmark::kMillisecond);

void BM_UnpackSmallIssue(benchmark::State& state) {
    std::vector<uint8_t> bytes = tools::pack::BuildContainer(tools::pack::ReadManifest(SmallIssueManifest()));
    std::string container(bytes.begin(), bytes.end());
    for (auto _ : state) {
        auto files = tools::unpack::UnpackContainer(container, nullptr);
        benchmark::DoNotOptimize(files.data());
    }
}
BENCHMARK(BM_UnpackSmallIssue)->Unit(benchmark::kMillisecond);

} // namespace
