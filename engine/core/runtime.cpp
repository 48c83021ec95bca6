/*
 * Runs the game loop: it boots from the build list, advances the clock, calls components in a
 * fixed order each frame and owns the loaded scenes. Components join the call lists when enabled
 * and leave them when disabled, and list changes made during a pass are settled when it ends.
 * Queued destroys and scene requests take effect at the end of the frame, after the update and
 * render phases, so callbacks can ask for them midway. The runtime built last is the current one,
 * and free functions such as Routines reach it through that pointer.
 */
#include "engine/core/runtime.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/asset_database.h"
#include "engine/core/delayed_tasks.h"
#include "engine/core/log.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;

// Cuts at the first dot, not the last, so "levels/Cave.scene.json" gives "Cave".
std::string SceneNameFromPath(const std::string& path) {
    std::string n = std::filesystem::path(path).filename().string();
    const auto dot = n.find('.');
    return dot == std::string::npos ? n : n.substr(0, dot);
}
}  // namespace

// The position in the list is the layer number; -1 means no layer has this name.
int BuildSettings::LayerIndex(const std::string& name) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name) return static_cast<int>(i);
    return -1;
}

Runtime::Runtime(RuntimeConfig config)
    : config_(std::move(config)),
      delayedTasks_(std::make_unique<DelayedTasks>()),
      assets_(std::make_unique<AssetDatabase>(config_.assetsRoot)),
      persistent_(std::make_unique<Scene>()) {
    // Remembers the runtime that was current so the destructor can restore it. Runtimes therefore
    // nest like a stack and must be destroyed in reverse order of creation.
    previous_ = g_current;
    g_current = this;
    // The persistent scene is kept outside scenes_, so loads in Single mode, which clear that
    // list, leave its objects alive.
    persistent_->handle_ = nextSceneHandle_++;
    persistent_->name_ = "DontDestroyOnLoad";
    persistent_->loaded_ = true;
    persistent_->persistent_ = true;
    // These defaults stay in force when build.json has no "layers" entry.
    build_.layers.assign(32, "");
    build_.layers[0] = "Default";
}

Runtime::~Runtime() {
    if (!shutDown_) {
        // Tear down without quit notifications: destroy every scene so components see OnDestroy
        // while the runtime is still current.
        routines_.StopEverything();
        while (!scenes_.empty()) DestroyScene(scenes_.back().get());
        DestroyScene(persistent_.get());
    }
    // Repeated for the path where Shutdown already ran, as routines may have been started since.
    // Services then go one by one from the back, so a later one is gone before those added ahead
    // of it.
    routines_.StopEverything();
    while (!services_.empty()) services_.pop_back();
    assets_->Clear();
    // Restored last, so destructors run above can still reach this runtime through Get.
    g_current = previous_;
}

Runtime* Runtime::Current() {
    return g_current;
}

// For callers that cannot go on without a runtime; Current gives null instead of throwing.
Runtime& Runtime::Get() {
    if (!g_current) throw std::logic_error("no engine runtime exists");
    return *g_current;
}

bool Runtime::LoadBuildSettings() {
    const std::string file = config_.assetsRoot + "/build.json";
    std::ifstream in(file);
    if (!in) {
        Log::Error("cannot open " + file);
        return false;
    }
    // Covers bad syntax, a missing "scenes" list and entries of the wrong type alike: each ends in
    // a logged error and false.
    try {
        const nlohmann::json j = nlohmann::json::parse(in);
        build_.scenes.clear();
        for (const auto& s : j.at("scenes")) build_.scenes.push_back(s.get<std::string>());
        if (j.contains("layers")) {
            build_.layers.assign(32, "");
            const auto& layers = j.at("layers");
            // The array index is the layer number. A null entry leaves its layer unnamed, and
            // entries past the 32nd are ignored.
            for (size_t i = 0; i < layers.size() && i < 32; ++i)
                build_.layers[i] = layers[i].is_null() ? "" : layers[i].get<std::string>();
        }
    } catch (const std::exception& e) {
        Log::Error(file + ": " + e.what());
        return false;
    }
    return true;
}

