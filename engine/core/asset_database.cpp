#include "engine/core/asset_database.h"

#include <filesystem>

#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {

// Deep chains of files referring to files would otherwise grow the stack without bound.
constexpr int kMaxNestedFiles = 64;

class DatabaseResolver : public ReferenceResolver {
  public:
    explicit DatabaseResolver(AssetDatabase& db) : db_(db) {}
    Object* ResolveAsset(const std::string& ref) override { return db_.Load(ref); }

  private:
    AssetDatabase& db_;
};

std::string Stem(const std::string& file) {
    std::string n = std::filesystem::path(file).filename().string();
    const auto dot = n.find('.');
    return dot == std::string::npos ? n : n.substr(0, dot);
}

struct Entry {
    const Json* json = nullptr;
    std::string id;  // empty for the main asset
    DataAsset* asset = nullptr;
};

std::string OwnerLabel(const std::string& id) {
    return id.empty() ? "main asset" : "asset '" + id + "'";
}

}  // namespace

AssetDatabase::AssetDatabase(std::string root) : root_(std::move(root)) {}
AssetDatabase::~AssetDatabase() {
    Clear();
}

DataAsset* AssetDatabase::Find(const std::string& ref) const {
    auto it = assets_.find(ref);
    return it == assets_.end() ? nullptr : it->second.get();
}

DataAsset* AssetDatabase::Load(const std::string& ref) {
    if (DataAsset* a = Find(ref)) return a;
    const std::string file = ref.substr(0, ref.find('#'));
    if (!filesTried_[file]) {
        filesTried_[file] = true;
        LoadFileInto(file);
        if (DataAsset* a = Find(ref)) return a;
    }
    const auto hash = ref.find('#');
    Log::Error(file + ": " +
               (hash == std::string::npos ? std::string("no main asset")
                                          : "no asset '" + ref.substr(hash + 1) + "'") +
               " (looked up as '" + ref + "')");
    return nullptr;
}

std::vector<DataAsset*> AssetDatabase::LoadFile(const std::string& file) {
    if (!filesTried_[file]) {
        filesTried_[file] = true;
        LoadFileInto(file);
    }
    auto it = fileAssets_.find(file);
    return it == fileAssets_.end() ? std::vector<DataAsset*>{} : it->second;
}

DataAsset* AssetDatabase::Add(const std::string& ref, std::unique_ptr<DataAsset> asset) {
    if (DataAsset* old = Find(ref)) Release(old);
    asset->assetPath_ = ref;
    asset->database_ = this;
    DataAsset* raw = asset.get();
    assets_[ref] = std::move(asset);
    fileAssets_[ref.substr(0, ref.find('#'))].push_back(raw);
    return raw;
}

void AssetDatabase::Release(DataAsset* asset) {
    auto it = assets_.find(asset->assetPath_);
    if (it == assets_.end() || it->second.get() != asset) return;
    auto files = fileAssets_.find(asset->assetPath_.substr(0, asset->assetPath_.find('#')));
    if (files != fileAssets_.end()) std::erase(files->second, asset);
    asset->database_ = nullptr;
    assets_.erase(it);  // deletes the asset
}

void DataAsset::OnDestroyRequest(bool immediate) {
    if (database_) {
        MarkDestroyRequested();
        database_->Release(this);
        return;
    }
    Object::OnDestroyRequest(immediate);
}

void AssetDatabase::Clear() {
    for (auto& [ref, asset] : assets_) asset->database_ = nullptr;
    fileAssets_.clear();
    // Assets may refer to each other by handle only, so the order of destruction is free.
    assets_.clear();
    filesTried_.clear();
}

