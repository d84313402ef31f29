// SPDX-License-Identifier: MIT
// Playing the mixer's output: DMA channel 1 runs through a 2048-byte ring
// over and over, the DSP plays it in blocks of 65,536 samples, and every
// timer tick refills the half of the ring that the card has just left.
#include "music/mixer.h"
#include "music/module.h"
#include "platform/cpu.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/rep.h"
#include "sound/card_ports.h"
#include "sound/sound.h"

uint16_t DmaBufferStart;
uint16_t RefillHalf;
uint32_t SavedIrqVector;
uint32_t SavedTickVector;
uint32_t HookSavedVector;
uint8_t FoundIrqMaskBit;

namespace {

using namespace sound_ports;

constexpr uint8_t kTimerTickVector = 0x1C;

// First DMA controller, channel 1.
constexpr uint16_t kDmaAddress1 = 0x02;
constexpr uint16_t kDmaCount1 = 0x03;
constexpr uint16_t kDmaSingleMask = 0x0A;
constexpr uint16_t kDmaMode = 0x0B;
constexpr uint16_t kDmaClearFlipFlop = 0x0C;
constexpr uint16_t kDmaPage1 = 0x83;
constexpr uint8_t kMaskChannel1 = 0x05;
constexpr uint8_t kUnmaskChannel1 = 0x01;
constexpr uint8_t kModeAutoInitRead1 = 0x59; // single, auto-initialise, memory to card, channel 1

constexpr uint8_t kDspSpeakerOn = 0xD1;
constexpr uint8_t kDspSpeakerOff = 0xD3;
constexpr uint8_t kDspTimeConstant = 0x40;
constexpr uint8_t kDspSingleCycle8 = 0x14;
constexpr uint8_t kDspHalt8 = 0xD0;

constexpr uint16_t kRingBytes = 2048;
constexpr uint16_t kHalfBytes = 1024;
constexpr uint16_t kAreaBytes = 4096;

uint16_t DmaBufferAreaOffset() { return static_cast<uint16_t>(Program().data_size_bytes - kAreaBytes); }

uint8_t* DmaBuffer() { return RealPointer(Program().data_segment, DmaBufferStart); }

// One block of 65,536 samples: length - 1 = FFFFh, low byte first.
void StartBlock() {
    WriteDsp(SbBasePort, kDspSingleCycle8);
    WriteDsp(SbBasePort, 0xFF);
    WriteDsp(SbBasePort, 0xFF);
}

void DspIrqHandler() {
    PortIn(SbBasePort + kDspReadStatus); // acknowledges the DSP's interrupt
    StartBlock();
    PortOut(kPicCommand, kEndOfInterrupt);
}

void RefillBuffer() {
    // Two reads of the current count, low byte first, without clearing the
    // flip-flop: the channel was left with it at the low byte.
    const uint8_t low = PortIn(kDmaCount1);
    const uint8_t high = PortIn(kDmaCount1);
    const uint16_t count = static_cast<uint16_t>(low | (high << 8));
    if (RefillHalf == 0) {
        if (count < kHalfBytes) {
            FillSamples(DmaBuffer(), kHalfBytes);
            RefillHalf = 1;
        }
    } else if (count >= kHalfBytes) {
        FillSamples(DmaBuffer() + kHalfBytes, kHalfBytes);
        RefillHalf = 0;
    }
}

void TickHook() { RefillBuffer(); }

} // namespace

void StartPlayback() {
    InitPlayer();

    DisableInterrupts();
    const uint8_t kept_mask = PortIn(kPicMask);
    PortOut(kPicMask, 0xFF);

    RefillHalf = 0;
    DmaBufferStart = DmaBufferAreaOffset();

    // The controller counts only the low 16 address bits: a ring that would
    // cross a 64 KiB boundary starts on the boundary instead.
    uint32_t physical = PhysicalAddress(Program().data_segment, DmaBufferStart);
    const uint32_t distance = (0x10000 - (physical & 0xFFFF)) & 0xFFFF;
    if (distance < kRingBytes) {
        DmaBufferStart = static_cast<uint16_t>(DmaBufferStart + distance);
        physical += distance;
    }

    PortOut(kDmaSingleMask, kMaskChannel1);
    PortOut(kDmaClearFlipFlop, 0x00);
    PortOut(kDmaAddress1, static_cast<uint8_t>(physical & 0xFF));
    PortOut(kDmaAddress1, static_cast<uint8_t>((physical >> 8) & 0xFF));
    PortOut(kDmaPage1, static_cast<uint8_t>((physical >> 16) & 0x0F));
    PortOut(kDmaCount1, 0xFF);
    PortOut(kDmaCount1, 0x07);
    PortOut(kDmaMode, kModeAutoInitRead1);
    PortOut(kDmaSingleMask, kUnmaskChannel1);

    FillBytes(DmaBuffer(), 0x80, kRingBytes);

    const uint8_t irq_vector = static_cast<uint8_t>(SbIrq + 8);
    SavedIrqVector = ReadVector(irq_vector);
    WriteVector(irq_vector, HandlerAddress(DspIrqHandler));
    SavedTickVector = ReadVector(kTimerTickVector);

    if (ResetDsp(SbBasePort)) {
        WriteDsp(SbBasePort, kDspSpeakerOn);
        const uint8_t quotient = static_cast<uint8_t>(1000000UL / MixRate);
        const uint8_t time_constant = static_cast<uint8_t>(-quotient);
        WriteDsp(SbBasePort, kDspTimeConstant);
        WriteDsp(SbBasePort, time_constant);
        StartBlock();
    }

    FoundIrqMaskBit = static_cast<uint8_t>(kept_mask & (1u << SbIrq));
    PortOut(kPicMask, static_cast<uint8_t>(kept_mask & ~(1u << SbIrq)));
    EnableInterrupts();
}

void StopPlayback() {
    DisableInterrupts();
    const uint8_t kept_mask = PortIn(kPicMask);
    PortOut(kPicMask, 0xFF);

    WriteVector(static_cast<uint8_t>(SbIrq + 8), SavedIrqVector);
    WriteVector(kTimerTickVector, SavedTickVector);

    WriteDsp(SbBasePort, kDspHalt8);
    WriteDsp(SbBasePort, kDspSpeakerOff);

    // Deliberate: the card's line goes back to the state StartPlayback found
    // it in rather than always masked; on an AT line 2 is the cascade, and
    // masking it would cut off the disk, clock and mouse after the program.
    PortOut(kPicMask, static_cast<uint8_t>((kept_mask & ~(1u << SbIrq)) | FoundIrqMaskBit));
    EnableInterrupts();
}

// The tick vector is read and replaced with single 32-bit accesses, so a
// tick never sees half a vector; interrupts stay enabled.
void InstallTickHook() {
    HookSavedVector = ReadVector(kTimerTickVector);
    WriteVector(kTimerTickVector, HandlerAddress(TickHook));
}

void RemoveTickHook() { WriteVector(kTimerTickVector, HookSavedVector); }
