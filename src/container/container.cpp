// SPDX-License-Identifier: MIT
// Access to the container, the program's own file: open by name in the
// current directory, seek to an absolute offset, read, close. Seeks and reads
// are not checked; a short read leaves the rest of its destination as it was.
#include "container/container.h"

#include "platform/dos.h"

const char ContainerName[] = "NUBRO.EXE";

ArticleRefRecord ArticleRef;
PictureRefRecord PictureRef;
MenuSpecRecord MenuSpec;

// The two dashes are the box-drawing byte C4h of code page 437.
const char ContainerMissingText[] =
    "ERROR \xC4\xC4 File \"NUBRO.EXE\" Not Found... Please run\r\n"
    " from the directory that it is currently in.$";

namespace {

// The container's own floor knows nothing of screens or sound: before the
// program flow installs its handler, a failed open prints and ends.
[[noreturn]] void PrintAndExit() {
    DosPrint(ContainerMissingText);
    DosExit(0);
}

} // namespace

void (*ContainerMissingHandler)() = PrintAndExit;

uint16_t OpenContainer() {
    const DosResult opened = DosOpen(ContainerName, 0);
    if (opened.carry) {
        ContainerMissingHandler();
        DosExit(0); // a handler ends the program; this is never reached
    }
    return opened.value;
}

void SeekContainer(uint16_t handle, uint32_t offset) { (void)DosSeek(handle, 0, offset); }

void ReadContainer(uint16_t handle, void* destination, uint16_t count) { (void)DosRead(handle, destination, count); }

void CloseContainer(uint16_t handle) { (void)DosClose(handle); }
