// Access to the container, the program's own file: open by name in the
// current directory, seek to an absolute offset, read, close. Seeks and reads
// are not checked; a short read leaves the rest of its destination as it was.
#include "flow/container.h"

#include "flow/visit.h"
#include "platform/dos.h"

uint16_t OpenContainer() {
    const DosResult opened = DosOpen(ContainerName, 0);
    if (opened.carry) ContainerMissing();
    return opened.value;
}

void SeekContainer(uint16_t handle, uint32_t offset) {
    (void)DosSeek(handle, 0, offset);
}

void ReadContainer(uint16_t handle, void* destination, uint16_t count) {
    (void)DosRead(handle, destination, count);
}

void CloseContainer(uint16_t handle) {
    (void)DosClose(handle);
}
