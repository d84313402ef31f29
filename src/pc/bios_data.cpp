// SPDX-License-Identifier: MIT
// The BIOS's part of low memory: the vector table as the BIOS leaves it and
// the BIOS data area at 0040:0000.
#include <cstdio>

#include "pc/private/address_space.h"
#include "pc/private/devices.h"
#include "pc/private/interrupts.h"
#include "platform/cpu.h"
#include "platform/diagnostics.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace platform {

namespace {

// The BIOS points every vector it does not serve at a bare IRET.
constexpr uint32_t kIretAddress = 0xF000FF53;
// Lines 2-7 without a handler of their own: the AT BIOS routine for an
// unexpected hardware interrupt masks the line and ends the interrupt.
constexpr uint32_t kUnexpectedIrqAddress = 0xF000FF23;
constexpr uint32_t kUnexpectedSecondIrqAddress = 0xF000FF33;
constexpr uint32_t kRedirectIrq9Address = 0xF000FF43;
// Entry points of the services that take registers; on this machine they
// are called through their functions (bios.h, dos.h).
constexpr uint32_t kVideoServiceAddress = 0xF000F065;
constexpr uint32_t kSystemServiceAddress = 0xF000F859;
constexpr uint32_t kKeyboardServiceAddress = 0xF000E82E;
constexpr uint32_t kDosServiceAddress = 0x011940EB;

void RegisterRegisterService(uint32_t address, uint8_t vector) {
    WriteDword(vector * 4u, address);
    RegisterBiosRoutine(address, [vector] {
        char text[140];
        std::snprintf(text, sizeof text,
                      "INT %02Xh was called through its vector; its services take their registers "
                      "through their own functions and do nothing here",
                      vector);
        HostWarning(text);
    });
}

} // namespace

void ResetBiosData(const Config& config) {
    RegisterBiosRoutine(kIretAddress, [] {});
    for (int vector = 0; vector < 256; ++vector) WriteDword(vector * 4u, kIretAddress);

    RegisterBiosRoutine(kUnexpectedIrqAddress, [] {
        // Ask the controller which line is in service, mask it and end it;
        // the cascade line (a redirected line 9 nobody serves) stays open.
        PortOut(0x20, 0x0B);
        uint8_t in_service = PortIn(0x20);
        if (in_service) {
            const uint8_t to_mask = static_cast<uint8_t>(in_service & ~0x04);
            if (to_mask) PortOut(0x21, PortIn(0x21) | to_mask);
            PortOut(0x20, 0x20);
        }
        PortOut(0x20, 0x0A); // port 20h reads the request register again
    });
    for (int vector = 0x0A; vector <= 0x0F; ++vector) WriteDword(vector * 4u, kUnexpectedIrqAddress);

    RegisterBiosRoutine(kUnexpectedSecondIrqAddress, [] {
        // The same for lines 8-15: mask the line on the second controller,
        // end it there and on the first.
        PortOut(0xA0, 0x0B);
        uint8_t in_service = PortIn(0xA0);
        if (in_service) {
            PortOut(0xA1, PortIn(0xA1) | in_service);
            PortOut(0xA0, 0x20);
        }
        PortOut(0xA0, 0x0A);
        PortOut(0x20, 0x20);
    });
    for (int vector = 0x70; vector <= 0x77; ++vector) WriteDword(vector * 4u, kUnexpectedSecondIrqAddress);
    // Line 9 is the bus's IRQ2: the BIOS ends it on the second controller and
    // hands it to vector 0Ah, whose handler ends it on the first, as a card
    // on line 2 of a PC expects.
    RegisterBiosRoutine(kRedirectIrq9Address, [] {
        PortOut(0xA0, 0x20);
        CallInterrupt(0x0A);
    });
    WriteDword(0x71 * 4u, kRedirectIrq9Address);

    RegisterRegisterService(kVideoServiceAddress, 0x10);
    RegisterRegisterService(kSystemServiceAddress, 0x15);
    RegisterRegisterService(kKeyboardServiceAddress, 0x16);
    RegisterRegisterService(kDosServiceAddress, 0x21);

    SetBiosWord(0x00, 0x03F8); // COM1
    SetBiosWord(0x02, 0x02F8); // COM2
    SetBiosWord(0x08, 0x0378); // LPT1
    SetBiosWord(0x10, 0x0021); // equipment: a diskette drive, 80 x 25 colour display
    SetBiosWord(0x13, static_cast<uint16_t>(config.memory_kb));
}

} // namespace platform
