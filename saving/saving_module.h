#pragma once
// The saving module's part of start-up: its registered types, under the names content and save
// files use. The save system itself is started by the sub-systems settings.
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace brindle::saving {

inline constexpr const char* kSavingAssembly = "brindle.Saving.Runtime";

// Also registers the data model module's types, which the saves' fields use.
void RegisterTypes(engine::TypeRegistry& registry);

}  // namespace brindle::saving
