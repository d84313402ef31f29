// SPDX-License-Identifier: MIT
// Where DOS loaded the program: the program segment prefix with the command
// tail, the image (code, then data) and the stack above it.
#include <algorithm>
#include <cstring>

#include "pc/private/address_space.h"
#include "pc/private/devices.h"
#include "platform/diagnostics.h"
#include "platform/memory.h"

namespace platform {

namespace {

// The program: a 256-byte prefix, then a 41,586-byte image of 12 KiB code
// and the data behind it, then a 1,536-byte stack.
constexpr uint16_t kPspParagraphs = 0x10;
constexpr uint32_t kImageBytes = 41'586;
constexpr uint32_t kCodeBytes = 12'288;
constexpr uint16_t kStackBytes = 1'536;
constexpr uint16_t kImageParagraphs = (kImageBytes + 15) / 16;
constexpr uint16_t kCommandTailOffset = 0x80;
constexpr size_t kCommandTailMax = 126; // 127 bytes after the length byte, the CR included

ProgramLayout g_layout{};

} // namespace

uint16_t ProgramEndSegment(uint16_t psp_segment) {
    return static_cast<uint16_t>(psp_segment + kPspParagraphs + kImageParagraphs + kStackBytes / 16);
}

void ResetDosProgram(const Config& config) {
    uint16_t psp = config.psp_segment;
    g_layout.psp_segment = psp;
    g_layout.data_segment = static_cast<uint16_t>(psp + kPspParagraphs + kCodeBytes / 16);
    g_layout.data_size_bytes = static_cast<uint16_t>(kImageBytes - kCodeBytes);
    g_layout.stack_segment = static_cast<uint16_t>(psp + kPspParagraphs + kImageParagraphs);
    g_layout.stack_size_bytes = kStackBytes;

    uint8_t* prefix = RealPointer(psp, 0);
    std::memset(prefix, 0, 256);
    prefix[0x00] = 0xCD; // INT 20h: a program that returns to offset 0 ends
    prefix[0x01] = 0x20;
    WriteWord(PhysicalAddress(psp, 0x02), static_cast<uint16_t>(config.memory_kb * 64)); // top of memory
    WriteWord(PhysicalAddress(psp, 0x16), psp); // parent: the shell is its own parent here
    // Job file table: handles 0-2 on the console, 3 on AUX, 4 on PRN, the rest closed.
    static const uint8_t kStandardHandles[5] = {1, 1, 1, 0, 2};
    std::memset(prefix + 0x18, 0xFF, 20);
    std::memcpy(prefix + 0x18, kStandardHandles, sizeof kStandardHandles);
    WriteWord(PhysicalAddress(psp, 0x2C), 0);  // Deliberate: no environment block.
    WriteWord(PhysicalAddress(psp, 0x32), 20); // size of the job file table
    prefix[0x50] = 0xCD;                       // INT 21h, RETF: the far-call entry to DOS
    prefix[0x51] = 0x21;
    prefix[0x52] = 0xCB;
    std::memset(prefix + 0x5C, 0x20, 11); // two empty file control blocks
    prefix[0x5C] = 0;
    std::memset(prefix + 0x6D, 0x20, 11);
    prefix[0x6C] = 0;

    // The command tail: length, the separating blank, the text, CR. The
    // length byte counts the blank and the text, not the CR.
    std::string tail;
    if (!config.command_tail.empty()) tail = " " + config.command_tail;
    if (tail.size() > kCommandTailMax) {
        HostWarning("the command line is longer than DOS passes on (126 characters); the rest is cut off");
        tail.resize(kCommandTailMax);
    }
    prefix[kCommandTailOffset] = static_cast<uint8_t>(tail.size());
    std::memcpy(prefix + kCommandTailOffset + 1, tail.data(), tail.size());
    prefix[kCommandTailOffset + 1 + tail.size()] = 0x0D;
}

} // namespace platform

const ProgramLayout& Program() { return platform::g_layout; }
