#pragma once
// A saveable whose data is one value of SaveType, stored as the whole content of its file.
#include <any>
#include <string>

#include "mvvm/errors.h"
#include "saving/save_system.h"
#include "saving/saveable_base.h"

namespace brindle::saving {

// `file` as T: an invalid-cast error when it holds anything else (a file whose root is not what the
// save wrote), or nothing at all.
template <class T>
const T& SaveDataAs(const std::any& file, const std::string& id) {
    if (const T* v = std::any_cast<T>(&file)) return *v;
    throw mvvm::InvalidCastError("the data of save '" + id + "' is not of the saved type" +
                                 (file.has_value() ? "" : " (it is empty)"));
}

template <class SaveType>
class Saveable : public SaveableBase {
  public:
    bool Load() override {
        if (!_saveSystem->SaveExists(ID())) {
            LoadDefault();
            SetLoadState(false);
            return SuccessfulyLoaded();
        }
        const std::any file = _saveSystem->LoadFile(ID());
        Deserialize(SaveDataAs<SaveType>(file, ID()));
        SetLoadState(true);
        return SuccessfulyLoaded();
    }
    void Save() override { _saveSystem->SaveFile(std::any(Serialize()), ID()); }
    void DeserializeWithoutType(const std::any& file) override {
        Deserialize(SaveDataAs<SaveType>(file, ID()));
    }
    std::any SerializeWithoutType() override { return std::any(Serialize()); }

    virtual SaveType Serialize() { return _file; }
    virtual void Deserialize(const SaveType& saveFileData) { _file = saveFileData; }

  protected:
    const SaveType& File() const { return _file; }
    void SetFile(SaveType file) { _file = std::move(file); }

  private:
    // The loaded data.
    SaveType _file{};
};

}  // namespace brindle::saving
