/*
 * Gives the handle types their destructors, default identity and run-time passages.
 */
#include "scenes/scene_handle.h"

#include <memory>

namespace brindle {

// A pure virtual destructor still needs a body, because destroying a derived object calls it.
SceneHandleMember::~SceneHandleMember() = default;
SceneHandleProperty::~SceneHandleProperty() = default;

std::unique_ptr<SceneHandlePassage> SceneHandlePassage::CreateDefault(SceneHandle* handle) {
    auto passage = std::make_unique<SceneHandlePassage>();
    passage->_handle = handle;
    passage->set_name("Entry");
    return passage;
}

SceneHandle::SceneHandle() : _guid(GUIDField::Default()) {}

}  // namespace brindle
