#pragma once
// The platform packages' part of start-up: their components for scene files.
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace engine::packages {

inline constexpr const char* kPackagesAssembly = "engine.Packages";

void RegisterTypes(engine::TypeRegistry& registry);

}  // namespace engine::packages
