#pragma once
// The data model module's part of start-up: its registered types (member kinds, models, member
// references, binders and the other components), under the names content and save files use.
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace brindle::mvvm {

inline constexpr const char* kMVVMAssembly = "brindle.MVVM.Runtime";

// Also registers the foundation's types the module's fields use.
void RegisterTypes(engine::TypeRegistry& registry);

}  // namespace brindle::mvvm
