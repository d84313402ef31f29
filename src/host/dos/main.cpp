// SPDX-License-Identifier: MIT
// The reader's entry, called by startup.S once the segments, the data and
// the constructors are ready. The program ends through DOS (function 4Ch)
// inside the reader; should it return, startup.S ends with exit code 0.
#include "dos/real_mode.h"
#include "flow/visit.h"

extern "C" void nubro_dos_main() {
    TakeProgramLayout();
    NubroMain();
}