bool AssetDatabase::LoadFileInto(const std::string& file) {
    if (depth_ >= kMaxNestedFiles) {
        Log::Error(file + ": not loaded: more than " + std::to_string(kMaxNestedFiles) +
                   " files refer to one another in a chain");
        return false;
    }
    Json doc;
    if (!ReadJsonFile(root_ + "/" + file, file, doc)) return false;

    if (doc.is_object() && doc.contains("objects")) {
        auto t = std::make_unique<Template>();
        t->set_name(Stem(file));
        t->set_content(std::move(doc), file);
        Template* raw = static_cast<Template*>(Add(file, std::move(t)));
        raw->OnLoaded();
        return true;
    }

    // The entries of the file, main asset first.
    std::vector<Entry> entries;
    bool ok = true;
    if (doc.is_object()) {
        entries.push_back({&doc, "", nullptr});
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "type" && it.key() != "name" && it.key() != "fields" &&
                it.key() != "subAssets")
                Log::Warning(file + ": main asset: unknown key '" + it.key() + "' (ignored)");
        if (auto subs = doc.find("subAssets"); subs != doc.end()) {
            if (!subs->is_array()) {
                Log::Error(file + ": \"subAssets\" must be a list");
                ok = false;
            } else {
                for (const Json& s : *subs) entries.push_back({&s, "?", nullptr});
            }
        }
    } else if (doc.is_array()) {
        for (const Json& s : doc) entries.push_back({&s, "?", nullptr});
    } else {
        Log::Error(file + ": expected an asset object or a list of assets");
        return false;
    }

    // Pass 1: create every asset, so that references within the file resolve in pass 2.
    std::vector<Entry> made;
    bool haveMain = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry e = entries[i];
        const Json& j = *e.json;
        if (!j.is_object()) {
            Log::Error(file + ": entry " + std::to_string(i) + " is not an object");
            ok = false;
            continue;
        }
        if (e.id == "?") {
            auto id = j.find("id");
            if (id == j.end()) {
                e.id.clear();  // the main asset of a list file
            } else if (id->is_string() && !id->get<std::string>().empty()) {
                e.id = id->get<std::string>();
            } else {
                Log::Error(file + ": entry " + std::to_string(i) + ": \"id\" must be a text");
                ok = false;
                continue;
            }
            if (doc.is_array() || !e.id.empty()) {
                for (auto it = j.begin(); it != j.end(); ++it)
                    if (it.key() != "id" && it.key() != "type" && it.key() != "name" &&
                        it.key() != "fields")
                        Log::Warning(file + ": " + OwnerLabel(e.id) + ": unknown key '" + it.key() +
                                     "' (ignored)");
            }
        }
        const std::string owner = OwnerLabel(e.id);
        if (e.id.empty()) {
            if (haveMain) {
                Log::Error(file + ": more than one main asset (an entry without \"id\")");
                ok = false;
                continue;
            }
            haveMain = true;
        }
        const std::string ref = e.id.empty() ? file : file + "#" + e.id;
        if (assets_.count(ref)) {
            Log::Error(file + ": " + owner + ": the id is used twice");
            ok = false;
            continue;
        }
        auto type = j.find("type");
        if (type == j.end() || !type->is_string()) {
            Log::Error(file + ": " + owner + ": \"type\" must name a registered type");
            ok = false;
            continue;
        }
        const std::string typeName = type->get<std::string>();
        const TypeInfo* t = TypeRegistry::Instance().FindQualified(typeName);
        if (!t) {
            Log::Error(file + ": " + owner + ": unknown type '" + typeName + "'");
            ok = false;
            continue;
        }
        if (!t->isDataAsset() || t->isAbstract()) {
            Log::Error(
                file + ": " + owner + ": " + typeName +
                (t->isAbstract() ? " cannot be created (abstract)" : " is not a data asset"));
            ok = false;
            continue;
        }
        std::unique_ptr<Object> obj = t->Create();
        std::unique_ptr<DataAsset> asset(static_cast<DataAsset*>(obj.release()));
        std::string name = e.id.empty() ? Stem(file) : e.id;
        if (auto n = j.find("name"); n != j.end()) {
            if (n->is_string())
                name = n->get<std::string>();
            else
                Log::Error(file + ": " + owner + ": \"name\" must be a text");
        }
        asset->set_name(std::move(name));
        e.asset = Add(ref, std::move(asset));
        made.push_back(e);
    }

    // Pass 2: the fields.
    ++depth_;
    DatabaseResolver resolver(*this);
    ReadContext ctx(file, &resolver);
    for (Entry& e : made) {
        ctx.set_owner(OwnerLabel(e.id));
        if (auto f = e.json->find("fields"); f != e.json->end())
            if (!ReadObjectFields(e.asset, *f, ctx)) ok = false;
    }
    --depth_;

    // Pass 3: the assets are complete.
    for (Entry& e : made) {
        try {
            e.asset->OnLoaded();
        } catch (const std::exception& ex) {
            Log::Exception(file + ": " + OwnerLabel(e.id) + ": OnLoaded: " + ex.what(), e.asset);
            ok = false;
        }
    }
    return ok && ctx.errorCount() == 0;
}

std::unique_ptr<DataAsset> DataAsset::Clone() const {
    const TypeInfo* t = TypeOf(this);
    if (!t || t->isAbstract()) {
        Log::Error("cannot copy '" + name() + "': its type is not registered", this);
        return nullptr;
    }
    std::unique_ptr<Object> obj = t->Create();
    auto* copy = dynamic_cast<DataAsset*>(obj.get());
    if (!copy) return nullptr;
    obj.release();
    std::unique_ptr<DataAsset> out(copy);
    CopyFields(*t, t->FromObject(copy), t->FromObject(const_cast<DataAsset*>(this)));
    copy->set_name(name());
    copy->clonedFrom_ = Ref<DataAsset>(const_cast<DataAsset*>(this));
    copy->OnCloned(*this);
    return out;
}

}  // namespace engine
