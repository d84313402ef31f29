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

extern ArticleRefRecord ArticleRef;
extern PictureRefRecord PictureRef;
extern MenuSpecRecord MenuSpec;

// Every use opens, seeks, reads and closes; no handle stays open. An open
// that fails ends the program with the missing-container message.
uint16_t OpenContainer();
void SeekContainer(uint16_t handle, uint32_t offset);
void ReadContainer(uint16_t handle, void* destination, uint16_t count);
void CloseContainer(uint16_t handle);
