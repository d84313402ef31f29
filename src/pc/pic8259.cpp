// SPDX-License-Identifier: MIT
// The two 8259A programmable interrupt controllers of an AT: the first at
// ports 20h/21h (lines 0-7, vectors 08h-0Fh), the second at A0h/A1h (lines
// 8-15, vectors 70h-77h) cascaded on the first's line 2. Each has request,
// in-service and mask registers, fully nested priority (line 0 highest) and
// non-specific and specific end of interrupt (8259A data sheet).
#include "pc/device.h"
#include "pc/private/devices.h"
#include "pc/private/interrupts.h"

namespace platform {

namespace {

constexpr uint16_t kFirstCommandPort = 0x20;
constexpr uint16_t kSecondCommandPort = 0xA0;
constexpr uint16_t kCount = 2;
constexpr int kCascadeLine = 2;
// On an AT the bus's IRQ2 pin is wired to line 9 of the second controller,
// because line 2 of the first now carries the cascade.
constexpr uint8_t kBusIrq2Line = 9;

struct Pic8259 {
    uint8_t irr = 0;            // interrupt request register: lines that asked
    uint8_t isr = 0;            // in-service register: lines whose handler runs
    uint8_t imr = 0;            // interrupt mask register: bit set = line disabled
    uint8_t line_level = 0;     // the request inputs as the devices drive them
    uint8_t vector_base = 0x08; // ICW2: line n is served by vector base + n
    bool read_isr = false;      // OCW3: the command port reads the ISR instead of the IRR
    bool auto_eoi = false;      // ICW4 bit 1
    // Initialisation sequence: the ICW still expected after ICW1 (0 = none).
    int expect_icw = 0;
    bool single = false;       // ICW1 bit 1: no cascaded controller
    bool icw4_needed = false;  // ICW1 bit 0
    uint8_t cascade_lines = 0; // ICW3
};

Pic8259 g_first;
Pic8259 g_second;

// The line that this controller would pass to the processor now: the
// highest-priority unmasked request above every line in service, or -1.
int Pending(const Pic8259& pic, uint8_t requests) {
    requests &= static_cast<uint8_t>(~pic.imr);
    if (!requests) return -1;
    for (int line = 0; line < 8; ++line) {
        // A line in service blocks itself and every line of lower priority.
        if (pic.isr & (1u << line)) return -1;
        if (requests & (1u << line)) return line;
    }
    return -1;
}

int SecondPending() { return Pending(g_second, g_second.irr); }

// The first controller's requests, with the cascade input following the
// second controller's interrupt output.
uint8_t FirstRequests() {
    uint8_t requests = static_cast<uint8_t>(g_first.irr & ~(1u << kCascadeLine));
    if (SecondPending() >= 0) requests |= 1u << kCascadeLine;
    return requests;
}

void WriteCommand(Pic8259& pic, uint8_t value) {
    if (value & 0x10) {
        // ICW1 starts the initialisation: it clears the mask and the
        // in-service register, and the IRR is read next (8259A data sheet).
        pic.imr = 0;
        pic.isr = 0;
        pic.read_isr = false;
        pic.auto_eoi = false;
        pic.single = value & 0x02;
        pic.icw4_needed = value & 0x01;
        pic.expect_icw = 2;
    } else if ((value & 0x18) == 0x00) {
        // OCW2: bits 7-5 select the command, bits 2-0 the line.
        uint8_t command = value >> 5;
        if (command == 1) {
            // Non-specific EOI: the highest-priority line in service is done.
            for (int line = 0; line < 8; ++line) {
                if (pic.isr & (1u << line)) {
                    pic.isr &= static_cast<uint8_t>(~(1u << line));
                    break;
                }
            }
        } else if (command == 3) {
            pic.isr &= static_cast<uint8_t>(~(1u << (value & 7)));
        }
        // Deliberate: the rotating priority commands are not modelled;
        // priority stays fixed with line 0 highest.
    } else if ((value & 0x18) == 0x08) {
        // OCW3: bit 1 set selects the register that bit 0 names for reading.
        if (value & 0x02) pic.read_isr = value & 0x01;
    }
    RecomputeInterruptReady();
}

void WriteData(Pic8259& pic, uint8_t value) {
    switch (pic.expect_icw) {
    case 2:
        pic.vector_base = value & 0xF8;
        pic.expect_icw = !pic.single ? 3 : (pic.icw4_needed ? 4 : 0);
        break;
    case 3:
        pic.cascade_lines = value;
        pic.expect_icw = pic.icw4_needed ? 4 : 0;
        break;
    case 4:
        pic.auto_eoi = value & 0x02;
        pic.expect_icw = 0;
        break;
    default:
        pic.imr = value; // OCW1
        break;
    }
    RecomputeInterruptReady();
}

// The controller at a port: 20h/21h the first, A0h/A1h the second; the
// even port is its command port.
Pic8259& ControllerAt(uint16_t port) { return port >= kSecondCommandPort ? g_second : g_first; }

uint8_t ReadPort(uint16_t port) {
    const Pic8259& pic = ControllerAt(port);
    if ((port & 1) == 0) return pic.read_isr ? pic.isr : pic.irr;
    return pic.imr;
}

void WritePort(uint16_t port, uint8_t value) {
    Pic8259& pic = ControllerAt(port);
    if ((port & 1) == 0) {
        WriteCommand(pic, value);
    } else {
        WriteData(pic, value);
    }
}

uint8_t MapBusLine(uint8_t line) { return line == kCascadeLine ? kBusIrq2Line : line; }

} // namespace

void ResetPic(const Config&) {
    g_first = Pic8259{};
    g_second = Pic8259{};
    g_second.vector_base = 0x70;
    g_first.cascade_lines = 1u << kCascadeLine;
    g_second.cascade_lines = kCascadeLine;
    // The BIOS leaves lines 0 (timer), 1 (keyboard), 2 (cascade) and 6
    // (diskette) of the first controller enabled, and on the second line 9
    // (the bus's IRQ2, which it redirects to vector 0Ah), 13 (coprocessor)
    // and 14 (hard disk).
    g_first.imr = 0xB8;
    g_second.imr = 0x9D;
    RegisterPorts(kFirstCommandPort, kCount, ReadPort, WritePort);
    RegisterPorts(kSecondCommandPort, kCount, ReadPort, WritePort);
}

// The ports this device answers whatever the configuration (devices.cpp
// collects them for the configuration check).
FixedPortList PicFixedPorts() {
    static constexpr FixedPorts kPorts[] = {
        {kFirstCommandPort, kCount, "interrupt controller"},
        {kSecondCommandPort, kCount, "second interrupt controller"},
    };
    return kPorts;
}

int PicPendingLine() {
    const int line = Pending(g_first, FirstRequests());
    if (line == kCascadeLine) return 8 + SecondPending();
    return line;
}

uint8_t PicAcknowledge(int line) {
    if (line >= 8) {
        // The first controller serves its cascade line; the second names the vector.
        const uint8_t bit = static_cast<uint8_t>(1u << (line - 8));
        g_second.irr &= static_cast<uint8_t>(~bit);
        if (!g_second.auto_eoi) g_second.isr |= bit;
        if (!g_first.auto_eoi) g_first.isr |= 1u << kCascadeLine;
        return static_cast<uint8_t>(g_second.vector_base + (line - 8));
    }
    uint8_t bit = static_cast<uint8_t>(1u << line);
    g_first.irr &= static_cast<uint8_t>(~bit);
    if (!g_first.auto_eoi) g_first.isr |= bit;
    return static_cast<uint8_t>(g_first.vector_base + line);
}

PicState CurrentPicState() { return {g_first.imr, g_second.imr, g_first.isr, g_second.isr}; }

bool PicLineCanBeServed(int line) {
    if (line >= 8) {
        const uint8_t bit = static_cast<uint8_t>(1u << (line - 8));
        if (g_second.imr & bit) return false;
        if (g_second.isr & static_cast<uint8_t>((bit << 1) - 1)) return false;
        line = kCascadeLine;
    }
    const uint8_t bit = static_cast<uint8_t>(1u << line);
    if (g_first.imr & bit) return false;
    return (g_first.isr & static_cast<uint8_t>((bit << 1) - 1)) == 0;
}

void RaiseIrq(uint8_t line) {
    if (line >= 16) return;
    line = MapBusLine(line);
    Pic8259& pic = line >= 8 ? g_second : g_first;
    uint8_t bit = static_cast<uint8_t>(1u << (line & 7));
    // Edge-triggered: a request on the rising edge only.
    if (!(pic.line_level & bit)) pic.irr |= bit;
    pic.line_level |= bit;
    RecomputeInterruptReady();
}

void LowerIrq(uint8_t line) {
    if (line >= 16) return;
    line = MapBusLine(line);
    Pic8259& pic = line >= 8 ? g_second : g_first;
    uint8_t bit = static_cast<uint8_t>(~(1u << (line & 7)));
    pic.line_level &= bit;
    // Deliberate: a request withdrawn before the processor took it is simply
    // dropped; the controller gives no spurious interrupt 7 for it.
    pic.irr &= bit;
    RecomputeInterruptReady();
}

} // namespace platform
