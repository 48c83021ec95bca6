/*
 * Logs the level flow and draws buttons that drive it. OnEnable attaches one handler to each of
 * seven events of WorldGraphManager and OnDisable detaches the same seven, with a flag keeping the
 * two in step. The handlers turn their arguments into text through shared null-tolerant helpers
 * and write one log line each. Update separately draws the buttons and reads the current state
 * afresh for the labels, so it does not depend on the events having arrived.
 */
#include "debug/world_graph_manager_gui.h"

#include "engine/core/log.h"
#include "engine/ui/overlay.h"
#include "scenes/world_graph_manager.h"

namespace brindle::debug {

// For a manager named "Main" and the message "Before level loaded", the name comes out bold and
// yellow, followed by a colon and the message. A null manager is written as "null", so the line is
// still logged.
std::string WorldGraphManagerGUI::FormatLine(const WorldGraphManager* manager,
                                             const std::string& message) {
    return "<b><color=yellow>" + (manager ? manager->name() : std::string("null")) +
           "</color></b>: " + message;
}

std::string WorldGraphManagerGUI::HandleText(const SceneHandle* handle) {
    return handle ? handle->name() : "null";
}

// A scene "Cave" at "levels/cave.scene" becomes "Cave (levels/cave.scene)". The path tells apart
// scenes that share a name.
std::string WorldGraphManagerGUI::SceneText(const engine::Scene* scene) {
    return scene ? scene->name() + " (" + scene->path() + ")" : "null";
}

// The before-load events carry only a handle, so no scene is reported; the after-load handlers
// receive both.
void WorldGraphManagerGUI::OnLevelBeforeLoad(WorldGraphManager* m, SceneHandle* h) {
    engine::Log::Info(FormatLine(m, "Before level loaded. Handle " + HandleText(h)));
}
void WorldGraphManagerGUI::OnLevelAfterLoad(WorldGraphManager* m, SceneHandle* h,
                                            engine::Scene* s) {
    engine::Log::Info(
        FormatLine(m, "After level loaded. Handle " + HandleText(h) + ", scene " + SceneText(s)));
}
void WorldGraphManagerGUI::OnEnvironmentBeforeLoad(WorldGraphManager* m, SceneHandle* h) {
    engine::Log::Info(FormatLine(m, "Before environment loaded. Handle " + HandleText(h)));
}
void WorldGraphManagerGUI::OnEnvironmentAfterLoad(WorldGraphManager* m, SceneHandle* h,
                                                  engine::Scene* s) {
    engine::Log::Info(FormatLine(
        m, "After environment loaded. Handle " + HandleText(h) + ", scene " + SceneText(s)));
}
// Completion and reload events pass the scene as well, and SceneText covers the case where it is
// null.
void WorldGraphManagerGUI::OnBeforeCompletion(WorldGraphManager* m, SceneHandle* h,
                                              engine::Scene* s) {
    engine::Log::Info(FormatLine(
        m, "Before level completed. Handle " + HandleText(h) + ", scene " + SceneText(s)));
}
void WorldGraphManagerGUI::OnAfterCompletion(WorldGraphManager* m, SceneHandle* h,
                                             engine::Scene* s) {
    engine::Log::Info(FormatLine(
        m, "After level completed. Handle " + HandleText(h) + ", scene " + SceneText(s)));
}
void WorldGraphManagerGUI::OnBeforeReload(WorldGraphManager* m, SceneHandle* h, engine::Scene* s) {
    engine::Log::Info(
        FormatLine(m, "Before level reload. Handle " + HandleText(h) + ", scene " + SceneText(s)));
}

// The events are static, so one registration hears every manager; that is why each handler is told
// which manager raised it. The flag stops a repeated enable from registering twice and logging
// each event twice.
void WorldGraphManagerGUI::OnEnable() {
    if (listening_) return;
    listening_ = true;
    using G = WorldGraphManagerGUI;
    WorldGraphManager::Level().BeforeLoad.Add(this, &G::OnLevelBeforeLoad);
    WorldGraphManager::Level().AfterLoad.Add(this, &G::OnLevelAfterLoad);
    WorldGraphManager::Environment().BeforeLoad.Add(this, &G::OnEnvironmentBeforeLoad);
    WorldGraphManager::Environment().AfterLoad.Add(this, &G::OnEnvironmentAfterLoad);
    WorldGraphManager::BeforeLevelCompletion().Add(this, &G::OnBeforeCompletion);
    WorldGraphManager::AfterLevelCompletion().Add(this, &G::OnAfterCompletion);
    WorldGraphManager::BeforeLevelReload().Add(this, &G::OnBeforeReload);
}

// Must mirror OnEnable entry by entry: a handler left attached could be called on this object
// after it is gone.
void WorldGraphManagerGUI::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    using G = WorldGraphManagerGUI;
    WorldGraphManager::Level().BeforeLoad.Remove(this, &G::OnLevelBeforeLoad);
    WorldGraphManager::Level().AfterLoad.Remove(this, &G::OnLevelAfterLoad);
    WorldGraphManager::Environment().BeforeLoad.Remove(this, &G::OnEnvironmentBeforeLoad);
    WorldGraphManager::Environment().AfterLoad.Remove(this, &G::OnEnvironmentAfterLoad);
    WorldGraphManager::BeforeLevelCompletion().Remove(this, &G::OnBeforeCompletion);
    WorldGraphManager::AfterLevelCompletion().Remove(this, &G::OnAfterCompletion);
    WorldGraphManager::BeforeLevelReload().Remove(this, &G::OnBeforeReload);
}

void WorldGraphManagerGUI::Update() {
    const float font = Defaults::kFontSize;
    float y = 50;
    // Moves down before returning, so the first row is at 160 rather than 50. Rows are 100 high
    // with a gap of 10, and the eight rows end with one at 930.
    auto next = [&y] {
        y += 110;
        return engine::Rect{50, y, 800, 100};
    };
    // The outcome of these calls is not examined here; what they cause shows up through the event
    // handlers and the labels.
    if (engine::Overlay::Button(next(), "Load next", font)) WorldGraphManager::TryLoadNextLevel();
    if (engine::Overlay::Button(next(), "Reload", font)) WorldGraphManager::TryReloadLevel();
    if (engine::Overlay::Button(next(), "Complete", font)) WorldGraphManager::TryCompleteLevel();
    // Handles and managers both pass as engine objects here. A null gives an empty name, unlike
    // the log text, which says "null".
    auto nameOf = [](const engine::Object* o) { return o ? o->name() : std::string(); };
    // Read after the buttons, so the labels show whatever state a click in this frame has left.
    const engine::Scene* level = WorldGraphManager::Level().Scene();
    const engine::Scene* environment = WorldGraphManager::Environment().Scene();
    engine::Overlay::Label(next(), "Loaded level scene: " + (level ? level->name() : ""), font);
    engine::Overlay::Label(
        next(), "Loaded level handle: " + nameOf(WorldGraphManager::Level().Handle()), font);
    engine::Overlay::Label(
        next(), "Loaded environment scene: " + (environment ? environment->name() : ""), font);
    engine::Overlay::Label(
        next(), "Loaded environment handle: " + nameOf(WorldGraphManager::Environment().Handle()),
        font);
    engine::Overlay::Label(
        next(), "Current graph manager: " + nameOf(WorldGraphManager::CurrentManager()), font);
}

}  // namespace brindle::debug
