#pragma once
// The game's window: an SDL window with an OpenGL 3.3 core context. Window events become the
// runtime's application events (focus, pause while minimised, quit on close); every event is also
// handed to the raw-event listeners (input, the interface backend), as an opaque pointer to the
// platform's event record so that no platform header leaks out of the engine.
#include <memory>
#include <string>

#include "engine/core/callback_list.h"
#include "engine/core/math.h"

namespace engine {

class Runtime;

struct WindowConfig {
    std::string title = "gravelrun";
    int width = 1280;
    int height = 720;
    bool portrait = false;  // a phone-like 720x1280 window instead
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;  // for tests that only read pixels back
};

// Can a window with an OpenGL 3.3 core context be opened here? False with a one-line reason
// ("no display", "OpenGL 3.3 is not available: ...") when not. It opens and closes a hidden
// window: a program that will open its window anyway just tries Window::Create.
bool IsDisplayAvailable(std::string* reason = nullptr);

class Window {
  public:
    // Null with the reason in `error` when no window or no GL 3.3 context can be made.
    static std::unique_ptr<Window> Create(const WindowConfig& config, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles the pending platform events: window events go to `runtime` (may be null), all of
    // them go to the raw-event listeners. Returns false once the window was asked to close.
    bool PumpEvents(Runtime* runtime);
    void SwapBuffers();
    void SetVsync(bool on);
    void SetTitle(const std::string& title);

    // Size in window units, and of the drawable surface in pixels.
    Vector2Int size() const;
    Vector2Int drawableSize() const;
    bool minimised() const { return minimised_; }
    bool focused() const { return focused_; }
    bool closeRequested() const { return closeRequested_; }

    // For the engine's own backends (SDL_Window* and SDL_GLContext).
    void* nativeWindow() const { return window_; }
    void* glContext() const { return context_; }
    // Listeners receive a `const SDL_Event*`.
    CallbackList<void(const void*)>& rawEvents() { return rawEvents_; }
    // The GL version string of the context.
    const std::string& glVersion() const { return glVersion_; }

  private:
    Window() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
    bool minimised_ = false;
    bool focused_ = true;
    bool closeRequested_ = false;
    std::string glVersion_;
    CallbackList<void(const void*)> rawEvents_;
};

}  // namespace engine
