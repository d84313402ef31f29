/*
 * Makes encoders, either from a maker linked into the program or from libnubro-video.so, loaded at
 * run time. A linked maker goes first; without one, the module is looked for beside the
 * executable, then in ../lib/nubro/modules. That search runs once, and its outcome, success or
 * failure, is kept for the life of the process.
 */
#include "host/video/encoder.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace video {

namespace {

constexpr const char* kModuleName = "libnubro-video.so";
EncoderMaker linked_maker = nullptr;

std::filesystem::path ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

// The module's maker, loaded once; nullptr with *error.
ModuleMaker LoadMaker(std::string* error) {
    static ModuleMaker maker = nullptr;
    static std::string failure;
    static bool tried = false;
    // A failed search is not repeated: later calls get the same text, even if the module has been
    // installed since.
    if (tried) {
        if (!maker) *error = failure;
        return maker;
    }
    tried = true;
    const std::filesystem::path folder = ExecutableFolder();
    const std::vector<std::filesystem::path> places = {folder / kModuleName,
                                                       folder / ".." / "lib" / "nubro" / "modules" / kModuleName};
    std::string reasons;
    for (const std::filesystem::path& place : places) {
        std::error_code missing;
        if (!std::filesystem::exists(place, missing)) continue;
        // RTLD_NOW makes an unresolved function fail here, where the next place can still be
        // tried, and not during a recording.
        void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            reasons = dlerror();
            continue;
        }
        auto version = reinterpret_cast<ModuleVersion>(dlsym(module, "nubro_video_interface_version"));
        auto make = reinterpret_cast<ModuleMaker>(dlsym(module, "nubro_video_new_encoder"));
        if (!version || !make || version() != kEncoderInterfaceVersion) {
            reasons = place.string() + " belongs to another build of nubro";
            dlclose(module);
            continue;
        }
        // The module stays loaded from here on, since the encoders' code and virtual tables live
        // in it.
        maker = make;
        return maker;
    }
    failure = "the video encoder (" + std::string(kModuleName) +
              ") is not installed beside nubro or in ../lib/nubro/modules" + (reasons.empty() ? "" : ": " + reasons);
    *error = failure;
    return nullptr;
}

} // namespace

void UseLinkedEncoder(EncoderMaker maker) { linked_maker = maker; }

std::unique_ptr<Encoder> MakeEncoder(std::string* error) {
    if (linked_maker) return std::unique_ptr<Encoder>(linked_maker());
    ModuleMaker maker = LoadMaker(error);
    return maker ? std::unique_ptr<Encoder>(maker()) : nullptr;
}

} // namespace video
