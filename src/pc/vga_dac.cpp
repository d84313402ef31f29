// SPDX-License-Identifier: MIT
// The VGA DAC: 256 colour entries of three 6-bit components; read index
// 3C7h, write index 3C8h, data 3C9h, pixel mask 3C6h. The index moves on
// by itself after the blue component of each entry.
#include <cstring>

#include "pc/device.h"
#include "pc/private/devices.h"
#include "pc/private/machine_state.h"
#include "pc/private/video.h"

namespace platform {

namespace {

constexpr uint16_t kMaskPort = 0x3C6;
constexpr uint16_t kReadIndexPort = 0x3C7;
constexpr uint16_t kWriteIndexPort = 0x3C8;
constexpr uint16_t kDataPort = 0x3C9;

struct Dac {
    uint8_t components[kDacComponents] = {};
    uint8_t pixel_mask = 0xFF;
    uint8_t write_index = 0;
    uint8_t write_component = 0; // 0 red, 1 green, 2 blue
    uint8_t write_latch[2] = {}; // red and green: an entry is stored when its blue arrives
    uint8_t read_index = 0;
    uint8_t read_component = 0;
    bool read_mode = false; // 3C7h was written last (the DAC state port reads 3)
};

Dac g_dac;
uint64_t g_writes = 0; // entries stored, loads and resets

void TracePalette() {
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(kDacComponents * 2);
    for (uint8_t component : g_dac.components) {
        hex.push_back(kHex[component >> 4]);
        hex.push_back(kHex[component & 15]);
    }
    TraceEvent("palette", "\"dac\":\"" + hex + "\"");
}

void WriteData(uint8_t value) {
    // Only the low 6 bits of a component exist.
    const uint8_t component = value & 0x3F;
    if (g_dac.write_component < 2) {
        g_dac.write_latch[g_dac.write_component++] = component;
        return;
    }
    g_dac.write_component = 0;
    // Byte by byte: a wider load of the latch just written a byte at a time
    // would stall the processor at every entry of a fade.
    uint8_t* entry = g_dac.components + g_dac.write_index * 3;
    entry[0] = g_dac.write_latch[0];
    entry[1] = g_dac.write_latch[1];
    entry[2] = component;
    ++g_writes;
    bool last = g_dac.write_index == 255;
    ++g_dac.write_index; // wraps from 255 to 0
    if (last && g_tracing) TracePalette();
}

uint8_t ReadData() {
    uint8_t value = g_dac.components[g_dac.read_index * 3 + g_dac.read_component];
    if (++g_dac.read_component == 3) {
        g_dac.read_component = 0;
        ++g_dac.read_index;
    }
    return value;
}

} // namespace

uint8_t* DacComponents() { return g_dac.components; }

uint64_t DacWriteCount() { return g_writes; }

void LoadDac(const uint8_t* components) {
    std::memcpy(g_dac.components, components, kDacComponents);
    ++g_writes;
}

void ResetVgaDac(const Config&) {
    g_dac = Dac{};
    ++g_writes;
    RegisterPorts(
        kMaskPort, kDataPort - kMaskPort,
        [](uint16_t port) -> uint8_t {
            switch (port) {
            case kMaskPort: return g_dac.pixel_mask;
            case kReadIndexPort: return g_dac.read_mode ? 0x03 : 0x00; // DAC state
            case kWriteIndexPort:
            default: return g_dac.write_index;
            }
        },
        [](uint16_t port, uint8_t value) {
            switch (port) {
            case kMaskPort: g_dac.pixel_mask = value; break;
            case kReadIndexPort:
                g_dac.read_index = value;
                g_dac.read_component = 0;
                g_dac.read_mode = true;
                break;
            case kWriteIndexPort:
            default:
                g_dac.write_index = value;
                g_dac.write_component = 0;
                g_dac.read_mode = false;
                break;
            }
        });
    // The data port on its own: a fade writes it 768 times a step.
    RegisterPorts(
        kDataPort, 1, [](uint16_t) { return ReadData(); }, [](uint16_t, uint8_t value) { WriteData(value); });
}

// The ports this device answers whatever the configuration (devices.cpp
// collects them for the configuration check).
FixedPortList VgaDacFixedPorts() {
    static constexpr FixedPorts kPorts[] = {
        {kMaskPort, kDataPort - kMaskPort + 1, "VGA colour palette (DAC)"},
    };
    return kPorts;
}

} // namespace platform
