// SPDX-License-Identifier: MIT
// Where the reader's own file, NUBRO.EXE, is looked for before the machine
// boots, so that a missing file is named by the host and not only by the
// program's first failing read.
#pragma once
#include <cstdint>
#include <string>

namespace host {

// The folder of the running executable ("" when it cannot be told), from
// /proc/self/exe or else argv[0].
std::string ExecutableDirectory(const char* argv0);

// True when directory holds a regular file named NUBRO.EXE in any case, as
// the emulated DOS finds it.
bool HoldsProgram(const std::string& directory);

struct ProgramLookup {
    std::string directory;  // the folder to run the program in
    std::string issue_file; // the file the program opens as NUBRO.EXE there; "": the folder's own
    std::string note;       // one line for stderr, "" when there is nothing to say
    std::string error;      // a bad --issue; the run does not start
    // One line for stderr when the file is shorter than the container's
    // layout (the visit goes on; what lies beyond the end reads as nothing).
    std::string size_warning;
};

// The warning for a container of size_bytes, or "" when it holds the whole
// layout; shown names the file.
std::string ContainerSizeWarning(const std::string& shown, uint64_t size_bytes);

// The demo issue of an installed reader, PREFIX/share/nubro/NUBRO.EXE beside
// a program in PREFIX/bin; "" when there is none.
std::string InstalledDemoIssue(const std::string& executable_directory);

// directory_given: --dir was on the command line. issue_file: --issue, a
// container of any name anywhere, which must be a regular file; the program
// then finds it as NUBRO.EXE in `directory` (nothing is copied). Without
// either, a current folder without NUBRO.EXE gives way to the executable's
// folder when that holds one (a build tree: `build/nubro` started from the
// source tree), else to the installed demo issue. A folder without the file
// is still used, so the program's own message follows the note.
ProgramLookup LocateProgram(const std::string& directory, bool directory_given, const std::string& executable_directory,
                            const std::string& issue_file = "");

} // namespace host
