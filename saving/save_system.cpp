/*
 * Keeps a list of save objects in step with files in the current sub-folder, and switches, copies
 * and deletes those sub-folders. Init must run first: it checks the settings, registers the saves,
 * loads them, and only then connects SaveAll to the autosaver and the trigger events. Bulk and
 * single requests go through LoadGuarded and SaveGuarded, which turn exceptions into log entries
 * so that one bad save does not stop the rest. SaveFile and LoadFile do the disk work and report
 * failure by throwing. The exception type matters on loading: an unreadable file stays in place
 * and blocks writing, while other failures get the file moved aside.
 */
#include "saving/save_system.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "mvvm/data_model_event.h"
#include "saving/saveable_base.h"
#include "saving/static_container.h"

namespace brindle::saving {
namespace fs = std::filesystem;

namespace {

// The container of the running save system (reads as null once it is gone).
engine::Ref<StaticContainer> s_container;
// The save system that was started last.
SaveSystem* s_active = nullptr;

// Gives UTC time to the second in 16 characters with no colons or separators, so it can be part of
// a file name and fits the 32-byte buffer. Two calls within one second return the same text, which
// is why SetAside adds a counter.
std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// The text form of an asset: its name and its type.
std::string Describe(const SaveableBase* save) {
    // A save with no registered type still gets a readable description, under the base class name.
    const engine::TypeInfo* type = save->registeredType();
    return save->name() + " (" + (type ? type->fullName() : std::string("SaveableBase")) + ")";
}

// Reads a whole file, up to kMaxFileBytes inclusive. Problems with access throw
// SaveFileUnreadable, which LoadGuarded answers by leaving the file alone; an oversized file
// throws a plain runtime_error, which it answers by moving the file aside. An empty file gives an
// empty vector.
std::vector<std::uint8_t> ReadBounded(const std::string& path) {
    std::error_code status;
    if (fs::exists(path, status) && !fs::is_regular_file(path, status))
        throw SaveFileUnreadable("it is not a regular file");
    // Cleared so that an error left by some earlier call cannot end up in the message below.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SaveFileUnreadable(std::string("cannot open the file: ") +
                                 (errno ? std::strerror(errno) : "unknown error"));
    // The size is only an early check and a hint for reserve. If it cannot be had, reading goes on
    // and the limit inside the loop still holds.
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (!ec && size > SaveSystemCore::kMaxFileBytes)
        throw std::runtime_error("the file is larger than " +
                                 std::to_string(SaveSystemCore::kMaxFileBytes) + " bytes");
    std::vector<std::uint8_t> bytes;
    if (!ec) bytes.reserve(static_cast<size_t>(size));
    char buffer[1 << 16];
    // The last read usually comes up short and sets the fail state, yet gcount still tells how
    // many bytes arrived. A file of 150000 bytes comes in as 65536, 65536 and 18928, and then the
    // loop ends.
    while (in) {
        in.read(buffer, sizeof buffer);
        const auto n = static_cast<size_t>(in.gcount());
        // Checked again before each append, because the file may have grown since its size was
        // taken, or the size may be unknown.
        if (bytes.size() + n > SaveSystemCore::kMaxFileBytes)
            throw std::runtime_error("the file is larger than " +
                                     std::to_string(SaveSystemCore::kMaxFileBytes) + " bytes");
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    // Reaching the end of the file also stops the loop; only bad() tells a real I/O error from
    // that.
    if (in.bad()) throw SaveFileUnreadable("the file could not be read: an I/O error");
    return bytes;
}

}  // namespace

SaveSystem::SaveSystem() = default;

SaveSystem::~SaveSystem() {
    // The autosaver object outlives a save system that is destroyed first (tests, reloads): it must
    // not call into a gone object.
    if (AutoSaver* a = _autoSaver.get()) a->onBeforeAutoSave.Remove(this, &SaveSystem::SaveAll);
    for (const auto& t : _hookedTriggers)
        if (mvvm::DataModelEvent<>* e = t.get()) e->Invoked().Remove(this, &SaveSystem::SaveAll);
    // Both globals are cleared only if they still point to this object, since a save system
    // started later may have replaced them.
    if (s_container.get() == _container.get()) s_container = nullptr;
    if (s_active == this) s_active = nullptr;
}

SaveSystem* SaveSystem::Active() {
    return s_active;
}

// Throws invalid_argument at the first setting that cannot be used. It changes nothing, so a
// refused Init leaves the earlier state as it was.
void SaveSystem::CheckContent() const {
    auto refuse = [this](const std::string& what) {
        throw std::invalid_argument("the save system " + name() + " is refused: " + what);
    };
    std::string why;
    for (const SubFolder& folder : _subFolders) {
        // One trailing slash is allowed in a sub-folder name and left out of the check, so "slot/"
        // is judged as "slot".
        std::string_view bare = folder.name();
        if (bare.ends_with('/')) bare.remove_suffix(1);
        if (!IsValidSaveName(bare, &why))
            refuse("the sub-folder name \"" + folder.name() + "\" " + why + " (" + kSaveNameRule +
                   ")");
    }
    if (_subFolders.empty()) refuse("it has no sub-folder to save in");
    // The index is zero-based: with two sub-folders, 0 and 1 pass, while -1 and 2 are refused. The
    // negative test comes first because the cast would turn -1 into a huge number.
    if (_currentSubFolderId < 0 || static_cast<size_t>(_currentSubFolderId) >= _subFolders.size())
        refuse("the current sub-folder " + std::to_string(_currentSubFolderId) +
               " is not one of its " + std::to_string(_subFolders.size()) + " sub-folders");
    const std::string& ext = _directorySettings.extension;
    for (char c : ext)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            refuse("the file extension \"" + ext +
                   "\" holds a path separator or a control character");
}

StaticContainer* SaveSystem::Container() {
    return s_container.get();
}

// The list is shared by all save systems and created on first use, so callbacks can be added
// before any save system exists and stay after one is destroyed.
engine::CallbackList<void()>& SaveSystem::onBeforeSave() {
    static engine::CallbackList<void()> list;
    return list;
}

void SaveSystem::Init() {
    // Content that would put save files outside the save folder is refused before anything is
    // read or written.
    CheckContent();
    s_active = this;
    // Emptied before registering, or a second Init would find the IDs of the first one and refuse
    // them as duplicates.
    _allSaves.clear();
    _registeredSaves.clear();
    _container = std::make_unique<StaticContainer>();
    s_container = _container.get();
    _container->Register(this);
    // Set ahead of LoadAll, so that the first load already runs with this binder.
    if (SerializationBinderObject* b = _serializationBinder.get())
        Core::SetSerializationBinder(b->Binder());
    for (const auto& ref : _saves) {
        SaveableBase* save = ref.get();
        if (!save) {
            Core::Log("an entry of the saves list is empty; it is skipped", engine::LogType::Error);
            continue;
        }
        save->Register(this);
        // A save whose own ID was refused (a duplicate, or not a file name) is left out, so it can
        // never overwrite the file of the save that holds the ID.
        auto it = _allSaves.find(save->ID());
        // The pointer comparison rejects a save whose ID belongs to another one. The search
        // handles the same save listed twice: its ID still maps to itself, but it is already in
        // the list and must not be loaded and written twice.
        if (it != _allSaves.end() && it->second == save &&
            std::find(_registeredSaves.begin(), _registeredSaves.end(), save) ==
                _registeredSaves.end())
            _registeredSaves.push_back(save);
    }
    // Loading comes before the autosaver and the triggers are connected, so neither can start
    // SaveAll over files that have not been read yet.
    LoadAll();

    engine::SceneObject* object = engine::SceneObject::Create("autosaver");
    AutoSaver* autoSaver = object->AddComponent<AutoSaver>();
    _autoSaver = autoSaver;
    autoSaver->Initialize(_autosavingSettings);
    autoSaver->onBeforeAutoSave.Add(this, &SaveSystem::SaveAll);

    _hookedTriggers.clear();
    for (size_t i = 0; i < _saveTriggers.size(); ++i) {
        mvvm::DataModelEvent<>* e = _saveTriggers[i].Member();
        if (!e) {
            Core::Log("save trigger " + std::to_string(i) + " names no event; it is skipped",
                      engine::LogType::Error);
            continue;
        }
        e->Invoked().Add(this, &SaveSystem::SaveAll);
        // Remembered so that Destory and the destructor can disconnect exactly the events that
        // were connected here.
        _hookedTriggers.emplace_back(e);
    }
}

// Disconnects SaveAll from the trigger events. The list is emptied afterwards, so calling this
// again, or destroying the object later, finds nothing left to disconnect.
void SaveSystem::Destory() {
    for (const auto& t : _hookedTriggers)
        if (mvvm::DataModelEvent<>* e = t.get()) e->Invoked().Remove(this, &SaveSystem::SaveAll);
    _hookedTriggers.clear();
}

// Claims an ID for a save and returns whether that worked. The first save to claim an ID keeps it;
// a later one is logged and turned away, and the map stays unchanged.
bool SaveSystem::AddSavedItem(SaveableBase* entry) {
    const std::string& id = entry->ID();
    std::string why;
    if (!IsValidSaveName(id, &why)) {
        Core::Log("The saveID \"" + id + "\" of " + Describe(entry) + " is refused: " + why + " (" +
                      kSaveNameRule + "); that save is neither loaded nor written",
                  engine::LogType::Error);
        return false;
    }
    if (_allSaves.count(id)) {
        Core::Log("The saveID " + id + " of " + Describe(entry) +
                      " are already exists, it must be unique!",
                  engine::LogType::Error);
        return false;
    }
    _allSaves.emplace(id, entry);
    return true;
}

// Returns a fresh list with the container first, then the saves in the order they were registered.
// The pointers are not owned by the list. Being a copy, it stays valid to loop over even if
// registration changes meanwhile.
std::vector<SaveableBase*> SaveSystem::GetTopLevelSaves() const {
    std::vector<SaveableBase*> out;
    out.reserve(_registeredSaves.size() + 1);
    if (_container) out.push_back(_container.get());
    for (SaveableBase* s : _registeredSaves) out.push_back(s);
    return out;
}

void SaveSystem::AppendLine(const std::string& line) {
    _stringBuilder += line;
    _stringBuilder += '\n';
}

void SaveSystem::LoadAll() {
    if (!_enabled) return;
    // Holds are decided anew on each full load. They are kept by ID, not by path, so after a
    // change of sub-folder an old hold would block a file it was never about.
    _heldBack.clear();
    _stringBuilder.clear();
    AppendLine("Next Saves is loaded: ");
    for (SaveableBase* save : GetTopLevelSaves()) {
        if (LoadGuarded(save))
            AppendLine(save->ID());
        else
            AppendLine(save->ID() + " WITH DEFAULT VALUE");
    }
    if (_logEvents) Core::Log(_stringBuilder, engine::LogType::Info);
}

void SaveSystem::SaveAll() {
    if (!_enabled) return;
    // Runs before the report buffer is cleared, because a callback that calls Save or Load uses
    // the same buffer and would otherwise leave its text in this report.
    if (!onBeforeSave().Empty()) onBeforeSave().Invoke();
    _stringBuilder.clear();
    AppendLine("Next Saves is saved: ");
    // A save that fails is missing from this report; SaveGuarded has already logged it as an
    // error.
    for (SaveableBase* save : GetTopLevelSaves())
        if (SaveGuarded(save)) AppendLine(save->ID());
    if (_logEvents) Core::Log(_stringBuilder, engine::LogType::Info);
}

// Loads one save with the same protection as LoadAll, but keeps existing holds: an ID held back
// earlier stays unwritten even if this load succeeds.
void SaveSystem::Load(SaveableBase* saveable) {
    if (!_enabled) return;
    _stringBuilder.clear();
    _stringBuilder += saveable->ID() + " Loaded";
    if (!LoadGuarded(saveable)) AppendLine(" WITH DEFAULT VALUE");
    if (_logEvents) Core::Log(_stringBuilder, engine::LogType::Info);
}

void SaveSystem::Save(SaveableBase* saveable) {
    if (!_enabled) return;
    _stringBuilder.clear();
    AppendLine(saveable->ID() + " Saved");
    // On failure the prepared "Saved" text is dropped, as SaveGuarded has logged the error.
    if (!SaveGuarded(saveable)) return;
    if (_logEvents) Core::Log(_stringBuilder, engine::LogType::Info);
}

// Returns the save's own result, or false after an exception, when defaults are used. Handlers are
// tried in order, so the unreadable case must stay above the general one; otherwise such a file
// would be moved aside.
bool SaveSystem::LoadGuarded(SaveableBase* save) {
    try {
        return save->Load();
    } catch (const SaveFileUnreadable& e) {
        // Nothing says the file is damaged: it stays as it is, and no default values are written
        // over it this run.
        const std::string why =
            "its file " + FilePath(save->ID()) + " could not be read (" + e.what() + ")";
        // SaveGuarded looks this up and refuses to write the ID while the entry exists.
        _heldBack[save->ID()] = why;
        Core::Log("cannot load " + save->ID() + ": " + why +
                      "; the file is left as it is, the save's defaults are used, and this save "
                      "is not written this run",
                  engine::LogType::Error);
    } catch (const std::exception& e) {
        const std::string path = FilePath(save->ID());
        const std::string aside = SetAside(save->ID());
        Core::Log("cannot load " + save->ID() + " from " + path + ": " + e.what() +
                      (aside.empty() ? std::string("; the file was left in place")
                                     : "; the file was moved to " + aside) +
                      " and the save's defaults were loaded",
                  engine::LogType::Error);
    }
    // Both handlers above end up here. Defaults that fail to load are only logged, so the caller's
    // loop can go on to the next save.
    try {
        save->LoadDefault();
    } catch (const std::exception& e) {
        Core::Log("the defaults of " + save->ID() + " could not be loaded: " + e.what(),
                  engine::LogType::Error);
    }
    save->SetLoadState(false);
    return false;
}

// Returns true only if the save was written without an exception. A failure is logged and its
// reason kept in _failedSaves until a later attempt for the same ID succeeds.
bool SaveSystem::SaveGuarded(SaveableBase* save) {
    const std::string id = save->ID();
    std::string why;
    if (auto held = _heldBack.find(id); held != _heldBack.end()) {
        why = "not written, because " + held->second + " at load";
    } else {
        try {
            save->Save();
            _failedSaves.erase(id);
            return true;
        } catch (const std::exception& e) {
            // The file on disk is untouched (writes go through a temporary file), and the other
            // saves are still written.
            why = "cannot save to " + FilePath(id) + ": " + e.what();
        }
    }
    Core::Log(id + ": " + why, engine::LogType::Error);
    _failedSaves[id] = why;
    return false;
}

// Renames a damaged file to keep it for inspection and frees its name for the next write. Returns
// the new path, or an empty string if there was no file or the rename failed; LoadGuarded words
// its message by that.
std::string SaveSystem::SetAside(const std::string& key) {
    const std::string path = FilePath(key);
    std::error_code ec;
    if (!fs::exists(path, ec)) return {};
    std::string aside = path + "." + UtcStamp() + ".corrupt";
    // If the stamped name is taken, "-1", "-2" and so on are tried. Without this, a second damaged
    // file in the same second could replace the first, since a rename may overwrite its target.
    for (int n = 1; fs::exists(aside, ec); ++n)
        aside = path + "." + UtcStamp() + "-" + std::to_string(n) + ".corrupt";
    fs::rename(path, aside, ec);
    if (ec) {
        Core::Log("cannot move " + path + " aside: " + ec.message(), engine::LogType::Error);
        return {};
    }
    return aside;
}

// Logs a refused key, with the action as the verb in the message, and leaves it to the caller to
// throw.
bool SaveSystem::CheckKey(const std::string& key, const char* action) const {
    std::string why;
    if (IsValidSaveName(key, &why)) return true;
    Core::Log(std::string("cannot ") + action + " the save \"" + key + "\": " + why + " (" +
                  kSaveNameRule + ")",
              engine::LogType::Error);
    return false;
}

// Follows the current sub-folder, so the same key leads to another file after ChangeSubFolder. An
// index outside the list throws out_of_range.
std::string SaveSystem::FilePath(const std::string& key) const {
    return _directorySettings.GetFilePath(_subFolders.at(static_cast<size_t>(_currentSubFolderId)),
                                          key);
}

// Writes one value under a key and throws on any failure; when disabled it returns silently. A key
// no registered save holds is only noted in the log and still written.
void SaveSystem::SaveFile(const std::any& obj, const std::string& key) {
    if (!_enabled) return;
    if (!_allSaves.count(key))
        Core::Log("Save with key " + key +
                      " is saved explicitly, and not contained in SaveSystem Saves list",
                  engine::LogType::Info);
    if (!CheckKey(key, "write"))
        throw std::invalid_argument("the save ID \"" + key + "\" is refused (" +
                                    std::string(kSaveNameRule) + ")");
    const std::string folder = CurrentSavePath();
    std::string error;
    if (!engine::EnsureDirectory(folder, &error)) throw std::runtime_error(error);
    // Serialized in full before the file is touched: a value that cannot be written leaves the old
    // file as it was.
    const std::vector<std::uint8_t> bytes =
        Core::Serialize(_directorySettings.serializationType, obj);
    // The same limit as in ReadBounded, so that a file written here is never too large to be
    // loaded again.
    if (bytes.size() > Core::kMaxFileBytes)
        throw std::invalid_argument("the save is " + std::to_string(bytes.size()) +
                                    " bytes, more than the " + std::to_string(Core::kMaxFileBytes) +
                                    " a save file can hold");
    const std::string path = FilePath(key);
    if (!engine::WriteFileAtomically(path, bytes.data(), bytes.size(), &error,
                                     Core::durableWrites()))
        throw std::runtime_error(error);
    // Done only after the write has succeeded. Errors inside are ignored, because the save itself
    // is already in place.
    RemoveStaleTemporaries(path);
}

void SaveSystem::RemoveStaleTemporaries(const std::string& path) {
    // Temporary files are named per process; the ones left by a process that was killed while it
    // wrote belong to nobody (one program runs on a data directory at a time).
    const fs::path file(path);
    // The dot at the end keeps other saves out: for "a.dat", the name "a.dat.7.tmp" matches, but
    // "ab.dat.7.tmp" does not. The name this process would use itself is skipped below.
    const std::string stem = file.filename().string() + ".";
    std::error_code ec;
    for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(stem) && name.ends_with(".tmp") &&
            name != fs::path(engine::TemporaryFilePath(path)).filename().string()) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

// Gives an empty value when disabled, and throws on a refused key or a failed read.
std::any SaveSystem::LoadFile(const std::string& key) {
    if (!_enabled) return {};
    if (!CheckKey(key, "read"))
        throw std::invalid_argument("the save ID \"" + key + "\" is refused (" +
                                    std::string(kSaveNameRule) + ")");
    const std::vector<std::uint8_t> bytes = ReadBounded(FilePath(key));
    return Core::Deserialize(_directorySettings.serializationType, bytes);
}

// A refused key counts as absent and, unlike in CheckKey, is not logged, so this can be used as a
// plain question.
bool SaveSystem::SaveExists(const std::string& key) const {
    std::string why;
    if (!IsValidSaveName(key, &why)) return false;
    std::error_code ec;
    const fs::file_status status = fs::status(FilePath(key), ec);
    // A file that cannot even be looked at (a folder without permission) may well be there: the
    // read that follows reports it as unreadable rather than taking it for missing.
    // Anything else in the file's place (a folder, say) is there too, and is no file to read.
    if (ec) return ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory;
    return fs::exists(status);
}

// Removes the folder itself with everything in it; SaveFile creates it again when needed. Only the
// disk is touched, so values in memory remain and the next save writes them back.
void SaveSystem::DeleteSavesAt(const std::string& path) {
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return;
    // The names are gathered before the removal, as there is nothing left to list afterwards.
    if (_logEvents) {
        _stringBuilder.clear();
        AppendLine("Next save files was deleted:");
        for (const auto& entry : fs::recursive_directory_iterator(path, ec))
            if (entry.is_regular_file()) AppendLine(entry.path().string());
        Core::Log(_stringBuilder, engine::LogType::Info);
    }
    // This form throws if the removal fails. DeleteSubFolder relies on that: its list entry is
    // then kept.
    fs::remove_all(path);
}

void SaveSystem::DeleteCurrentSave() {
    DeleteSavesAt(CurrentSavePath());
}

void SaveSystem::DeleteAllSaves() {
    DeleteSavesAt(RootSavePath());
}

// Adds an entry to the list without creating a folder or switching to it. The check ignores one
// trailing slash, but the name is stored as given. A refused name is logged and changes nothing.
void SaveSystem::AddSubFolder(const std::string& name) {
    std::string why;
    std::string bare = name;
    if (bare.ends_with('/')) bare.pop_back();
    if (!IsValidSaveName(bare, &why)) {
        Core::Log(
            "the sub-folder name \"" + name + "\" is refused: " + why + " (" + kSaveNameRule + ")",
            engine::LogType::Error);
        return;
    }
    _subFolders.emplace_back(name);
}

void SaveSystem::AddSubFolder() {
    AddSubFolder(Core::GenerateUniqueName());
}

void SaveSystem::DeleteSubFolder(int id) {
    if (id < 0 || static_cast<size_t>(id) >= _subFolders.size())
        throw std::out_of_range("sub-folder " + std::to_string(id) + " does not exist");
    // The files go first, since the path is worked out from the list entry that is erased next.
    DeleteSavesAt(GetSubFolderPath(id));
    _subFolders.erase(_subFolders.begin() + id);
    // With no folder left there would be nowhere to save: the default one comes back.
    if (_subFolders.empty()) _subFolders.emplace_back(DEFAULT_SUB_FOLDER_NAME);
    // Brings the index back into range and reloads. With three sub-folders and the last one (2)
    // current, deleting it leaves two, and 2 is clamped to 1.
    ChangeSubFolder(_currentSubFolderId);
}

// An index out of range is moved to the nearest valid one instead of being refused: with three
// sub-folders, -1 becomes 0 and 5 becomes 2. Nothing is saved before the reload, so a caller who
// needs the current values on disk must save them first.
void SaveSystem::ChangeSubFolder(int id) {
    const int last = static_cast<int>(_subFolders.size()) - 1;
    // The upper bound is kept at 0 or more, because clamp requires it not to be below the lower
    // one, and an empty list would give -1.
    _currentSubFolderId = std::clamp(id, 0, std::max(last, 0));
    LoadAll();
}

// Adds a sub-folder with a generated name and copies the files of the given one into it. Returns
// false if the source has no folder on disk yet; the new entry is in the list either way, and the
// current sub-folder does not change.
bool SaveSystem::CopySubFolder(int id) {
    // Worked out before the new entry is added, so a wrong index throws while the list is still
    // unchanged.
    const std::string source = GetSubFolderPath(id);
    AddSubFolder();
    if (!Core::FolderExists(source)) return false;
    // The new entry is the last one: with three sub-folders before the call, it is at index 3.
    const std::string target = GetSubFolderPath(static_cast<int>(_subFolders.size()) - 1);
    Core::CreateFolder(target);
    Core::CopyFolderWithFiles(source, target);
    return true;
}

// Throws out_of_range for an index not in the list, including a negative one, which the cast turns
// into a very large number.
std::string SaveSystem::GetSubFolderPath(int subFolderId) const {
    return _directorySettings.GetSubFolderPath(_subFolders.at(static_cast<size_t>(subFolderId)));
}

std::string SaveSystem::GetSubFolderPath(const std::string& subFolderName) const {
    return _directorySettings.GetSubFolderPath(subFolderName);
}

}  // namespace brindle::saving
