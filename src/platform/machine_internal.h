// Shared state of the emulated PC between its own files. Not for the logic,
// not for the hosts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/device.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace platform {

// ---- Memory ------------------------------------------------------------------
constexpr uint32_t kMemoryBytes = 1u << 20;
// Behind the 1 MiB lie 64 KiB more, where a host pointer from RealPointer
// near the top of memory runs on (as FFFF:xxxx does on a 386): a service that
// writes a whole 64 KiB block there stays inside the array.
constexpr uint32_t kMemoryGuardBytes = 64 * 1024;
extern uint8_t g_memory[kMemoryBytes + kMemoryGuardBytes];

inline uint16_t ReadWord(uint32_t address) {
    return static_cast<uint16_t>(g_memory[address & (kMemoryBytes - 1)] | g_memory[(address + 1) & (kMemoryBytes - 1)]
                                                                              << 8);
}
inline void WriteWord(uint32_t address, uint16_t value) {
    g_memory[address & (kMemoryBytes - 1)] = static_cast<uint8_t>(value);
    g_memory[(address + 1) & (kMemoryBytes - 1)] = static_cast<uint8_t>(value >> 8);
}
inline uint32_t ReadDword(uint32_t address) {
    return ReadWord(address) | static_cast<uint32_t>(ReadWord(address + 2)) << 16;
}
inline void WriteDword(uint32_t address, uint32_t value) {
    WriteWord(address, static_cast<uint16_t>(value));
    WriteWord(address + 2, static_cast<uint16_t>(value >> 16));
}

// ---- BIOS data area at 0040:0000 ----------------------------------------------------
// The tick count at 0040:006C starts again from 0 here: 24 hours of 65,536 / 1,193,182 s.
constexpr uint32_t kTicksPerDay = 0x1800B0;
inline uint8_t& BiosByte(uint16_t offset) { return g_memory[PhysicalAddress(kBiosDataSegment, offset)]; }
inline uint16_t BiosWord(uint16_t offset) { return ReadWord(PhysicalAddress(kBiosDataSegment, offset)); }
inline void SetBiosWord(uint16_t offset, uint16_t value) {
    WriteWord(PhysicalAddress(kBiosDataSegment, offset), value);
}

// ---- Costs of the platform calls in virtual time --------------------------------
constexpr uint64_t kPortAccessNs = 1000;  // one IN or OUT on the ISA bus
constexpr uint64_t kMemoryLookNs = 1000;  // one look at memory an interrupt may change
constexpr uint64_t kServiceCallNs = 3000; // entry and return of a BIOS or DOS service

// ---- Clock -------------------------------------------------------------------------
extern uint64_t g_now_ns;
// Earliest time at which something must happen: the next event or the next
// report to the host. Below it, time passes by a plain addition.
extern uint64_t g_horizon_ns;
// Set when an interrupt request could be delivered now (see cpu.cpp).
extern bool g_interrupt_ready;

void AdvanceTo(uint64_t target_ns);
void DeliverInterrupts();

// Lets ns of virtual time pass: runs the events that fall due and delivers
// the interrupts they request, each at its own time.
inline void Spend(uint64_t ns) {
    uint64_t target = g_now_ns + ns;
    if (target < g_horizon_ns) {
        g_now_ns = target;
    } else {
        AdvanceTo(target);
    }
    if (g_interrupt_ready) DeliverInterrupts();
}

// Before this time nothing happens that a poll could see: no event, no
// report to the host, only quiet instants of the stream (see ScheduleStreamAt).
uint64_t QuietUntilNs();
// Lets time pass to target_ns (before QuietUntilNs), the stream's instants
// on the way running at their own times.
void PassQuietTime(uint64_t target_ns);

// Time of the next pending event, or UINT64_MAX when there is none.
uint64_t NextEventNs();
// Lets time pass up to the next event or to limit_ns, whichever comes first
// (what a waiting BIOS routine does between two interrupts); returns true
// when an event came.
bool WaitForNextEvent(uint64_t limit_ns);
void ResetClock();
void RecomputeHorizon();

// ---- Machine -----------------------------------------------------------------------
extern Host* g_host;
extern Config g_config;
extern bool g_tracing;

// Thrown by the exit service; Run catches it.
struct ProgramExit {
    int code;
};

// ---- Processor -----------------------------------------------------------------------
extern bool g_interrupt_flag;
// Runs the routine at the vector as an interrupt does: interrupts off while
// it runs, the flag restored by its return. hardware: delivered for a line,
// not called by INT.
void RunInterrupt(uint8_t vector, bool hardware);
// Puts a routine of the BIOS at a fixed address in the F000h segment.
void RegisterBiosRoutine(uint32_t address, std::function<void()> routine);
void RecomputeInterruptReady();

