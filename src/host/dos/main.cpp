// SPDX-License-Identifier: MIT
// The reader's entry, called by startup.S once the segments, the data and
// the constructors are ready. The program ends through DOS (function 4Ch)
// inside the reader; should it return, startup.S ends with exit code 0.
// Before the reader: the checks of start_checks.cpp (VESA mode 101h, the
// container's size).
#include "dos/real_mode.h"
#include "flow/visit.h"
#include "host/dos/start_checks.h"

extern "C" void nubro_dos_main() {
    TakeProgramLayout();
    CheckPictureMode();
    CheckContainerSize();
    NubroMain();
}
