// SPDX-License-Identifier: MIT
// The generated pages of the issue: charts, art and test patterns, each
// drawn straight into cells for its own slot. The pages themselves are in
// specimens/, one file for each kind.
#include "specimens/kit.h"

namespace magazine {

using namespace specimen;

// Ties a place in the issue, given by a section name and a number, to the function that draws the
// page for it. The functions are only named here, not called. The table is built on the first call
// and later calls return a reference to the same one, so callers can keep it for the life of the
// program.
const std::vector<Specimen>& Specimens() {
    // Entries are grouped by section and rise by number, which need not start at 1. Only AnsiLogo
    // sets the last member; its page says that it is stored as ANSI art. The other entries leave
    // that member at its default.
    static const std::vector<Specimen> kAll = {
        {"a1", 5, KeyChart},
        {"a1", 6, StatusMarker},
        {"a2", 3, EverySlot},
        {"a5", 1, IssueNumbers},
        {"a5", 2, Glossary},
        {"section_b", 2, FrameStyles},
        {"section_b", 3, ShadingRamps},
        {"section_b", 4, HalfBlocks},
        {"section_b", 5, TextPlasma},
        {"section_b", 6, TextFractal},
        {"section_b", 7, AnsiLogo, true},
        {"section_b", 8, NightCity},
        {"section_b", 9, Windows},
        {"section_b", 10, Patterns},
        {"section_b", 11, Landscape},
        {"section_c", 1, AttributeChart},
        {"section_c", 2, Foregrounds},
        {"section_c", 3, Backgrounds},
        {"section_c", 4, Cp437Table},
        {"section_c", 5, Cp437Groups},
        {"section_c", 6, PaletteChart},
        {"section_c", 7, CellFormat},
        {"section_c", 8, Numbers},
        {"section_c", 9, BoxJunctions},
        {"section_c", 10, ColourPairs},
        {"section_c", 11, Symbols},
        {"section_c", 12, BigLetters},
        {"section_c", 13, Gradients},
        {"section_c", 14, Tables},
        {"section_c", 15, Mosaic},
        {"section_d", 1, Ruler},
        {"section_d", 2, RowBoundaries},
        {"section_d", 3, MarkerCheck},
        {"section_d", 4, Rule30},
        {"section_d", 5, Rule90},
        {"section_d", 6, Life},
        {"section_d", 7, SineWave},
        {"section_d", 8, ColourLadder},
        {"section_d", 9, Maze},
        {"section_d", 10, Rule110},
        {"section_d", 11, Countdown},
        {"section_d", 12, Spiral},
        {"section_d", 13, Stripes},
        {"section_e", 2, Colophon},
    };
    return kAll;
}

} // namespace magazine
