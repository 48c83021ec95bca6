/*
 * Registers the core types by qualified name, passing the base as the second type argument and
 * listing each base before the types derived from it: Component comes before Transform, DataAsset
 * before Template.
 */
#include "engine/core/data_asset.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace engine {

void RegisterCoreTypes(TypeRegistry& reg) {
    reg.Register<Object>("engine.Object", "engine.core");
    reg.Register<SceneObject, Object>("engine.SceneObject", "engine.core");
    reg.Register<Component, Object>("engine.Component", "engine.core");
    reg.Register<Transform, Component>("engine.Transform", "engine.core");
    reg.Register<DataAsset, Object>("engine.DataAsset", "engine.core");
    reg.Register<Template, DataAsset>("engine.Template", "engine.core");
}

}  // namespace engine
