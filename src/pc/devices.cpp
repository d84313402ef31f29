// SPDX-License-Identifier: MIT
// The devices and services of the machine, in the order Boot resets them.
// A new device adds its reset function here (see README.md, "Adding a device").
#include <cstdio>
#include <string>

#include "pc/device.h"
#include "pc/dma8237.h"
#include "pc/port_table.h"
#include "pc/private/devices.h"
#include "pc/sb_dsp.h"

namespace platform {

namespace {

struct Device {
    const char* name;
    DeviceReset reset;
    // The ports the device answers at fixed addresses, declared in its own
    // file; nullptr for a device without any (the sound card's are configured).
    FixedPortList (*fixed_ports)() = nullptr;
};

// The processor and the controllers first; the BIOS and DOS set up their
// data on top of the devices; the program is loaded last.
const Device kDevices[] = {
    {"cpu", ResetCpu},
    {"pic8259", ResetPic, PicFixedPorts},
    {"pit8254", ResetPit, PitFixedPorts},
    {"keyboard", ResetKeyboard, KeyboardFixedPorts},
    {"dma8237", ResetDma, DmaFixedPorts},
    {"sb_dsp", ResetSbDsp},
    {"vga_dac", ResetVgaDac, VgaDacFixedPorts},
    {"vga_crtc", ResetVgaCrtc, VgaCrtcFixedPorts},
    {"vga_attribute", ResetVgaAttribute, VgaAttributeFixedPorts},
    {"vga_font", ResetVgaFont},
    {"vga_timing", ResetVgaTiming, VgaTimingFixedPorts},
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

// Of the fixed ranges that overlap ports first .. first + count - 1, the one
// lowest in the port space and its device; nullptr when none does. A
// platform test boots and holds these ranges against the ports the devices
// really register.
const Device* FixedPortDevice(uint16_t first, uint16_t count, const FixedPorts** range) {
    const uint32_t end = static_cast<uint32_t>(first) + count;
    const Device* found = nullptr;
    for (const Device& device : kDevices) {
        if (device.fixed_ports == nullptr) continue;
        for (const FixedPorts& fixed : device.fixed_ports()) {
            if (first < fixed.first + fixed.count && fixed.first < end &&
                (found == nullptr || fixed.first < (*range)->first)) {
                *range = &fixed;
                found = &device;
            }
        }
    }
    return found;
}

} // namespace

std::string FixedPortsClash(uint16_t first, uint16_t count) {
    const FixedPorts* fixed = nullptr;
    const Device* device = FixedPortDevice(first, count, &fixed);
    if (device == nullptr) return {};
    char range[32];
    if (fixed->count == 1) {
        std::snprintf(range, sizeof range, "port %Xh", fixed->first);
    } else {
        std::snprintf(range, sizeof range, "ports %Xh-%Xh", fixed->first, fixed->first + fixed->count - 1);
    }
    return std::string(range) + ", the " + fixed->description + "'s (" + device->name + ")";
}

bool IsFixedPortOf(uint16_t port, const char* device) {
    const FixedPorts* fixed = nullptr;
    const Device* owner = FixedPortDevice(port, 1, &fixed);
    return owner != nullptr && std::string(device) == owner->name;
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
