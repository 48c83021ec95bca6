#pragma once
// Editor-side bookkeeping for assets stored inside other assets (the sub-saves of a package). Kept
// as plain data: nothing reads it while the game runs.
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/data_asset.h"

namespace brindle::saving {

class NestedAsset : public engine::DataAsset {
  public:
    const std::string& selfName() const { return _editorName; }

    std::string _editorName;
};

class NestedAssetParentBase : public engine::DataAsset {
  public:
    static constexpr char DEFAULT_NAME_SEPARATOR = '.';
};

template <class T>
class NestedAssetParent : public NestedAssetParentBase {
  public:
    std::vector<engine::Ref<T>> _childs;
};

// Names the list field whose entries the editor stores as sub-assets.
struct NestedAssetParentAttribute {
    explicit NestedAssetParentAttribute(std::string propertyName)
        : childsPropertyName(std::move(propertyName)) {}
    std::string childsPropertyName;
};

struct NestedAssetParentSettingsAttribute {
    NestedAssetParentSettingsAttribute() = default;
    NestedAssetParentSettingsAttribute(bool exportable, bool importable)
        : allowExport(exportable), allowImport(importable) {}
    NestedAssetParentSettingsAttribute(bool exportable, bool importable,
                                       std::vector<std::type_index> excludedChildTypes)
        : allowExport(exportable),
          allowImport(importable),
          excludeChildTypes(std::move(excludedChildTypes)) {}

    bool allowExport = false;
    bool allowImport = false;
    std::vector<std::type_index> excludeChildTypes;
    char nameSeparator = NestedAssetParentBase::DEFAULT_NAME_SEPARATOR;
    bool drawHeader = true;
    bool childsListExpandable = false;
    bool useReorerableList = true;
    bool draggable = false;
};

}  // namespace brindle::saving
