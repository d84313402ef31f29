// SPDX-License-Identifier: MIT
// InitPlayer, FillSamples and MixChannel: one tick at a time into TickBuffer,
// handed out in pieces of any size.
#include "music/mixer.h"
#include "music/module.h"

#include "platform/rep.h"

uint16_t StepTable[kStepTableSize];
int8_t VolumeTable[65][256];
uint8_t TickBuffer[kTickBufferSize];
uint16_t TickBufferRead;
uint16_t TickBufferLeft;

namespace {

// A sample played at period p runs at 3,615,744 / p bytes per second (8448 Hz at 428).
constexpr uint32_t kPeriodClock = 3615744;

void BuildStepTable() {
    const uint32_t q = kPeriodClock / MixRate;
    const uint32_t d = q * 256;
    // Deliberate: the table covers every period a cell can hold (0 to 4095),
    // not only 0 to 856, so a note above 856 plays at its own pitch.
    for (uint32_t p = 0; p < kStepTableSize; ++p) StepTable[p] = static_cast<uint16_t>(q / 256 < p ? d / p : d % 65536);
}

void BuildVolumeTable() {
    for (int v = 0; v <= 64; ++v)
        for (int b = 0; b < 256; ++b) {
            const int16_t s = static_cast<int8_t>(static_cast<uint8_t>(b));
            const int16_t product = static_cast<int16_t>(s * v);
            // The high byte of the signed product: an arithmetic shift, rounding toward minus infinity.
            VolumeTable[v][b] = static_cast<int8_t>(static_cast<uint16_t>(product) >> 8);
        }
}

} // namespace

void InitPlayer() {
    SongPosition = 0;
    Speed = 6;
    TickCounter = 6;
    RowCounter = 64;
    BreakRow = 0;
    SamplesPerTick = static_cast<uint16_t>(MixRate / 50);
    SongEnded = 0;
    for (Channel& channel : Channels) channel = Channel{};
    TickBufferRead = 0;
    TickBufferLeft = 0;
    BuildStepTable();
    BuildVolumeTable();
}

namespace {

// Adds `count` samples read at positions (position << 8 | fraction) + j x
// step, j = 0, 1, ..., all of which lie inside the sample's loaded bytes and
// below its end: no end test and no wrap inside. The position is carried as
// one 24-bit number, so each sample costs an addition, a fetch, a lookup and
// an 8-bit addition, with no chain through the fraction's carry.
uint32_t AddRun(uint8_t* place, uint16_t count, const int8_t* data, const int8_t* volume_row, uint32_t at,
                uint16_t step) {
#if defined(__i386__)
    // The 386 build: the compiler keeps too few of the loop's values in
    // registers, so the loop is written out. The sample pointer (the sample's
    // start plus the whole position) advances by the step's whole part plus
    // the carry out of the 8-bit fraction (CH) when the step's fraction (CL)
    // is added: no multiply, no shift, no memory operand but the sample byte,
    // the table and the output byte. The same additions as below, so the
    // same samples.
    if (count == 0) return at;
    const uint8_t* sample = reinterpret_cast<const uint8_t*>(data) + (at >> 8);
    uint32_t fractions = (at & 0xFF) << 8 | (step & 0xFF); // CH: position fraction, CL: step fraction
    uint32_t left = count;
    __asm__ volatile(
        "pushl %%ebp\n\t"
        "movl %%eax, %%ebp\n"
        "1:\n\t"
        "movzbl (%%esi), %%eax\n\t"
        "movb (%%ebx,%%eax), %%al\n\t"
        "addb %%al, (%%edi)\n\t"
        "incl %%edi\n\t"
        "addb %%cl, %%ch\n\t"
        "adcl %%edx, %%esi\n\t"
        "decw %%bp\n\t"
        "jnz 1b\n\t"
        "popl %%ebp"
        : "+S"(sample), "+c"(fractions), "+D"(place), "+a"(left)
        : "b"(volume_row), "d"(uint32_t{step} >> 8)
        : "memory", "cc");
    const uint32_t whole = static_cast<uint32_t>(sample - reinterpret_cast<const uint8_t*>(data));
    return whole << 8 | ((fractions >> 8) & 0xFF);
#else
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t byte = static_cast<uint8_t>(data[at >> 8]);
        place[i] = static_cast<uint8_t>(place[i] + static_cast<uint8_t>(volume_row[byte]));
        at += step;
    }
    return at;
#endif
}

} // namespace

