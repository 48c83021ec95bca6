/*
 * Opens SDL windows with a GL context and drains SDL's event queue for them. Creation runs in a
 * fixed order: video subsystem, GL attributes, window, context, version check, swap interval; a
 * failing step returns null with a reason, and the half-built Window cleans up after itself. The
 * availability probe takes the same path with a small hidden window, so its answer matches what a
 * real creation would meet. After that, pumping events updates the focus, minimised and close
 * flags, which also decide what is passed on to the runtime.
 */
#include "engine/render/window.h"

#include <SDL.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/gl.h"

namespace engine {
namespace {

// SDL's video subsystem starts with the first window (or probe) and stays up for the rest of the
// process: starting it again after a shutdown now and then found only the off-screen driver.
bool videoUp = false;

// Returns at once when video is already up. The flag is set only on full success, so a failed
// attempt is tried again on the next call.
bool AcquireVideo(std::string* error) {
    if (videoUp) return true;
    // Touches are handled as touches; the input layer derives the pointer from them itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("no display (") + SDL_GetError() + ")";
        return false;
    }
    // SDL falls back to drawing off screen when there is no display; that is "no display" for
    // the game unless someone asked for that driver on purpose.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // An SDL_VIDEODRIVER variable in the environment counts as asking for the driver, so headless
    // runs can still open a window. Otherwise the subsystem is shut down again, which keeps the
    // flag and SDL's state in step.
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        if (error) *error = "no display (only SDL's " + driver + " video driver is available)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    videoUp = true;
    return true;
}

// SDL reads these attributes when it creates the window and the context, so this has to run before
// both.
void RequestCoreProfile() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, gl::kContextMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gl::kContextMinor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gl::kEs ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

}  // namespace

bool IsDisplayAvailable(std::string* reason) {
    std::string error;
    WindowConfig probe;
    probe.width = 64;
    probe.height = 64;
    probe.hidden = true;
    probe.vsync = false;
    // The probe window lives only until this function returns, when its destructor closes it; the
    // video subsystem stays up.
    auto w = Window::Create(probe, &error);
    if (!w && reason) *reason = error;
    return w != nullptr;
}

std::unique_ptr<Window> Window::Create(const WindowConfig& config, std::string* error) {
    if (!AcquireVideo(error)) return nullptr;
    std::unique_ptr<Window> w(new Window());
    RequestCoreProfile();
    // Portrait ends up tall whichever way the size was given: 1280x720 becomes 720x1280 in the
    // first swap, while 720x1280 is turned to 1280x720 and then back by the second.
    int width = config.width, height = config.height;
    if (config.portrait) std::swap(width, height);
    if (config.portrait && width > height) std::swap(width, height);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* sw = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!sw) {
        if (error) *error = std::string("no display (") + SDL_GetError() + ")";
        return nullptr;
    }
    // Stored at once, so that each later early return lets the destructor release the window, and
    // the context once that is stored too.
    w->window_ = sw;
    SDL_GLContext ctx = SDL_GL_CreateContext(sw);
    if (!ctx) {
        if (error)
            *error = std::string(gl::kApiName) + " is not available (" + SDL_GetError() + ")";
        return nullptr;  // the destructor closes the window
    }
    w->context_ = ctx;
    SDL_GL_MakeCurrent(sw, ctx);
    // Versions are compared as major * 10 + minor, so 3.3 is 33, and the message splits the number
    // again with / 10 and % 10.
    if (const int v = gl::ContextVersion(); v < gl::kContextMajor * 10 + gl::kContextMinor) {
        if (error)
            *error = std::string(gl::kApiName) + " is not available (the context offers " +
                     std::to_string(v / 10) + "." + std::to_string(v % 10) + ")";
        return nullptr;
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, which std::string must not be built from.
    w->glVersion_ = std::string(version ? version : "?") + " (" + (renderer ? renderer : "?") + ")";
    w->SetVsync(config.vsync);
    return w;
}

Window::~Window() {
    // The context goes before the window it was made for.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
}

bool Window::PumpEvents(Runtime* runtime) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            closeRequested_ = true;
            if (runtime) runtime->RequestQuit();
        } else if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    // Only a change is forwarded. The flag starts as true, so a first focus event
                    // on a new window does not reach the runtime.
                    if (!focused_ && runtime) runtime->SetFocus(true);
                    focused_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (focused_ && runtime) runtime->SetFocus(false);
                    focused_ = false;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (!minimised_ && runtime) runtime->SetPaused(true);
                    minimised_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    if (minimised_ && runtime) runtime->SetPaused(false);
                    minimised_ = false;
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    closeRequested_ = true;
                    if (runtime) runtime->RequestQuit();
                    break;
                default:
                    break;
            }
        }
        // The pointer refers to a local event that the next poll overwrites, so listeners must
        // copy what they want to keep. They run after the window state above is updated.
        rawEvents_.Invoke(&e);
    }
    // Nothing here resets the flag, so after one close request every later call returns false too.
    return !closeRequested_;
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

void Window::SetVsync(bool on) {
    // Adaptive first, then plain vsync; some drivers (and Xvfb) offer neither, which is fine.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(static_cast<SDL_Window*>(window_), title.c_str());
}

Vector2Int Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
    return {w, h};
}

// Can exceed size() on high-DPI displays, since the window is created with
// SDL_WINDOW_ALLOW_HIGHDPI.
Vector2Int Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return {w, h};
}

}  // namespace engine
