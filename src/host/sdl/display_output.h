// SPDX-License-Identifier: MIT
// The picture's way into the window, by the renderer that is fast on the
// machine at hand: with a graphics processor an accelerated SDL renderer;
// without one (no render node, or OpenGL on a software rasteriser such as
// llvmpipe) our own one-pass scaler straight into the window's framebuffer,
// which spares the rasteriser's threads, memory and start-up time.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/sdl/layout.h"
#include "host/sdl/renderer_choice.h"
#include "host/sdl/scaler.h"
#include "pc/machine.h"

namespace sdlhost {

// True when an OpenGL renderer string names a software rasteriser.
bool IsSoftwareRasteriser(const std::string& gl_renderer);

// Black in the window at once, painted by the window system itself (on X11
// the window's background, drawn by the server), before any framebuffer or
// renderer exists; false where that cannot be done.
bool PaintWindowBlack(SDL_Window* window);

class DisplayOutput {
public:
    DisplayOutput() = default;
    ~DisplayOutput() { Close(); }
    DisplayOutput(const DisplayOutput&) = delete;
    DisplayOutput& operator=(const DisplayOutput&) = delete;

    // Picks the renderer for the window; false (with the reason) when the
    // window cannot be drawn into at all.
    bool Open(SDL_Window* window, RendererChoice choice, bool aspect, std::string* problem);
    void Close();

    // Shows a frame (RGBA8), scaled once to its place in the window. The
    // frame stays the caller's and must outlive its showing (Redraw).
    void Show(const platform::Frame& frame);
    // Shows the last frame again (the window was exposed or resized).
    void Redraw();
    // Asks the window system what size the window really is (a full screen
    // that no window manager carried out leaves it as it was, while SDL
    // draws for the screen): call after a resize, an exposure or a switch of
    // full screen, not per frame (it waits for the X server's answer).
    void MeasureWindow();
    // Black over the whole window (the first frame, before the PC's).
    void ShowBlack();
    // The window's contents as RGBA8; false when they cannot be read.
    bool ReadPixels(int* width_px, int* height_px, std::vector<uint8_t>* rgba);

    // "gpu (opengl)", "software", ...: what was chosen, for the run's statistics.
    const std::string& description() const { return description_; }

private:
    bool OpenGpu(std::string* problem);
    void ShowGpu();
    void ShowSoftware();

    SDL_Window* window_ = nullptr;
    bool aspect_ = true;
    std::string description_;
    const platform::Frame* frame_ = nullptr; // the frame on display

    // GPU: the frame's texture, and its sharp integer multiple when the
    // window's place for it is not a whole multiple.
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* scaled_ = nullptr;
    Size texture_size_, scaled_size_;

    // Software: the window's framebuffer.
    SharpScaler scaler_;
    std::vector<uint32_t> converted_; // the frame in the framebuffer's pixel format
    Size surface_size_;
    Rect surface_place_;

    Size real_size_;  // what the window system says the window is; {0, 0} when unknown
    bool gl_ = false; // the renderer draws through OpenGL, whose origin is at the bottom
};

} // namespace sdlhost
