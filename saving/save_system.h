#pragma once
// The save system: the framework's sub-system that registers every configured save, loads them all
// before the first scene, and writes them back when the autosaver or a trigger event fires. One
// file per top-level save: <data dir>/saves/<sub-folder>/<save ID><extension>.
//
// Where the save data can be at risk it takes the safe path: files are replaced atomically
// (temporary file of this process, flush, rename, folder flush); a file whose content is damaged
// is moved aside as "<file>.<UTC time>.corrupt" and that save takes its defaults while the others
// load on; a file that is there but cannot be read (permission, I/O error) is left alone and that
// save is not written over it this run; an ID that breaks kSaveNameRule, or that another save
// already uses, is refused at registration (IDs are encoded into file names, see SaveFileName);
// content whose sub-folders would lead outside the save folder is refused at Init; a save that
// fails to write is logged, remembered in FailedSaves(), and the others are still written.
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
    // The save system started last (null once it is destroyed).
    static SaveSystem* Active();
    // The top-level saves whose last write failed (or was held back), by ID, with the reason.
    const std::map<std::string, std::string>& FailedSaves() const { return _failedSaves; }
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
    // Refuses (std::invalid_argument) settings that would put files outside the save folder.
    void CheckContent() const;
    static void RemoveStaleTemporaries(const std::string& path);
    void AppendLine(const std::string& line);

    std::string _stringBuilder;
    std::map<std::string, SaveableBase*> _allSaves;
    std::vector<SaveableBase*> _registeredSaves;  // the entries of _saves that were accepted
    std::unique_ptr<StaticContainer> _container;
    engine::Ref<AutoSaver> _autoSaver;
    std::vector<engine::Ref<mvvm::DataModelEvent<>>> _hookedTriggers;
    // Saves whose file could not be read at the last load: not written this run.
    std::map<std::string, std::string> _heldBack;
    std::map<std::string, std::string> _failedSaves;
};

}  // namespace brindle::saving
