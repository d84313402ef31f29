// SPDX-License-Identifier: MIT
// Which renderer the window uses: the guess for the machine at hand, or
// the one the person asked for with --renderer.
#pragma once
#include <string>

namespace sdlhost {

enum class RendererChoice {
    kAuto,     // a graphics processor when there is one, else our own scaler
    kGpu,      // an accelerated SDL renderer, even on a software rasteriser
    kSoftware, // our own scaler into the window's framebuffer
};

// "auto", "gpu", "software"; false for anything else.
inline bool ParseRendererChoice(const std::string& text, RendererChoice* choice) {
    if (text == "auto") *choice = RendererChoice::kAuto;
    else if (text == "gpu") *choice = RendererChoice::kGpu;
    else if (text == "software") *choice = RendererChoice::kSoftware;
    else return false;
    return true;
}

} // namespace sdlhost
