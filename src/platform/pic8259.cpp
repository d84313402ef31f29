// The first 8259A programmable interrupt controller at ports 20h and 21h:
// request, in-service and mask registers, fully nested priority (line 0
// highest), non-specific and specific end of interrupt.
#include "platform/machine_internal.h"

namespace platform {

namespace {

constexpr uint16_t kCommandPort = 0x20;
constexpr uint16_t kCount = 2;

struct Pic8259 {
    uint8_t irr = 0;          // interrupt request register: lines that asked
    uint8_t isr = 0;          // in-service register: lines whose handler runs
    uint8_t imr = 0;          // interrupt mask register: bit set = line disabled
    uint8_t line_level = 0;   // the request inputs as the devices drive them
    uint8_t vector_base = 0x08; // ICW2: line n is served by vector base + n
    bool read_isr = false;    // OCW3: port 20h reads the ISR instead of the IRR
    bool auto_eoi = false;    // ICW4 bit 1
    // Initialisation sequence: the ICW still expected after ICW1 (0 = none).
    int expect_icw = 0;
    bool single = true;       // ICW1 bit 1: no cascaded controller
    bool icw4_needed = false; // ICW1 bit 0
    uint8_t slave_lines = 0;  // ICW3
};

Pic8259 g_pic;

void WriteCommand(uint8_t value) {
    if (value & 0x10) {
        // ICW1 starts the initialisation: it clears the mask and the
        // in-service register, and the IRR is read next (8259A data sheet).
        g_pic.imr = 0;
        g_pic.isr = 0;
        g_pic.read_isr = false;
        g_pic.auto_eoi = false;
        g_pic.single = value & 0x02;
        g_pic.icw4_needed = value & 0x01;
        g_pic.expect_icw = 2;
    } else if ((value & 0x18) == 0x00) {
        // OCW2: bits 7-5 select the command, bits 2-0 the line.
        uint8_t command = value >> 5;
        if (command == 1) {
            // Non-specific EOI: the highest-priority line in service is done.
            for (int line = 0; line < 8; ++line) {
                if (g_pic.isr & (1u << line)) {
                    g_pic.isr &= static_cast<uint8_t>(~(1u << line));
                    break;
                }
            }
        } else if (command == 3) {
            g_pic.isr &= static_cast<uint8_t>(~(1u << (value & 7)));
        }
        // Deliberate: the rotating priority commands are not modelled;
        // priority stays fixed with line 0 highest.
    } else if ((value & 0x18) == 0x08) {
        // OCW3: bit 1 set selects the register that bit 0 names for reading.
        if (value & 0x02) g_pic.read_isr = value & 0x01;
    }
    RecomputeInterruptReady();
}

void WriteData(uint8_t value) {
    switch (g_pic.expect_icw) {
    case 2:
        g_pic.vector_base = value & 0xF8;
        g_pic.expect_icw = !g_pic.single ? 3 : (g_pic.icw4_needed ? 4 : 0);
        break;
    case 3:
        g_pic.slave_lines = value;
        g_pic.expect_icw = g_pic.icw4_needed ? 4 : 0;
        break;
    case 4:
        g_pic.auto_eoi = value & 0x02;
        g_pic.expect_icw = 0;
        break;
    default:
        g_pic.imr = value; // OCW1
        break;
    }
    RecomputeInterruptReady();
}

} // namespace

void ResetPic(const Config&) {
    g_pic = Pic8259{};
    // The BIOS leaves lines 0 (timer), 1 (keyboard), 2 and 6 (diskette)
    // enabled and masks the rest.
    g_pic.imr = 0xB8;
    RegisterPorts(
        kCommandPort, kCount,
        [](uint16_t port) -> uint8_t {
            if (port == kCommandPort) return g_pic.read_isr ? g_pic.isr : g_pic.irr;
            return g_pic.imr;
        },
        [](uint16_t port, uint8_t value) {
            if (port == kCommandPort) {
                WriteCommand(value);
            } else {
                WriteData(value);
            }
        });
}

int PicPendingLine() {
    uint8_t requests = g_pic.irr & static_cast<uint8_t>(~g_pic.imr);
    if (!requests) return -1;
    for (int line = 0; line < 8; ++line) {
        // A line in service blocks itself and every line of lower priority.
        if (g_pic.isr & (1u << line)) return -1;
        if (requests & (1u << line)) return line;
    }
    return -1;
}

uint8_t PicAcknowledge(int line) {
    uint8_t bit = static_cast<uint8_t>(1u << line);
    g_pic.irr &= static_cast<uint8_t>(~bit);
    if (!g_pic.auto_eoi) g_pic.isr |= bit;
    return static_cast<uint8_t>(g_pic.vector_base + line);
}

void RaiseIrq(uint8_t line) {
    if (line >= 8) return; // no second controller on this machine
    uint8_t bit = static_cast<uint8_t>(1u << line);
    // Edge-triggered: a request on the rising edge only.
    if (!(g_pic.line_level & bit)) g_pic.irr |= bit;
    g_pic.line_level |= bit;
    RecomputeInterruptReady();
}

void LowerIrq(uint8_t line) {
    if (line >= 8) return;
    uint8_t bit = static_cast<uint8_t>(~(1u << line));
    g_pic.line_level &= bit;
    // Deliberate: a request withdrawn before the processor took it is simply
    // dropped; the controller gives no spurious interrupt 7 for it.
    g_pic.irr &= bit;
    RecomputeInterruptReady();
}

} // namespace platform
