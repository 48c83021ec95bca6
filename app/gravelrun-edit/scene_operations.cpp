// finish-generate, finish-clear, placement-generate, placement-clear: the game's authoring
// operations (Finish.Generate/Clear, PlacementGenerator.Generate/Clear) run on a scene file.
//
// The scene is read into a headless runtime and left dormant: no component wakes, so what is
// written back is what the file held plus what the operation changed, never run-time state. The
// placement generator casts rays, so the scene's colliders (and nothing else) are built a second
// time, awake, in a scene of their own. The whole scene is then written back through the capture
// path, so ids are renumbered in hierarchy order and every reference follows: one input always
// gives the same bytes, and a file that already holds the result is left untouched.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content_project.h"
#include "edit_command.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "game/race/finish.h"
#include "game/race/placement_generator.h"
#include "scene_capture.h"
#include "scene_document.h"

namespace gravelrun::edit {

namespace {

namespace fs = std::filesystem;

enum class Operation { FinishGenerate, FinishClear, PlacementGenerate, PlacementClear };

bool OnFinish(Operation op) {
    return op == Operation::FinishGenerate || op == Operation::FinishClear;
}

// The scene as messages name it: relative to the project when it lies inside it.
std::string DisplayName(const EditContext& context, const fs::path& path) {
    const std::string rel = context.ProjectRelative(path);
    return rel.rfind("..", 0) == 0 ? path.generic_string() : rel;
}

// A failure of the command: one line naming the file.
struct Refusal {
    std::string message;
};

bool IsColliderType(const Json& component) {
    const Json* type =
        component.is_object() && component.contains("type") ? &component["type"] : nullptr;
    if (!type || !type->is_string()) return false;
    const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(type->get<std::string>());
    return info && info->IsA<engine::Collider>();
}

// The scene's objects with their colliders only, leaving out the subtree of `skip` (the
// generator's own earlier output must not stand in the way of its rays).
Json CollidersOnly(const Json& content, std::optional<int64_t> skip) {
    Json out = {{"objects", Json::array()}};
    std::set<int64_t> skipped;
    for (const Json& o : content["objects"]) {
        const int64_t id = o.value("id", int64_t{0});
        const Json parent = o.value("parent", Json());
        if (parent.is_number_integer() && skipped.count(parent.get<int64_t>())) {
            skipped.insert(id);
            continue;
        }
        Json copy = o;
        Json components = Json::array();
        if (skip && id == *skip)
            skipped.insert(id);
        else if (o.contains("components") && o["components"].is_array())
            for (const Json& c : o["components"])
                if (IsColliderType(c)) components.push_back(c);
        copy["components"] = std::move(components);
        out["objects"].push_back(std::move(copy));
    }
    return out;
}

// Keeps the log off stderr while it lives (the command reports what went wrong itself).
class QuietLog {
  public:
    QuietLog() { engine::Log::SetStderrEnabled(false); }
    ~QuietLog() { engine::Log::SetStderrEnabled(true); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
};

template <class T>
struct Target {
    int64_t objectId = 0;
    engine::SceneObject* object = nullptr;
    T* component = nullptr;
};

template <class T>
Target<T> FindTarget(const Json& content, engine::SceneBuilder& builder,
                     const std::optional<std::string>& name, const std::string& typeName,
                     const std::string& file) {
    std::vector<Target<T>> found;
    for (const Json& o : content["objects"]) {
        const int64_t id = o.value("id", int64_t{0});
        auto* object = dynamic_cast<engine::SceneObject*>(builder.ResolveObject(id));
        if (!object || (name && object->name() != *name)) continue;
        for (const auto& c : object->components())
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back({id, object, t});
    }
    const std::string what = typeName + (name ? " on an object named \"" + *name + "\"" : "");
    if (found.empty()) throw Refusal{file + ": no " + what};
    if (found.size() > 1)
        throw Refusal{file + ": " + std::to_string(found.size()) + " of " + what +
                      (name ? "" : " (name one with --object)")};
    return found.front();
}

class SceneOperationCommand final : public EditCommand {
  public:
    explicit SceneOperationCommand(Operation op) : op_(op) {}

    void Configure(CLI::App& command) override {
        command.add_option("--scene", scene_, "The scene file to change in place")->required();
        command.add_option("--object", object_,
                           std::string("The object holding the ") +
                               (OnFinish(op_) ? "Finish" : "PlacementGenerator") +
                               " (needed when the scene has several)");
        if (op_ == Operation::PlacementGenerate)
            command.add_option("--seed", seed_, "Seed of the generator's draws")
                ->capture_default_str();
    }

    int Run(const EditContext& context) override {
        const fs::path path = context.Resolve(scene_);
        try {
            const std::string text = Apply(context, path);
            return WriteContentFile(path, text) == WriteResult::Failed ? 1 : 0;
        } catch (const Refusal& r) {
            ReportError(r.message);
            return 1;
        }
    }

