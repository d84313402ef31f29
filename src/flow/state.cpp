// The program's global state that survives the restart of start-up.
#include "flow/container.h"
#include "flow/visit.h"

uint8_t PassNumber;
uint8_t SongNumber;
uint8_t SoundDisabled;
uint32_t ModuleOffset;
uint16_t MixRate;
uint16_t AutoScroll;

const char ContainerName[] = "NUBRO.EXE";

ArticleRefRecord ArticleRef;
PictureRefRecord PictureRef;
MenuSpecRecord MenuSpec;
