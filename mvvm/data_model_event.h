#pragma once
// Event members: a signal with or without a payload. Raising a payload event calls the payload
// listeners first, then the payload-less ones.
#include <any>

#include "mvvm/data_model_member.h"
#include "mvvm/errors.h"

namespace brindle::mvvm {

template <class T = void>
class DataModelEvent;

template <>
class DataModelEvent<void> : public DataModelMember, public virtual IDataModelEvent<void> {
  public:
    // Events hold no state.
    std::any State() const override { throw NotSupportedError(); }
    void SetState(const std::any&) override {}
    bool SaveState() const override { return false; }
    std::any DefaultState() const override { throw NotSupportedError(); }
    ValueType GetGenericType() const override { return ValueType::Of<void>(); }

    CallbackList<VoidCallback>& Invoked() override { return _invoked; }
    void Invoke() override { _invoked.Invoke(); }

  protected:
    CallbackList<VoidCallback> _invoked;
};

template <class T>
class DataModelEvent : public DataModelEvent<void>, public virtual IDataModelEvent<T> {
  public:
    using DataModelEvent<void>::Invoke;

    ValueType GetGenericType() const override { return ValueType::Of<T>(); }
    CallbackList<GenericCallback<T>>& GenericInvoked() override { return _genericInvoked; }
    // Payload listeners, then the payload-less ones through the base operation itself, so an
    // override of the parameterless Invoke() is not re-entered.
    void Invoke(ParamOf<T> invokeData) override {
        _genericInvoked.Invoke(invokeData);
        DataModelEvent<void>::Invoke();
    }

  protected:
    CallbackList<GenericCallback<T>> _genericInvoked;
};

}  // namespace brindle::mvvm
