#include "saving/directory_settings.h"

#include <stdexcept>

#include "engine/core/runtime.h"

namespace brindle::saving {

std::string SavePath::ToString() const {
    if (_type == PathType::PersistentDataPath)
        return engine::Runtime::Get().persistentDataPath() + SAVE_FOLDER;
    throw std::runtime_error("Save path not found");
}

std::string DirectorySettings::GetSubFolderPath(const std::string& subfolderName) const {
    std::string out = path.ToString() + subfolderName;
    if (!subfolderName.ends_with('/')) out += '/';
    return out;
}

std::string DirectorySettings::GetFilePath(const std::string& subFolderName,
                                           const std::string& fileName) const {
    return GetSubFolderPath(subFolderName) + fileName + extension;
}

}  // namespace brindle::saving