  private:
    // The new file text.
    std::string Apply(const EditContext& context, const fs::path& path) {
        RegisterContentTypes();
        const std::string file = DisplayName(context, path);
        std::optional<std::string> text = engine::ReadTextFile(path.string());
        if (!text) throw Refusal{"cannot read " + file};
        const Json content = Json::parse(*text, nullptr, false);
        if (content.is_discarded() || !content.is_object() || !content.contains("objects") ||
            !content["objects"].is_array())
            throw Refusal{file + ": not a scene file ({\"objects\": [...]})"};

        // The log's lines name the file already; the command reports the first of them, once.
        LogErrors errors;
        QuietLog quiet;
        auto refuseOnErrors = [&] {
            const auto& lines = errors.lines();
            if (lines.empty()) return;
            std::string message = lines.front();
            if (message.find(file) == std::string::npos) message = file + ": " + message;
            if (lines.size() > 1)
                message += " (and " + std::to_string(lines.size() - 1) + " more errors)";
            throw Refusal{message};
        };

        engine::RuntimeConfig config;
        config.assetsRoot = context.assetsRoot().string();
        config.headless = true;
        config.dataDir = (fs::temp_directory_path() / "gravelrun-edit").string();
        engine::Runtime runtime(config);
        if (!runtime.LoadBuildSettings())
            throw Refusal{file + ": " +
                          (errors.lines().empty() ? std::string("cannot read the build settings")
                                                  : errors.lines().front())};
        engine::Scene* scene = runtime.CreateScene(file);
        runtime.SetActiveScene(scene);
        engine::SceneBuilder builder(file);
        const bool built = builder.Build(content, scene, nullptr, true);
        refuseOnErrors();
        if (!built) throw Refusal{file + ": the scene did not load"};

        const std::optional<std::string> name =
            object_.empty() ? std::nullopt : std::optional<std::string>(object_);
        switch (op_) {
            case Operation::FinishGenerate:
            case Operation::FinishClear: {
                Target<Finish> t =
                    FindTarget<Finish>(content, builder, name, "gravelrun.Race.Finish", file);
                // Clear first: generating twice gives one grid.
                t.component->Clear();
                if (op_ == Operation::FinishGenerate) {
                    if (!t.component->_finishBlock.get())
                        throw Refusal{file + ": the Finish on \"" + t.object->name() +
                                      "\" has no _finishBlock template"};
                    t.component->Generate();
                }
                break;
            }
            case Operation::PlacementGenerate:
            case Operation::PlacementClear: {
                Target<PlacementGenerator> t = FindTarget<PlacementGenerator>(
                    content, builder, name, "gravelrun.Race.PlacementGenerator", file);
                t.component->Clear();
                if (op_ == Operation::PlacementGenerate) {
                    if (!t.component->_template.get())
                        throw Refusal{file + ": the PlacementGenerator on \"" + t.object->name() +
                                      "\" has no _template"};
                    engine::Scene* ground = runtime.CreateScene(file + " (colliders)");
                    engine::SceneBuilder groundBuilder(file);
                    groundBuilder.Build(CollidersOnly(content, t.objectId), ground, nullptr, true);
                    groundBuilder.Finish();
                    t.component->SetSeed(seed_);
                    t.component->Generate();
                }
                break;
            }
        }
        refuseOnErrors();

        SceneDocument doc;
        CaptureTrees(builder.roots(), std::nullopt, doc, runtime.buildSettings());
        // The roots were held inactive while dormant; the file keeps the flags it had.
        size_t root = 0;
        for (Json& o : doc.objects()) {
            if (o.contains("parent")) continue;
            o.erase("active");
            if (!AuthoredActive(content, root++)) o["active"] = false;
        }
        for (Json& o : doc.objects()) RoundNumbers(o, 3);
        return doc.Write();
    }

    // The "active" flag the file gives its `index`-th root object.
    static bool AuthoredActive(const Json& content, size_t index) {
        size_t root = 0;
        for (const Json& o : content["objects"]) {
            const Json parent = o.value("parent", Json());
            if (!parent.is_null()) continue;
            if (root++ == index) return o.value("active", true);
        }
        return true;
    }

    Operation op_;
    std::string scene_, object_;
    uint64_t seed_ = 1;
};

}  // namespace

std::unique_ptr<EditCommand> MakeFinishGenerateCommand() {
    return std::make_unique<SceneOperationCommand>(Operation::FinishGenerate);
}
std::unique_ptr<EditCommand> MakeFinishClearCommand() {
    return std::make_unique<SceneOperationCommand>(Operation::FinishClear);
}
std::unique_ptr<EditCommand> MakePlacementGenerateCommand() {
    return std::make_unique<SceneOperationCommand>(Operation::PlacementGenerate);
}
std::unique_ptr<EditCommand> MakePlacementClearCommand() {
    return std::make_unique<SceneOperationCommand>(Operation::PlacementClear);
}

}  // namespace gravelrun::edit
