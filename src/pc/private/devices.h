// SPDX-License-Identifier: MIT
// The devices and services as Boot resets them (devices.cpp), and what they
// offer each other.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "pc/machine.h"

namespace platform {

// ---- Keyboard controller ------------------------------------------------------------------
// The BIOS keyboard interrupt's read of port 60h: the byte, after which the
// controller's output buffer is empty and the keyboard may send the next.
uint8_t KeyboardTakeByte();

// ---- Ports at fixed addresses ------------------------------------------------------------
// A range of ports a device answers whatever the configuration. Each such
// device declares its own ranges in its file; the device table in
// devices.cpp collects them for the configuration check (port_table.h).
struct FixedPorts {
    uint16_t first;
    uint16_t count;
    const char* description; // for a person
};
using FixedPortList = std::span<const FixedPorts>;
FixedPortList DmaFixedPorts();
FixedPortList PicFixedPorts();
FixedPortList PitFixedPorts();
FixedPortList KeyboardFixedPorts();
FixedPortList VgaAttributeFixedPorts();
FixedPortList VgaDacFixedPorts();
FixedPortList VgaCrtcFixedPorts();
FixedPortList VgaTimingFixedPorts();

// ---- Devices and services: power-on state -------------------------------------------------
void ResetPorts();
// The device whose reset runs now, named in a refused port registration.
void SetRegisteringDevice(const char* name);
void ResetCpu(const Config& config);
void ResetPic(const Config& config);
void ResetPit(const Config& config);
void ResetKeyboard(const Config& config);
void ResetVgaDac(const Config& config);
void ResetVgaCrtc(const Config& config);
void ResetVgaAttribute(const Config& config);
void ResetVgaTiming(const Config& config);
void ResetVgaFont(const Config& config);
void ResetVesa(const Config& config);
void ResetBiosData(const Config& config);
void ResetBiosTimer(const Config& config);
void ResetBiosKeyboard(const Config& config);
void ResetBiosVideo(const Config& config);
void ResetDosFiles(const Config& config);
// DOS names compare in any letter case (dos_files.cpp).
bool SameNameIgnoringCase(const std::string& a, const std::string& b);
void ResetDosMemory(const Config& config);
void ResetDosProgram(const Config& config);
// The first paragraph above the program's image and stack: where the DOS
// arena's free memory begins.
uint16_t ProgramEndSegment(uint16_t psp_segment);
void ResetDisplaySnapshot(const Config& config);
// Runs every reset of the device table (devices.cpp), in order.
void ResetDevices(const Config& config);

} // namespace platform
