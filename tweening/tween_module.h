#pragma once
// Modules turn a tween's eased progress into changes of targets. Every module type keeps a pool of
// idle instances; a module taken from it is filled, added to a tween (which captures its start
// values), and returned to the pool, reset to the type's defaults, when the tween is disposed.
#include <memory>
#include <stdexcept>
#include <vector>

#include "tweening/block_pool.h"
#include "tweening/tween_lane.h"

namespace brindle::tweening {

class Tween;

class ITweenModule {
  public:
    virtual ~ITweenModule() = default;
    // Whether the end values are offsets from the start values.
    virtual bool RelativeValues() const = 0;
    // Binds to the tween and captures the start values.
    virtual void Activate(Tween* tween) = 0;
    virtual void OnUpdate(float tweenProgress) = 0;
    virtual void OnLoopCompleted() = 0;
    // A plain copy, owned by the caller (templates in authored data).
    virtual std::unique_ptr<ITweenModule> Copy() const = 0;
    // A copy taken from the module type's pool; it goes back there through Dispose.
    virtual ITweenModule* CopyPooled() const = 0;
    // Unbinds and returns the module to its pool.
    virtual void Dispose() = 0;
    // How many cache lines from its start an update of this module reads (engines fetch them
    // ahead of the update).
    virtual int HotCacheLines() const { return 2; }
    // The module's form for an engine's lane (tween_lane.h): its kind, with what its update
    // reads copied into `payload`, or 0 when it updates only through OnUpdate.
    virtual uint32_t LaneForm(TweenLane::Payload& payload) const {
        (void)payload;
        return 0;
    }
};

class ITweenModulePool {
  public:
    virtual ~ITweenModulePool() = default;
    virtual int CountAll() const = 0;
    virtual int CountActive() const = 0;
    virtual int CountInactive() const = 0;
};

template <class T>
class TweenModule : public ITweenModule {
  public:
    class ModulePool;

    TweenModule() = default;
    TweenModule(const TweenModule& o) : ITweenModule() { (void)o; }

    // Module storage is recycled (the pool's discarded instances included), so starting tweens
    // stops allocating once the program has reached its peak number of modules.
    static void* operator new(size_t size) {
        return size == sizeof(T) ? PooledStorage<T>::Take() : ::operator new(size);
    }
    static void operator delete(void* p, size_t size) {
        if (size == sizeof(T))
            PooledStorage<T>::Give(p);
        else
            ::operator delete(p);
    }
    TweenModule& operator=(const TweenModule&) { return *this; }

    // The tween this module is bound to (null while idle).
    Tween* tween() const { return tween_; }

    void Activate(Tween* tween) final {
        tween_ = tween;
        Activate();
    }
    void OnLoopCompleted() override {}
    void Dispose() override {
        tween_ = nullptr;
        Pool().Release(static_cast<T*>(this));
    }
    // Copies the authored settings (not the captured run-time state) into `to`.
    virtual void CopyValuesTo(T& to) const = 0;

    std::unique_ptr<ITweenModule> Copy() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
    ITweenModule* CopyPooled() const override {
        T* m = GetInstance();
        CopyValuesTo(*m);
        return m;
    }

    static T* GetInstance() { return Pool().Get(); }
    static void ReleaseInstance(T* module) { Pool().Release(module); }
    static ModulePool& Pool() {
        // Never destroyed: modules may be released while the program shuts down.
        static ModulePool* pool = new ModulePool();
        return *pool;
    }

  protected:
    // Captures the start values; `tween()` is already set.
    virtual void Activate() = 0;

  private:
    friend class ModulePool;
    Tween* tween_ = nullptr;
    bool inPool_ = false;
};

template <class T>
class TweenModule<T>::ModulePool final : public ITweenModulePool {
  public:
    static constexpr int kInitialCapacity = 10;
    static constexpr int kMaxIdle = 10000;

    ModulePool() { idle_.reserve(kInitialCapacity); }

    T* Get() {
        if (idle_.empty()) {
            ++countAll_;
            return new T();
        }
        T* m = idle_.back();
        idle_.pop_back();
        m->inPool_ = false;
        return m;
    }
    void Release(T* m) {
        if (m->inPool_)
            throw std::logic_error(
                "Trying to release an object that has already been released to the pool.");
        m->tween_ = nullptr;
        if (static_cast<int>(idle_.size()) >= kMaxIdle) {
            // Discarded: nothing will read its settings again, so they are not reset first.
            --countAll_;
            delete m;
            return;
        }
        _default.CopyValuesTo(*m);
        m->inPool_ = true;
        idle_.push_back(m);
    }
    // Instances made elsewhere (plain copies) join the count when they are released here.
    int CountAll() const override { return countAll_; }
    int CountActive() const override { return countAll_ - CountInactive(); }
    int CountInactive() const override { return static_cast<int>(idle_.size()); }
    const T& defaults() const { return _default; }

  private:
    T _default;
    std::vector<T*> idle_;
    int countAll_ = 0;
};

}  // namespace brindle::tweening
