// SPDX-License-Identifier: MIT
// The container: the program's own file, NUBRO.EXE, with every piece of the
// magazine at a fixed offset; the records through which callers hand content
// to the viewers and the menu engine.
#pragma once
#include <cstdint>

extern const char ContainerName[]; // "NUBRO.EXE", opened without a path

struct ArticleRefRecord {
    uint32_t fileOffset;
    uint16_t length; // a multiple of 160
};
struct PictureRefRecord {
    uint32_t pixelOffset;
    uint32_t paletteOffset;
};
struct MenuSpecRecord {
    uint32_t screenOffset;
    uint8_t itemCount;
    uint8_t itemsPerColumn;
    uint8_t firstRow;    // counted from 1 by the caller; the menu engine works on it
    uint8_t firstColumn; // counted from 1 by the caller; the menu engine works on it
    uint16_t barWidth;
    uint16_t rowStep;
};

// Places in the container that the visit itself uses.
constexpr uint32_t kContainerBytes = 4770422;
// The program itself, its MZ header and load image, fills the first bytes of
// the container, up to the first title picture. The one statement of the
// program slot's size: the build reads it from here for the DOS link, its
// size report and nubro-pack's built-in program.
constexpr uint32_t kProgramFileBytes = 42098;
constexpr uint32_t kTitleAPixels = kProgramFileBytes; // 00A472h
constexpr uint32_t kTitleAPalette = 0x055472;
constexpr uint32_t kTitleBPixels = 0x055772;
constexpr uint32_t kTitleBPalette = 0x0A0772;
constexpr uint32_t kIntroArticleOffset = 0x0A0A72;
constexpr uint16_t kIntroArticleBytes = 12160; // 76 rows
constexpr uint32_t kClosingTextOffset = 0x184E52;
constexpr uint16_t kClosingTextBytes = 20000; // 125 rows
constexpr uint32_t kModule1Offset = 0x1957F2;
constexpr uint32_t kModule2Offset = 0x1C85C2;
constexpr uint32_t kModule3Offset = 0x1E7922;
constexpr uint32_t kModule4Offset = 0x20352E;

extern ArticleRefRecord ArticleRef;
extern PictureRefRecord PictureRef;
extern MenuSpecRecord MenuSpec;

// Every use opens, seeks, reads and closes; no handle stays open. An open
// that fails ends the program through ContainerMissingHandler, which the
// program flow sets to its own end of the visit (text mode, the message,
// sound off); until then the message is printed and the program exits.
extern void (*ContainerMissingHandler)();
extern const char ContainerMissingText[];
uint16_t OpenContainer();
void SeekContainer(uint16_t handle, uint32_t offset);
void ReadContainer(uint16_t handle, void* destination, uint16_t count);
void CloseContainer(uint16_t handle);
