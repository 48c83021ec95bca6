/*
 * Turns a JSON "objects" list into live scene objects in three passes: it creates the objects and
 * components, reads the component fields, then checks the references that must be set. The first
 * pass fills the id maps, and the builder hands itself to the reading context so that ids met in
 * fields can be looked up there. A bad entry is reported under the current owner label and the
 * rest still gets built. After a dormant Build, Finish has to be called to switch the roots on.
 */
#include "engine/core/scene_builder.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {

// Has to list every key that BuildObject reads; a key handled there but absent here would still be
// reported as ignored.
bool KnownObjectKey(const std::string& k) {
    static const char* const keys[] = {"id",  "name",     "parent",   "active", "layer",
                                       "tag", "position", "rotation", "scale",  "components"};
    for (const char* key : keys)
        if (k == key) return true;
    return false;
}

}  // namespace

// Members initialise in declaration order, so file_ has to be declared before ctx_: it copies the
// parameter that ctx_ then moves from.
SceneBuilder::SceneBuilder(std::string file) : file_(file), ctx_(std::move(file), this) {}

// Null for an unknown id. Field reading starts only after the whole list is created, so a field
// may refer to an object further down the file.
Object* SceneBuilder::ResolveObject(int64_t id) {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second;
}

Object* SceneBuilder::ResolveComponent(int64_t id) {
    auto it = components_.find(id);
    return it == components_.end() ? nullptr : it->second;
}

// Returns true only if this call added no errors; the count is compared with its value on entry
// because the context keeps counting across calls. False does not mean nothing was built: valid
// entries stay in the scene. The id maps are not cleared either, so a second Build on the same
// builder shares one id space with the first.
bool SceneBuilder::Build(const Json& content, Scene* scene, SceneObject* parent, bool dormant) {
    const int before = ctx_.errorCount();
    const Json* list = nullptr;
    if (content.is_object()) {
        auto it = content.find("objects");
        if (it != content.end() && it->is_array()) list = &*it;
        for (auto k = content.begin(); k != content.end(); ++k)
            if (k.key() != "objects") ctx_.Warning("unknown key '" + k.key() + "' (ignored)");
    }
    if (!list) {
        ctx_.Error("expected {\"objects\": [...]}");
        return false;
    }
    // Pass 1: every object and component, so that references in the fields resolve.
    for (size_t i = 0; i < list->size(); ++i) BuildObject((*list)[i], i, scene, parent, dormant);
    // Pass 2: the components' fields.
    for (const PendingFields& p : pending_) {
        ctx_.set_owner(p.owner);
        if (!Object::Resolve(p.component->id())) continue;
        ReadObjectFields(p.component, *p.fields, ctx_);
    }
    // Pass 3: references the content must set.
    for (const auto& [id, owner] : built_)
        if (auto* c = static_cast<Component*>(Object::Resolve(id)))
            ReportEmptyRequiredReferences(c, owner);
    // The pending entries point into `content`, which belongs to the caller, so they must not
    // outlive this call.
    ctx_.set_owner("");
    pending_.clear();
    built_.clear();
    return ctx_.errorCount() == before;
}

// Applies the active flags that BuildObject set aside. A root whose content says "active": false
// stays off, and a second call does nothing because the list is emptied.
void SceneBuilder::Finish() {
    for (auto& [obj, active] : dormantRoots_)
        if (active && Object::Resolve(obj->id())) obj->SetActive(true);
    dormantRoots_.clear();
}

