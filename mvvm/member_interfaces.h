#pragma once
// The interfaces every observable value of the data model system offers: member assets, member
// references, local properties and value providers all implement them, so code that only reads,
// writes, observes or invokes does not care which one it holds.
//
// Callback lists: listeners run in the order they were added, and a notification calls the
// listeners that were registered when it started (engine::CallbackList).
#include <any>
#include <cstdint>
#include <string>

#include "engine/core/callback_list.h"
#include "mvvm/value_traits.h"

namespace brindle::mvvm {

// (oldValue, newValue)
template <class T>
using ValueChangedCallback = void(ParamOf<T>, ParamOf<T>);
using VoidValueChangedCallback = void();
using VoidCallback = void();
// (invokeData)
template <class T>
using GenericCallback = void(ParamOf<T>);

template <class Signature>
using CallbackList = engine::CallbackList<Signature>;

class IDataModelMember {
  public:
    virtual ~IDataModelMember() = default;
    virtual const std::string& GUID() const = 0;
    virtual int32_t GUIDHash() const = 0;
    // Whether the member contributes to its model's saved state.
    virtual bool SaveState() const = 0;
    virtual std::any State() const = 0;
    virtual void SetState(const std::any& state) = 0;
    virtual std::any DefaultState() const = 0;
};

template <class T>
class IReadOnlyProperty {
  public:
    virtual ~IReadOnlyProperty() = default;
    virtual const T& GetValue() const = 0;
    virtual CallbackList<ValueChangedCallback<T>>& ValueChanged() = 0;
};

// IDataModelProperty<> is the untyped property; IDataModelProperty<T> the typed one.
template <class T = void>
class IDataModelProperty;

template <>
class IDataModelProperty<void> {
  public:
    virtual ~IDataModelProperty() = default;
    virtual std::any ObjectValue() const = 0;
    virtual void SetObjectValue(const std::any& value) = 0;
    virtual CallbackList<VoidValueChangedCallback>& VoidValueChanged() = 0;
    virtual void InvokeUpdate() = 0;
};

template <class T>
class IDataModelProperty : public virtual IDataModelProperty<void>,
                           public virtual IReadOnlyProperty<T> {
  public:
    virtual const T& Value() const = 0;
    virtual void SetValue(const T& value) = 0;
    virtual void SetValueWithoutNotify(const T& value) = 0;
};

template <class T = void>
class IReadOnlyEvent;

template <>
class IReadOnlyEvent<void> {
  public:
    virtual ~IReadOnlyEvent() = default;
    virtual CallbackList<VoidCallback>& Invoked() = 0;
};

template <class T>
class IReadOnlyEvent : public virtual IReadOnlyEvent<void> {
  public:
    virtual CallbackList<GenericCallback<T>>& GenericInvoked() = 0;
};

template <class T = void>
class IDataModelEvent;

template <>
class IDataModelEvent<void> : public virtual IReadOnlyEvent<void> {
  public:
    virtual void Invoke() = 0;
};

template <class T>
class IDataModelEvent : public virtual IDataModelEvent<void>, public virtual IReadOnlyEvent<T> {
  public:
    virtual void Invoke(ParamOf<T> invokeData) = 0;
};

}  // namespace brindle::mvvm