void Runtime::AddStartupHook(StartupPhase phase, std::function<void()> hook) {
    startupHooks_[static_cast<int>(phase)].push_back(std::move(hook));
}

void Runtime::RunStartupHooks(StartupPhase phase) {
    for (auto& hook : startupHooks_[static_cast<int>(phase)]) hook();
}

// Gives false when the settings cannot be read, the build list is empty or the first scene loads
// with errors. The first two cases return before any hook has run.
bool Runtime::Boot() {
    if (!LoadBuildSettings()) return false;
    if (build_.scenes.empty()) {
        Log::Error(config_.assetsRoot + "/build.json: the build list has no scene");
        return false;
    }
    // Settings assets are loaded with the game, before any start-up hook.
    const std::filesystem::path settingsDir =
        std::filesystem::path(config_.assetsRoot) / "settings";
    // The error_code overloads make a missing settings directory an ordinary case instead of an
    // exception.
    std::error_code ec;
    if (std::filesystem::is_directory(settingsDir, ec)) {
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(settingsDir, ec))
            if (e.path().extension() == ".json")
                files.push_back("settings/" + e.path().filename().string());
        // Directory iteration has no guaranteed order; sorting makes the load order the same on
        // every machine.
        std::sort(files.begin(), files.end());
        for (const auto& f : files) assets_->LoadFile(f);
    }
    RunStartupHooks(StartupPhase::AfterCodeLoaded);
    RunStartupHooks(StartupPhase::BeforeFirstSceneLoad);
    // Built directly rather than queued, so the scene exists when the AfterFirstSceneLoad hooks
    // run. Single mode also removes scenes that earlier hooks created.
    BuildScene(build_.scenes[0], LoadSceneMode::Single);
    // BuildScene returns a scene even when its file had errors, so success is read from this flag
    // and not from the pointer.
    if (!lastSceneLoadOk_) return false;
    RunStartupHooks(StartupPhase::AfterFirstSceneLoad);
    return true;
}

ListenerToken Runtime::AddPhaseCallback(Phase phase, std::function<void()> fn) {
    return phases_[static_cast<int>(phase)].Add(std::move(fn));
}

void Runtime::RemovePhaseCallback(Phase phase, ListenerToken token) {
    phases_[static_cast<int>(phase)].Remove(token);
}

void Runtime::RunPhase(Phase p) {
    try {
        phases_[static_cast<int>(p)].Invoke();
    } catch (const std::exception& e) {
        Log::Exception(e.what());
    }
}

// A positive fixedFrameStep replaces the measured time, which makes frames independent of real
// speed. The step is then clamped for game time, while realtimeSinceStartup takes the unclamped
// value. With realDelta 0.5, maximumDeltaTime 0.1 and timeScale 0.5, deltaTime is 0.05,
// unscaledDeltaTime 0.1, and real time moves by 0.5.
void Runtime::AdvanceClock(float realDelta) {
    TimeState& t = time_;
    ++t.frameCount;
    float step = config_.fixedFrameStep > 0 ? config_.fixedFrameStep : realDelta;
    const float real = config_.fixedFrameStep > 0 ? config_.fixedFrameStep : realDelta;
    if (step > t.maximumDeltaTime) step = t.maximumDeltaTime;
    if (step < 0) step = 0;
    t.unscaledDeltaTime = step;
    t.deltaTime = step * t.timeScale;
    // Kept as a copy because FixedSteps overwrites deltaTime during each fixed step and restores
    // it from here.
    t.frameDeltaTime = t.deltaTime;
    t.time += t.deltaTime;
    t.unscaledTime += step;
    t.realtimeSinceStartup += real;
}

