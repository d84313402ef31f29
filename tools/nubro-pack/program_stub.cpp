#include "nubro-pack/program_stub.h"

#include <cstring>
#include <string_view>

#include "layout/layout.h"

namespace tools::pack {
namespace {

void PutWord(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
    bytes[offset] = uint8_t(value & 0xFF);
    bytes[offset + 1] = uint8_t(value >> 8);
}

// The program, at CS:IP = 0000:0000 of the image. The message follows the
// code directly, at image offset 000Eh.
constexpr uint8_t kCode[] = {
    0x0E,              // 0000  push cs
    0x1F,              // 0001  pop ds           ; DS = the image's segment
    0xBA, 0x0E, 0x00,  // 0002  mov dx, 000Eh    ; DS:DX = the message
    0xB4, 0x09,        // 0005  mov ah, 09h
    0xCD, 0x21,        // 0007  int 21h          ; print the "$"-terminated string
    0xB8, 0x00, 0x4C,  // 0009  mov ax, 4C00h
    0xCD, 0x21,        // 000C  int 21h          ; exit with code 0
};
constexpr std::string_view kMessage = "This magazine is read with the nubro reader.\r\n$";

// The stack: 512 bytes inside the image's zero tail, SS:SP = 0A00h:0200h
// (image bytes 40,960 to 41,471).
constexpr uint16_t kStackSegment = 0x0A00;
constexpr uint16_t kStackPointer = 0x0200;

} // namespace

std::vector<uint8_t> BuiltInProgram() {
    using layout::kHeaderSize;
    using layout::kProgramSize;
    static_assert(sizeof kCode == 0x0E, "the message offset in the code");
    std::vector<uint8_t> bytes(kProgramSize, 0);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    PutWord(bytes, 0x02, kProgramSize % 512);               // e_cblp: bytes in the last page
    PutWord(bytes, 0x04, (kProgramSize + 511) / 512);       // e_cp: pages, the last one partial
    PutWord(bytes, 0x06, 0);                                // e_crlc: no relocations
    PutWord(bytes, 0x08, kHeaderSize / 16);                 // e_cparhdr: header paragraphs
    PutWord(bytes, 0x0A, 0x0000);                           // e_minalloc: the stack lies in the image
    PutWord(bytes, 0x0C, 0xFFFF);                           // e_maxalloc: as much as DOS has
    PutWord(bytes, 0x0E, kStackSegment);                    // e_ss
    PutWord(bytes, 0x10, kStackPointer);                    // e_sp
    PutWord(bytes, 0x12, 0);                                // e_csum
    PutWord(bytes, 0x14, 0x0000);                           // e_ip
    PutWord(bytes, 0x16, 0x0000);                           // e_cs
    PutWord(bytes, 0x18, 0x001C);                           // e_lfarlc: (empty) relocation table
    PutWord(bytes, 0x1A, 0);                                // e_ovno
    std::memcpy(&bytes[kHeaderSize], kCode, sizeof kCode);
    std::memcpy(&bytes[kHeaderSize + sizeof kCode], kMessage.data(), kMessage.size());
    return bytes;
}

} // namespace tools::pack
