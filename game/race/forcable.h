#pragma once
// Something a trampoline or a wall can push: replaces the vehicle's up and forward push, which
// then decays by itself.
namespace gravelrun {

class IForcable {
  public:
    virtual ~IForcable() = default;
    virtual void Force(float upPower, float forwardPower) = 0;
};

}  // namespace gravelrun