// The order is a contract for components: fixed steps come before Update, routines and delayed
// tasks run between Update and LateUpdate, and end-of-frame routines run after Render. Destroys
// come before scene operations, so objects queued this frame are gone when a new scene is built.
void Runtime::Frame(float realDelta) {
    AdvanceClock(realDelta);
    RunPhase(Phase::Input);
    FixedSteps();
    RunStarts();
    Dispatch<&Component::Update>(update_);
    RunPhase(Phase::AfterUpdate);
    routines_.RunPass();
    // Delayed tasks are due by real time, so timeScale does not slow or stop them.
    delayedTasks_->RunDue(time_.realtimeSinceStartup);
    Dispatch<&Component::LateUpdate>(lateUpdate_);
    RunPhase(Phase::AfterLateUpdate);
    RunPhase(Phase::Render);
    routines_.RunEndOfFrame();
    ProcessDestroys();
    ProcessSceneOperations();
}

// Catches fixedTime up with game time in equal steps. With fixedDeltaTime 0.02 and time moving
// from 0 to 0.05, it runs at 0.02 and 0.04 and leaves 0.01 for a later frame. The epsilon keeps
// rounding error from delaying a step that is due.
void Runtime::FixedSteps() {
    TimeState& t = time_;
    const double epsilon = 1e-6;
    int steps = 0;
    while (t.fixedTime + t.fixedDeltaTime <= t.time + epsilon && steps < 16) {
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        // Code that reads deltaTime inside a fixed step sees the fixed length; the frame's value
        // is put back after the step.
        t.deltaTime = t.fixedDeltaTime;
        // Run in every step so a component enabled by the previous one gets Start before its first
        // FixedUpdate.
        RunStarts();
        RunPhase(Phase::BeforeFixedUpdate);
        Dispatch<&Component::FixedUpdate>(fixedUpdate_);
        RunPhase(Phase::AfterFixedUpdate);
        RunPhase(Phase::PhysicsStep);
        t.inFixedStep = false;
        t.deltaTime = t.frameDeltaTime;
        ++steps;
    }
    // With a step of 0.02, sixteen steps cover 0.32, so a gap of 0.5 loses the remaining 0.18
    // instead of burdening the next frame.
    if (steps == 16) t.fixedTime = t.time;  // too far behind: drop the backlog
}

void Runtime::RunStarts() {
    while (!pendingStart_.empty()) {
        // Starts may enable further components; those start in the next round.
        std::vector<Component*> batch;
        batch.swap(pendingStart_);
        for (Component* c : batch) {
            // Disabling clears entries in pendingStart_ but not in this batch, so the state is
            // checked again here. A component skipped for being disabled is still unstarted and is
            // queued again when next enabled.
            if (!c || c->started_ || !c->enabledCalled_ || c->destroyRequested()) continue;
            // Set before the call, so a Start that throws is not tried again.
            c->started_ = true;
            try {
                c->Start();
            } catch (const std::exception& e) {
                ReportComponentException(e, c);
            }
        }
    }
}

template <void (Component::*Fn)()>
void Runtime::Dispatch(CallList& list) {
    list.iterating = true;
    // Components added meanwhile wait in `pending`, so the vector does not move under us.
    Component* const* items = list.items.data();
    // The count is taken once; a component enabled during the pass gets its first call in the next
    // one.
    const size_t n = list.items.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = items[i];
        // Remove leaves null here for a component disabled earlier in this pass.
        if (!c) continue;
        try {
            (c->*Fn)();
        } catch (const std::exception& e) {
            ReportComponentException(e, c);
        }
    }
    // Must be cleared before Merge, because Merge uses Add, which would otherwise push the
    // components back into pending.
    list.iterating = false;
    if (list.holes || !list.pending.empty()) list.Merge();
}

void Runtime::CallList::Add(Component* c) {
    if (iterating) {
        pending.push_back(c);
        return;
    }
    // upper_bound places the newcomer after those of equal order, so ties keep the order of
    // enabling. Adding order 0 to a list with orders 0, 0, 10 inserts at index 2.
    auto pos = std::upper_bound(items.begin(), items.end(), c, [](Component* a, Component* b) {
        return b && a->executionOrder() < b->executionOrder();
    });
    items.insert(pos, c);
}

