// SPDX-License-Identifier: MIT
// The frame on display as RGBA or as palette indices, rendered from the
// snapshot of the last vertical retrace when a host asks for it.
#include "pc/display.h"
#include "pc/machine.h"

namespace platform {

const Frame& CurrentFrame() {
    static Frame frame;
    RenderFrame(CurrentDisplay(), &frame);
    return frame;
}

const IndexedFrame& CurrentIndexedFrame() {
    static IndexedFrame frame;
    RenderIndexedFrame(CurrentDisplay(), &frame);
    return frame;
}

} // namespace platform
