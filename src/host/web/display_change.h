// Whether the display would show a different picture than at the last
// frame drawn: a page being read or a menu waiting keeps the same memory and
// registers, so the page neither renders nor draws it again.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace webhost {

class DisplayChange {
public:
    // True when what the renderer reads differs from the last call's (and
    // on the first call); keeps the new inputs.
    bool Changed(const platform::DisplayState& display);
    // The next call answers true: the picture must be drawn again anyway.
    void Invalidate() { shown_.clear(); }

private:
    std::vector<uint8_t> shown_, next_;
};

} // namespace webhost
