/*
 * Composes a scene's JSON in memory and turns it into text. Objects sit in one flat array where
 * nesting is expressed by a parent id, while components live inside their object. Objects and
 * components draw ids from two separate rising counters, so single additions and template copies
 * can be mixed in any order. Embed numbers a whole template first and then rewrites the copies
 * through Remap. Write prints numbers as they stand, so RoundNumbers has to run over the objects
 * before it.
 */
#include "scene_document.h"

#include <cmath>
#include <functional>

namespace gravelrun::edit {

namespace {

// Re-points {"object": n} and {"component": n} inside a copied template's fields.
void Remap(Json& j, const std::map<int64_t, int64_t>& objects,
           const std::map<int64_t, int64_t>& components) {
    // A one-key object counts as a reference, and its id changes only if the table knows it; other
    // ids stay as they are and still point outside the template.
    if (j.is_object()) {
        if (j.size() == 1 && (j.contains("object") || j.contains("component"))) {
            const bool isObject = j.contains("object");
            Json& id = isObject ? j["object"] : j["component"];
            if (id.is_number_integer()) {
                const auto& table = isObject ? objects : components;
                auto it = table.find(id.get<int64_t>());
                if (it != table.end()) id = it->second;
            }
            return;
        }
        for (auto& [k, v] : j.items()) Remap(v, objects, components);
    } else if (j.is_array()) {
        for (Json& v : j) Remap(v, objects, components);
    }
}

}  // namespace

Json Vec(const engine::Vector3& v) {
    return Json::array({v.x, v.y, v.z});
}

int64_t EmbeddedTree::Component(const std::string& name, const std::string& type) const {
    // Ids are counted from 1, so the 0 for a missing component cannot clash with a real one.
    auto it = components.find({name, type});
    return it == components.end() ? 0 : it->second;
}

// The returned reference points into the growing array: use it before the next AddObject or Embed,
// which may move the elements.
Json& SceneDocument::AddObject(const std::string& name, std::optional<int64_t> parent,
                               const engine::Vector3& position, const engine::Vector3& rotation,
                               const std::string& layer) {
    Json o = Json::object();
    o["id"] = nextObject_++;
    o["name"] = name;
    if (parent) o["parent"] = *parent;
    if (!layer.empty()) o["layer"] = layer;
    o["position"] = Vec(position);
    if (rotation != engine::Vector3(0)) o["rotation"] = Vec(rotation);
    o["components"] = Json::array();
    objects_.push_back(std::move(o));
    return objects_.back();
}

int64_t SceneDocument::AddComponent(Json& object, const std::string& type, Json fields) {
    Json c = Json::object();
    const int64_t id = nextComponent_++;
    c["id"] = id;
    c["type"] = type;
    if (!fields.empty()) c["fields"] = std::move(fields);
    object["components"].push_back(std::move(c));
    return id;
}

EmbeddedTree SceneDocument::Embed(const Json& tmpl, std::optional<int64_t> parent,
                                  const engine::Vector3& position, const engine::Vector3& rotation,
                                  const Json& overrides) {
    EmbeddedTree tree;
    std::map<int64_t, int64_t> objects, components;
    const Json& list = tmpl.at("objects");
    // All new ids are given out before anything is rewritten, so a reference can point to an
    // object further down the list. With the counter at 5, template objects 1 and 2 become 5 and
    // 6.
    for (const Json& o : list) {
        objects[o.at("id").get<int64_t>()] = nextObject_++;
        if (o.contains("components"))
            for (const Json& c : o["components"])
                components[c.at("id").get<int64_t>()] = nextComponent_++;
    }
    bool first = true;
    for (const Json& source : list) {
        Json o = source;
        const std::string name = o.value("name", std::string());
        o["id"] = objects[source["id"].get<int64_t>()];
        const bool isRoot = !o.contains("parent") || o["parent"].is_null();
        if (isRoot) {
            if (parent)
                o["parent"] = *parent;
            else
                o.erase("parent");
            // Further roots keep their own pose, and tree.root stays 0 if the template has no
            // root.
            if (first) {
                o["position"] = Vec(position);
                o["rotation"] = Vec(rotation);
                tree.root = o["id"].get<int64_t>();
                first = false;
            }
        } else {
            o["parent"] = objects[o["parent"].get<int64_t>()];
        }
        if (o.contains("components")) {
            for (Json& c : o["components"]) {
                const int64_t newId = components[c["id"].get<int64_t>()];
                c["id"] = newId;
                if (c.contains("fields")) Remap(c["fields"], objects, components);
                const std::string type = c.value("type", std::string());
                // emplace keeps the first entry for a repeated name and type, whereas the override
                // below reaches every match.
                tree.components.emplace(std::make_pair(name, type), newId);
                if (overrides.contains(name) && overrides[name].contains(type)) {
                    if (!c.contains("fields")) c["fields"] = Json::object();
                    Json patch = overrides[name][type];
                    // Override references use the template's ids. The patch is remapped before
                    // merging because a value must pass through Remap once: with 1 -> 2 and 2 ->
                    // 3, a second pass would turn 1 into 3.
                    Remap(patch, objects, components);
                    c["fields"].merge_patch(patch);
                }
            }
        }
        tree.objects.emplace(name, o["id"].get<int64_t>());
        objects_.push_back(std::move(o));
    }
    return tree;
}

// A linear search; the pointer is good until the array next grows.
Json* SceneDocument::FindObject(int64_t id) {
    for (Json& o : objects_)
        if (o["id"] == id) return &o;
    return nullptr;
}

Json* SceneDocument::FindComponent(int64_t id) {
    for (Json& o : objects_)
        if (o.contains("components"))
            for (Json& c : o["components"])
                if (c["id"] == id) return &c;
    return nullptr;
}

void RoundNumbers(Json& j, int digits) {
    if (j.is_number_float()) {
        const double scale = std::pow(10.0, digits);
        double v = std::round(j.get<double>() * scale) / scale;
        if (v == 0) v = 0;  // no "-0"
        // With 3 digits, 2.0004 becomes the integer 2 and 0.12345 becomes 0.123. The 1e15 bound
        // keeps the cast within int64_t; NaN and infinities fail the test and stay floating-point.
        if (std::fabs(v) < 1e15 && v == std::floor(v))
            j = static_cast<int64_t>(v);
        else
            j = v;
    } else if (j.is_object() || j.is_array()) {
        for (Json& v : j) RoundNumbers(v, digits);
    }
}

std::string SceneDocument::Write() const {
    std::string out = "{\"objects\": [\n";
    for (size_t i = 0; i < objects_.size(); ++i) {
        out += "  " + objects_[i].dump();
        out += i + 1 < objects_.size() ? ",\n" : "\n";
    }
    out += "]}\n";
    return out;
}

}  // namespace gravelrun::edit
