// SPDX-License-Identifier: MIT
// Checks of the machine and the container, made once before the reader runs.
#pragma once

// Ends the program with a one-line message when the video BIOS offers no
// VESA mode 101h.
void CheckPictureMode();

// One warning line when NUBRO.EXE is shorter than the container's layout;
// the visit goes on.
void CheckContainerSize();
