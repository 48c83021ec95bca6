#include "engine/core/asset_database.h"

#include "engine/core/log.h"

namespace engine {

// NOTE: loading of asset files is being written; until then every file reports an error.
AssetDatabase::AssetDatabase(std::string root) : root_(std::move(root)) {}
AssetDatabase::~AssetDatabase() = default;

DataAsset* AssetDatabase::Load(const std::string& ref) {
    auto it = assets_.find(ref);
    if (it != assets_.end()) return it->second.get();
    const std::string file = ref.substr(0, ref.find('#'));
    if (!filesTried_[file]) {
        filesTried_[file] = true;
        LoadFileInto(file);
        it = assets_.find(ref);
        if (it != assets_.end()) return it->second.get();
    }
    Log::Error(root_ + "/" + file + ": asset '" + ref + "' not found");
    return nullptr;
}

std::vector<DataAsset*> AssetDatabase::LoadFile(const std::string& file) {
    if (!filesTried_[file]) {
        filesTried_[file] = true;
        LoadFileInto(file);
    }
    std::vector<DataAsset*> out;
    for (auto& [k, a] : assets_)
        if (k == file || k.rfind(file + "#", 0) == 0) out.push_back(a.get());
    return out;
}

DataAsset* AssetDatabase::Add(const std::string& ref, std::unique_ptr<DataAsset> asset) {
    asset->assetPath_ = ref;
    DataAsset* raw = asset.get();
    assets_[ref] = std::move(asset);
    return raw;
}

void AssetDatabase::Clear() {
    assets_.clear();
    filesTried_.clear();
}

bool AssetDatabase::LoadFileInto(const std::string& file) {
    Log::Error(root_ + "/" + file + ": data asset files cannot be read yet");
    return false;
}

std::unique_ptr<DataAsset> DataAsset::Clone() const {
    return nullptr;
}

}  // namespace engine
