// SPDX-License-Identifier: MIT
// The machine as the hosts see it: building it, running the program on it,
// and the trace.
#include "pc/machine.h"

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "pc/cp437.h"
#include "pc/device.h"
#include "pc/port_table.h"
#include "pc/private/address_space.h"
#include "pc/private/clock.h"
#include "pc/private/contract.h"
#include "pc/private/devices.h"
#include "pc/private/idle_poll.h"
#include "pc/private/machine_state.h"
#include "pc/sb_dsp.h"

namespace platform {

// Null when Boot was given no host and after DetachHost, so TraceEvent and EmitSample test it
// before calling.
Host* g_host = nullptr;
Config g_config;
// Latched from WantsTrace at Boot: a host that changes its answer later has no effect until the
// next Boot.
bool g_tracing = false;

namespace {

constexpr uint32_t kMaxMemoryKb = 640;
constexpr uint16_t kLowestPsp = 0x0060; // above the vector table, the BIOS data and DOS's own data

std::string HexPort(uint16_t port) {
    char text[8];
    std::snprintf(text, sizeof text, "%Xh", port);
    return text;
}

} // namespace

// Returns at the first fault found, so a configuration with several faults reports only the
// earliest check that fails.
std::string CheckConfig(const Config& config) {
    if (config.memory_kb > kMaxMemoryKb) return "memory above 640 KB is not conventional memory";
    if (config.psp_segment < kLowestPsp) return "the program segment prefix must lie at segment 0060h or above";
    uint32_t end = static_cast<uint32_t>(ProgramEndSegment(config.psp_segment));
    // Segments count 16-byte paragraphs, 64 to a KB, so 640 KB ends at segment A000h. The message
    // rounds up: an end of 2001h is 131,088 bytes and is reported as 129 KB.
    if (end > config.memory_kb * 64) {
        return "the program does not fit into " + std::to_string(config.memory_kb) + " KB: it needs " +
               std::to_string((end * 16 + 1023) / 1024) + " KB";
    }
    if (config.start_ticks >= kTicksPerDay) return "the start tick count must be below 1800B0h (1,573,040)";
    if (config.main_song < 1 || config.main_song > 4) return "the main song must be 1 to 4";
    if (config.sb_present && config.sb_irq > 15) return "the sound card's interrupt line must be 0 to 15";
    if (config.sb_present) {
        // The highest base allowed puts the card's last port exactly at FFFFh.
        if (config.sb_port > 0x10000u - kSoundCardPortSpan) return "the sound card's ports must lie below 10000h";
        std::string clash = FixedPortsClash(config.sb_port, kSoundCardPortSpan);
        if (!clash.empty()) return "the sound card at " + HexPort(config.sb_port) + " would take over " + clash;
    }
    return {};
}

void Boot(const Config& config, Host* host) {
    std::string problem = CheckConfig(config);
    // Thrown before the assignments and resets below, so a rejected configuration leaves the
    // machine's state as it was.
    if (!problem.empty()) throw std::invalid_argument(problem);
    g_config = config;
    g_host = host;
    g_tracing = host && host->WantsTrace();
    std::memset(g_memory, 0, sizeof g_memory);
    ResetClock();
    ResetContract(config);
    ResetEndlessWait();
    ResetIdlePolls(config);
    ResetDevices(config);
    NoteProgramStart(); // again when Run starts the program
}

void DetachHost(const Host* host) {
    if (g_host != host) return;
    g_host = nullptr;
    g_tracing = false;
}

// The inner try turns ProgramExit into an exit code and still goes on to the end check; a Stop,
// even one thrown by that check, lands in the outer catch and returns its status instead. Any
// other exception, ContractBreach included, passes through to the caller.
int Run(const std::function<void()>& entry) {
    try {
        int code = 0; // a program that returns ends as INT 20h ends it: exit code 0
        NoteProgramStart();
        try {
            entry();
        } catch (const ProgramExit& exit) {
            code = exit.code;
        }
        // An exit by exception skips whatever would have restored the context, so it is set here
        // before the end check.
        g_context = Context::kForeground;
        CheckProgramEnd();
        return code;
    } catch (const Stop& stop) {
        return stop.status;
    }
}

uint64_t NowNs() { return g_now_ns; }

void At(uint64_t at_ns, std::function<void()> fn) { ScheduleAt(at_ns, std::move(fn)); }

bool Tracing() { return g_tracing; }

// fields_json holds ready-made members without braces, and event goes in unescaped. The time is
// cut to whole microseconds: 1,999 ns is written as 1.
void TraceEvent(const char* event, const std::string& fields_json) {
    if (!g_tracing || !g_host) return;
    std::string line = "{\"t\":" + std::to_string(g_now_ns / 1000) + ",\"ev\":\"" + event + "\"";
    if (!fields_json.empty()) line += "," + fields_json;
    line += "}";
    g_host->OnTrace(line);
}

// The result includes the surrounding quotes. The conversion comes first because dump throws on
// bytes that are not valid UTF-8.
std::string JsonString(const std::string& cp437) { return nlohmann::json(Cp437ToUtf8(cp437, true)).dump(); }

// The mask wraps addresses at 1 MiB: 100000h reads byte 0.
uint8_t ReadPhysical(uint32_t address) { return g_memory[address & (kMemoryBytes - 1)]; }
void WritePhysical(uint32_t address, uint8_t value) { g_memory[address & (kMemoryBytes - 1)] = value; }

void EmitSample(uint8_t sample, uint32_t rate_hz) {
    if (g_host) g_host->OnSample(sample, rate_hz);
}

} // namespace platform
