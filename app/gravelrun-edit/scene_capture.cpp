/*
 * Copies live object trees into a scene document in two passes. The first walks each tree, takes
 * new ids from the document and records them in the write context; the second writes each object
 * with its transform and components as JSON. The passes cannot be merged, because a field may
 * refer to an object or component that comes later in the walk. The returned map lets the caller
 * find the id given to each live component.
 */
#include "scene_capture.h"

#include <functional>

#include "engine/core/component.h"
#include "engine/core/field_codecs.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace gravelrun::edit {

CapturedIds CaptureTrees(const std::vector<engine::SceneObject*>& roots,
                         std::optional<int64_t> parent, SceneDocument& doc,
                         const engine::BuildSettings& build) {
    CapturedIds ids;
    engine::WriteContext ctx;
    std::vector<std::pair<engine::SceneObject*, int64_t>> order;  // object, parent id
    // Ids first, so references between the trees resolve whatever their order.
    std::function<void(engine::SceneObject*, std::optional<int64_t>)> number =
        [&](engine::SceneObject* o, std::optional<int64_t> up) {
            const int64_t id = doc.TakeObjectId();
            ctx.objectIds[o] = id;
            ctx.objectIds[o->transform()] = id;  // a transform is named by its object
            // -1 stands for no parent, so ids from the document are expected to be zero or
            // greater.
            order.emplace_back(o, up ? *up : -1);
            for (const auto& c : o->components()) {
                // The transform gets no component id, since its values are written on the object
                // itself.
                if (c.get() == o->transform()) continue;
                const int64_t cid = doc.TakeComponentId();
                ctx.componentIds[c.get()] = cid;
                ids.components[c.get()] = cid;
            }
            // An object is numbered before its children, so the parent's id is known here and
            // parents precede their children in the document.
            for (const auto& child : o->children()) number(child.get(), id);
        };
    for (engine::SceneObject* r : roots) number(r, parent);

    for (const auto& [o, up] : order) {
        Json j = Json::object();
        j["id"] = ctx.objectIds[o];
        j["name"] = o->name();
        if (up >= 0) j["parent"] = up;
        if (!o->activeSelf()) j["active"] = false;
        if (!o->tag().empty()) j["tag"] = o->tag();
        const int layer = o->layer();
        if (layer != 0) {
            // A layer with no name in the build settings, or beyond their list, is written as its
            // number.
            const bool named = layer < static_cast<int>(build.layers.size()) &&
                               !build.layers[static_cast<size_t>(layer)].empty();
            j["layer"] = named ? Json(build.layers[static_cast<size_t>(layer)]) : Json(layer);
        }
        const engine::Transform* t = o->transform();
        j["position"] = Vec(t->localPosition());
        const engine::Vector3 euler = t->localEulerAngles();
        // Rotation and scale are written only when they differ from zero and one; position is
        // always written.
        if (euler != engine::Vector3(0)) j["rotation"] = Vec(euler);
        if (t->localScale() != engine::Vector3(1)) j["scale"] = Vec(t->localScale());
        Json components = Json::array();
        for (const auto& c : o->components()) {
            if (c.get() == o->transform()) continue;
            const engine::TypeInfo* type = engine::TypeOf(c.get());
            // Without a registered type there is no name to write, so the component is left out
            // even though its id is already taken.
            if (!type) continue;
            Json cj = Json::object();
            cj["id"] = ctx.componentIds[c.get()];
            cj["type"] = type->fullName();
            if (!c->enabled()) cj["enabled"] = false;
            // Needs the complete id maps from the first pass to turn pointers into ids.
            Json fields = engine::WriteObjectFields(c.get(), ctx);
            if (!fields.empty()) cj["fields"] = std::move(fields);
            components.push_back(std::move(cj));
        }
        j["components"] = std::move(components);
        doc.objects().push_back(std::move(j));
    }
    return ids;
}

}  // namespace gravelrun::edit
