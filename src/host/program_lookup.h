// Where the reader's own file, NUBRO.EXE, is looked for before the machine
// boots, so that a missing file is named by the host and not only by the
// program's first failing read.
#pragma once
#include <string>

namespace host {

// The folder of the running executable ("" when it cannot be told), from
// /proc/self/exe or else argv[0].
std::string ExecutableDirectory(const char* argv0);

// True when directory holds a regular file named NUBRO.EXE in any case, as
// the emulated DOS finds it.
bool HoldsProgram(const std::string& directory);

struct ProgramLookup {
    std::string directory; // the folder to run the program in
    std::string note;      // one line for stderr, "" when there is nothing to say
};

// directory_given: --dir was on the command line. Without it, a current
// folder without NUBRO.EXE gives way to the executable's folder when that
// holds one (a build tree: `build/nubro` started from the source tree). A
// folder without the file is still used, so the program's own message
// follows the note.
ProgramLookup LocateProgram(const std::string& directory, bool directory_given, const std::string& executable_directory);

} // namespace host