// ---- Interrupt controller --------------------------------------------------------------
// The line to serve now, 0-15 (IRR bit not masked, of higher priority than
// every line in service; lines 8-15 through the cascade on line 2), or -1.
int PicPendingLine();
// The processor takes the interrupt: the line moves from request to in
// service (a line of the second controller on both); gives the vector.
uint8_t PicAcknowledge(int line);
// The masks and in-service registers of both controllers.
struct PicState {
    uint8_t first_mask;
    uint8_t second_mask;
    uint8_t first_in_service;
    uint8_t second_in_service;
};
PicState CurrentPicState();
// Whether a request on line 0-15 would reach the processor (neither masked
// nor held off by a line in service), the interrupt flag aside.
bool PicLineCanBeServed(int line);

// ---- Execution-context contract (contract.cpp) ------------------------------------------
// What runs now: the program's foreground, one of its interrupt handlers, or
// a routine of the BIOS (which may itself run a handler of the program).
enum class Context : uint8_t { kForeground, kProgramHandler, kBios };
extern Context g_context;
extern bool g_strict; // Config::strict or NUBRO_STRICT: a breach throws ContractBreach
enum class Rule : uint8_t {
    kInterruptsEnabledInHandler,
    kServiceInHandler,
    kKeyboardPortInHandler,
    kDisplayPortInHandler,
    kVectorWithInterruptsEnabled,
    kTickVectorSplit,
    kMaskAtExit,
    kInServiceAtExit,
};
void ResetContract(const Config& config);
// The vectors and masks as the program finds them, taken when Run starts it.
void NoteProgramStart();
// Once per rule a warning; in strict mode a ContractBreach every time.
void ReportBreach(Rule rule, const std::string& text);
void BreachInHandler(Rule rule, const std::string& what);
// A DOS or BIOS service begins: a breach inside a handler of the program.
void CheckService(const char* service);
void CheckHandlerPortSlow(uint16_t port);
// The keyboard controller and the display's registers are the foreground's.
inline void CheckHandlerPort(uint16_t port) {
    if (g_context == Context::kProgramHandler && (port == 0x60 || port == 0x64 || (port >= 0x3B0 && port <= 0x3DF))) {
        CheckHandlerPortSlow(port);
    }
}
void NoteVectorWrite(uint8_t vector, uint32_t value);
// Before INT 1Ch runs: the vector must be what the last 32-bit write left.
void CheckTickVector();
// When the program ends: masks as found, no line left in service.
void CheckProgramEnd();

// ---- Waits that can never end (endless_wait.cpp) -----------------------------------------
enum class Poll : uint8_t { kTickCount, kInterruptVariable, kKeystroke };
void ResetEndlessWait();
// One poll of something only an interrupt changes, with the value it gave;
// stops the run when the same poll has gone on unchanged, with the
// interrupt unable to come, for a second of virtual time.
void WatchPoll(Poll poll, uint32_t value);

// Virtual time at which the poll being watched would stop the run, or
// UINT64_MAX when no endless wait is being watched.
uint64_t EndlessWaitDeadlineNs();

// ---- Idle polls (idle_poll.cpp) ------------------------------------------------------------
enum class IdlePoll : uint8_t { kInputStatus, kKeyQueue, kTickCount, kVariable };
void ResetIdlePolls(const Config& config);
// Called by a poll right after it looked, with what it saw, what one poll
// costs and until when the answer cannot change other than by an event.
// When the program repeats the same poll with the same answer (it spins),
// lets the time of the polls that would still see that answer pass at once,
// so that its next poll is the one that first can see a change.
void SkipIdlePolls(IdlePoll poll, uintptr_t key, uint32_t answer, uint64_t cost_ns,
                   uint64_t stable_until_ns = UINT64_MAX);

// ---- Keyboard controller ------------------------------------------------------------------
// The BIOS keyboard interrupt's read of port 60h: the byte, after which the
// controller's output buffer is empty and the keyboard may send the next.
uint8_t KeyboardTakeByte();

// ---- Devices and services: power-on state -------------------------------------------------
void ResetPorts();
// The device whose reset runs now, named in a refused port registration.
void SetRegisteringDevice(const char* name);
// The device answering a port (its name in the device table), or nullptr.
const char* PortOwner(uint16_t port);
// Empty when ports first .. first + count - 1 are free of the devices at
// fixed ports (all but the sound card); else which device has them.
std::string FixedPortsClash(uint16_t first, uint16_t count);
// Whether the table of fixed ports gives `port` to `device` (for the test
// that holds the table against the devices).
bool IsFixedPortOf(uint16_t port, const char* device);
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

// ---- Trace helpers ----------------------------------------------------------------------------
// A JSON string literal of CP437 text (converted to UTF-8 and escaped).
std::string JsonString(const std::string& cp437);

} // namespace platform
