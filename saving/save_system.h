#pragma once
// The save system: the framework's sub-system that registers every configured save, loads them all
// before the first scene, and writes them back when the autosaver or a trigger event fires. One
// file per top-level save: <data dir>/saves/<sub-folder>/<save ID><extension>.
//
// Where the save data can be at risk it takes the safe path: files are replaced atomically
// (temporary file, flush, rename, folder flush); a file that cannot be read is moved aside as
// "<file>.<UTC time>.corrupt" and that save takes its defaults while the others load on; an ID that
// is not a portable file name, or that another save already uses, is refused at registration; a
// save that fails to write is logged and the others are still written.
#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/sub_system.h"
#include "engine/core/callback_list.h"
#include "mvvm/member_references.h"
#include "saving/auto_saver.h"
#include "saving/autosaving_settings.h"
#include "saving/directory_settings.h"
#include "saving/save_system_core.h"
#include "saving/serialization_binder.h"

namespace brindle::saving {

class SaveableBase;
class StaticContainer;

class SaveSystem final : public SubSystem {
  public:
    using Core = SaveSystemCore;
    using Path = SavePath;

    static constexpr const char* DEFAULT_SUB_FOLDER_NAME = "save";

    class SubFolder {
      public:
        SubFolder() = default;
        explicit SubFolder(std::string name) : _name(name), _oldName(std::move(name)) {}
        operator const std::string&() const { return _name; }
        const std::string& name() const { return _name; }

        std::string _name;
        std::string _oldName;
    };

    SaveSystem();
    ~SaveSystem() override;

    void Init() override;
    void Destory() override;

    void LoadAll();
    void SaveAll();
    void Load(SaveableBase* saveable);
    void Save(SaveableBase* saveable);
    void SaveFile(const std::any& obj, const std::string& key);
    std::any LoadFile(const std::string& key);
    bool SaveExists(const std::string& key) const;

    bool AddSavedItem(SaveableBase* entry);
    template <class T>
    bool GetSavedItem(const std::string& key, T*& save) const {
        auto it = _allSaves.find(key);
        save = nullptr;
        if (it == _allSaves.end()) return false;
        save = dynamic_cast<T*>(it->second);
        return true;
    }
    bool ContainsSave(const std::string& key) const { return _allSaves.count(key) != 0; }
    // The static container first, then the registered entries of `_saves` in order.
    std::vector<SaveableBase*> GetTopLevelSaves() const;

    void DeleteCurrentSave();
    void DeleteAllSaves();
    void DeleteSavesAt(const std::string& path);

    void AddSubFolder(const std::string& name);
    void AddSubFolder();
    void DeleteSubFolder(int id);
    void ChangeSubFolder(int id);
    bool CopySubFolder(int id);
    std::string GetSubFolderPath(int subFolderId) const;
    std::string GetSubFolderPath(const std::string& subFolderName) const;

    std::string RootSavePath() const { return _directorySettings.path.ToString(); }
    std::string CurrentSavePath() const { return GetSubFolderPath(_currentSubFolderId); }
    // The file of `key` in the current sub-folder.
    std::string FilePath(const std::string& key) const;
    int CurrentSubFolderId() const { return _currentSubFolderId; }
    AutoSaver* autoSaver() const { return _autoSaver.get(); }
    static StaticContainer* Container();
    static engine::CallbackList<void()>& onBeforeSave();

    // Editor-set fields, in declaration order.
    bool _enabled = true;
    bool _logEvents = true;
    DirectorySettings _directorySettings;
    std::vector<SubFolder> _subFolders{SubFolder(DEFAULT_SUB_FOLDER_NAME)};
    int _currentSubFolderId = 0;
    AutosavingSettings _autosavingSettings;
    std::vector<mvvm::Event<>> _saveTriggers;
    std::vector<engine::Ref<SaveableBase>> _saves;
    engine::Ref<SerializationBinderObject> _serializationBinder;

  private:
    // Load() of one save; a file it cannot read is moved aside and the save takes its defaults.
    bool LoadGuarded(SaveableBase* save);
    // Save() of one save; false (logged) when it could not be written.
    bool SaveGuarded(SaveableBase* save);
    // Moves the file of `key` aside; the new path, or empty when there was none or it failed.
    std::string SetAside(const std::string& key);
    bool CheckKey(const std::string& key, const char* action) const;
    void AppendLine(const std::string& line);

    std::string _stringBuilder;
    std::map<std::string, SaveableBase*> _allSaves;
    std::vector<SaveableBase*> _registeredSaves;  // the entries of _saves that were accepted
    std::unique_ptr<StaticContainer> _container;
    engine::Ref<AutoSaver> _autoSaver;
    std::vector<engine::Ref<mvvm::DataModelEvent<>>> _hookedTriggers;
};

}  // namespace brindle::saving
