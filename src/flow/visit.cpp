// SPDX-License-Identifier: MIT
// The entry point and the fixed road of a visit: the first start's own
// steps, sound start-up, the main pass (title pictures, introductory article,
// main menu), the ending pass with the closing text, and the end.
#include "flow/visit.h"

#include "container/container.h"
#include "menu/menu.h"
#include "music/module.h"
#include "picture/picture.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/settings.h"
#include "screen/screen.h"
#include "screen/vga_ports.h"
#include "sound/sound.h"
#include "viewer/viewer.h"

// Line feed, then carriage return.
const char ModuleErrorText[] = "Error loading Module file.\n\r$";

namespace {

constexpr uint16_t kStackBytesPushed = 16;
constexpr uint8_t kEndingPass = 4;
constexpr uint8_t kEndingSong = 4;
constexpr uint16_t kMixRate_hz = 16000;

// Deliberate: in the ending pass the main menu's fade-out has left the
// palette black, so a failure message would be invisible; text mode first,
// as for the missing container. In the main pass the screen is still the one
// the program started from, and stays.
void ShowConsoleForMessage() {
    if (PassNumber == kEndingPass) SetTextMode();
}

// Steps 3 to 8 of start-up; they run again for the ending pass.
void StartSound() {
    BeforeSoundMessage = ShowConsoleForMessage;
    if (SoundDisabled == 0) DetectSoundBlaster();
    ModuleOffset = ModuleOffsetForSong(SongNumber);
    if (SoundDisabled == 0) {
        LoadModule(ContainerName);
        if (ModuleLoadFailed != 0) {
            ShowConsoleForMessage();
            DosPrint(ModuleErrorText);
            FreeModule();
            DosExit(0);
        }
    }
    MixRate = kMixRate_hz;
    if (SoundDisabled == 0) StartPlayback();
    if (SoundDisabled == 0) InstallTickHook();
}

void StopSound() {
    if (SoundDisabled == 0) {
        RemoveTickHook();
        StopPlayback();
    }
}

} // namespace

void ShrinkMemory() {
    // The block begins at the program segment prefix and is to end at the top
    // of the stack; the size is taken with 16 bytes pushed, as the entry code
    // has them on the stack at this point. The result is ignored.
    const ProgramLayout& layout = Program();
    const uint16_t stack_pointer = static_cast<uint16_t>(layout.stack_size_bytes - kStackBytesPushed);
    const uint16_t paragraphs =
        static_cast<uint16_t>((layout.stack_segment - layout.psp_segment) + (stack_pointer >> 4) + 1);
    (void)DosResize(layout.psp_segment, paragraphs);
}

void TestCommandLine() {
    // The four bytes after the blank that follows the program name, exactly:
    // neither the length byte nor anything after the fourth letter counts.
    const uint8_t* tail = RealPointer(Program().psp_segment, 0x82);
    if (tail[0] == 'n' && tail[1] == 'o' && tail[2] == 's' && tail[3] == 'b') SoundDisabled = 1;
}

void ReadTextPalette() {
    PortOut(kDacReadIndexPort, 0);
    for (uint16_t i = 0; i < sizeof TextPalette; ++i) TextPalette[i] = PortIn(kDacDataPort);
    PortOut(kDacReadIndexPort, 0);
}

uint32_t ModuleOffsetForSong(uint8_t song) {
    const int8_t number = static_cast<int8_t>(song);
    if (number <= 1) return kModule1Offset;
    if (number == 2) return kModule2Offset;
    if (number == 3) return kModule3Offset;
    return kModule4Offset;
}

void EndVisit() {
    StopSound();
    FreeModule();
    DosExit(0);
}

void ContainerMissing() {
    SetTextMode();
    DosPrint(ContainerMissingText);
    EndVisit();
}

void NubroMain() {
    ContainerMissingHandler = ContainerMissing;
    PassNumber = 1;
    // Songs 2 and 3 lie in the container with nothing in the visit to
    // choose them; the host may name the main pass's tune (1 by default).
    SongNumber = HostMainSong();
    SoundDisabled = 0;
    ShrinkMemory();
    TestCommandLine();

    for (;;) {
        StartSound();
        if (PassNumber == kEndingPass) break;

        // Main pass. The palette is read before anything on the display
        // changes: it is the palette of the screen the program started from.
        ReadTextPalette();
        PictureRef = {kTitleBPixels, kTitleBPalette};
        ShowPicture();
        PictureRef = {kTitleAPixels, kTitleAPalette};
        ShowPicture();
        ArticleRef = {kIntroArticleOffset, kIntroArticleBytes};
        AutoScroll = 0;
        ShowArticle();
        MainMenu();
        if (SoundDisabled == 0) {
            RemoveTickHook();
            StopPlayback();
            FreeModule();
        }
        SongNumber = kEndingSong;
        PassNumber = kEndingPass;
    }

    // Ending pass: the closing text scrolls by itself.
    AutoScroll = 1;
    ArticleRef = {kClosingTextOffset, kClosingTextBytes};
    ShowArticle();
    SetTextMode();
    EndVisit();
}
