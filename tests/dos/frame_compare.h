// SPDX-License-Identifier: MIT
// Frames of DOSBox against the native headless host's screenshots.
#pragma once
#include <string>

#include "image/png.h"

namespace dosbox {

// DOSBox turns the DAC's 6-bit components into 8 bits its own way; ours
// differ from its by at most this much.
inline constexpr int kComponentTolerance = 3;

// Pixels whose red, green or blue differ by more than the tolerance; -1
// when the two frames are not the same size.
long PictureDifferences(const image::Image& dosbox, const image::Image& native);

// Text screens: 80 x 25 cells, 16 lines high, 8 dots wide in DOSBox's frame
// (640 x 400) and 9 in ours (720 x 400). DOSBox draws with its own font, so
// cells are compared by the colours their 16 lines show (background, and
// foreground where the character has dots), within the tolerance: both load
// the 8 x 14 shapes over the mode's 8 x 16 ones and both split an article's
// screen after line 384, so the same cell covers the same lines. Returns the
// number of cells that differ (-1 when a frame is not a text screen) and
// describes the first in *first.
int TextCellDifferences(const image::Image& dosbox, const image::Image& native, std::string* first);

// Cells that show a character in one frame (more than one colour in their
// top 14 lines) and none in the other: a measure of different text that
// does not depend on the colours, so a fading screen still counts as itself.
int TextLayoutDifferences(const image::Image& dosbox, const image::Image& native);

} // namespace dosbox
