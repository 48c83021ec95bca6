/*
 * Builds the JSON text of scenes, handles, graphs, managers and settings by joining strings, and
 * records what happens when a runtime plays them. The builders return text and write nothing to
 * disk, so a caller must save each result under the name that the other texts use to refer to it.
 * Arguments go in unescaped, so names and paths must hold no quotes or backslashes. The recorder
 * subscribes to the static level-flow lists and to one runtime's notifications, appends to a
 * single list of lines, and unsubscribes when destroyed.
 */
#pragma once
// Small scene, handle, graph and settings files for start-ups in the headless harness, and a
// recording listener that writes one line per callback in the order they come.
#include <map>
#include <string>
#include <vector>

#include "engine/core/harness.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"
#include "scenes/scene_manager.h"
#include "scenes/scenes_module.h"
#include "scenes/world_graph_manager.h"

namespace scenes_test {

// Ends in a dot so that a type name can be appended directly.
inline const char* const kType = "brindle.SceneManagement.Runtime.";

// A GUID text for scene `n` (stable across runs, so saved values can name it).
inline std::string Guid(int n) {
    // The text is 36 characters plus the terminator, which fits in 40. Padding to twelve
    // characters keeps that length for any int, so 9 gives a last group of 000000000009.
    char buf[40];
    std::snprintf(buf, sizeof buf, "00000000-0000-0000-0000-%012d", n);
    return buf;
}

// A scene file; `initComponent` adds the component that starts the init sequence.
inline std::string SceneJson(const std::string& rootName, bool initComponent = false) {
    std::string components;
    if (initComponent)
        components = R"(, "components": [{"id": 2, "type": ")" + std::string(kType) +
                     R"(ExecuteBrindleInitSequence"}])";
    return R"({"objects": [{"id": 1, "name": ")" + rootName + "\"" + components + "}]}";
}

// A handle file with passages "in" and "out".
inline std::string HandleJson(const std::string& file, const std::string& path,
                              const std::string& guid, const std::string& environmentFile = "",
                              bool hasReference = true) {
    // Both passages point back at the file that contains them, so `file` must be the name this
    // text is saved under.
    const std::string self = R"({"asset": ")" + file + R"("})";
    const std::string env =
        environmentFile.empty() ? "null" : R"({"asset": ")" + environmentFile + R"("})";
    // The passages are sub-assets, listed as "#in" and "#out" from inside the file. Another file
    // reaches them by file name plus "#in" or "#out", as the graph text does.
    return std::string(R"({"type": ")") + kType + R"(SceneHandle", "fields": {)" +
           R"("_guid": {"_guid": ")" + guid +
           R"(", "_userDefinedId": "NO_ID", "_usingUserDefinedId": false},)" +
           R"("_buildPath": ")" + path + R"(", "_buildHasRefernece": )" +
           (hasReference ? "true" : "false") + R"(, "_passages": [{"asset": "#in"}, )" +
           R"({"asset": "#out"}], "_environment": )" + env + R"(}, "subAssets": [)" +
           R"({"id": "in", "type": ")" + kType + R"(SceneHandlePassage", "fields": {"_handle": )" +
           self + R"(}}, {"id": "out", "type": ")" + kType +
           R"(SceneHandlePassage", "fields": {"_handle": )" + self + "}}]}";
}

// A graph over handle files: the entry is `chain[0]`'s "in"; each node's first connection leads
// from its "out" to the next one's "in"; `loopTo` (an index, or -1) joins the last node back.
inline std::string GraphJson(const std::vector<std::string>& chain, int loopTo = -1) {
    auto passage = [](const std::string& file, const char* id) {
        return R"({"asset": ")" + file + "#" + id + R"("})";
    };
    std::string nodes;
    for (size_t i = 0; i < chain.size(); ++i) {
        std::string connections;
        // With three files in `chain` the targets are 1, 2 and then `loopTo`. Pass -1 to leave the
        // last node without connections, or an index below chain.size(), because the value indexes
        // `chain` directly; 0 with a single file joins that node to itself.
        int target = i + 1 < chain.size() ? static_cast<int>(i + 1) : loopTo;
        if (target >= 0)
            connections = R"({"_from": )" + passage(chain[i], "out") + R"(, "_to": )" +
                          passage(chain[target], "in") + "}";
        nodes += std::string(i ? ", " : "") + R"({"_sceneHandle": {"asset": ")" + chain[i] +
                 R"("}, "_connections": [)" + connections + "]}";
    }
    // An empty chain gives a graph with a null entry and no nodes.
    const std::string entry = chain.empty() ? "null" : passage(chain[0], "in");
    return std::string(R"({"type": ")") + kType + R"(WorldGraph", "fields": {)" +
           R"("_entryNode": {"_connection": )" + entry + R"(}, "_nodes": [)" + nodes + "]}}";
}

