#pragma once
// Modules the game's tween facade adds around the framework's own modules. The framework's modules
// capture their start values when they join a tween; game code expects a tween to start from
// wherever its target is when the tween actually begins (after its delay, or when its turn in a
// sequence comes), and expects a tween on a destroyed target to end quietly.
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "tweening/tween.h"
#include "tweening/tween_module.h"

namespace engine::packages {

// Wraps one framework module: activates it on the tween's first update and stops the tween when
// the linked object is gone. Reports itself as absolute, so a restarting loop replays the same
// start and end (the framework re-captures start values only for relative modules); in the
// incremental loop mode every pass carries on by the same change instead.
class LateBoundModule final : public brindle::tweening::TweenModule<LateBoundModule> {
  public:
    LateBoundModule() = default;
    LateBoundModule(const LateBoundModule& o);
    LateBoundModule& operator=(const LateBoundModule&) = delete;

    // Takes ownership of `inner` (a pooled module). `link` may be null.
    static LateBoundModule* Get(brindle::tweening::ITweenModule* inner, const Object* link,
                                bool incremental = false);

    bool RelativeValues() const override { return false; }
    void OnUpdate(float p) override;
    void OnLoopCompleted() override;
    void Dispose() override;
    void CopyValuesTo(LateBoundModule& to) const override;

    brindle::tweening::ITweenModule* inner() const { return inner_; }

  protected:
    void Activate() override;

  private:
    // False when the linked object is gone (the tween has been stopped).
    bool LinkAlive();

    brindle::tweening::ITweenModule* inner_ = nullptr;
    ObjectId link_{};
    bool incremental_ = false;
    bool innerActive_ = false;
};

// Plays several tweens side by side inside one step of a sequence: the step's own tween lasts as
// long as the longest of them and hands each the time that passed. At the step's end every member
// is brought to its end, so no member outlives the step (the framework drops a loop's overshoot,
// which would otherwise leave a looping member short of its last pass).
class JoinedTweensModule final : public brindle::tweening::TweenModule<JoinedTweensModule> {
  public:
    JoinedTweensModule() = default;
    JoinedTweensModule(const JoinedTweensModule& o);
    JoinedTweensModule& operator=(const JoinedTweensModule&) = delete;

    static JoinedTweensModule* Get(std::vector<std::shared_ptr<brindle::tweening::Tween>> members);

    bool RelativeValues() const override { return false; }
    void OnUpdate(float p) override;
    void Dispose() override;
    void CopyValuesTo(JoinedTweensModule& to) const override;

    const std::vector<std::shared_ptr<brindle::tweening::Tween>>& members() const {
        return members_;
    }

  protected:
    void Activate() override { elapsed_ = 0; }

  private:
    std::vector<std::shared_ptr<brindle::tweening::Tween>> members_;
    float elapsed_ = 0;
};

}  // namespace engine::packages
