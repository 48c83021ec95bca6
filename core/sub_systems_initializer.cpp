#include "core/sub_systems_initializer.h"

#include <stdexcept>
#include <string>

#include "core/sub_system.h"
#include "core/sub_systems_project_settings.h"
#include "engine/core/scene_object.h"

namespace brindle {
namespace {

const SubSystemsProjectSettings& Settings() {
    const SubSystemsProjectSettings* settings = SubSystemsProjectSettings::Get();
    // Without the settings asset nothing would be started and nothing saved: refuse loudly rather
    // than run a build whose services silently never came up.
    if (!settings)
        throw std::runtime_error(
            "SubSystemsProjectSettings has not been loaded! Check your project settings.");
    return *settings;
}

}  // namespace

void SubSystemsInitializer::InitializeSubsystems() {
    const SubSystemsProjectSettings& settings = Settings();
    for (size_t i = 0; i < settings._subSystems.size(); ++i) {
        SubSystem* subSystem = settings._subSystems[i].get();
        if (!subSystem)
            throw std::runtime_error("SubSystem at index " + std::to_string(i) +
                                     " is null! Check your project settings.");
        subSystem->Init();
    }
}

SubSystemsInitializer::Updater* SubSystemsInitializer::SpawnInstance() {
    engine::SceneObject* object = engine::SceneObject::Create("subsystems_updater");
    Updater* updater = object->AddComponent<Updater>();
    updater->Init();
    return updater;
}

void SubSystemsInitializer::Updater::Init() {
    _subSystems.assign(Settings().begin(), Settings().end());
    sceneObject()->KeepAliveAcrossSceneLoads();
    // A null entry has already stopped start-up in InitializeSubsystems; skipping it here keeps a
    // caller that carried on anyway from dereferencing it.
    for (const auto& subSystem : _subSystems)
        if (SubSystem* s = subSystem.get()) s->SetupRefrences(this);
}

void SubSystemsInitializer::Updater::Start() {
    onStart.Invoke();
}

void SubSystemsInitializer::Updater::Update() {
    onUpdate.Invoke();
}

void SubSystemsInitializer::Updater::OnDestroy() {
    for (const auto& subSystem : _subSystems)
        if (SubSystem* s = subSystem.get()) s->Destory();
}

}  // namespace brindle
