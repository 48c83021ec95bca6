#pragma once
// The shop's part of the interface's types: the shop items, their buttons, the holder that brings
// the items to life, the purchase animation and the upgrade effects, under the names content files
// use.
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace gravelrun::ui {

void RegisterShopTypes(engine::TypeRegistry& registry);

}  // namespace gravelrun::ui
