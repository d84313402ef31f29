/*
 * Checks two decisions made from plain text, with no window or renderer needed: which renderer
 * choice an option names, and whether an OpenGL renderer's name means drawing on the processor.
 */
#include "host/sdl/display_output.h"

#include <gtest/gtest.h>

#include "host/sdl/renderer_choice.h"

namespace sdlhost {
namespace {

TEST(RendererChoice, TheThreeNamesAndNothingElse) {
    struct Case {
        const char* text;
        bool ok;
        RendererChoice choice;
    };
    for (const Case& c : {Case{"auto", true, RendererChoice::kAuto}, Case{"gpu", true, RendererChoice::kGpu},
                          Case{"software", true, RendererChoice::kSoftware}, Case{"GPU", false, RendererChoice::kAuto},
                          Case{"", false, RendererChoice::kAuto}, Case{"opengl", false, RendererChoice::kAuto}}) {
        RendererChoice choice = RendererChoice::kAuto;
        EXPECT_EQ(ParseRendererChoice(c.text, &choice), c.ok) << c.text;
        // Refused texts are checked too: choice must still hold the kAuto it was set to above.
        EXPECT_EQ(choice, c.choice) << c.text;
    }
}

TEST(SoftwareRasteriser, KnownNamesOfProcessorOpenGl) {
    for (const char* soft : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer", "Mesa X11 swrast",
                             "Gallium 0.4 on SWR RAST"}) {
        EXPECT_TRUE(IsSoftwareRasteriser(soft)) << soft;
    }
    // The AMD name contains "LLVM" just as llvmpipe's does, so that word alone can't decide. An
    // empty name counts as not software.
    for (const char* gpu : {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)",
                            "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "NVIDIA GeForce GTX 1070/PCIe/SSE2", ""}) {
        EXPECT_FALSE(IsSoftwareRasteriser(gpu)) << gpu;
    }
}

} // namespace
} // namespace sdlhost
