/*
 * Describes the pooling types and their stored fields to the engine's registry, and ties the
 * building of pools to start-up. Within the registration a base comes before the types derived
 * from it. The start-up hook runs later and goes from the settings to their containers, and from
 * these to the pool objects.
 */
#include "pooling/pooling_module.h"

#include <string>

#include "core/core_module.h"
#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"
#include "pooling/pool_object.h"
#include "pooling/pool_objects_container.h"
#include "pooling/poolable_particle.h"
#include "pooling/pooling_project_settings.h"
#include "pooling/universal_pool_object.h"

namespace brindle::pooling {
namespace {

// Name("PoolConfig") gives "brindle.Pooling.Runtime.PoolConfig"; the prefix repeats the text of
// kPoolingAssembly plus a dot.
std::string Name(const char* name) {
    return std::string("brindle.Pooling.Runtime.") + name;
}

// The two fields are members of PoolObject<T>, not of PoolObject<>, so they are bound once per
// instantiation. The rvalue parameter accepts the temporary builder that Register returns.
template <class P>
void RegisterPoolObjectFields(engine::TypeBuilder<P>&& builder) {
    builder.Field("_elementTemplate", &P::_elementTemplate).Field("_config", &P::_config);
}

}  // namespace

void RegisterTypes(engine::TypeRegistry& registry) {
    // Core goes first: the settings type below derives from ProjectSettingsAsset<>, which is not
    // registered in this function.
    core::RegisterTypes(registry);
    registry.Register<PoolConfig>(Name("PoolConfig"), kPoolingAssembly)
        .Field("defaultCapacity", &PoolConfig::defaultCapacity)
        .Field("maxSize", &PoolConfig::maxSize)
        .Field("collectionCheck", &PoolConfig::collectionCheck)
        .Field("abstractionSupport", &PoolConfig::abstractionSupport);

    registry.Register<PoolElementBehaviour, engine::Component>(Name("PoolElementBehaviour"),
                                                               kPoolingAssembly);
    registry.Register<PoolableParticle, PoolElementBehaviour>(Name("PoolableParticle"),
                                                              kPoolingAssembly);

    // Abstract, yet registered, because it is the common base of the pool objects and the type a
    // container's references are declared with.
    registry.Register<PoolObject<>, engine::DataAsset>(Name("PoolObject"), kPoolingAssembly);
    // In these names `1 stands for one type parameter and the brackets hold its argument. The two
    // concrete pool objects registered further down name these instantiations as their bases and
    // list no fields themselves.
    RegisterPoolObjectFields(registry.Register<PoolObject<engine::Component>, PoolObject<>>(
        Name("PoolObject`1[engine.Component]"), kPoolingAssembly));
    RegisterPoolObjectFields(registry.Register<PoolObject<PoolableParticle>, PoolObject<>>(
        Name("PoolObject`1[brindle.Pooling.Runtime.PoolableParticle]"), kPoolingAssembly));
    registry.Register<ComponentPoolObject, PoolObject<engine::Component>>(
        Name("ComponentPoolObject"), kPoolingAssembly);
    registry.Register<ParticlePoolObject, PoolObject<PoolableParticle>>(Name("ParticlePoolObject"),
                                                                        kPoolingAssembly);
    // Derives straight from PoolObject<>, so it has its own template and configuration members.
    // The target type is constrained to components because Init searches the template's components
    // for it.
    registry
        .Register<UniversalPoolObject, PoolObject<>>(Name("UniversalPoolObject"), kPoolingAssembly)
        .Field("_serializedTargetType", &UniversalPoolObject::_serializedTargetType,
               {TypeConstraintAttribute(engine::TypeOf<engine::Component>())})
        .Field("_elementTemplate", &UniversalPoolObject::_elementTemplate)
        .Field("_config", &UniversalPoolObject::_config);
    registry
        .Register<PoolObjectsContainer, engine::DataAsset>(Name("PoolObjectsContainer"),
                                                           kPoolingAssembly)
        .Field("_poolObjects", &PoolObjectsContainer::_poolObjects);

    // Filed under the core assembly although its argument is a pooling type, since the generic
    // itself comes from core.
    registry.Register<ProjectSettingsAsset<PoolingProjectSettings>, ProjectSettingsAsset<>>(
        std::string(core::kCoreAssembly) +
            ".ProjectSettingsAsset`1[brindle.Pooling.Runtime.PoolingProjectSettings]",
        core::kCoreAssembly);
    // The attribute's values are read from kProjectSettings, so the page name is written in one
    // place.
    registry
        .Register<PoolingProjectSettings, ProjectSettingsAsset<PoolingProjectSettings>>(
            Name("PoolingProjectSettings"), kPoolingAssembly)
        .Attr(engine::Attribute(
            "ProjectSettings",
            {{"name", PoolingProjectSettings::kProjectSettings.name},
             {"HideInEditor", PoolingProjectSettings::kProjectSettings.HideInEditor}}))
        .Field("_containers", &PoolingProjectSettings::_containers);
}

// Nothing is built during this call; it only leaves a hook for the phase before the first scene.
void RegisterStartupHooks(engine::Runtime& runtime) {
    runtime.AddStartupHook(engine::StartupPhase::BeforeFirstSceneLoad,
                           [] { PoolingProjectSettings::Init(); });
}

}  // namespace brindle::pooling
