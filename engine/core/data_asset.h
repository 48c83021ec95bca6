#pragma once
// Data assets: authored objects loaded from JSON files (a main asset and its sub-assets).
// Runtime copies made with Clone() carry the registered fields of the original and are owned by
// whoever made them.
#include <memory>
#include <string>

#include "engine/core/object.h"

namespace engine {

class DataAsset : public Object {
  public:
    // "file.json" for a main asset, "file.json#id" for a sub-asset; empty for run-time objects.
    const std::string& assetPath() const { return assetPath_; }
    // Copies every registered field into a new instance of the same type.
    std::unique_ptr<DataAsset> Clone() const;
    // The original this copy was made from (null for loaded assets).
    DataAsset* clonedFrom() const { return clonedFrom_.get(); }

    // Called once its fields have been read (all assets of its file exist by then).
    virtual void OnLoaded() {}
    // Called on the copy right after Clone() copied the fields.
    virtual void OnCloned(const DataAsset& /*original*/) {}

  protected:
    // An asset the database owns is taken out of it, which deletes it.
    void OnDestroyRequest(bool immediate) override;

  private:
    friend class AssetDatabase;
    class AssetDatabase* database_ = nullptr;
    std::string assetPath_;
    Ref<DataAsset> clonedFrom_;
};

}  // namespace engine
