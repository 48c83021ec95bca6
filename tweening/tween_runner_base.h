#pragma once
// Components that turn an authored tween description into live tweens: each play builds a fresh
// tween from pooled module copies bound to the runner's blackboard and hands it to an engine.
// Automatic behaviours decide what enabling, disabling and Run() do.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "tweening/blackboard.h"
#include "tweening/handle.h"
#include "tweening/itween.h"

namespace brindle::tweening {

enum class AutoBehaviour : int32_t { None = 0, Stop = 1, Reset = 2, Play = 4 };
inline AutoBehaviour operator|(AutoBehaviour a, AutoBehaviour b) {
    return static_cast<AutoBehaviour>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
inline bool HasFlag(AutoBehaviour set, AutoBehaviour flag) {
    return (static_cast<int32_t>(set) & static_cast<int32_t>(flag)) != 0;
}

// A callback list taking the tween (set from code; the file forms have no callbacks).
using TweenCallback = TweenCallbackList<void(ITween*)>;

class TweenRunnerBase : public engine::Component {
  public:
    // Creation and enable handling run before those of components with the default order.
    static constexpr int kExecutionOrder = -100;

    UpdateType _updateType = UpdateType::Frame;
    Blackboard _blackboard;
    AutoBehaviour _onEnable = AutoBehaviour::None;
    AutoBehaviour _onDisable = AutoBehaviour::Stop | AutoBehaviour::Reset;
    AutoBehaviour _onRun = AutoBehaviour::Play;

    UpdateType updateType() const { return _updateType; }
    void set_updateType(UpdateType t) { _updateType = t; }
    AutoBehaviour OnEnableBehaviour() const { return _onEnable; }
    void set_OnEnableBehaviour(AutoBehaviour b) { _onEnable = b; }
    AutoBehaviour OnDisableBehaviour() const { return _onDisable; }
    void set_OnDisableBehaviour(AutoBehaviour b) { _onDisable = b; }
    AutoBehaviour OnRunBehaviour() const { return _onRun; }
    void set_OnRunBehaviour(AutoBehaviour b) { _onRun = b; }
    Blackboard& blackboard() { return _blackboard; }

    TweenCallback& TweenPlayed() { return _playCallback; }
    TweenCallback& TweenStarted() { return _startCallback; }
    TweenCallback& TweenUpdated() { return _updateCallback; }
    TweenCallback& TweenPauseChanged() { return _pauseChangedCallback; }
    TweenCallback& TweenCompleted() { return _completeCallback; }
    // Run before the completion callbacks.
    std::function<void()> _onCompleteInternal;

    void Run() { ExecuteAutoBehaviour(_onRun); }
    // No completion callbacks.
    void Stop() { GetHandle().StopIfAlive(false); }
    void SetPause(bool isPaused) { GetHandle().SetPauseIfAlive(isPaused); }
    void ResetValues() { GetHandle().ResetValuesIfAlive(); }
    void StopAndReset() {
        Stop();
        ResetValues();
    }
    void ValidateInitialization() {
        if (!_isInitialized) Init();
    }
    bool isInitialized() const { return _isInitialized; }

    static void ForceRun(TweenRunnerBase& runner) { runner.Run_Internal(); }
    static void ForceInit(TweenRunnerBase& runner) { runner.Init(); }
    static ITweenHandle& GetHandle(TweenRunnerBase& runner) { return runner.GetHandle(); }
    static bool TryGetAliveTween(TweenRunnerBase& runner, std::shared_ptr<ITween>& tween);

    // Builds the caches of the descriptions (once).
    virtual void Init() { _isInitialized = true; }
    // A new, unpushed tween or sequence from the runner's data and blackboard, without the
    // runner's callbacks.
    virtual std::unique_ptr<ITweenHandle> ConstructTween() = 0;
    // The handle of the newest tween this runner played.
    virtual ITweenHandle& GetHandle() = 0;

    void OnCreate() override { Init(); }
    void OnEnable() override { ExecuteAutoBehaviour(_onEnable); }
    void OnDisable() override { ExecuteAutoBehaviour(_onDisable); }

  protected:
    virtual void Run_Internal() = 0;
    void ExecuteAutoBehaviour(AutoBehaviour flags);
    // Subscribes the runner's callbacks to the tween and its sequence-wide lists.
    void SubscribeCommon(ITween& tween, TweenCallbackList<PauseStateChangedCallback>& pauseChanged);

    TweenCallback _playCallback;
    TweenCallback _startCallback;
    TweenCallback _completeCallback;
    TweenCallback _pauseChangedCallback;
    TweenCallback _updateCallback;
    bool _isInitialized = false;
};

}  // namespace brindle::tweening
