#pragma once
// The identifier of a saveable. Its text names the save's file in the save folder, encoded so that
// any ordinary name (spaces, letters of any script) makes a portable file name: see SaveFileName.
#include <optional>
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

// The rule every save ID and sub-folder name must keep, as the error messages quote it.
inline constexpr const char* kSaveNameRule =
    "a save ID or sub-folder name is non-empty UTF-8 text of at most 200 bytes, without '/', "
    "'\\' or control characters, and not \".\" or \"..\"";

// True when `name` keeps kSaveNameRule; otherwise false with what breaks it in `why`.
bool IsValidSaveName(std::string_view name, std::string* why = nullptr);

// The file-name form of a valid save name: letters, digits, '.', '_' and '-' stay as they are (so
// plain names keep the file names they always had), every other byte becomes %XX (upper-case
// hex). Reversible: SaveNameFromFileName gives the name back.
std::string SaveFileName(std::string_view name);
// The save name of an encoded file name; nullopt when it is not one SaveFileName makes.
std::optional<std::string> SaveNameFromFileName(std::string_view fileName);

}  // namespace brindle::saving