// During a pass the slot is only nulled, since erasing would shift the items Dispatch is walking.
// A component disabled and enabled again in one pass loses its slot and waits in pending for the
// next.
void Runtime::CallList::Remove(Component* c) {
    for (auto& p : pending)
        if (p == c) p = nullptr;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == c) {
            if (iterating) {
                items[i] = nullptr;
                holes = true;
            } else {
                items.erase(items.begin() + static_cast<long>(i));
            }
            return;
        }
}

void Runtime::CallList::Merge() {
    if (holes) {
        // Holes go first, so the sorted inserts below work on a list without nulls.
        items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
        holes = false;
    }
    if (!pending.empty()) {
        std::vector<Component*> adds;
        adds.swap(pending);
        for (Component* c : adds)
            if (c) Add(c);
    }
}

// The callbacks_ bits decide which lists a component joins, so it costs nothing in passes it does
// not use. Start is queued only until it has run once; enabling again does not repeat it.
void Runtime::OnComponentEnabled(Component* c) {
    if (c->callbacks_ & kCallsUpdate) update_.Add(c);
    if (c->callbacks_ & kCallsFixedUpdate) fixedUpdate_.Add(c);
    if (c->callbacks_ & kCallsLateUpdate) lateUpdate_.Add(c);
    if (!c->started_) pendingStart_.push_back(c);
}

void Runtime::OnComponentDisabled(Component* c) {
    if (c->callbacks_ & kCallsUpdate) update_.Remove(c);
    if (c->callbacks_ & kCallsFixedUpdate) fixedUpdate_.Remove(c);
    if (c->callbacks_ & kCallsLateUpdate) lateUpdate_.Remove(c);
    // Entries are nulled, not erased; RunStarts skips them.
    for (auto& p : pendingStart_)
        if (p == c) p = nullptr;
    routines_.StopAll(c);
}

// Stores the id, not the pointer: if the object is gone before the queue is processed, Resolve
// gives null and the entry is skipped.
void Runtime::QueueDestroy(SceneObject* o) {
    destroyObjects_.push_back(o->id());
}
void Runtime::QueueDestroy(Component* c) {
    destroyComponents_.push_back(c->id());
}

// Repeats until both queues stay empty, because an OnDestroy callback may queue more. The queues
// are swapped out first, so such additions do not disturb the loops.
void Runtime::ProcessDestroys() {
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        std::vector<ObjectId> comps, objs;
        comps.swap(destroyComponents_);
        objs.swap(destroyObjects_);
        for (ObjectId id : comps) {
            auto* c = static_cast<Component*>(Object::Resolve(id));
            if (!c || !c->owner_) continue;
            if (c->created_ && !c->destroyed_) {
                // Set before the callback, so OnDestroy runs once even if the component is reached
                // again, for example through its object's own destroy.
                c->destroyed_ = true;
                CallReporting(c, &Component::OnDestroy);
            }
            // The callback may itself have destroyed the component, so the id is resolved again
            // before the pointer is used.
            if (!Object::Resolve(id)) continue;
            auto& list = c->owner_->components_;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == c) {
                    list.erase(it);
                    break;
                }
        }
        for (ObjectId id : objs) {
            auto* o = static_cast<SceneObject*>(Object::Resolve(id));
            if (!o) continue;  // went with a parent
            // OnDestroy runs through the whole tree before anything is freed, so callbacks can
            // still reach their parents and children. Components are walked by index because a
            // callback may add to the list.
            o->ForEachInTree([](SceneObject* x) {
                for (size_t i = 0; i < x->components_.size(); ++i) {
                    Component* c = x->components_[i].get();
                    if (c->created_ && !c->destroyed_) {
                        c->destroyed_ = true;
                        CallReporting(c, &Component::OnDestroy);
                    }
                }
            });
            if (!Object::Resolve(id)) continue;
            // Detaching hands over ownership, and the reset frees the object together with what it
            // owns.
            auto self = o->DetachFromParent();
            self.reset();
        }
    }
}

Scene* Runtime::GetSceneAt(int index) const {
    if (index < 0 || index >= static_cast<int>(scenes_.size())) return nullptr;
    return scenes_[index].get();
}

