// SPDX-License-Identifier: MIT
// The demo issue's four songs (composed at build time into the build tree),
// compiled in for the starter issue.
#include <cstddef>
#include <cstdint>

// Each song between a start and an end symbol, read in by the assembler.
#define NUBRO_SONG(n, file)             \
    asm(".section .rodata\n"            \
        ".global nubro_starter_song" #n \
        "\n"                            \
        ".global nubro_starter_song" #n \
        "_end\n"                        \
        "nubro_starter_song" #n         \
        ":\n"                           \
        ".incbin \"" file               \
        "\"\n"                          \
        "nubro_starter_song" #n         \
        "_end:\n"                       \
        ".previous\n");

NUBRO_SONG(1, NUBRO_SONGS_DIR "/song1.mod")
NUBRO_SONG(2, NUBRO_SONGS_DIR "/song2.mod")
NUBRO_SONG(3, NUBRO_SONGS_DIR "/song3.mod")
NUBRO_SONG(4, NUBRO_SONGS_DIR "/song4.mod")
