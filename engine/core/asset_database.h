#pragma once
// Loads data assets from the JSON files under the assets folder and keeps them for the run.
// References name a file and, for a sub-asset, its id: "models/race.json#rate".
//
// A data asset file is one main asset with optional sub-assets:
//   {"type": "<registered full type name>", "name": "race", "fields": {...},
//    "subAssets": [{"id": "rate", "type": "...", "name": "rate", "fields": {...}}, ...]}
// or a list of assets, one of them (the main one) without "id":
//   [{"type": "...", "fields": {...}}, {"id": "rate", "type": "...", "fields": {...}}]
// The main asset is "file.json", a sub-asset "file.json#id"; names default to the file's stem and
// to the id. A file of the scene form ({"objects": [...]}) is a Template (template.h).
//
// Loading a file creates all its assets first, then reads their fields, so references between
// the assets of a file and to other files resolve (other files load on demand; a file is read at
// most once, so references that go round between files end). Then OnLoaded runs on each asset of
// the file in file order. A file that references back into a file still being read sees that
// file's assets before their fields are read. Problems are logged naming the file, the asset id
// and the field; an asset whose type is unknown is left out, the rest of the file loads.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/data_asset.h"

namespace engine {

class AssetDatabase {
  public:
    explicit AssetDatabase(std::string root);
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    const std::string& root() const { return root_; }
    // The asset named by `ref`, loading its file on first use; null (with the reason logged,
    // naming the file, the asset id and the field) when it cannot be loaded.
    DataAsset* Load(const std::string& ref);
    template <class T>
    T* Load(const std::string& ref) {
        return dynamic_cast<T*>(Load(ref));
    }
    // The asset if it is loaded already (no file is read).
    DataAsset* Find(const std::string& ref) const;
    // Every asset of a file (main asset first, then the sub-assets in file order).
    std::vector<DataAsset*> LoadFile(const std::string& file);
    // Registers an asset made at run time under `ref`; the database owns it.
    DataAsset* Add(const std::string& ref, std::unique_ptr<DataAsset> asset);
    // Every loaded asset of type T.
    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> out;
        for (const auto& [k, a] : assets_)
            if (auto* t = dynamic_cast<T*>(a.get())) out.push_back(t);
        return out;
    }
    // Forgets every asset (they are destroyed) so that files are read afresh.
    void Clear();

  private:
    friend class DataAsset;
    // Takes `asset` out of the database and deletes it.
    void Release(DataAsset* asset);
    bool LoadFileInto(const std::string& file);
    std::string root_;
    std::map<std::string, std::unique_ptr<DataAsset>> assets_;
    std::map<std::string, std::vector<DataAsset*>> fileAssets_;
    std::map<std::string, bool> filesTried_;
    int depth_ = 0;  // nested file loads in progress
};

}  // namespace engine