SceneObject* SceneBuilder::BuildObject(const Json& j, size_t index, Scene* scene,
                                       SceneObject* parent, bool dormant) {
    if (!j.is_object()) {
        ctx_.set_owner("object #" + std::to_string(index));
        ctx_.Error("an object entry must be a JSON object; skipped");
        return nullptr;
    }
    int64_t id = -1;
    auto idIt = j.find("id");
    if (idIt != j.end() && idIt->is_number_integer()) {
        id = idIt->get<int64_t>();
        ctx_.set_owner("object " + std::to_string(id));
    } else {
        ctx_.set_owner("object #" + std::to_string(index));
        ctx_.Error("\"id\" must be an integer; skipped");
        return nullptr;
    }
    // The first entry with an id wins, so later entries naming it as parent attach to that one.
    if (objects_.count(id)) {
        ctx_.Error("the id is used twice; skipped");
        return nullptr;
    }
    for (auto k = j.begin(); k != j.end(); ++k)
        if (!KnownObjectKey(k.key())) ctx_.Warning("unknown key '" + k.key() + "' (ignored)");

    std::string name = "GameObject";
    if (auto n = j.find("name"); n != j.end()) {
        FieldScope s(ctx_, "name");
        FieldCodec<std::string>::Read(*n, name, ctx_);
    }
    // Starts as the caller's parent, which may be null for the top of the scene. Only objects
    // already built can be found, so parents must precede children: if object 7 names parent 3 and
    // 3 comes later, 7 gets an error and lands at the top. An entry naming itself ends the same
    // way, as it is registered only after this lookup.
    SceneObject* under = parent;
    if (auto p = j.find("parent"); p != j.end() && !p->is_null()) {
        FieldScope s(ctx_, "parent");
        if (!p->is_number_integer()) {
            ctx_.Error(std::string("expected null or an object id, found ") + codec::KindName(*p));
        } else if (auto found = objects_.find(p->get<int64_t>()); found != objects_.end()) {
            under = found->second;
        } else {
            ctx_.Error("object " + std::to_string(p->get<int64_t>()) +
                       " is not earlier in the file; placed at the top");
        }
    }
    bool active = true;
    if (auto a = j.find("active"); a != j.end()) {
        FieldScope s(ctx_, "active");
        FieldCodec<bool>::Read(*a, active, ctx_);
    }

    // Root means the top of this content, not of the scene: with a caller's parent given, roots
    // are its direct children.
    const bool isRoot = under == parent;
    SceneObject* obj =
        under ? SceneObject::CreateChild(name, under) : SceneObject::Create(name, scene);
    // Must happen before the components are attached below, so that they join an inactive root.
    // The wanted state waits in dormantRoots_ for Finish; objects further down take their own flag
    // at once.
    if (isRoot && dormant) {
        obj->SetActive(false);
        dormantRoots_.emplace_back(obj, active);
    } else {
        obj->SetActive(active);
    }
    if (isRoot) roots_.push_back(obj);
    objects_[id] = obj;

    if (auto l = j.find("layer"); l != j.end()) {
        FieldScope s(ctx_, "layer");
        if (l->is_string()) {
            // Layer names need build settings; without them every name ends as -1 and is reported
            // as unknown. A number is read with the bounds 0 to 31, so 5 is applied while 32 is an
            // error and the object keeps its initial layer.
            const BuildSettings* b = ctx_.buildSettings();
            const int layer = b ? b->LayerIndex(l->get<std::string>()) : -1;
            if (layer < 0)
                ctx_.Error("unknown layer '" + l->get<std::string>() + "'");
            else
                obj->set_layer(layer);
        } else {
            int layer = 0;
            int64_t v;
            if (codec::ReadInteger(*l, v, 0, 31, ctx_)) {
                layer = static_cast<int>(v);
                obj->set_layer(layer);
            }
        }
    }
    if (auto t = j.find("tag"); t != j.end()) {
        FieldScope s(ctx_, "tag");
        std::string tag;
        if (FieldCodec<std::string>::Read(*t, tag, ctx_)) obj->set_tag(std::move(tag));
    }
    // Each of the three values is applied only if it reads correctly; otherwise the transform
    // keeps what it had. They are local, hence relative to the parent chosen above.
    Transform* tr = obj->transform();
    if (auto p = j.find("position"); p != j.end()) {
        FieldScope s(ctx_, "position");
        Vector3 v;
        if (FieldCodec<Vector3>::Read(*p, v, ctx_)) tr->set_localPosition(v);
    }
    if (auto r = j.find("rotation"); r != j.end()) {
        FieldScope s(ctx_, "rotation");
        Quaternion q;
        if (FieldCodec<Quaternion>::Read(*r, q, ctx_)) tr->set_localRotation(q);
    }
    if (auto sc = j.find("scale"); sc != j.end()) {
        FieldScope s(ctx_, "scale");
        Vector3 v;
        if (FieldCodec<Vector3>::Read(*sc, v, ctx_)) tr->set_localScale(v);
    }
    const std::string owner = "object " + std::to_string(id);
    if (auto c = j.find("components"); c != j.end()) BuildComponents(*c, obj, owner);
    return obj;
}

