/*
 * Turns JSON files under a root folder into assets that the database owns, keyed by file name or
 * by file name, '#' and id. A load goes through fixed stages: list the entries, create the assets,
 * read their fields, then call OnLoaded. Reading fields can come back into Load for another file,
 * so loads nest; filesTried_ ends circles and depth_ limits chains. assets_ holds the ownership
 * while fileAssets_ holds plain pointers to the same objects, so both must change together. Clones
 * stay outside the database and belong to the caller.
 */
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

// Closes the loop between field reading and loading: a reference met in one file calls Load, which
// may read another file before the first one is finished.
class DatabaseResolver : public ReferenceResolver {
  public:
    explicit DatabaseResolver(AssetDatabase& db) : db_(db) {}
    Object* ResolveAsset(const std::string& ref) override { return db_.Load(ref); }

  private:
    AssetDatabase& db_;
};

// Cuts at the first dot of the file name, not the last: "models/race.data.json" gives "race".
std::string Stem(const std::string& file) {
    std::string n = std::filesystem::path(file).filename().string();
    const auto dot = n.find('.');
    return dot == std::string::npos ? n : n.substr(0, dot);
}

// `json` points into the document held by LoadFileInto, so an entry must not outlive that call. An
// id of "?" means that the id has not been read yet.
struct Entry {
    const Json* json = nullptr;
    std::string id;  // empty for the main asset
    DataAsset* asset = nullptr;
};

std::string OwnerLabel(const std::string& id) {
    return id.empty() ? "main asset" : "asset '" + id + "'";
}

// A file of the scene form: one template.
void AddTemplate(AssetDatabase& db, const std::string& file, Json doc) {
    auto t = std::make_unique<Template>();
    t->set_name(Stem(file));
    t->set_content(std::move(doc), file);
    // Added before OnLoaded runs, so the template already has its path and database by then.
    db.Add(file, std::move(t))->OnLoaded();
}

// The entries of a data asset file, main asset first (sub-asset ids are read when they are
// made). False when the file has no entries at all; `ok` turns false on a lesser problem.
bool ListEntries(const std::string& file, const Json& doc, std::vector<Entry>& entries, bool& ok) {
    if (doc.is_object()) {
        // The id is left empty rather than "?", so ReadEntryId is skipped for this entry; an "id"
        // key here only draws the unknown key warning below.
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
        return true;
    }
    if (doc.is_array()) {
        for (const Json& s : doc) entries.push_back({&s, "?", nullptr});
        return true;
    }
    Log::Error(file + ": expected an asset object or a list of assets");
    return false;
}

// The id of entry `index` ("" for the main asset of a list file); false when it is not a text.
bool ReadEntryId(const std::string& file, const Json& doc, size_t index, Entry& e) {
    const Json& j = *e.json;
    auto id = j.find("id");
    if (id == j.end()) {
        // No "id" means main asset. In the object form the main place is already taken by then, so
        // a sub-asset without an id is refused in CreateAssets.
        e.id.clear();
    } else if (id->is_string() && !id->get<std::string>().empty()) {
        e.id = id->get<std::string>();
    } else {
        Log::Error(file + ": entry " + std::to_string(index) + ": \"id\" must be a text");
        return false;
    }
    // Skipped only for a sub-asset without an id in the object form, which is about to be refused
    // anyway.
    if (doc.is_array() || !e.id.empty()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "id" && it.key() != "type" && it.key() != "name" &&
                it.key() != "fields")
                Log::Warning(file + ": " + OwnerLabel(e.id) + ": unknown key '" + it.key() +
                             "' (ignored)");
    }
    return true;
}

