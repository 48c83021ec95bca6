#pragma once
// Moves a transform along a path of the path package, optionally facing along it.
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "tweening/module_targets.h"
#include "tweening/modules/module_util.h"
#include "tweening/tween_module.h"

namespace brindle::tweening {

class PathModule final : public TweenModule<PathModule> {
  public:
    // The target transform is set separately (normally from the blackboard).
    static PathModule* Get(IPathTarget* path, bool alignToDirection) {
        PathModule* m = GetInstance();
        m->_path = path;
        m->_alignToDirection = alignToDirection;
        return m;
    }
    bool RelativeValues() const override { return false; }
    void OnUpdate(float p) override {
        const IPathTarget::Point pt =
            RequireTarget(_path.get(), "PathModule", "path")->GetPointAtDistance(p < 0 ? 0 : p);
        engine::Transform* t = RequireTarget(_target.get(), "PathModule", "transform");
        t->set_position(pt.position);
        if (_alignToDirection) t->set_rotation(engine::LookRotation(pt.direction, engine::vec::up));
    }
    void CopyValuesTo(PathModule& to) const override {
        to._path = _path;
        to._alignToDirection = _alignToDirection;
    }

    bool _alignToDirection = false;
    engine::Ref<engine::Transform> _target;
    engine::Ref<IPathTarget> _path;

  protected:
    void Activate() override {}
};

}  // namespace brindle::tweening
