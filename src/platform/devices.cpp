// The devices and services of the machine, in the order Boot resets them.
// A new device adds its reset function here (see README.md, "Adding a device").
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

} // namespace

void ResetDevices(const Config& config) {
    ResetPorts();
    for (const Device& device : kDevices) device.reset(config);
}

} // namespace platform
