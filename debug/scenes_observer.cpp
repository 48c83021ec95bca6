/*
 * Builds text reports on scenes and draws the overlay whose buttons send them to the log. Scenes
 * are first copied into plain SceneData records, from the runtime's current scenes or from the
 * build list, and then joined into one report. Live observers register themselves in a shared
 * static list on creation and leave it on destruction; the front entry is the one that draws.
 */
#include "debug/scenes_observer.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/overlay.h"

namespace brindle::debug {

// Copies the values out, so the record stays usable after the scene is unloaded but does not
// follow later changes.
ScenesObserver::SceneData::SceneData(const engine::Scene& scene)
    : BuildIndex(scene.buildIndex()),
      Path(scene.path()),
      Loaded(scene.isLoaded()),
      Name(scene.name()) {}

ScenesObserver::SceneData::SceneData(int buildIndex, std::string path, bool loaded,
                                     std::string name)
    : BuildIndex(buildIndex), Path(std::move(path)), Loaded(loaded), Name(std::move(name)) {}

std::string ScenesObserver::SceneData::ToString() const {
    return "Name: " + Name + ", Path: " + Path + ", Build index: " + std::to_string(BuildIndex) +
           ", Loaded: " + (Loaded ? "True" : "False");
}

std::string ScenesObserver::SceneData::FormReport(const std::vector<SceneData>& datas) {
    // Shared between calls to reuse its memory; the caller gets a copy, and the clear below drops
    // the previous report.
    static std::string builder;
    const std::string separator(61, '-');
    builder.clear();
    builder += separator;
    for (const SceneData& d : datas) builder += d.ToString() + "\n" + separator;
    // The count line goes in front of the finished body. An empty list still gives "SCENES COUNT:
    // 0" and one separator.
    builder.insert(0, "SCENES COUNT: " + std::to_string(datas.size()) + "\n");
    return builder;
}

// Without a runtime the list is empty. Null scenes are skipped, so the result can be shorter than
// the runtime's scene count.
std::vector<ScenesObserver::SceneData> ScenesObserver::CollectActiveScenes() {
    std::vector<SceneData> out;
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return out;
    for (int i = 0; i < rt->sceneCount(); ++i)
        if (const engine::Scene* s = rt->GetSceneAt(i)) out.emplace_back(*s);
    return out;
}

// Lists every entry of the build settings, loaded or not, with its position in that list as the
// build index.
std::vector<ScenesObserver::SceneData> ScenesObserver::CollectBuildScenes() {
    std::vector<SceneData> out;
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return out;
    const std::vector<std::string>& build = rt->buildSettings().scenes;
    for (int i = 0; i < static_cast<int>(build.size()); ++i) {
        const std::string& path = build[static_cast<size_t>(i)];
        const engine::Scene* loaded = rt->GetSceneByBuildIndex(i);
        // A scene counts as loaded only if the runtime finds it and it reports itself loaded. The
        // name is the file name with its extension: "levels/cave.scene" gives "cave.scene".
        out.emplace_back(i, path, loaded && loaded->isLoaded(),
                         std::filesystem::path(path).filename().string());
    }
    return out;
}

std::string ScenesObserver::FormReportFromScenes(bool useBuildScenes) {
    if (useBuildScenes)
        return "=======================Build Scenes:==========================\n" +
               SceneData::FormReport(CollectBuildScenes());
    return "=======================Active Scenes:=========================\n" +
           SceneData::FormReport(CollectActiveScenes());
}

// Gives the path of the scene this observer sits in and of the active one; whichever is missing
// leaves its path empty.
std::string ScenesObserver::LogHeader() const {
    const engine::Scene* own = sceneObject() ? sceneObject()->scene() : nullptr;
    const engine::Runtime* rt = engine::Runtime::Current();
    const engine::Scene* active = rt ? rt->activeScene() : nullptr;
    return "Logger scene: " + (own ? own->path() : std::string()) +
           ", Active scene: " + (active ? active->path() : std::string()) + "\n";
}

void ScenesObserver::OnCreate() {
    _scenesObservers.push_back(this);
}

// If the front observer goes, the next in creation order becomes the front and starts drawing.
void ScenesObserver::OnDestroy() {
    std::erase(_scenesObservers, this);
}

void ScenesObserver::Update() {
    if (_scenesObservers.empty() || _scenesObservers.front() != this) return;
    float y = 20;
    // Hands out rows 100 high with a gap of 20, so y runs 20, 140, 260. A row that is not drawn
    // takes no space: the first button is at 140 with one observer and at 260 with more.
    auto next = [&y] {
        const engine::Rect r{20, y, 400, 100};
        y += 100 + 20;
        return r;
    };
    const engine::Color dimmed{0.6f, 0.6f, 0.6f, 1};
    engine::Overlay::Label(next(), "Observers count: " + std::to_string(_scenesObservers.size()),
                           42, dimmed);
    if (_scenesObservers.size() > 1)
        engine::Overlay::Label(next(), "Drawing only first observer GUI", 24, dimmed);
    // The report buttons write their report to the log, where a tester reads it.
    if (engine::Overlay::Button(next(), "Log all scenes", 42))
        engine::Log::Info(LogHeader() + FormReportFromScenes(false) + "\n" +
                          FormReportFromScenes(true));
    if (engine::Overlay::Button(next(), "Log active scenes", 42))
        engine::Log::Info(LogHeader() + FormReportFromScenes(false));
    if (engine::Overlay::Button(next(), "Log build scenes", 42))
        engine::Log::Info(LogHeader() + FormReportFromScenes(true));
    if (engine::Overlay::Button(next(), "Log scenes observers", 36)) {
        std::string report = "SCENES OBSERVERS COUNT: " + std::to_string(_scenesObservers.size());
        // Asks each observer for its own header, which shows the scene each one lives in.
        for (const ScenesObserver* o : _scenesObservers) report += "\n" + o->LogHeader();
        engine::Log::Info(report);
    }
}

}  // namespace brindle::debug
