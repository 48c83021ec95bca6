#pragma once
// The tween engines: one per update type, components on the kept-alive scene object
// "tween_engine", each advancing the tweens pushed to it at its place in the frame. The slot
// engines hold a fixed number of tweens in storage allocated once; the segmented engine trades
// update frequency for cost by advancing one segment of tweens per frame.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/runtime.h"
#include "tweening/itween.h"
#include "tweening/tween_lane.h"

namespace engine {
class SceneObject;
}

namespace brindle::tweening {

class ITweenEngine {
  public:
    virtual ~ITweenEngine() = default;
    virtual UpdateType updateType() const = 0;
    virtual int RunningCount() const = 0;
    virtual int MaxCount() const = 0;
    virtual void Init(int capacity) = 0;
    // Takes over a tween; reached through ITween::Push only.
    virtual void Push(std::shared_ptr<ITween> tween) = 0;
    virtual void StopAll(bool invokeCallbacks) = 0;
};

class TweenEngines {
  public:
    // Throws std::out_of_range for a type with no engine.
    static ITweenEngine& GetEngine(UpdateType updateType);
    static const std::vector<ITweenEngine*>& EnumerateEngines();
    static void StopAllTweens(bool invokeCallbacks);

    template <class T>
    static T* CreateEngine(engine::SceneObject* parent, int maxCapacity);

    // Start-up (before the first scene loads): the scene object "tween_engine", kept alive across
    // scene loads, with the four engines sized from the tweening settings.
    static void InitRuntimeEngines();
    // The object made by InitRuntimeEngines (null before).
    static engine::SceneObject* engineObject();

    // Drops an engine from the registry (an engine leaving the program).
    static void Unregister(ITweenEngine* engine);

    class EngineBase;

  private:
    static void Register(ITweenEngine* engine);
};

class TweenEngines::EngineBase : public engine::Component, public ITweenEngine {
  public:
    int RunningCount() const override { return running_; }
    int MaxCount() const override { return _capacity; }
    void Init(int capacity) override;
    void Push(std::shared_ptr<ITween> tween) override;
    void StopAll(bool invokeCallbacks) override;

    // The slot a tween occupies (-1 when it is not in this engine); for tests and diagnostics.
    int SlotOf(const ITween* tween) const;

  protected:
    void UpdateTweens(float scaledDelta, float unscaledDelta);
    // Frees the slot and disposes the tween; its entry in the used list is left empty until an
    // outermost walk's end finds enough gaps to close them, in order, in one pass.
    void RemoveTween(int actualIndex, int localIndex);
    void RemoveFailedTween(int actualIndex, int localIndex);
    // Advances the tweens with this engine's time steps; called at the engine's phase.
    virtual void Tick() = 0;
    // Runs Tick at `phase` of every frame while this engine exists.
    void Hook(engine::Phase phase);
    void OnDestroy() override;

  private:
    struct WalkEnd;
    // The tween's own update at entry `local` of the walk; tells whether the entry is still used.
    void UpdateOne(int local, float scaledDelta, float unscaledDelta);

    int _capacity = 0;
    int running_ = 0;  // entries of `lane_` that hold a tween
    int walking_ = 0;  // update walks running (a callback may start another)
    std::vector<std::shared_ptr<ITween>> _tweens;  // the owners, by slot
    std::vector<int> _freeIndexes;                 // a stack: the back is the next slot
    // The occupied slots in the order they were taken, with the state of the tweens the engine
    // updates itself. A removed tween leaves an empty entry (a gap) for a while. Declared after
    // the owners: it is destroyed first, and gives laned tweens their time back.
    TweenLane lane_;
    engine::Phase phase_ = engine::Phase::AfterUpdate;
    engine::ListenerToken hook_;
};

class FrameEngine final : public TweenEngines::EngineBase {
  public:
    UpdateType updateType() const override { return UpdateType::Frame; }
    void OnCreate() override;
    void Tick() override;
};

class FixedStepEngine final : public TweenEngines::EngineBase {
  public:
    UpdateType updateType() const override { return UpdateType::FixedStep; }
    void OnCreate() override;
    void Tick() override;
};

class LateFrameEngine final : public TweenEngines::EngineBase {
  public:
    UpdateType updateType() const override { return UpdateType::LateFrame; }
    void OnCreate() override;
    void Tick() override;
};

class SegmentedEngine final : public engine::Component, public ITweenEngine {
  public:
    class Segment {
      public:
        explicit Segment(int maxCapacity) : _maxCapacity(maxCapacity) {
            _tweens.reserve(static_cast<size_t>(maxCapacity));
        }
        int Count() const { return live_; }
        bool Filled() const { return Count() >= _maxCapacity; }
        bool Empty() const { return Count() <= 0; }
        void Add(std::shared_ptr<ITween> tween);
        void Update();
        void StopAll(bool invokeCallbacks);

      private:
        int _maxCapacity;
        // Drops the entries the last advance emptied, keeping the order of the others.
        void Compact();

        // Game time of the last advance, kept in double so long sessions do not lose precision.
        double _lastUpdatedTime = 0;
        // A tween removed during an advance leaves a null entry until the advance ends.
        std::vector<std::shared_ptr<ITween>> _tweens;
        int live_ = 0;
        int walking_ = 0;  // advances running (a callback may stop all and so start another)
        bool emptied_ = false;
    };

    UpdateType updateType() const override { return UpdateType::Segmented; }
    int RunningCount() const override;
    int MaxCount() const override { return _segmentSize * _maxCapacity; }
    void Init(int capacity) override;
    void Push(std::shared_ptr<ITween> tween) override;
    void StopAll(bool invokeCallbacks) override;

    int SegmentCount() const { return static_cast<int>(_segments.size()); }
    int SegmentSize() const { return _segmentSize; }
    const Segment& SegmentAt(int i) const { return *_segments[static_cast<size_t>(i)]; }

    void OnCreate() override;
    void OnDestroy() override;
    void Tick();

  private:
    int _segmentSize = 0;
    int _maxCapacity = 0;
    int _currentSegmentIndex = 0;
    std::vector<std::unique_ptr<Segment>> _segments;
    engine::ListenerToken hook_;
};

}  // namespace brindle::tweening

#include "engine/core/scene_object.h"

namespace brindle::tweening {

template <class T>
T* TweenEngines::CreateEngine(engine::SceneObject* parent, int maxCapacity) {
    T* engine = parent->AddComponent<T>();
    engine->Init(maxCapacity);
    Register(engine);
    return engine;
}

}  // namespace brindle::tweening
