#include "host/sdl/display_output.h"

#include "host/sdl/scaler.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace sdlhost {

using platform::Frame;

namespace {

// glGetString(GL_RENDERER), looked up at run time so that the host does not
// link OpenGL itself.
constexpr unsigned kGlRenderer = 0x1F01;
using GlGetString = const unsigned char* (*)(unsigned);

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A graphics processor that OpenGL could use shows as a render node the
// process may open; without one, OpenGL would run on a software rasteriser.
bool HaveRenderNode() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 && access(entry.path().c_str(), R_OK | W_OK) == 0) return true;
    }
    return false;
}

bool SoftwareGlAsked() {
    const char* value = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    return value && *value && std::strcmp(value, "0") != 0;
}

// The frame's RGBA bytes in the window framebuffer's layout. X11 and most
// others use BGRX: red and blue change places, in a loop the compiler does
// many pixels at a time (SDL's general converter took a tenth of a core
// while scrolling).
void ConvertFrame(const Frame& frame, Uint32 format, uint32_t* out) {
    const size_t count = static_cast<size_t>(frame.width_px) * frame.height_px;
    const bool little_rgba = SDL_PIXELFORMAT_RGBA32 == SDL_PIXELFORMAT_ABGR8888;
    if (little_rgba && (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888)) {
        SwapRedAndBlue(frame.rgba.data(), out, count);
        return;
    }
    SDL_ConvertPixels(frame.width_px, frame.height_px, SDL_PIXELFORMAT_RGBA32, frame.rgba.data(), frame.width_px * 4,
                      format, out, frame.width_px * 4);
}

} // namespace

bool PaintWindowBlack(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return false;
    Display* display = info.info.x11.display;
    XSetWindowBackground(display, info.info.x11.window, BlackPixel(display, DefaultScreen(display)));
    XClearWindow(display, info.info.x11.window);
    XSync(display, False); // painted when this returns
    return true;
}

void DisplayOutput::MeasureWindow() {
    real_size_ = {};
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window_ || !SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) return;
    real_size_ = {attributes.width, attributes.height};
}

bool IsSoftwareRasteriser(const std::string& gl_renderer) {
    const std::string name = Lower(gl_renderer);
    for (const char* soft : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swr ", "lavapipe"}) {
        if (name.find(soft) != std::string::npos) return true;
    }
    return false;
}

bool DisplayOutput::Open(SDL_Window* window, RendererChoice choice, bool aspect, std::string* problem) {
    window_ = window;
    aspect_ = aspect;
    bool gpu = choice == RendererChoice::kGpu;
    if (choice == RendererChoice::kAuto) gpu = !SoftwareGlAsked() && HaveRenderNode();
    if (gpu && OpenGpu(problem)) {
        if (choice == RendererChoice::kGpu || description_.find("software rasteriser") == std::string::npos)
            return true;
        // OpenGL turned out to run on the processor: our own scaler is lighter.
        Close();
        window_ = window;
    }
    // Deliberate: SDL's framebuffer is asked for without OpenGL behind it;
    // its accelerated form would load the same software rasteriser again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        if (problem) *problem = SDL_GetError();
        return false;
    }
    description_ = "software";
    MeasureWindow();
    return true;
}

bool DisplayOutput::OpenGpu(std::string* problem) {
    // No vertical sync: the emulated display's own retrace paces the frames.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) {
        if (problem) *problem = SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    description_ = std::string("gpu (") + (info.name ? info.name : "?") + ")";
    gl_ = info.name && std::strncmp(info.name, "opengl", 6) == 0;
    MeasureWindow();
    if (gl_) {
        if (auto get = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"))) {
            const unsigned char* name = get(kGlRenderer);
            const std::string gl = name ? reinterpret_cast<const char*>(name) : "";
            if (IsSoftwareRasteriser(gl)) description_ += ", software rasteriser " + gl;
        }
    } else if (info.name && std::strcmp(info.name, "software") == 0) {
        description_ += ", software rasteriser";
    }
    return true;
}

void DisplayOutput::Close() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (scaled_) SDL_DestroyTexture(scaled_);
    texture_ = scaled_ = nullptr;
    texture_size_ = scaled_size_ = {};
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    window_ = nullptr;
    gl_ = false;
}

void DisplayOutput::Show(const Frame& frame) {
    frame_ = &frame;
    Redraw();
}