Scene* Runtime::GetSceneByPath(const std::string& path) const {
    for (const auto& s : scenes_)
        if (s->path_ == path) return s.get();
    return nullptr;
}

// Names need not be unique; the scene earliest in the list wins.
Scene* Runtime::GetSceneByName(const std::string& name) const {
    for (const auto& s : scenes_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

Scene* Runtime::GetSceneByBuildIndex(int index) const {
    for (const auto& s : scenes_)
        if (s->buildIndex_ == index) return s.get();
    return nullptr;
}

std::string Runtime::ScenePathByBuildIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(build_.scenes.size())) return {};
    return build_.scenes[index];
}

// Paths must match the build list entry exactly. The load functions treat -1 as a refusal.
int Runtime::BuildIndexOfPath(const std::string& path) const {
    for (size_t i = 0; i < build_.scenes.size(); ++i)
        if (build_.scenes[i] == path) return static_cast<int>(i);
    return -1;
}

// Refuses null, the persistent scene and scenes not yet loaded. Choosing the scene already active
// succeeds without an event.
bool Runtime::SetActiveScene(Scene* scene) {
    if (!scene || !scene->loaded_ || scene->persistent_) return false;
    if (scene == activeScene_) return true;
    Scene* old = activeScene_;
    // Changed before the event, so listeners that ask for the active scene see the new one.
    activeScene_ = scene;
    Notify([&] { activeSceneChanged_.Invoke(old, scene); });
    return true;
}

Scene* Runtime::CreateScene(const std::string& name) {
    auto s = std::make_unique<Scene>();
    s->handle_ = nextSceneHandle_++;
    s->name_ = name;
    // Must precede SetActiveScene, which turns down scenes that are not loaded.
    s->loaded_ = true;
    Scene* raw = s.get();
    scenes_.push_back(std::move(s));
    if (!activeScene_) SetActiveScene(raw);
    return raw;
}

bool Runtime::LoadScene(const std::string& path, LoadSceneMode mode) {
    if (BuildIndexOfPath(path) < 0) {
        Log::Error("Scene '" + path + "' couldn't be loaded because it is not in the build list");
        return false;
    }
    // Zero frames to wait means the next scene pass builds it, normally at the end of this frame;
    // the caller's current scene stays intact until then.
    pendingLoads_.push_back(PendingLoad{path, mode, std::make_shared<AsyncOperation>(), 0});
    return true;
}

