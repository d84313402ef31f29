/*
 * Settles, before the program runs, which folder it runs in and which file it reads as its
 * container, and words the messages about that choice. LocateProgram drives the rest: it tries the
 * candidates in a fixed order, returns at the first that settles the matter, and passes the size
 * of a file it picks to CheckSize. The other functions answer single questions about a path and
 * mostly turn a filesystem error into "no" or an empty string, so a folder that cannot be read
 * counts as one without the file.
 */
#include "host/program_lookup.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "container/container.h"

namespace host {

namespace {

namespace fs = std::filesystem;

constexpr char kProgramName[] = "NUBRO.EXE";

// Only the name's side is upper-cased, so kProgramName must stay in capitals for anything to
// match.
bool IsProgramName(const std::string& name) {
    const std::string wanted = kProgramName;
    if (name.size() != wanted.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        // toupper is undefined for negative values, which a plain char above 0x7F can have; hence
        // the cast.
        if (std::toupper(static_cast<unsigned char>(name[i])) != wanted[i]) return false;
    }
    return true;
}

// A folder as a person would type it here: relative when it lies below the
// current folder ("build"), absolute otherwise.
std::string Shown(const std::string& directory) {
    std::error_code error;
    fs::path absolute = fs::absolute(directory, error);
    if (error) return directory;
    absolute = absolute.lexically_normal();
    fs::path current = fs::current_path(error);
    if (error) return absolute.string();
    fs::path relative = absolute.lexically_relative(current);
    // From /src, /src/build gives "build", while /opt/x gives "../opt/x" and is shown in full. An
    // empty result means no relative path could be formed.
    if (relative.empty() || *relative.begin() == "..") return absolute.string();
    std::string text = relative.string();
    // "build/" keeps its slash through normalising, and LocateProgram appends "/NUBRO.EXE" to this
    // text.
    if (!text.empty() && text.back() == '/') text.pop_back();
    return text.empty() ? "." : text;
}

bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code error;
    bool same = fs::equivalent(a, b, error);
    return !error && same;
}

// The folder's own NUBRO.EXE, in any case; "" when there is none.
std::string ProgramIn(const std::string& directory) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory.empty() ? "." : directory, error)) {
        if (IsProgramName(entry.path().filename().string()) && entry.is_regular_file(error))
            return entry.path().string();
    }
    return "";
}

// 4770422 as "4,770,422".
std::string Grouped(uint64_t value) {
    std::string digits = std::to_string(value), text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 4770422 gets one at i = 1
        // (six left) and i = 4 (three left). The i > 0 test keeps "100" from becoming ",100".
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

void CheckSize(const std::string& path, ProgramLookup* lookup) {
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    if (!error) lookup->size_warning = ContainerSizeWarning(path, size);
}

} // namespace

std::string ContainerSizeWarning(const std::string& shown, uint64_t size_bytes) {
    if (size_bytes >= kContainerBytes) return "";
    return "warning: " + shown + " has " + Grouped(size_bytes) + " bytes; its layout needs " +
           Grouped(kContainerBytes) + " (what lies beyond its end reads as nothing)";
}

std::string ExecutableDirectory(const char* argv0) {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error || self.empty()) {
        // A bare name was found through PATH and tells nothing of its folder; resolving it here
        // would wrongly give the current one.
        if (argv0 == nullptr || std::string(argv0).find('/') == std::string::npos) return "";
        // Resolved against the current folder, so this must run before anything changes that
        // folder.
        self = fs::absolute(argv0, error);
        if (error) return "";
    }
    return self.parent_path().string();
}

bool HoldsProgram(const std::string& directory) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory.empty() ? "." : directory, error)) {
        if (IsProgramName(entry.path().filename().string()) && entry.is_regular_file(error)) return true;
    }
    return false;
}

std::string InstalledDemoIssue(const std::string& executable_directory) {
    if (executable_directory.empty()) return "";
    std::error_code error;
    // /usr/local/bin leads to /usr/local/share/nubro/NUBRO.EXE. Unlike in HoldsProgram, the name
    // must match in case where the filesystem tells case apart.
    const fs::path demo = fs::path(executable_directory).parent_path() / "share" / "nubro" / kProgramName;
    if (!fs::is_regular_file(demo, error)) return "";
    const fs::path normal = fs::weakly_canonical(demo, error);
    return error ? demo.string() : normal.string();
}

ProgramLookup LocateProgram(const std::string& directory, bool directory_given, const std::string& executable_directory,
                            const std::string& issue_file) {
    ProgramLookup lookup{directory, "", "", "", ""};
    // A given issue file is decided first, so it wins even over a NUBRO.EXE in the folder itself.
    if (!issue_file.empty()) {
        std::error_code error;
        if (!fs::exists(issue_file, error)) {
            lookup.error = "--issue: \"" + issue_file + "\" does not exist";
        } else if (!fs::is_regular_file(issue_file, error)) {
            lookup.error = "--issue: \"" + issue_file + "\" is not a regular file";
        } else {
            // Absolute, so that it stays the same file whatever folder the program runs in.
            const fs::path absolute = fs::absolute(issue_file, error);
            lookup.issue_file = error ? issue_file : absolute.lexically_normal().string();
            CheckSize(lookup.issue_file, &lookup);
        }
        return lookup;
    }
    if (HoldsProgram(directory)) {
        CheckSize(ProgramIn(directory), &lookup);
        return lookup;
    }
    // Worked out even when a folder was given, since the closing note uses it for its hint.
    // SameFolder keeps that hint from naming the folder just searched.
    bool beside = !executable_directory.empty() && !SameFolder(directory, executable_directory) &&
                  HoldsProgram(executable_directory);
    if (!directory_given && beside) {
        lookup.directory = executable_directory;
        lookup.note = "no NUBRO.EXE in the current folder; opening " + Shown(executable_directory) +
                      "/NUBRO.EXE, the one beside this program";
        CheckSize(ProgramIn(executable_directory), &lookup);
        return lookup;
    }
    const std::string demo = directory_given ? "" : InstalledDemoIssue(executable_directory);
    if (!demo.empty()) {
        // Only the file changes here; the run stays in the current folder, whereas the case above
        // moves to the executable's.
        lookup.issue_file = demo;
        lookup.note = "no NUBRO.EXE in the current folder; reading the demo issue " + demo;
        CheckSize(demo, &lookup);
        return lookup;
    }
    lookup.note = "no NUBRO.EXE in " + Shown(directory);
    lookup.note += beside ? "; try --dir " + Shown(executable_directory)
                          : "; give the issue's folder with --dir (the build packs one into build/)";
    return lookup;
}

} // namespace host
