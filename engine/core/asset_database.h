#pragma once
// Loads data assets from the JSON files under the assets folder and keeps them for the run.
// References name a file and, for a sub-asset, its id: "models/race.json#rate".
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

    const std::string& root() const { return root_; }
    // The asset named by `ref`, loading its file on first use; null (with the reason logged,
    // naming the file, the asset id and the field) when it cannot be loaded.
    DataAsset* Load(const std::string& ref);
    template <class T>
    T* Load(const std::string& ref) {
        return dynamic_cast<T*>(Load(ref));
    }
    // Every asset of a file (main asset first).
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
    void Clear();

  private:
    bool LoadFileInto(const std::string& file);
    std::string root_;
    std::map<std::string, std::unique_ptr<DataAsset>> assets_;
    std::map<std::string, bool> filesTried_;
};

}  // namespace engine
