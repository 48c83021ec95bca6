/*
 * Hooks the window, the renderer and the interface into two phases of the runtime's frame. The
 * input phase pumps window events and updates the screen size, then advances input, the interface
 * and the joysticks in that order; the render phase lays out again, draws, and ends the frame of
 * the overlay and the gizmos. Headless runs leave window_ and graphics_ null, and both phases skip
 * the steps that need them. The callbacks hold a raw pointer to the object, so the destructor
 * removes them first.
 */
#include "engine/ui/presentation.h"

#include <chrono>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/input/platform_events.h"
#include "engine/input/screen.h"
#include "engine/render/gizmos.h"
#include "engine/ui/overlay.h"

namespace engine {

std::unique_ptr<Presentation> Presentation::Create(Runtime& runtime,
                                                   const PresentationConfig& config,
                                                   std::string* error,
                                                   std::unique_ptr<Window> window) {
    std::unique_ptr<Presentation> p(new Presentation(runtime));
    int w = config.window.width, h = config.window.height;
    // Portrait swaps only a wide size: 1920x1080 becomes 1080x1920, while 1080x1920 stays.
    if (config.window.portrait && w > h) std::swap(w, h);
    Screen::SetSize(w, h);
    if (!config.headless) {
        p->window_ = window ? std::move(window) : Window::Create(config.window, error);
        if (!p->window_) return nullptr;
        p->graphics_ = Graphics::Create(*p->window_, config.graphics, error);
        if (!p->graphics_) return nullptr;
        p->window_->rawEvents().Add([](const void* e) { FeedPlatformEvent(e); });
        const Vector2Int size = p->window_->drawableSize();
        Screen::SetSize(size.x, size.y);
        Log::Info("window " + std::to_string(size.x) + "x" + std::to_string(size.y) + ", OpenGL " +
                  p->window_->glVersion());
    }
    // The callbacks capture the heap object's address, which stays the same when the unique_ptr is
    // handed to the caller.
    Presentation* self = p.get();
    p->inputToken_ = runtime.AddPhaseCallback(Phase::Input, [self] { self->InputPhase(); });
    p->renderToken_ = runtime.AddPhaseCallback(Phase::Render, [self] { self->RenderPhase(); });
    return p;
}

Presentation::~Presentation() {
    runtime_.RemovePhaseCallback(Phase::Input, inputToken_);
    runtime_.RemovePhaseCallback(Phase::Render, renderToken_);
    // The renderer was created on the window, so it goes first.
    graphics_.reset();
    window_.reset();
}

void Presentation::InputPhase() {
    if (window_) {
        window_->PumpEvents(&runtime_);
        const Vector2Int size = window_->drawableSize();
        Screen::SetSize(size.x, size.y);
        // graphics_ needs no check: in a windowed run Create returns null unless both exist.
        graphics_->BeginFrame();
    }
    Input::NewFrame(Time::unscaledDeltaTime());
    // The interface sees the press first, so that controls under it can leave it alone.
    ui_.Layout(Screen::size());
    ui_.ProcessPointer();
    FloatingJoystick::UpdateAll();
}

void Presentation::RenderPhase() {
    const auto start = std::chrono::steady_clock::now();
    ui_.Layout(Screen::size());
    if (graphics_) {
        ui_.Draw(*graphics_, Screen::size());
        // Taken before RenderFrame, so that the time covers only layout and draw-list building.
        interfaceSeconds_ =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        graphics_->RenderFrame();
    } else {
        interfaceSeconds_ =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Runs headless too, or overlay items would pile up over the frames.
    Overlay::EndFrame();
    Gizmos::EndFrame();
}

bool Presentation::SaveScreenshot(const std::string& path, std::string* error) const {
    if (!graphics_) {
        if (error) *error = "no window: screenshots need a windowed run";
        return false;
    }
    return graphics_->SaveScreenshot(path, error);
}

RenderStats Presentation::renderStats() const {
    return graphics_ ? graphics_->stats() : RenderStats{};
}

}  // namespace engine
