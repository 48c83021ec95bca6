#pragma once
// The identifier of a saveable. Its text is the save's file name in the save folder, so it must be
// a portable file name: see IsPortableFileName.
#include <string>
#include <string_view>

namespace brindle::saving {

class SaveID {
  public:
    enum class IDType { GUID = 0, SaveID = 1 };

    // A chosen-name identifier with an empty name and a fresh GUID kept in reserve.
    SaveID();
    // A chosen-name identifier; no GUID is generated.
    explicit SaveID(std::string saveId);
    SaveID(const SaveID&) = default;
    SaveID& operator=(const SaveID&) = default;

    // `_saveID` for a chosen name, `_GUID` otherwise.
    const std::string& ToString() const { return idType == IDType::SaveID ? _saveID : _GUID; }
    operator const std::string&() const { return ToString(); }

    void GenerateGUID() { _GUID = NewGUID(); }
    static std::string NewGUID();
    // Authoring-time check; nothing to do while the game runs.
    static void Validate(const SaveID& id, const void* owner) {
        (void)id;
        (void)owner;
    }

    // Stored fields, in this order.
    IDType idType = IDType::SaveID;
    std::string _saveID;
    std::string _GUID;
};

// True when `name` can be used as a file name on every platform the game ships to: not empty, not
// "." or "..", at most 200 bytes, and only letters, digits, '.', '_' and '-'. Otherwise false with
// the reason in `why`.
bool IsPortableFileName(std::string_view name, std::string* why = nullptr);

}  // namespace brindle::saving
