#pragma once
// Member references: the small fields components hold to reach a member of some data model. Each
// holds one handle to a member asset and forwards every operation to it. Typed references check
// their member once its owner's fields are loaded; one of the wrong kind is logged and cleared.
#include <string>

#include "engine/core/field_codecs.h"
#include "mvvm/data_model_event.h"
#include "mvvm/data_model_property.h"
#include "mvvm/errors.h"
#include "mvvm/fields_validation.h"
#include "mvvm/member_cast.h"

namespace brindle::mvvm {

class DataModelMemberReference {
  public:
    virtual ~DataModelMemberReference() = default;
    bool HasReference() const { return Reference() != nullptr; }
    // The member (null when none, or when it has been destroyed).
    virtual IDataModelMember* Reference() const = 0;
    virtual void SetReference(IDataModelMember* member) = 0;
    // Runs once the owner's stored fields are loaded.
    virtual void OnAfterDeserialize() = 0;
    // Runs before the owner's fields are stored.
    virtual void OnBeforeSerialize() {}
};

template <class T = void>
class Property;

template <>
class Property<void> : public DataModelMemberReference, public virtual IDataModelProperty<void> {
  public:
    Property() = default;
    explicit Property(DataModelProperty<>* member) : _property(member) {}

    std::any ObjectValue() const override { return MemberOrThrow().ObjectValue(); }
    void SetObjectValue(const std::any& value) override { MemberOrThrow().SetObjectValue(value); }
    CallbackList<VoidValueChangedCallback>& VoidValueChanged() override {
        return MemberOrThrow().VoidValueChanged();
    }
    void InvokeUpdate() override { MemberOrThrow().InvokeUpdate(); }

    IDataModelMember* Reference() const override { return _property.get(); }
    void SetReference(IDataModelMember* member) override {
        _property = engine::Ref<DataModelProperty<>>(dynamic_cast<DataModelProperty<>*>(member));
    }
    void OnAfterDeserialize() override {}
    DataModelProperty<>* Member() const { return _property.get(); }

    engine::Ref<DataModelProperty<>> _property;

  protected:
    // Using a reference without a member is a usage error; it fails here rather than crashing.
    DataModelProperty<>& MemberOrThrow() const {
        DataModelProperty<>* m = _property.get();
        if (!m) [[unlikely]]
            ThrowNoMember();
        return *m;
    }

  private:
    [[noreturn]] static void ThrowNoMember();
};

template <class T>
class Property final : public Property<void>, public virtual IDataModelProperty<T> {
  public:
    Property() = default;
    explicit Property(DataModelProperty<T>* member) : Property<void>(member) {}

    const T& Value() const override { return Casted().Value(); }
    void SetValue(const T& value) override { Casted().SetValue(value); }
    void SetValueWithoutNotify(const T& value) override { Casted().SetValueWithoutNotify(value); }
    const T& GetValue() const override { return Casted().GetValue(); }
    CallbackList<ValueChangedCallback<T>>& ValueChanged() override {
        return Casted().ValueChanged();
    }
    operator const T&() const { return Value(); }

    void OnAfterDeserialize() override {
        FieldsValidation::ValidateReference(*this, ValueType::Of<T>(),
                                            &FieldsValidation::IsPropertyValid);
    }

  private:
    // The member as DataModelProperty<T>; the cast is remembered for the member it was made for.
    DataModelProperty<T>& Casted() const {
        if (DataModelProperty<T>* p = cast_.Cached(_property.id())) [[likely]]
            return *p;
        return cast_.CastOrThrow(MemberOrThrow(), &ValueTypeName<T>);
    }
    MemberCast<DataModelProperty<T>> cast_;
};

template <class T = void>
class Event;

template <>
class Event<void> : public DataModelMemberReference, public virtual IDataModelEvent<void> {
  public:
    Event() = default;
    explicit Event(DataModelEvent<>* member) : _event(member) {}

    CallbackList<VoidCallback>& Invoked() override { return MemberOrThrow().Invoked(); }
    // Through the member's virtual operation, so a member that overrides it (a preset) acts.
    void Invoke() override { MemberOrThrow().Invoke(); }

    IDataModelMember* Reference() const override { return _event.get(); }
    void SetReference(IDataModelMember* member) override {
        _event = engine::Ref<DataModelEvent<>>(dynamic_cast<DataModelEvent<>*>(member));
    }
    void OnAfterDeserialize() override {}
    DataModelEvent<>* Member() const { return _event.get(); }

    engine::Ref<DataModelEvent<>> _event;

  protected:
    DataModelEvent<>& MemberOrThrow() const {
        DataModelEvent<>* m = _event.get();
        if (!m) [[unlikely]]
            ThrowNoMember();
        return *m;
    }

  private:
    [[noreturn]] static void ThrowNoMember();
};

template <class T>
class Event final : public Event<void>, public virtual IDataModelEvent<T> {
  public:
    using Event<void>::Invoke;
    Event() = default;
    explicit Event(DataModelEvent<T>* member) : Event<void>(member) {}

    CallbackList<GenericCallback<T>>& GenericInvoked() override {
        return Casted().GenericInvoked();
    }
    void Invoke(ParamOf<T> invokeData) override { Casted().Invoke(invokeData); }

    void OnAfterDeserialize() override {
        FieldsValidation::ValidateReference(*this, ValueType::Of<T>(),
                                            &FieldsValidation::IsEventValid);
    }

  private:
    DataModelEvent<T>& Casted() const {
        if (DataModelEvent<T>* e = cast_.Cached(_event.id())) [[likely]]
            return *e;
        return cast_.CastOrThrow(MemberOrThrow(), &ValueTypeName<T>);
    }
    MemberCast<DataModelEvent<T>> cast_;
};

}  // namespace brindle::mvvm

// Member references in scene and asset files: {"_property": {"asset": "models/race.json#rate"}}.
// The reference is read as its registered fields, then checked; a member of the wrong kind is a
// load error of the field as well as the validator's own message.
namespace engine {
template <class F>
struct FieldCodec<F,
                  std::enable_if_t<std::is_base_of_v<brindle::mvvm::DataModelMemberReference, F>>> {
    static bool Read(const Json& j, F& v, ReadContext& ctx) {
        if (!codec::ReadValueType(j, std::type_index(typeid(F)), &v, ctx)) return false;
        const bool had = v.HasReference();
        v.OnAfterDeserialize();
        if (had && !v.HasReference()) {
            ctx.Error("the member is of the wrong kind for this reference");
            return false;
        }
        return true;
    }
    static Json Write(const F& v, WriteContext& ctx) {
        const_cast<F&>(v).OnBeforeSerialize();
        return codec::WriteValueType(std::type_index(typeid(F)), &v, ctx);
    }
    static void Copy(F& dst, const F& src) { dst = src; }
    static void Remap(F&, const ObjectRemap&) {}
};
}  // namespace engine
