// SPDX-License-Identifier: MIT
// Finding the sound card: its I/O base by a DSP reset at each candidate
// port, its interrupt line by letting the DSP raise one interrupt while
// probe handlers watch lines 2, 3, 5 and 7.
#include "platform/cpu.h"
#include "platform/diagnostics.h"
#include "platform/dos.h"
#include "platform/ports.h"
#include "sound/card_ports.h"
#include "sound/sound.h"

uint16_t SbBasePort;
uint16_t SbIrq;
void (*BeforeSoundMessage)() = nullptr;

namespace {

using namespace sound_ports;

constexpr uint8_t kDspReady = 0xAA;
constexpr uint8_t kDspRaiseInterrupt = 0xF2;

constexpr uint8_t kProbeVectors[4] = {0x0A, 0x0B, 0x0D, 0x0F};

const char kNotFoundMessage[] =
    "Sound Blaster not found or IRQ error.\r\n"
    "Try running by typing \"NUBRO nosb\" to disable sound\n\r$";

// Each probe names its line, acknowledges the DSP and ends the interrupt.
template <uint16_t Line>
void IrqProbe() {
    SbIrq = Line;
    PortIn(SbBasePort + kDspReadStatus);
    PortOut(kPicCommand, kEndOfInterrupt);
}

constexpr InterruptHandler kProbes[4] = {IrqProbe<2>, IrqProbe<3>, IrqProbe<5>, IrqProbe<7>};

[[noreturn]] void NotFound() {
    if (BeforeSoundMessage) BeforeSoundMessage();
    DosPrint(kNotFoundMessage);
    DosExit(0);
}

// The message the detection prepares on success; we show it only to a host
// that asked for details.
void ReportFound() {
    char text[] = "Sound Blaster found at Address 2x0h, IRQ x.";
    text[32] = static_cast<char>('0' + ((SbBasePort & 0xFF) >> 4));
    text[41] = static_cast<char>('0' + SbIrq);
    HostVerbose(text);
}

} // namespace

bool ResetDsp(uint16_t basePort) {
    PortOut(basePort + kDspReset, 1);
    for (int i = 0; i < 4; ++i) PortIn(basePort + kDspReset); // stretch the pulse
    PortOut(basePort + kDspReset, 0);
    for (int poll = 0; poll < 100; ++poll) {
        if ((PortIn(basePort + kDspReadStatus) & 0x80) != 0 && PortIn(basePort + kDspReadData) == kDspReady)
            return true;
    }
    return false;
}

void WriteDsp(uint16_t basePort, uint8_t value) {
    while ((PortIn(basePort + kDspWrite) & 0x80) != 0) {}
    PortOut(basePort + kDspWrite, value);
}

void DetectSoundBlaster() {
    bool found = false;
    for (uint16_t base = 0x210; base <= 0x260; base += 0x10) {
        if (ResetDsp(base)) {
            SbBasePort = base;
            found = true;
            break;
        }
    }
    if (!found) NotFound();

    DisableInterrupts();
    const uint8_t kept_mask = PortIn(kPicMask);
    PortOut(kPicMask, 0xFF);
    uint32_t kept_vectors[4];
    for (int i = 0; i < 4; ++i) {
        kept_vectors[i] = ReadVector(kProbeVectors[i]);
        WriteVector(kProbeVectors[i], HandlerAddress(kProbes[i]));
    }
    PortOut(kPicMask, kept_mask & 0x53); // lines 2, 3, 5, 7 on; 0, 1, 4, 6 as they were
    EnableInterrupts();

    SbIrq = 0;
    WriteDsp(SbBasePort, kDspRaiseInterrupt);
    for (uint32_t look = 0; look < 65536; ++look) {
        if (LookAtWord(&SbIrq) != 0) break;
    }

    PortOut(kPicMask, kept_mask);
    DisableInterrupts();
    for (int i = 0; i < 4; ++i) WriteVector(kProbeVectors[i], kept_vectors[i]);
    EnableInterrupts();

    if (SbIrq == 0) NotFound();
    ReportFound();
}
