// SPDX-License-Identifier: MIT
// What the program printed through DOS, on the text screen as DOS shows it
// there: the page has no terminal, so a message such as the one for a
// missing container appears where a PC would show it.
#pragma once
#include <string>

#include "pc/display.h"

namespace webhost {

class TextConsole {
public:
    void Print(const std::string& cp437) { text_ += cp437; }
    bool empty() const { return text_.empty(); }

    // The text screen as it stands (a blank one in graphics mode) with the
    // printed text written from the cursor on, as the BIOS teletype output
    // that DOS prints through does: CR to column 0, LF a row down, the
    // screen scrolling at the bottom, BS a column back, BEL nothing; the
    // characters keep the attributes of their cells.
    void Render(const platform::DisplayState& display, platform::Frame* out) const;

private:
    std::string text_;
};

} // namespace webhost
