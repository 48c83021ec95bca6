/*
 * Fills the type registry with the saving types, their base links, enum values and serialized
 * fields, so that stored names can be matched to C++ members. The data model module's types go in
 * first, then the identifiers, then the saveables from base to derived, and near the end the
 * settings types ahead of the SaveSystem that holds them. The strings form the contract with
 * stored content: a C++ member may be renamed as long as its string stays the same.
 */
#include "saving/saving_module.h"

#include <string>

#include "engine/core/type_registry.h"
#include "mvvm/mvvm_module.h"
#include "saving/adaptable_class.h"
#include "saving/auto_saver.h"
#include "saving/data_model_save.h"
#include "saving/save_package.h"
#include "saving/save_system.h"
#include "saving/saveable_base.h"
#include "saving/serialization_binder.h"
#include "saving/static_container.h"

namespace brindle::saving {
namespace {

// Adds the common prefix, so "SaveID" becomes "brindle.Saving.Runtime.SaveID". A nested type is
// passed with its outer type and a plus sign, as in "SaveID+IDType".
std::string Name(const char* shortName) {
    return std::string("brindle.Saving.Runtime.") + shortName;
}

}  // namespace

void RegisterTypes(engine::TypeRegistry& reg) {
    mvvm::RegisterTypes(reg);

    reg.Enum<SaveID::IDType>(Name("SaveID+IDType"), kSavingAssembly, {{"GUID", 0}, {"SaveID", 1}});
    reg.Register<SaveID>(Name("SaveID"), kSavingAssembly)
        .Field("idType", &SaveID::idType)
        .Field("_saveID", &SaveID::_saveID)
        .Field("_GUID", &SaveID::_GUID);

    // The second template argument names the base, so _editorName is listed once here and is not
    // repeated for the derived saveables.
    reg.Register<NestedAsset, engine::DataAsset>(Name("NestedAsset"), kSavingAssembly)
        .Field("_editorName", &NestedAsset::_editorName);
    reg.Register<SaveableBase, NestedAsset>(Name("SaveableBase"), kSavingAssembly)
        .Field("_saveID", &SaveableBase::_saveID);
    // The template instance carries the .NET spelling of a closed generic: `1 is the number of
    // type arguments and the argument stands in brackets. Name prefixes only the outer type, so
    // the inner prefix is written out. The private _file is not listed, which keeps loaded save
    // data out of the registered fields.
    reg.Register<Saveable<AdaptableSave::Entries>, SaveableBase>(
        Name("Saveable`1[brindle.Saving.Runtime.AdaptableSave+Entry[]]"), kSavingAssembly);
    reg.Register<AdaptableSave, Saveable<AdaptableSave::Entries>>(Name("AdaptableSave"),
                                                                  kSavingAssembly);
    // No fields are listed for the run-time values; they travel through Serialize and Deserialize
    // instead.
    reg.Register<StaticContainer, AdaptableSave>(Name("StaticContainer"), kSavingAssembly);
    reg.Register<SavePackage, AdaptableSave>(Name("SavePackage"), kSavingAssembly)
        .Field("_subSaves", &SavePackage::_subSaves);
    reg.Register<DataModelSave, AdaptableSave>(Name("DataModelSave"), kSavingAssembly)
        .Field("_models", &DataModelSave::_models)
        .Field("_editorModels", &DataModelSave::_editorModels);
    reg.Register<AdaptableClass>(Name("AdaptableClass"), kSavingAssembly);
    // Binder() is pure virtual, so this type serves as the base for concrete binder assets.
    reg.Register<SerializationBinderObject, engine::DataAsset>(Name("SerializationBinderObject"),
                                                               kSavingAssembly);

    reg.Enum<SavePath::PathType>(Name("SaveSystem+Path+PathType"), kSavingAssembly,
                                 {{"PersistentDataPath", 0}});
    reg.Register<SavePath>(Name("SaveSystem+Path"), kSavingAssembly)
        .Field("_type", &SavePath::_type);
    reg.Enum<SaveSystemCore::SerializationType>(Name("SaveSystem+Core+SerializationType"),
                                                kSavingAssembly, {{"Binary", 0}});
    // The strings here have no leading underscore because they repeat the member names exactly;
    // other types in this function do have one.
    reg.Register<DirectorySettings>(Name("DirectorySettings"), kSavingAssembly)
        .Field("path", &DirectorySettings::path)
        .Field("extension", &DirectorySettings::extension)
        .Field("serializationType", &DirectorySettings::serializationType);
    reg.Register<AutosavingSettings>(Name("AutosavingSettings"), kSavingAssembly)
        .Field("autosaveInterval", &AutosavingSettings::autosaveInterval)
        .Field("onApplicationQuit", &AutosavingSettings::onApplicationQuit)
        .Field("onApplicationLooseFocus", &AutosavingSettings::onApplicationLooseFocus)
        .Field("onApplicationPause", &AutosavingSettings::onApplicationPause);
    reg.Register<SaveSystem::SubFolder>(Name("SaveSystem+SubFolder"), kSavingAssembly)
        .Field("_name", &SaveSystem::SubFolder::_name)
        .Field("_oldName", &SaveSystem::SubFolder::_oldName);
    // Comes after the directory, autosaving and sub-folder types, which its fields use.
    reg.Register<SaveSystem, SubSystem>(Name("SaveSystem"), kSavingAssembly)
        .Field("_enabled", &SaveSystem::_enabled)
        .Field("_logEvents", &SaveSystem::_logEvents)
        .Field("_directorySettings", &SaveSystem::_directorySettings)
        .Field("_subFolders", &SaveSystem::_subFolders)
        .Field("_currentSubFolderId", &SaveSystem::_currentSubFolderId)
        .Field("_autosavingSettings", &SaveSystem::_autosavingSettings)
        .Field("_saveTriggers", &SaveSystem::_saveTriggers)
        .Field("_saves", &SaveSystem::_saves)
        .Field("_serializationBinder", &SaveSystem::_serializationBinder);
    // _timePassed is registered too, so the time counted so far belongs to the component's
    // serialized state.
    reg.Register<AutoSaver, engine::Component>(Name("AutoSaver"), kSavingAssembly)
        .Field("saveAllowed", &AutoSaver::saveAllowed)
        .Field("_settings", &AutoSaver::_settings)
        .Field("_timePassed", &AutoSaver::_timePassed);
}

}  // namespace brindle::saving
