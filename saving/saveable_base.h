#pragma once
// The contract of everything the save system reads and writes: an identifier, load and save
// through the save system's files, defaults, and the untyped serialized form that a save package
// stores for its sub-saves.
#include <any>
#include <string>

#include "saving/nested_asset.h"
#include "saving/save_id.h"

namespace brindle::saving {

class SaveSystem;

class SaveableBase : public NestedAsset {
  public:
    // The ID text of `_saveID`.
    virtual const std::string& ID() const { return _saveID.ToString(); }
    // Remembers the save system and registers under ID(); false when the save system refused it.
    virtual bool Register(SaveSystem* saveSystem);
    // True when the data came from a file.
    virtual bool Load() = 0;
    virtual void Save() = 0;
    virtual void LoadDefault() = 0;
    virtual void SetLoadState(bool state) { _successfulyLoaded = state; }
    virtual void DeserializeWithoutType(const std::any& file) = 0;
    virtual std::any SerializeWithoutType() = 0;
    virtual void OnBeforeSerialize() {}
    virtual void OnAfterDeserialize() {}

    bool SuccessfulyLoaded() const { return _successfulyLoaded; }
    SaveSystem* saveSystem() const { return _saveSystem; }

    SaveID _saveID;

  protected:
    SaveSystem* _saveSystem = nullptr;

  private:
    bool _successfulyLoaded = false;
};

}  // namespace brindle::saving
