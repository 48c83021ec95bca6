#pragma once
// Handles: how code keeps reaching a tween after an engine has taken it over. A handle is a shared
// ownership record (copies of a handle are the same handle): a weak reference to the target plus,
// until it is released, an owning one. A handle stays valid as long as its target exists; for
// tweens, a target that has been disposed (its modules back in their pools) counts as gone.
#include <memory>
#include <stdexcept>

#include "tweening/block_pool.h"
#include "tweening/itween.h"

namespace brindle::tweening {

template <class T>
class Handle {
  public:
    Handle() = default;
    explicit Handle(std::shared_ptr<T> target)
        : record_(std::allocate_shared<Record>(PooledAllocator<Record>(),
                                               Record{target, target, target != nullptr})) {}

    // The owning reference while there is one, else the weak target (null once it is gone).
    std::shared_ptr<T> GetValue() const {
        if (!record_) return nullptr;
        if (record_->strongReferenceExist) return record_->strongReference;
        return record_->weak.lock();
    }
    bool TryGetValue(std::shared_ptr<T>& value) const {
        value = GetValue();
        return Alive(value);
    }
    bool IsAlive() const { return Alive(GetValue()); }

    bool strongReferenceExist() const { return record_ && record_->strongReferenceExist; }
    void DisposeStrongReference() {
        if (!strongReferenceExist())
            throw std::runtime_error("Strong reference is already dispossed");
        record_->strongReferenceExist = false;
        record_->strongReference.reset();
    }

    // Same ownership record.
    bool operator==(const Handle& o) const { return record_ == o.record_; }

  protected:
    static bool Alive(const std::shared_ptr<T>& value) {
        if (!value) return false;
        if constexpr (requires { value->IsDisposed(); }) return !value->IsDisposed();
        return true;
    }

  private:
    struct Record {
        std::weak_ptr<T> weak;
        std::shared_ptr<T> strongReference;
        bool strongReferenceExist = false;
    };
    std::shared_ptr<Record> record_;
};

// The handle operations every tween handle offers, whatever its tween type.
class ITweenHandle {
  public:
    virtual ~ITweenHandle() = default;
    virtual void StopIfAlive(bool invokeCallbacks) = 0;
    virtual void SetPauseIfAlive(bool isPaused) = 0;
    virtual void ResetValuesIfAlive() = 0;
    virtual void CompleteIfAlive() = 0;
    virtual void Push(UpdateType updateType) = 0;
    virtual void AddOnStartIfAlive(std::function<StartCallback> startCallback) = 0;
    virtual void AddOnCompleteIfAlive(std::function<CompleteCallback> completeCallback) = 0;
    virtual void AddOnUpdateIfAlive(std::function<UpdateCallback> updateCallback) = 0;
    virtual std::shared_ptr<ITween> Value() const = 0;
    virtual bool IsAlive() const = 0;
};

template <class T>
class ITweenHandleOf : public Handle<T>, public ITweenHandle {
  public:
    using Handle<T>::Handle;

    void StopIfAlive(bool invokeCallbacks) override {
        if (auto t = Live()) t->Stop(invokeCallbacks);
    }
    void SetPauseIfAlive(bool isPaused) override {
        if (auto t = Live()) t->SetPause(isPaused);
    }
    void ResetValuesIfAlive() override {
        if (auto t = Live()) t->ResetValues();
    }
    void CompleteIfAlive() override {
        if (auto t = Live()) t->Complete();
    }
    // Hands the tween to an engine; from then on the engine (or its sequence) owns it.
    void Push(UpdateType updateType) override {
        auto t = this->GetValue();
        if (!t) throw std::runtime_error("Cannot push an empty tween handle");
        t->Push(updateType);
        this->DisposeStrongReference();
    }
    void AddOnStartIfAlive(std::function<StartCallback> cb) override {
        if (auto t = Live()) t->Started().Add(std::move(cb));
    }
    void AddOnCompleteIfAlive(std::function<CompleteCallback> cb) override {
        if (auto t = Live()) t->Completed().Add(std::move(cb));
    }
    void AddOnUpdateIfAlive(std::function<UpdateCallback> cb) override {
        if (auto t = Live()) t->Updated().Add(std::move(cb));
    }
    std::shared_ptr<ITween> Value() const override { return this->GetValue(); }
    bool IsAlive() const override { return Handle<T>::IsAlive(); }

  protected:
    std::shared_ptr<T> Live() const {
        std::shared_ptr<T> t;
        return this->TryGetValue(t) ? t : nullptr;
    }
};

}  // namespace brindle::tweening
