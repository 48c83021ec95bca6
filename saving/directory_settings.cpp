/*
 * Builds save paths in layers: root, encoded sub-folder, then encoded file name plus extension,
 * where each method extends the result of the one before.
 */
#include "saving/directory_settings.h"

#include <stdexcept>

#include "engine/core/runtime.h"
#include "saving/save_id.h"

namespace brindle::saving {

std::string SavePath::ToString() const {
    if (_type == PathType::PersistentDataPath)
        return engine::Runtime::Get().persistentDataPath() + SAVE_FOLDER;
    throw std::runtime_error("Save path not found");
}

std::string DirectorySettings::GetSubFolderPath(const std::string& subfolderName) const {
    std::string_view name = subfolderName;
    // One trailing slash is dropped before encoding, so "slot" and "slot/" give the same folder.
    if (name.ends_with('/')) name.remove_suffix(1);
    return path.ToString() + SaveFileName(name) + '/';
}

std::string DirectorySettings::GetFilePath(const std::string& subFolderName,
                                           const std::string& fileName) const {
    return GetSubFolderPath(subFolderName) + SaveFileName(fileName) + extension;
}

}  // namespace brindle::saving
