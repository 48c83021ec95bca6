/*
 * Builds copies of object trees, either from a template's JSON through SceneBuilder or from a live
 * tree. In both cases the new root stays inactive until the fields are in place, so lifecycle
 * calls see a complete tree. The live copy takes two passes: CopyTree creates objects and
 * components and maps each original to its copy, then Instantiate copies fields and redirects
 * references through that map. InstantiateComponent copies the whole object and picks out the
 * matching component.
 */
#include "engine/core/template.h"

#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace engine {

void Template::set_content(Json content, std::string file) {
    content_ = std::move(content);
    file_ = std::move(file);
}

void Template::OnCloned(const DataAsset& original) {
    if (auto* t = dynamic_cast<const Template*>(&original)) set_content(t->content_, t->file_);
}

namespace {

// The parent's scene wins; otherwise the fallback is the same as in SceneObject::Create.
Scene* TargetScene(SceneObject* parent) {
    if (parent) return parent->scene();
    Runtime& rt = Runtime::Get();
    return rt.activeScene() ? rt.activeScene() : rt.persistentScene();
}

// Copies one object and its subtree (objects and components, no fields yet), recording what
// became of what.
SceneObject* CopyTree(SceneObject* original, SceneObject* parent, Scene* scene, bool isRoot,
                      std::unordered_map<Object*, Object*>& map) {
    SceneObject* copy = parent ? SceneObject::CreateChild(original->name(), parent)
                               : SceneObject::Create(original->name(), scene);
    // The root stays inactive until the whole copy exists; the rest are under it.
    copy->SetActive(isRoot ? false : original->activeSelf());
    copy->set_layer(original->layer());
    copy->set_tag(original->tag());
    Transform* from = original->transform();
    Transform* to = copy->transform();
    to->set_localPosition(from->localPosition());
    to->set_localRotation(from->localRotation());
    to->set_localScale(from->localScale());
    // Objects and transforms are mapped as well as components, so that fields referring to them
    // can be redirected.
    map[original] = copy;
    map[from] = to;
    for (const auto& c : original->components()) {
        // The copy already has its own Transform from the constructor, with the pose set above.
        if (c.get() == from || c->destroyRequested()) continue;
        const TypeInfo* t = TypeOf(c.get());
        if (!t || t->isAbstract()) {
            Log::Error("Instantiate: the component " + std::string(typeid(*c).name()) + " of '" +
                           original->name() + "' is not registered and is not copied",
                       original);
            continue;
        }
        // Ownership passes from the Object pointer to a Component pointer; the cast holds because
        // the type is that of an existing component.
        std::unique_ptr<Object> made = t->Create();
        std::unique_ptr<Component> comp(static_cast<Component*>(made.release()));
        comp->set_enabled(c->enabled());
        // No lifecycle call runs here, since the copy's root is inactive.
        map[c.get()] = copy->AttachComponent(std::move(comp));
    }
    for (const auto& child : original->children())
        if (!child->destroyRequested()) CopyTree(child.get(), copy, scene, false, map);
    return copy;
}

}  // namespace

SceneObject* Instantiate(const Template* tmpl, SceneObject* parent) {
    if (!tmpl) {
        Log::Error("Instantiate: the template is null");
        return nullptr;
    }
    SceneBuilder builder(tmpl->file().empty() ? tmpl->name() : tmpl->file());
    // The result is not consulted: content with errors still yields whatever could be built, as
    // long as there is a root.
    builder.Build(tmpl->content(), TargetScene(parent), parent, true);
    builder.Finish();
    if (builder.roots().empty()) {
        Log::Error("Instantiate: " + tmpl->file() + " has no object", tmpl);
        return nullptr;
    }
    return builder.roots().front();
}

SceneObject* Instantiate(SceneObject* original, SceneObject* parent) {
    if (!Object::IsAlive(original)) {
        Log::Error("Instantiate: the original is null or destroyed");
        return nullptr;
    }
    std::unordered_map<Object*, Object*> map;
    SceneObject* root = CopyTree(original, parent, TargetScene(parent), true, map);
    // An object outside the copied tree is not in the map and is returned unchanged, so references
    // to it are kept.
    const ObjectRemap remap = [&map](Object* o) -> Object* {
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    };
    // The map's order does not matter because every copy exists by now.
    for (auto& [from, to] : map) {
        if (dynamic_cast<SceneObject*>(from) || dynamic_cast<Transform*>(from)) continue;
        // Copy first, then remap: the copied fields still point into the original tree until they
        // are redirected.
        CopyObjectFields(to, from);
        RemapObjectFields(to, remap);
    }
    // This starts the copy's lifecycle calls. The copy of an inactive original stays inactive and
    // gets them when it is first activated.
    if (original->activeSelf()) root->SetActive(true);
    return root;
}

Component* InstantiateComponent(Component* original, SceneObject* parent) {
    if (!Object::IsAlive(original) || !original->sceneObject()) {
        Log::Error("Instantiate: the original is null or destroyed");
        return nullptr;
    }
    // The copy has the same components in the same order (less unregistered ones): find the
    // original's place among the components of its type.
    SceneObject* obj = original->sceneObject();
    // Counts earlier components of the same exact type. For [Transform, A, B, A] and the second A,
    // nth is 1, so the loop below passes one A and returns the next.
    int nth = 0;
    for (const auto& c : obj->components()) {
        if (c.get() == original) break;
        if (typeid(*c) == typeid(*original)) ++nth;
    }
    SceneObject* copy = Instantiate(obj, parent);
    if (!copy) return nullptr;
    for (const auto& c : copy->components())
        if (typeid(*c) == typeid(*original) && nth-- == 0) return c.get();
    // Reached when the component's type is not registered, as CopyTree then left it out.
    return nullptr;
}

}  // namespace engine