void MixChannel(Channel* channel, uint8_t* place, uint16_t count) {
    const bool looped = channel->repeatLength > 2;
    const uint16_t end =
        looped ? static_cast<uint16_t>(channel->repeatStart + channel->repeatLength) : channel->sampleLength;
    const int8_t* data = channel->sampleData;
    // Deliberate: bytes at or beyond what was loaded for the sample (all of
    // them for a sample without a block) read as 0; nothing outside a block is read.
    const uint16_t loaded = data != nullptr ? channel->loadedLength : 0;
    const int8_t* volume_row = VolumeTable[channel->volume];
    const uint16_t step = channel->step;
    const uint8_t step_whole = static_cast<uint8_t>(step >> 8);
    const uint8_t step_fraction = static_cast<uint8_t>(step);
    // Positions below `fast_end` need neither the end test nor the loaded test.
    const uint16_t fast_end = end < loaded ? end : loaded;
    uint16_t position = channel->position;
    uint8_t fraction = channel->positionFraction;

    uint16_t i = 0;
    while (i < count) {
        if (position < fast_end) {
            // How many samples, from this one on, start below fast_end: the
            // run of positions p x 256 + f, p x 256 + f + step, ... below
            // fast_end x 256. Each position stays below 65536, so the 16-bit
            // position never wraps inside it.
            const uint32_t at = uint32_t{position} << 8 | fraction;
            const uint32_t room = (uint32_t{fast_end} << 8) - at;
            const uint16_t left = static_cast<uint16_t>(count - i);
            uint16_t run = left;
            if (step != 0) {
                const uint32_t fits = (room + step - 1) / step;
                if (fits < run) run = static_cast<uint16_t>(fits);
            }
            const uint32_t after = AddRun(place + i, run, data, volume_row, at, step);
            // The last advance may carry the position past 65535: it wraps
            // there, as the 16-bit position does.
            position = static_cast<uint16_t>(after >> 8);
            fraction = static_cast<uint8_t>(after);
            i = static_cast<uint16_t>(i + run);
            continue;
        }
        // At or beyond fast_end: one sample the long way (the end test, the
        // loop back, bytes not loaded).
        if (position >= end) {
            if (!looped) break;
            position = static_cast<uint16_t>(position - channel->repeatLength);
        }
        const uint8_t byte = position < loaded ? static_cast<uint8_t>(data[position]) : 0;
        place[i] = static_cast<uint8_t>(place[i] + static_cast<uint8_t>(volume_row[byte]));
        const uint16_t sum = static_cast<uint16_t>(fraction + step_fraction);
        fraction = static_cast<uint8_t>(sum);
        position = static_cast<uint16_t>(position + step_whole + (sum >> 8));
        ++i;
    }
    channel->position = position;
    channel->positionFraction = fraction;
}

void FillSamples(uint8_t* destination, uint16_t count) {
    while (count != 0) {
        if (TickBufferLeft == 0) {
            // Deliberate: a tick never runs past the end of TickBuffer.
            const uint16_t tick = SamplesPerTick < kTickBufferSize ? SamplesPerTick : kTickBufferSize;
            FillBytes(TickBuffer, 128, tick);
            TickBufferRead = 0;
            TickBufferLeft = tick;
            for (Channel& channel : Channels) MixChannel(&channel, TickBuffer, tick);
            PlayerTick();
        }
        const uint16_t m = TickBufferLeft < count ? TickBufferLeft : count;
        CopyBytes(destination, TickBuffer + TickBufferRead, m);
        destination += m;
        TickBufferRead = static_cast<uint16_t>(TickBufferRead + m);
        TickBufferLeft = static_cast<uint16_t>(TickBufferLeft - m);
        count = static_cast<uint16_t>(count - m);
    }
}
