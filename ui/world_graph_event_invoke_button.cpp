/*
 * Ties a canvas button to one level flow action, picked by _type. OnCreate hooks the click to
 * Call; while the component is enabled, the level's load events lead to UpdateState, which writes
 * the result to the canvas group. Call doesn't consult that displayed state: it checks only for a
 * current manager, then hands over to the manager's static Try functions.
 */
#include "ui/world_graph_event_invoke_button.h"

#include <stdexcept>

#include "core/ext/string_ext.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "scenes/world_graph_manager.h"

namespace brindle {
namespace {

[[noreturn]] void TypeOutOfRange() {
    throw std::out_of_range("WorldGraphEventInvokeButton: _type out of range");
}

}  // namespace

void WorldGraphEventInvokeButton::OnCreate() {
    // The button is optional: without one no click is hooked, yet UpdateState still dims the
    // canvas group. Keeping the reference lets OnDestroy unhook from the same button.
    if (engine::Button* button = GetComponent<engine::Button>()) {
        button->onClick().Add(this, &WorldGraphEventInvokeButton::Call);
        button_ = engine::Ref<engine::Button>(button);
    }
    _canvasGroup = engine::Ref<engine::CanvasGroup>(GetComponent<engine::CanvasGroup>());
}

void WorldGraphEventInvokeButton::OnDestroy() {
    if (engine::Button* button = button_.get())
        button->onClick().Remove(this, &WorldGraphEventInvokeButton::Call);
}

void WorldGraphEventInvokeButton::OnEnable() {
    WorldGraphManager::Level().AfterLoad.Add(this, &WorldGraphEventInvokeButton::OnAfterLoad);
    WorldGraphManager::Level().BeforeLoad.Add(this, &WorldGraphEventInvokeButton::OnBeforeLoad);
    // Load events raised while disabled were not heard, so the state is worked out afresh here.
    UpdateState();
}

void WorldGraphEventInvokeButton::OnDisable() {
    WorldGraphManager::Level().AfterLoad.Remove(this, &WorldGraphEventInvokeButton::OnAfterLoad);
    WorldGraphManager::Level().BeforeLoad.Remove(this, &WorldGraphEventInvokeButton::OnBeforeLoad);
}

void WorldGraphEventInvokeButton::UpdateState() {
    const bool loading =
        WorldGraphManager::Level().Loading() || WorldGraphManager::Environment().Loading();
    // Stays false when there is no current manager, so the button is dimmed; _type is not checked
    // in that case.
    bool available = false;
    if (WorldGraphManager* manager = WorldGraphManager::CurrentManager()) {
        SceneHandle* level = nullptr;
        switch (_type) {
            case Type::Reload:
            case Type::Complete:
                available = !loading;
                break;
            case Type::LoadNext:
                // The graph is asked only when nothing is loading. Just the yes or no counts; the
                // level handed back is unused.
                available = !loading && manager->TryGetNextLevel(level);
                break;
            case Type::LoadPrevious:
                available = !loading && manager->TryGetPreviousLevel(level);
                break;
            default:
                TypeOutOfRange();
        }
    }
    engine::CanvasGroup* group = _canvasGroup.get();
    if (!group)
        throw std::runtime_error("WorldGraphEventInvokeButton: no canvas group on " +
                                 sceneObject()->name());
    group->set_interactable(available);
    // With the default _disabledAlpha, LoadNext without a next level gives alpha 0.5, and 1.0 once
    // there is one.
    group->set_alpha(available ? 1.0f : _disabledAlpha);
}

void WorldGraphEventInvokeButton::Call() {
    if (!WorldGraphManager::CurrentManager()) {
        engine::Log::Info(StringExt::Bold("WorldGraphEventInvokeButton") +
                          ": can't invoke event, current manager is null");
        return;
    }
    switch (_type) {
        case Type::Reload:
            WorldGraphManager::TryReloadLevel();
            return;
        case Type::LoadNext:
            WorldGraphManager::TryLoadNextLevel();
            return;
        case Type::Complete:
            WorldGraphManager::TryCompleteLevel();
            return;
        case Type::LoadPrevious:
            WorldGraphManager::TryLoadPreviousLevel();
            return;
    }
    // Each case above returns, so only a value outside the enum, such as 4, gets here and throws.
    TypeOutOfRange();
}

}  // namespace brindle