AsyncOperationPtr Runtime::LoadSceneAsync(const std::string& path, LoadSceneMode mode) {
    if (BuildIndexOfPath(path) < 0) {
        Log::Error("Scene '" + path + "' couldn't be loaded because it is not in the build list");
        // Awaiting a null operation in a routine continues at once, so callers must test the
        // pointer to notice a refusal.
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    pendingLoads_.push_back(PendingLoad{path, mode, op, config_.sceneLoadFrames});
    return op;
}

AsyncOperationPtr Runtime::UnloadSceneAsync(Scene* scene) {
    if (!scene || !scene->loaded_ || scene->persistent_ || scene->unloading_) return nullptr;
    // Blocks a second request for the same scene, which would get null.
    scene->unloading_ = true;
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = scene;
    pendingUnloads_.push_back(PendingUnload{scene, op, std::max(1, config_.sceneLoadFrames - 1)});
    return op;
}

void Runtime::ProcessSceneOperations() {
    if (pendingLoads_.empty() && pendingUnloads_.empty()) return;
    // Operations complete in the order they were asked for.
    std::vector<AsyncOperationPtr> done;
    for (size_t i = 0; i < pendingUnloads_.size();) {
        PendingUnload& u = pendingUnloads_[i];
        // With sceneLoadFrames 3 the unload starts at 2: the first pass reports progress 0.5 and
        // the second destroys the scene.
        if (--u.framesLeft > 0) {
            u.op->progress_ = 0.5f;
            ++i;
            continue;
        }
        PendingUnload finished = u;
        // The entry is copied and erased before the work, because listeners told of the unload may
        // queue further operations and move the vector.
        pendingUnloads_.erase(pendingUnloads_.begin() + static_cast<long>(i));
        DestroyScene(finished.scene);
        // The scene has just been freed, so completion listeners get null rather than a stale
        // pointer.
        finished.op->scene_ = nullptr;
        finished.op->progress_ = 1;
        finished.op->done_ = true;
        done.push_back(finished.op);
    }
    for (size_t i = 0; i < pendingLoads_.size();) {
        PendingLoad& l = pendingLoads_[i];
        // With sceneLoadFrames 3, three passes report 0.225, 0.45 and 0.675, and the fourth builds
        // the scene. Progress stays below 0.9 until then and jumps to 1 when done.
        if (l.framesLeft-- > 0) {
            l.op->progress_ = 0.9f * (1.0f - static_cast<float>(l.framesLeft + 1) /
                                                 static_cast<float>(config_.sceneLoadFrames + 1));
            ++i;
            continue;
        }
        PendingLoad finished = l;
        pendingLoads_.erase(pendingLoads_.begin() + static_cast<long>(i));
        Scene* s = BuildScene(finished.path, finished.mode);
        finished.op->scene_ = s;
        finished.op->progress_ = 1;
        finished.op->done_ = true;
        done.push_back(finished.op);
    }
    // Completion is announced after both loops, when this pass's operations have finished. Each
    // has its own try, so one failing listener does not silence the others.
    for (auto& op : done) {
        try {
            op->completed_.Invoke(op.get());
        } catch (const std::exception& e) {
            Log::Exception(e.what());
        }
    }
}

Scene* Runtime::BuildScene(const std::string& path, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        // Pointers are copied first because DestroyScene erases from scenes_.
        std::vector<Scene*> old;
        for (auto& s : scenes_) old.push_back(s.get());
        for (Scene* s : old) DestroyScene(s);
    }
    auto owned = std::make_unique<Scene>();
    Scene* s = owned.get();
    s->handle_ = nextSceneHandle_++;
    s->path_ = path;
    s->name_ = SceneNameFromPath(path);
    s->buildIndex_ = BuildIndexOfPath(path);
    s->loading_ = true;
    scenes_.push_back(std::move(owned));
    // Objects made by the file land in the scene being built.
    Scene* previousActive = activeScene_;
    activeScene_ = s;
    const bool ok = PopulateSceneFromFile(*s, path);
    lastSceneLoadOk_ = ok;
    s->loadedWithErrors_ = !ok;
    // Put back so the change of active scene goes through the event below with the right old
    // scene. An additive load leaves the active scene as it was, unless there was none.
    activeScene_ = previousActive;
    s->loading_ = false;
    s->loaded_ = true;
    if (mode == LoadSceneMode::Single || !activeScene_) {
        if (!activeScene_ || activeScene_ != s) {
            Scene* old = activeScene_;
            activeScene_ = s;
            Notify([&] { activeSceneChanged_.Invoke(old, s); });
        }
    }
    // Objects wake only after the scene is marked loaded and the active scene is settled, so their
    // callbacks see the final state. The sceneLoaded event follows once they are awake.
    WakeDormantRoots(*s);
    if (!ok) Log::Error("scene '" + path + "' was loaded with errors");
    Notify([&] { sceneLoaded_.Invoke(s, mode); });
    return s;
}

void Runtime::WakeDormantRoots(Scene& scene) {
    // Waking one root may destroy another or add new ones; collecting ids first keeps the walk
    // independent of roots_.
    std::vector<ObjectId> roots;
    for (const auto& r : scene.roots_) roots.push_back(r->id());
    for (ObjectId id : roots)
        if (auto* r = static_cast<SceneObject*>(Object::Resolve(id)))
            r->UpdateActiveInHierarchy(true);
}