// The registered, creatable data asset type an entry names; null (with the reason logged) when
// there is none.
const TypeInfo* EntryType(const std::string& file, const std::string& owner, const Json& j) {
    auto type = j.find("type");
    if (type == j.end() || !type->is_string()) {
        Log::Error(file + ": " + owner + ": \"type\" must name a registered type");
        return nullptr;
    }
    const std::string typeName = type->get<std::string>();
    const TypeInfo* t = TypeRegistry::Instance().FindQualified(typeName);
    if (!t) {
        Log::Error(file + ": " + owner + ": unknown type '" + typeName + "'");
        return nullptr;
    }
    if (!t->isDataAsset() || t->isAbstract()) {
        Log::Error(file + ": " + owner + ": " + typeName +
                   (t->isAbstract() ? " cannot be created (abstract)" : " is not a data asset"));
        return nullptr;
    }
    return t;
}

// Creates and adds the asset of every well-formed entry, named but with default fields; the
// entries made, in file order.
std::vector<Entry> CreateAssets(AssetDatabase& db, const std::string& file, const Json& doc,
                                const std::vector<Entry>& entries, bool& ok) {
    std::vector<Entry> made;
    bool haveMain = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        // A copy: the id and asset pointer filled in below reach the caller through `made`, while
        // `entries` stays as listed.
        Entry e = entries[i];
        const Json& j = *e.json;
        if (!j.is_object()) {
            Log::Error(file + ": entry " + std::to_string(i) + " is not an object");
            ok = false;
            continue;
        }
        if (e.id == "?" && !ReadEntryId(file, doc, i, e)) {
            ok = false;
            continue;
        }
        const std::string owner = OwnerLabel(e.id);
        if (e.id.empty()) {
            if (haveMain) {
                Log::Error(file + ": more than one main asset (an entry without \"id\")");
                ok = false;
                continue;
            }
            // Set before the type is checked, so a main asset of unknown type still takes the
            // place and a later entry without an id is not promoted to it.
            haveMain = true;
        }
        const std::string ref = e.id.empty() ? file : file + "#" + e.id;
        // Must come before Add, which would delete the earlier asset of the same name and leave
        // its entry in `made` with a dangling pointer. It looks at the whole database, so an asset
        // added at run time under this name also blocks the entry.
        if (db.Find(ref)) {
            Log::Error(file + ": " + owner + ": the id is used twice");
            ok = false;
            continue;
        }
        const TypeInfo* t = EntryType(file, owner, j);
        if (!t) {
            ok = false;
            continue;
        }
        std::unique_ptr<Object> obj = t->Create();
        // The static cast relies on EntryType having accepted only data asset types.
        std::unique_ptr<DataAsset> asset(static_cast<DataAsset*>(obj.release()));
        std::string name = e.id.empty() ? Stem(file) : e.id;
        if (auto n = j.find("name"); n != j.end()) {
            if (n->is_string())
                name = n->get<std::string>();
            else
                Log::Error(file + ": " + owner + ": \"name\" must be a text");
        }
        asset->set_name(std::move(name));
        e.asset = db.Add(ref, std::move(asset));
        made.push_back(e);
    }
    return made;
}

// Reads the stored fields of the assets made; references to other files load them on demand.
bool ReadAssetFields(AssetDatabase& db, const std::string& file, const std::vector<Entry>& made) {
    bool ok = true;
    DatabaseResolver resolver(db);
    ReadContext ctx(file, &resolver);
    for (const Entry& e : made) {
        ctx.set_owner(OwnerLabel(e.id));
        // An entry without "fields" keeps its defaults and still gets OnLoaded later.
        if (auto f = e.json->find("fields"); f != e.json->end())
            if (!ReadObjectFields(e.asset, *f, ctx)) ok = false;
    }
    return ok && ctx.errorCount() == 0;
}