// Value-mode providers: the saved GUID and the counters start from these values.
inline std::string ManagerJson(const std::string& graphFile, bool loadFromSave,
                               const std::string& savedGuid = "", int completed = 0) {
    // The level number starts at 0 whatever `completed` is, and an empty `graphFile` gives a
    // manager whose graph is null.
    return std::string(R"({"type": ")") + kType + R"(WorldGraphManager", "fields": {)" +
           R"("_worldGraph": )" +
           (graphFile.empty() ? std::string("null") : R"({"asset": ")" + graphFile + R"("})") +
           R"(, "_loadFromSave": )" + (loadFromSave ? "true" : "false") +
           R"(, "_references": {"NextLevelGUID": {"_mode": "Value", "_value": ")" + savedGuid +
           R"("}, "CompletedLevelsCount": {"_mode": "Value", "_value": )" +
           std::to_string(completed) +
           R"(}, "CurrentLevelNumber": {"_mode": "Value", "_value": 0}}}})";
}

inline std::string SettingsJson(bool executeInitSequence, const std::string& initGraphFile,
                                bool useGraphs, const std::vector<std::string>& managerFiles) {
    std::string managers;
    for (size_t i = 0; i < managerFiles.size(); ++i)
        managers += std::string(i ? ", " : "") + R"({"asset": ")" + managerFiles[i] + R"("})";
    return std::string(R"({"type": ")") + kType + R"(WorldGraphProjectSettings", "fields": {)" +
           R"("_executeInitSequence": )" + (executeInitSequence ? "true" : "false") +
           R"(, "_initGraph": )" +
           (initGraphFile.empty() ? std::string("null")
                                  : R"({"asset": ")" + initGraphFile + R"("})") +
           R"(, "_useGraphManagers": )" + (useGraphs ? "true" : "false") + R"(, "_managers": [)" +
           managers + "]}}";
}

// One line per callback, in order: the level flow's workflows and callbacks, and the engine's
// scene notifications. Lines name scenes by file stem ("level1") and add what the level flow
// looked like at that moment where it matters.
class Recorder {
  public:
    // The callbacks capture `this`, so a recorder must stay at one address until it is destroyed
    // and must not be copied or moved. The helper lambdas below are locals, but `[=]` copies them
    // into the callbacks that use them, so they remain usable after the constructor returns.
    explicit Recorder(engine::Runtime& rt) : rt_(rt) {
        using brindle::WorldGraphManager;
        // Cuts after the last slash and then at the first dot: "scenes/level1.json" becomes
        // "level1", and "a.b.json" becomes "a". With no dot, find gives npos and the whole name is
        // kept.
        auto stem = [](const std::string& s) {
            const auto slash = s.rfind('/');
            std::string n = slash == std::string::npos ? s : s.substr(slash + 1);
            return n.substr(0, n.find('.'));
        };
        auto handleName = [stem](brindle::SceneHandle* h) {
            return h ? stem(h->Path()) : std::string("none");
        };
        // Evaluated when a callback runs, so the line shows whether a manager was current at that
        // moment, not when the recorder was made.
        auto manager = [] {
            return WorldGraphManager::CurrentManager() ? std::string(" manager=set")
                                                       : std::string(" manager=none");
        };
        tokens_.push_back(WorldGraphManager::Level().BeforeLoad.Add(
            [=, this](WorldGraphManager*, brindle::SceneHandle* h) {
                lines.push_back("Level.BeforeLoad " + handleName(h) + manager());
            }));
        // Handle and scene are named separately, so a line such as "Level.AfterLoad level1
        // scene=level1 number=1" shows whether they match. A null scene prints "none", but the
        // manager is dereferenced and must be set.
        tokens_.push_back(WorldGraphManager::Level().AfterLoad.Add(
            [=, this](WorldGraphManager* m, brindle::SceneHandle* h, engine::Scene* s) {
                lines.push_back("Level.AfterLoad " + handleName(h) +
                                " scene=" + (s ? stem(s->path()) : "none") +
                                " number=" + std::to_string(m->Data().CurrentLevelNumber.Value()));
            }));
        tokens_.push_back(WorldGraphManager::Environment().BeforeLoad.Add(
            [=, this](WorldGraphManager*, brindle::SceneHandle* h) {
                lines.push_back("Environment.BeforeLoad " + handleName(h) + manager());
            }));
        tokens_.push_back(WorldGraphManager::Environment().AfterLoad.Add(
            [=, this](WorldGraphManager*, brindle::SceneHandle* h, engine::Scene*) {
                lines.push_back("Environment.AfterLoad " + handleName(h) + manager());
            }));
        tokens_.push_back(WorldGraphManager::BeforeLevelCompletion().Add(
            [=, this](WorldGraphManager*, brindle::SceneHandle* h, engine::Scene*) {
                lines.push_back("BeforeLevelCompletion " + handleName(h));
            }));
        tokens_.push_back(WorldGraphManager::AfterLevelCompletion().Add(
            [=, this](WorldGraphManager*, brindle::SceneHandle* h, engine::Scene*) {
                lines.push_back("AfterLevelCompletion " + handleName(h));
            }));
        tokens_.push_back(WorldGraphManager::BeforeLevelReload().Add(
            [=, this](WorldGraphManager*, brindle::SceneHandle* h, engine::Scene*) {
                lines.push_back("BeforeLevelReload " + handleName(h));
            }));
        loaded_ = rt.sceneLoaded().Add([=, this](engine::Scene* s, engine::LoadSceneMode) {
            lines.push_back("loaded " + stem(s->path()));
        });
        unloaded_ = rt.sceneUnloaded().Add(
            [=, this](engine::Scene* s) { lines.push_back("unloaded " + stem(s->path())); });
        active_ = rt.activeSceneChanged().Add([=, this](engine::Scene*, engine::Scene* next) {
            lines.push_back("active " + (next ? stem(next->path()) : std::string("none")));
        });
    }
    ~Recorder() {
        using brindle::WorldGraphManager;
        // `tokens_` does not note which list issued a token, so each one is offered to all seven
        // level-flow lists. Those lists are reached through static functions and can outlast this
        // object, so a listener left behind would write through a dangling `this`.
        for (engine::ListenerToken t : tokens_) {
            for (auto* w : {&WorldGraphManager::Level(), &WorldGraphManager::Environment()}) {
                w->BeforeLoad.Remove(t);
                w->AfterLoad.Remove(t);
            }
            WorldGraphManager::BeforeLevelCompletion().Remove(t);
            WorldGraphManager::AfterLevelCompletion().Remove(t);
            WorldGraphManager::BeforeLevelReload().Remove(t);
        }
        rt_.sceneLoaded().Remove(loaded_);
        rt_.sceneUnloaded().Remove(unloaded_);
        rt_.activeSceneChanged().Remove(active_);
    }

    // The lines from `from` on.
    std::vector<std::string> Since(size_t from) const {
        // Take lines.size() before an action and pass it here to get what the action added. `from`
        // may equal the size, which gives an empty result, but must not exceed it.
        return std::vector<std::string>(lines.begin() + static_cast<long>(from), lines.end());
    }
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }

    std::vector<std::string> lines;

  private:
    // Held by reference for the destructor, so the runtime must outlive the recorder.
    engine::Runtime& rt_;
    std::vector<engine::ListenerToken> tokens_;
    engine::ListenerToken loaded_, unloaded_, active_;
};

}  // namespace scenes_test
