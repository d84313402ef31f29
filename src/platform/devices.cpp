// The devices and services of the machine, in the order Boot resets them.
// A new device adds its reset function here (see README.md, "Adding a device").
#include <cstdio>
#include <string>

#include "platform/dma8237.h"
#include "platform/machine_internal.h"
#include "platform/sb_dsp.h"

namespace platform {

namespace {

struct Device {
    const char* name;
    DeviceReset reset;
};

// The processor and the controllers first; the BIOS and DOS set up their
// data on top of the devices; the program is loaded last.
const Device kDevices[] = {
    {"cpu", ResetCpu},
    {"pic8259", ResetPic},
    {"pit8254", ResetPit},
    {"keyboard", ResetKeyboard},
    {"dma8237", ResetDma},
    {"sb_dsp", ResetSbDsp},
    {"vga_dac", ResetVgaDac},
    {"vga_crtc", ResetVgaCrtc},
    {"vga_attribute", ResetVgaAttribute},
    {"vga_font", ResetVgaFont},
    {"vga_timing", ResetVgaTiming},
    {"vesa", ResetVesa},
    {"bios_data", ResetBiosData},
    {"bios_timer", ResetBiosTimer},
    {"bios_keyboard", ResetBiosKeyboard},
    {"bios_video", ResetBiosVideo},
    {"display_snapshot", ResetDisplaySnapshot},
    {"dos_files", ResetDosFiles},
    {"dos_memory", ResetDosMemory},
    {"dos_program", ResetDosProgram},
};

// The ports of every device at a fixed address, for the configuration
// check before a boot; a platform test boots and holds this table against
// the ports the devices really register.
struct FixedPorts {
    uint16_t first;
    uint16_t count;
    const char* device;      // as in kDevices
    const char* description; // for a person
};

constexpr FixedPorts kFixedPorts[] = {
    {0x00, 16, "dma8237", "DMA controller"},
    {0x20, 2, "pic8259", "interrupt controller"},
    {0x40, 4, "pit8254", "timer"},
    {0x60, 1, "keyboard", "keyboard controller"},
    {0x64, 1, "keyboard", "keyboard controller"},
    {0x81, 3, "dma8237", "DMA controller (page registers)"},
    {0x87, 1, "dma8237", "DMA controller (page registers)"},
    {0xA0, 2, "pic8259", "second interrupt controller"},
    {0x3C0, 2, "vga_attribute", "VGA attribute controller"},
    {0x3C6, 4, "vga_dac", "VGA colour palette (DAC)"},
    {0x3D4, 2, "vga_crtc", "VGA CRT controller"},
    {0x3DA, 1, "vga_timing", "VGA input status"},
};

} // namespace

std::string FixedPortsClash(uint16_t first, uint16_t count) {
    const uint32_t end = static_cast<uint32_t>(first) + count;
    for (const FixedPorts& fixed : kFixedPorts) {
        if (first < fixed.first + fixed.count && fixed.first < end) {
            char range[32];
            if (fixed.count == 1) {
                std::snprintf(range, sizeof range, "port %Xh", fixed.first);
            } else {
                std::snprintf(range, sizeof range, "ports %Xh-%Xh", fixed.first, fixed.first + fixed.count - 1);
            }
            return std::string(range) + ", the " + fixed.description + "'s (" + fixed.device + ")";
        }
    }
    return {};
}

bool IsFixedPortOf(uint16_t port, const char* device) {
    for (const FixedPorts& fixed : kFixedPorts) {
        if (port >= fixed.first && port < fixed.first + fixed.count) return std::string(device) == fixed.device;
    }
    return false;
}

void ResetDevices(const Config& config) {
    ResetPorts();
    for (const Device& device : kDevices) {
        SetRegisteringDevice(device.name);
        device.reset(config);
    }
    SetRegisteringDevice("a device");
}

} // namespace platform
