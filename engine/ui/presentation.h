#pragma once
// Everything a run shows and reads, wired into the runtime's frame: the window and its renderer
// (windowed runs), input (from the window, or injected), the canvas interface, the joysticks and
// the overlay. Headless runs get the same frame minus the window and GL: layout, hit testing and
// injected input still work.
//
//   PresentationConfig pc;
//   pc.headless = false;
//   std::string why;
//   auto presentation = Presentation::Create(runtime, pc, &why);
//   if (!presentation) { /* say `why` in one line; run headless instead */ }
//   while (!runtime.quitRequested()) runtime.Frame(realDelta);   // input ... render, present
//   presentation->SaveScreenshot("shot.png");                     // the last finished frame
#include <memory>
#include <string>

#include "engine/core/callback_list.h"
#include "engine/render/graphics.h"
#include "engine/render/window.h"
#include "engine/ui/ui_system.h"

namespace engine {

class Runtime;

struct PresentationConfig {
    bool headless = true;
    WindowConfig window;  // also gives the headless screen size (portrait swaps it)
    GraphicsConfig graphics;
};

class Presentation {
  public:
    // Windowed: null with a one-line reason in `error` when no display with GL 3.3 is available.
    // A window opened already (before the runtime, to learn early whether there is a display) is
    // used instead of a new one.
    static std::unique_ptr<Presentation> Create(Runtime& runtime, const PresentationConfig& config,
                                                std::string* error = nullptr,
                                                std::unique_ptr<Window> window = nullptr);
    // Must go before the runtime it was created for.
    ~Presentation();
    Presentation(const Presentation&) = delete;
    Presentation& operator=(const Presentation&) = delete;

    bool windowed() const { return window_ != nullptr; }
    Window* window() { return window_.get(); }
    Graphics* graphics() { return graphics_.get(); }
    UiSystem& ui() { return ui_; }

    // The last finished frame as a PNG; false (reason in `error`) headless or before a frame.
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr) const;
    // Draw calls and triangles of the last frame (zero headless).
    RenderStats renderStats() const;
    // CPU seconds of the last frame's interface layout and draw-list building.
    double interfaceSeconds() const { return interfaceSeconds_; }

  private:
    explicit Presentation(Runtime& runtime) : runtime_(runtime) {}
    void InputPhase();
    void RenderPhase();

    Runtime& runtime_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Graphics> graphics_;
    UiSystem ui_;
    ListenerToken inputToken_, renderToken_;
    double interfaceSeconds_ = 0;
};

}  // namespace engine