void Runtime::DestroyScene(Scene* scene) {
    if (!scene) return;
    scene->unloading_ = true;
    while (!scene->roots_.empty()) {
        SceneObject* root = scene->roots_.back().get();
        Object::DestroyImmediate(root);
        // Drops a root that DestroyImmediate left in place, so the loop moves on.
        if (!scene->roots_.empty() && scene->roots_.back().get() == root) scene->roots_.pop_back();
    }
    // The persistent scene is emptied but stays usable and is not in scenes_.
    if (scene->persistent_) return;
    scene->loaded_ = false;
    for (auto it = scenes_.begin(); it != scenes_.end(); ++it)
        if (it->get() == scene) {
            // Ownership is held here until the function returns, so both events can still pass a
            // valid pointer to the removed scene.
            auto owned = std::move(*it);
            scenes_.erase(it);
            if (activeScene_ == scene) {
                activeScene_ = nullptr;
                // The first scene still loaded takes over; with none left, the active scene
                // becomes null.
                for (auto& s : scenes_)
                    if (s->loaded_) {
                        activeScene_ = s.get();
                        break;
                    }
                Notify([&] { activeSceneChanged_.Invoke(scene, activeScene_); });
            }
            Notify([&] { sceneUnloaded_.Invoke(scene); });
            return;
        }
}

// Indexes and sizes are read afresh each time, so f may create roots or scenes; those added at the
// end are visited too.
void Runtime::ForEachRoot(const std::function<void(SceneObject*)>& f, bool includePersistent) {
    for (size_t i = 0; i < scenes_.size(); ++i) {
        Scene* s = scenes_[i].get();
        for (size_t k = 0; k < s->roots_.size(); ++k) f(s->roots_[k].get());
    }
    if (includePersistent)
        for (size_t k = 0; k < persistent_->roots_.size(); ++k) f(persistent_->roots_[k].get());
}

SceneObject* Runtime::FindObject(const std::string& name) const {
    SceneObject* found = nullptr;
    const_cast<Runtime*>(this)->ForEachRoot([&](SceneObject* root) {
        // The walk cannot be broken off, so after a match the remaining visits do nothing.
        if (found) return;
        root->ForEachInTree(
            [&](SceneObject* o) {
                if (!found && o->name() == name) found = o;
            },
            false);
    });
    return found;
}

void Runtime::SetFocus(bool focused) {
    // Listeners are told before components. Each component's state is checked just before its
    // call, as an earlier callback may have disabled it.
    Notify([&] { focusChanged_.Invoke(focused); });
    ForEachRoot([&](SceneObject* root) {
        for (Component* c : root->GetComponentsInChildren<Component>(false))
            if (c->isActiveAndEnabled()) c->OnApplicationFocus(focused);
    });
}

void Runtime::SetPaused(bool paused) {
    Notify([&] { pauseChanged_.Invoke(paused); });
    ForEachRoot([&](SceneObject* root) {
        for (Component* c : root->GetComponentsInChildren<Component>(false))
            if (c->isActiveAndEnabled()) c->OnApplicationPause(paused);
    });
}

void Runtime::Shutdown() {
    if (shutDown_) return;
    try {
        // Quit notices go out while all scenes still exist. An exception ends the notices but not
        // the teardown below.
        quitting_.Invoke();
        ForEachRoot([&](SceneObject* root) {
            for (Component* c : root->GetComponentsInChildren<Component>(false))
                if (c->isActiveAndEnabled()) c->OnApplicationQuit();
        });
    } catch (const std::exception& e) {
        Log::Exception(e.what());
    }
    routines_.StopEverything();
    while (!scenes_.empty()) DestroyScene(scenes_.back().get());
    // The persistent scene goes last, so its objects are still there while the other scenes are
    // destroyed.
    DestroyScene(persistent_.get());
    // Makes further calls do nothing and tells the destructor that the scenes are already torn
    // down.
    shutDown_ = true;
}

// Throws std::logic_error when no runtime exists.
RoutineScheduler& Routines() {
    return Runtime::Get().routines();
}

}  // namespace engine

namespace engine {

void Runtime::Notify(const std::function<void()>& notification) {
    // A failing listener must not abort a scene load half-way; it is logged like a failing
    // component and the remaining work goes on.
    try {
        notification();
    } catch (const std::exception& e) {
        Log::Exception(e.what());
    }
}

}  // namespace engine
