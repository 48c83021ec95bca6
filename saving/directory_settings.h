#pragma once
// Where save files live and how they are named.
#include <string>

#include "saving/save_system_core.h"

namespace brindle::saving {

// The root of the save folders.
class SavePath {
  public:
    enum class PathType { PersistentDataPath = 0 };
    static constexpr const char* SAVE_FOLDER = "/saves/";

    // The persistent data directory + "/saves/"; a general error "Save path not found" for any
    // other path type.
    std::string ToString() const;

    PathType _type = PathType::PersistentDataPath;
};

class DirectorySettings {
  public:
    // Root save path + the name + "/" (unless the name already ends with one). Names are encoded
    // with SaveFileName, so that no name reaches outside the root save path.
    std::string GetSubFolderPath(const std::string& subfolderName) const;
    // That sub-folder's path + the (encoded) file name + `extension`.
    std::string GetFilePath(const std::string& subFolderName, const std::string& fileName) const;

    SavePath path;
    std::string extension = ".save";
    SaveSystemCore::SerializationType serializationType = SaveSystemCore::SerializationType::Binary;
};

}  // namespace brindle::saving
