// SPDX-License-Identifier: MIT
// The register record every BIOS and DOS call of this layer starts from.
#include "dos/real_mode.h"

RealRegisters ServiceRegisters(uint16_t ax) {
    RealRegisters registers{};
    registers.eax = ax;
    registers.ds = ProgramSegment();
    registers.es = registers.ds;
    return registers;
}