// The assets are complete: OnLoaded on each, in file order.
bool FinishAssets(const std::string& file, const std::vector<Entry>& made) {
    bool ok = true;
    for (const Entry& e : made) {
        // Caught for each asset, so one that throws does not keep the others from OnLoaded; it
        // also stays in the database.
        try {
            e.asset->OnLoaded();
        } catch (const std::exception& ex) {
            Log::Exception(file + ": " + OwnerLabel(e.id) + ": OnLoaded: " + ex.what(), e.asset);
            ok = false;
        }
    }
    return ok;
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
    // "models/race.json#rate" gives "models/race.json"; without a '#', find returns npos and
    // substr keeps the whole text.
    const std::string file = ref.substr(0, ref.find('#'));
    if (!filesTried_[file]) {
        // Marked before reading. If a.json refers to b.json and b.json to a missing asset of
        // a.json, the second look-up finds the mark and fails instead of reading a.json again. A
        // file that failed stays marked too, until Clear.
        filesTried_[file] = true;
        // The result is not needed: a file with some bad entries may still have produced the asset
        // asked for, so Find decides.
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
    // A copy of the list, so the caller can add or release assets while walking it; the pointers
    // themselves are still owned by the database.
    return it == fileAssets_.end() ? std::vector<DataAsset*>{} : it->second;
}

DataAsset* AssetDatabase::Add(const std::string& ref, std::unique_ptr<DataAsset> asset) {
    // Overwriting the map entry alone would delete the old asset but leave its pointer in
    // fileAssets_.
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
    // The pointer is compared as well as the path, so an asset that is not the one stored under
    // its path is left alone.
    if (it == assets_.end() || it->second.get() != asset) return;
    auto files = fileAssets_.find(asset->assetPath_.substr(0, asset->assetPath_.find('#')));
    // Done while the asset is alive, since its path is needed to find the list.
    if (files != fileAssets_.end()) std::erase(files->second, asset);
    asset->database_ = nullptr;
    assets_.erase(it);  // deletes the asset
}

void DataAsset::OnDestroyRequest(bool immediate) {
    if (database_) {
        MarkDestroyRequested();
        database_->Release(this);
        // Release has deleted this object, so no member may be touched from here on. `immediate`
        // makes no difference to an asset in the database.
        return;
    }
    Object::OnDestroyRequest(immediate);
}

void AssetDatabase::Clear() {
    // Detached first, so that a destroy request made during the destruction below cannot enter
    // Release while the map is being emptied.
    for (auto& [ref, asset] : assets_) asset->database_ = nullptr;
    fileAssets_.clear();
    // Assets may refer to each other by handle only, so the order of destruction is free.
    assets_.clear();
    filesTried_.clear();
}

bool AssetDatabase::LoadFileInto(const std::string& file) {
    // The first file loads at depth 0 and the 64th at depth 63; the next one in the chain finds 64
    // and is refused.
    if (depth_ >= kMaxNestedFiles) {
        Log::Error(file + ": not loaded: more than " + std::to_string(kMaxNestedFiles) +
                   " files refer to one another in a chain");
        return false;
    }
    Json doc;
    if (!ReadJsonFile(root_ + "/" + file, file, doc)) return false;
    if (doc.is_object() && doc.contains("objects")) {
        AddTemplate(*this, file, std::move(doc));
        return true;
    }
    bool ok = true;
    std::vector<Entry> entries;
    if (!ListEntries(file, doc, entries, ok)) return false;
    // Every asset exists before any field is read, so references within the file resolve.
    const std::vector<Entry> made = CreateAssets(*this, file, doc, entries, ok);
    // Only field reading counts as nesting; a file loaded from an OnLoaded call starts at the same
    // depth as this one.
    ++depth_;
    const bool fieldsRead = ReadAssetFields(*this, file, made);
    --depth_;
    const bool finished = FinishAssets(file, made);
    return ok && fieldsRead && finished;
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
    // Released only after the cast succeeds; until then `obj` still deletes the new object on the
    // early return.
    obj.release();
    std::unique_ptr<DataAsset> out(copy);
    CopyFields(*t, t->FromObject(copy), t->FromObject(const_cast<DataAsset*>(this)));
    copy->set_name(name());
    copy->clonedFrom_ = Ref<DataAsset>(const_cast<DataAsset*>(this));
    // Last, so the hook sees the copied fields, the name and the link to the source.
    copy->OnCloned(*this);
    return out;
}

}  // namespace engine
