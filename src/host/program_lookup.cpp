#include "host/program_lookup.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace host {

namespace {

namespace fs = std::filesystem;

constexpr char kProgramName[] = "NUBRO.EXE";

bool IsProgramName(const std::string& name) {
    const std::string wanted = kProgramName;
    if (name.size() != wanted.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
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
    if (relative.empty() || *relative.begin() == "..") return absolute.string();
    std::string text = relative.string();
    if (!text.empty() && text.back() == '/') text.pop_back();
    return text.empty() ? "." : text;
}

bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code error;
    bool same = fs::equivalent(a, b, error);
    return !error && same;
}

} // namespace

std::string ExecutableDirectory(const char* argv0) {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error || self.empty()) {
        if (argv0 == nullptr || std::string(argv0).find('/') == std::string::npos) return "";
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
    const fs::path demo = fs::path(executable_directory).parent_path() / "share" / "nubro" / kProgramName;
    if (!fs::is_regular_file(demo, error)) return "";
    const fs::path normal = fs::weakly_canonical(demo, error);
    return error ? demo.string() : normal.string();
}

ProgramLookup LocateProgram(const std::string& directory, bool directory_given, const std::string& executable_directory,
                            const std::string& issue_file) {
    ProgramLookup lookup{directory, "", "", ""};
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
        }
        return lookup;
    }
    if (HoldsProgram(directory)) return lookup;
    bool beside = !executable_directory.empty() && !SameFolder(directory, executable_directory) &&
                  HoldsProgram(executable_directory);
    if (!directory_given && beside) {
        lookup.directory = executable_directory;
        lookup.note = "no NUBRO.EXE in the current folder; opening " + Shown(executable_directory) +
                      "/NUBRO.EXE, the one beside this program";
        return lookup;
    }
    const std::string demo = directory_given ? "" : InstalledDemoIssue(executable_directory);
    if (!demo.empty()) {
        lookup.issue_file = demo;
        lookup.note = "no NUBRO.EXE in the current folder; reading the demo issue " + demo;
        return lookup;
    }
    lookup.note = "no NUBRO.EXE in " + Shown(directory);
    lookup.note += beside ? "; try --dir " + Shown(executable_directory)
                          : "; give the issue's folder with --dir (the build packs one into build/)";
    return lookup;
}

} // namespace host