void DisplayOutput::Redraw() {
    if (!frame_ || frame_->width_px <= 0 || frame_->height_px <= 0) return ShowBlack();
    if (renderer_) ShowGpu();
    else ShowSoftware();
}

void DisplayOutput::ShowBlack() {
    if (renderer_) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderPresent(renderer_);
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    surface_size_ = {surface->w, surface->h};
    surface_place_ = {};
    SDL_UpdateWindowSurface(window_);
}

// The frame goes first to an integer multiple of its size with sharp
// pixels, then smoothly to its place in the window, so that a scale that
// is not whole (text lines stretched to 4:3) stays crisp without uneven
// lines. Both passes run on the graphics processor.
void DisplayOutput::ShowGpu() {
    if (!texture_ || texture_size_.width_px != frame_->width_px || texture_size_.height_px != frame_->height_px) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, frame_->width_px,
                                     frame_->height_px);
        if (!texture_) return;
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        texture_size_ = {frame_->width_px, frame_->height_px};
    }
    SDL_UpdateTexture(texture_, nullptr, frame_->rgba.data(), frame_->width_px * 4);
    int window_w = 0, window_h = 0;
    SDL_GetRendererOutputSize(renderer_, &window_w, &window_h);
    const Rect place = VisibleFrameRect(texture_size_, {window_w, window_h}, real_size_, aspect_, gl_);
    const SDL_Rect dst{place.x, place.y, place.width_px, place.height_px};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const int mx = (place.width_px + texture_size_.width_px - 1) / texture_size_.width_px;
    const int my = (place.height_px + texture_size_.height_px - 1) / texture_size_.height_px;
    const bool whole = place.width_px == texture_size_.width_px * mx && place.height_px == texture_size_.height_px * my;
    bool drawn = false;
    if (!whole && SDL_RenderTargetSupported(renderer_)) {
        const int width = texture_size_.width_px * mx, height = texture_size_.height_px * my;
        if (!scaled_ || scaled_size_.width_px != width || scaled_size_.height_px != height) {
            if (scaled_) SDL_DestroyTexture(scaled_);
            scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
            if (scaled_) SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
            scaled_size_ = scaled_ ? Size{width, height} : Size{};
        }
        if (scaled_) {
            SDL_SetRenderTarget(renderer_, scaled_);
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderCopy(renderer_, scaled_, nullptr, &dst);
            drawn = true;
        }
    }
    if (!drawn) SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

// One pass on the processor: the frame, converted once to the
// framebuffer's format, scaled straight into the framebuffer.
void DisplayOutput::ShowSoftware() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_); // a new one after a resize
    if (!surface || surface->format->BytesPerPixel != 4) return;
    const Frame& frame = *frame_;
    const Size size{surface->w, surface->h};
    const Rect place = VisibleFrameRect({frame.width_px, frame.height_px}, size, real_size_, aspect_, false);
    converted_.resize(static_cast<size_t>(frame.width_px) * frame.height_px);
    ConvertFrame(frame, surface->format->format, converted_.data());
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (!(size == surface_size_) || !(place == surface_place_)) {
        // The bars beside the picture, after a resize or a change of mode.
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        surface_size_ = size;
        surface_place_ = place;
    }
    const int x = std::clamp(place.x, 0, size.width_px), y = std::clamp(place.y, 0, size.height_px);
    const int w = std::min(place.width_px, size.width_px - x), h = std::min(place.height_px, size.height_px - y);
    const int pitch = surface->pitch / 4;
    if (w > 0 && h > 0) {
        scaler_.Scale(converted_.data(), frame.width_px, frame.height_px, frame.width_px,
                      static_cast<uint32_t*>(surface->pixels) + static_cast<size_t>(y) * pitch + x, w, h, pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window_);
}

bool DisplayOutput::ReadPixels(int* width_px, int* height_px, std::vector<uint8_t>* rgba) {
    if (renderer_) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        rgba->assign(static_cast<size_t>(w) * h * 4, 0);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba->data(), w * 4) != 0) return false;
        *width_px = w;
        *height_px = h;
        return true;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    rgba->assign(static_cast<size_t>(surface->w) * surface->h * 4, 0);
    if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                          SDL_PIXELFORMAT_RGBA32, rgba->data(), surface->w * 4) != 0) {
        return false;
    }
    *width_px = surface->w;
    *height_px = surface->h;
    return true;
}

} // namespace sdlhost