// Creates and attaches the components but leaves their fields for the second pass, since those may
// refer to components not made yet. A bad entry is skipped without affecting its neighbours.
void SceneBuilder::BuildComponents(const Json& list, SceneObject* obj, const std::string& owner) {
    if (!list.is_array()) {
        FieldScope s(ctx_, "components");
        ctx_.Error(std::string("expected a list, found ") + codec::KindName(list));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& c = list[i];
        ctx_.set_owner(owner);
        FieldScope s(ctx_, "components");
        FieldScope item(ctx_, i);
        if (!c.is_object()) {
            ctx_.Error("a component entry must be a JSON object; skipped");
            continue;
        }
        std::string label = owner;
        // Unlike objects, components may go without an id. One with a missing, malformed or
        // negative id is still created, but fields cannot refer to it.
        int64_t id = -1;
        if (auto idIt = c.find("id"); idIt != c.end()) {
            if (idIt->is_number_integer()) {
                id = idIt->get<int64_t>();
                label += ": component " + std::to_string(id);
            } else {
                ctx_.Error("\"id\" must be an integer");
            }
        }
        if (id >= 0 && components_.count(id)) {
            ctx_.Error("component id " + std::to_string(id) + " is used twice; skipped");
            continue;
        }
        for (auto k = c.begin(); k != c.end(); ++k)
            if (k.key() != "id" && k.key() != "type" && k.key() != "enabled" && k.key() != "fields")
                ctx_.Warning("unknown key '" + k.key() + "' (ignored)");
        auto typeIt = c.find("type");
        if (typeIt == c.end() || !typeIt->is_string()) {
            ctx_.Error("\"type\" must name a registered component type; skipped");
            continue;
        }
        const std::string typeName = typeIt->get<std::string>();
        const TypeInfo* t = TypeRegistry::Instance().FindQualified(typeName);
        if (!t) {
            ctx_.Error("unknown component type '" + typeName + "'; skipped");
            continue;
        }
        if (t == TypeRegistry::Instance().Of<Transform>()) {
            // The object's own transform: named so that fields can refer to it.
            if (id >= 0) components_[id] = obj->transform();
            continue;
        }
        if (!t->isComponent() || t->isAbstract()) {
            ctx_.Error(
                typeName +
                (t->isComponent() ? " cannot be created (abstract)" : " is not a component type") +
                "; skipped");
            continue;
        }
        // The downcast relies on the isComponent() check above. Ownership passes straight from one
        // unique_ptr to the other.
        std::unique_ptr<Object> made = t->Create();
        std::unique_ptr<Component> comp(static_cast<Component*>(made.release()));
        // Set before attaching, so a component marked disabled is never attached as enabled.
        if (auto e = c.find("enabled"); e != c.end()) {
            FieldScope es(ctx_, "enabled");
            bool enabled = true;
            if (FieldCodec<bool>::Read(*e, enabled, ctx_)) comp->set_enabled(enabled);
        }
        Component* attached = obj->AttachComponent(std::move(comp));
        if (id >= 0) components_[id] = attached;
        // Recorded even when there are no fields, because a component without any can still lack a
        // required reference. The label reads like "object 12: component 3 (Door)".
        built_.emplace_back(attached->id(), label + " (" + typeName + ")");
        if (auto f = c.find("fields"); f != c.end())
            pending_.push_back({attached, &*f, label + " (" + typeName + ")"});
    }
    ctx_.set_owner(owner);
}

// Runs after all fields are read, so a reference filled in the second pass counts as set. Each
// empty required field gives its own error, which makes Build return false, but the component
// stays in place.
void SceneBuilder::ReportEmptyRequiredReferences(Component* component, const std::string& owner) {
    const TypeInfo* type = TypeOf(component);
    if (!type) return;
    for (const FieldInfo* f : type->fields()) {
        // isEmptyReference is a callable that may be unset, so it is tested before the call below;
        // fields without it are passed over.
        if (!f->isEmptyReference || !f->HasAttribute(kRequiredAttribute)) continue;
        if (!f->isEmptyReference(f->AddressIn(static_cast<Object*>(component)))) continue;
        ctx_.set_owner(owner);
        FieldScope scope(ctx_, f->name);
        ctx_.Error("the reference is required and empty");
    }
}

}  // namespace engine
