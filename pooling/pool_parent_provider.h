#pragma once
// Where pooled scene objects live: every pool gets a parent object of its own under "pools_v2",
// which is made on first use and kept alive across scene loads, so waiting instances survive level
// changes.
#include <string>

#include "engine/core/object.h"

namespace engine {
class Transform;
}

namespace brindle {

class PoolParentProvider {
  public:
    // A new object named poolItemName + "_pool" under the base parent.
    static engine::Transform* GetParent(const std::string& poolItemName);
    // Moves `parent` under the base parent.
    static void RegisterParent(engine::Transform* parent);
    // The "pools_v2" object's transform (made again after the runtime that held it has gone).
    static engine::Transform* baseParent();

    PoolParentProvider() = delete;

  private:
    static inline engine::Ref<engine::Transform> _baseParent;
};

}  // namespace brindle
