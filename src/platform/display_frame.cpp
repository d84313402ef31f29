// The frame on display as RGBA, rendered from the snapshot of the last
// vertical retrace when a host asks for it.
#include "platform/display.h"
#include "platform/machine.h"

namespace platform {

const Frame& CurrentFrame() {
    static Frame frame;
    RenderFrame(CurrentDisplay(), &frame);
    return frame;
}

} // namespace platform
