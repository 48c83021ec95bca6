/*
 * Provides list-valued members of a data model and references to them. DataModelCollectionProperty
 * owns the items and the listener lists; CollectionProperty owns neither and forwards to the
 * member it points at, so both can be used through the same interface. An operation validates its
 * arguments, changes _value and only then calls listeners, so a listener already sees the changed
 * list. Saving reads a copy through State, and restoring goes through SetValue, so a restored list
 * that differs notifies like any other write.
 */
#pragma once
// Collection members: an ordered list, observable as a whole and per item. Item listeners run
// before the whole-list listeners; item operations change the list in place, while writing the
// whole value replaces it with a fresh copy (and notifies only when the items differ).
#include <algorithm>
#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "mvvm/data_model_property.h"
#include "mvvm/member_kinds.h"
#include "mvvm/member_references.h"

namespace brindle::mvvm {

// A plain function signature, used as the template argument of CallbackList.
template <class T>
using ItemAddedCallback = void(ParamOf<T>);
template <class T>
using ItemRemovedCallback = void(ParamOf<T>);

template <class T = void>
class IDataModelCollectionProperty;

// Marks collection members and collection references.
template <>
class IDataModelCollectionProperty<void> {
  public:
    virtual ~IDataModelCollectionProperty() = default;
};

// The bases are virtual because CollectionProperty<T> reaches the void marker by two paths,
// through CollectionProperty<void> and through this interface. Sharing one marker object keeps the
// conversion to it unambiguous.
template <class T>
class IDataModelCollectionProperty : public virtual IDataModelCollectionProperty<void>,
                                     public virtual IDataModelProperty<std::vector<T>> {
  public:
    virtual CallbackList<ItemAddedCallback<T>>& ItemAdded() = 0;
    virtual CallbackList<ItemRemovedCallback<T>>& ItemRemoved() = 0;

    virtual T Item(int index) const = 0;
    virtual void SetItem(int index, ParamOf<T> value) = 0;
    virtual int IndexOf(ParamOf<T> item) const = 0;
    virtual void Insert(int index, ParamOf<T> item) = 0;
    virtual void RemoveAt(int index) = 0;
    virtual int Count() const = 0;
    virtual bool IsReadOnly() const = 0;
    virtual void Add(ParamOf<T> item) = 0;
    virtual void Clear() = 0;
    virtual bool Contains(ParamOf<T> item) const = 0;
    virtual void CopyTo(std::vector<T>& array, int arrayIndex) const = 0;
    virtual bool Remove(ParamOf<T> item) = 0;
};

namespace detail {
// Throws unless the index is usable. With 3 items, reading accepts 0 to 2, while allowEnd raises
// the limit to 4 so that insertion also accepts 3, the position after the last item.
inline void CheckIndex(int index, size_t size, bool allowEnd) {
    const size_t limit = allowEnd ? size + 1 : size;
    if (index < 0 || static_cast<size_t>(index) >= limit)
        throw std::out_of_range(
            "Index was out of range. Must be non-negative and less than the size of the "
            "collection. (Parameter 'index')");
}
}  // namespace detail

template <class T>
class DataModelCollectionProperty : public GenericDataModelProperty<T>,
                                    public virtual IDataModelCollectionProperty<T> {
  public:
    using List = std::vector<T>;
    using EqualityComparer = typename GenericDataModelProperty<T>::EqualityComparer;

    bool IsCollection() const override { return true; }

    // The saved form is a copy of the items (a list of T), so a state taken for writing cannot
    // change under the writer when the list changes afterwards.
    std::any State() const override { return std::any(_value); }
    // The state has to hold a List, the type that State, DefaultState and the saveable branch of
    // StateFromJson put into it.
    void SetState(const std::any& state) override { SetValue(UnboxExact<List>(state)); }
    std::any DefaultState() const override { return std::any(_defaultValue); }
    std::any StateFromJson(const engine::Json& json) const override {
        if constexpr (kIsSaveableValue<T>)
            return std::any(JsonToValue<List>(json));
        else
            return DataModelMember::StateFromJson(json);
    }

    CallbackList<ItemAddedCallback<T>>& ItemAdded() override { return _itemAdded; }
    CallbackList<ItemRemovedCallback<T>>& ItemRemoved() override { return _itemRemoved; }

    // Returns the live list, not a copy. Later operations show through the reference, and adding
    // or removing items can invalidate iterators taken from it.
    const List& Value() const override { return _value; }
    void SetValue(const List& value) override {
        // Writing equal items notifies nobody. This also stops a call that passes the list's own
        // value, provided each item equals itself; the move below would otherwise empty the source
        // before it is copied.
        if (SameItems(_value, value)) return;
        List oldValue = std::move(_value);
        _value = List(value.begin(), value.end());
        // Listeners without arguments run before those given the old and new lists. Item listeners
        // are not called: replacing 1, 2 with 1, 2, 3 raises no ItemAdded. The this-> is needed
        // because the base class depends on T.
        this->_voidValueChanged.Invoke();
        _valueChanged.Invoke(oldValue, _value);
    }
    void SetValueWithoutNotify(const List& value) override {
        // The new list is built in full before it is assigned, so passing this list's own value
        // works too. No comparison is made.
        _value = List(value.begin(), value.end());
    }
    const List& GetValue() const override { return _value; }
    CallbackList<ValueChangedCallback<List>>& ValueChanged() override { return _valueChanged; }

    // The whole-list listeners get the current list as both old and new value.
    void InvokeUpdate() override {
        this->_voidValueChanged.Invoke();
        _valueChanged.Invoke(_value, _value);
    }

    // Returned by value, which also suits bool items: std::vector<bool> does not store them as
    // separate bool objects.
    T Item(int index) const override {
        detail::CheckIndex(index, _value.size(), false);
        return _value[static_cast<size_t>(index)];
    }
    void SetItem(int index, ParamOf<T> value) override {
        detail::CheckIndex(index, _value.size(), false);
        _value[static_cast<size_t>(index)] = value;
        // Notifies even if the new item equals the old one, and raises neither ItemAdded nor
        // ItemRemoved. Whole-list listeners cannot learn the replaced item, since InvokeUpdate
        // passes the current list twice.
        InvokeUpdate();
    }
    // Linear search that gives the first match, so of two equal items the lower index is returned.
    int IndexOf(ParamOf<T> item) const override {
        for (size_t i = 0; i < _value.size(); ++i)
            if (EqualityComparer::Default.Equals(_value[i], item)) return static_cast<int>(i);
        return -1;
    }
    // The item is copied first: it may be one of this list's own items, which the insertion
    // moves or frees.
    void Insert(int index, ParamOf<T> item) override {
        detail::CheckIndex(index, _value.size(), true);
        const T added = item;
        _value.insert(_value.begin() + index, added);
        _itemAdded.Invoke(added);
        InvokeUpdate();
    }
    void RemoveAt(int index) override {
        detail::CheckIndex(index, _value.size(), false);
        // Copied before the erase because listeners are told about the item after it has left the
        // list.
        T item = _value[static_cast<size_t>(index)];
        _value.erase(_value.begin() + index);
        _itemRemoved.Invoke(item);
        InvokeUpdate();
    }
    int Count() const override { return static_cast<int>(_value.size()); }
    bool IsReadOnly() const override { return false; }
    void Add(ParamOf<T> item) override {
        // Growing the vector may move its items, which would leave a reference to one of them
        // dangling by the time it is announced.
        const T added = item;
        _value.push_back(added);
        _itemAdded.Invoke(added);
        InvokeUpdate();
    }
    // Last item first, each announced as it goes; the whole-list listeners once at the end.
    void Clear() override {
        // Clearing a, b, c announces c while a and b remain, then b, then a. Emptiness is tested
        // again after each callback, so items a listener adds meanwhile are removed as well. An
        // already empty list still reaches the update below.
        while (!_value.empty()) {
            T item = _value.back();
            _value.pop_back();
            _itemRemoved.Invoke(item);
        }
        InvokeUpdate();
    }
    bool Contains(ParamOf<T> item) const override { return IndexOf(item) >= 0; }
    void CopyTo(std::vector<T>& array, int arrayIndex) const override {
        if (arrayIndex < 0)
            throw std::out_of_range("Non-negative number required. (Parameter 'arrayIndex')");
        // The target is never enlarged: 3 items copied to index 2 need an array of at least 5.
        // Both checks come before the copy, so a failed call leaves the array untouched.
        if (array.size() < static_cast<size_t>(arrayIndex) + _value.size())
            throw std::invalid_argument(
                "Destination array was not long enough. Check the destination index, length, "
                "and the array's lower bounds. (Parameter 'destinationArray')");
        std::copy(_value.begin(), _value.end(), array.begin() + arrayIndex);
    }
    // Removes only the first equal item. When nothing matches it returns false and calls no
    // listener.
    bool Remove(ParamOf<T> item) override {
        const int i = IndexOf(item);
        if (i < 0) return false;
        // If the argument refers to an item in this list, the erase would shift another item into
        // its place, and listeners would be told the wrong one.
        const T removed = item;
        _value.erase(_value.begin() + i);
        _itemRemoved.Invoke(removed);
        InvokeUpdate();
        return true;
    }
    // Both iterators are read-only, so a range loop cannot change items without the listeners
    // knowing.
    auto begin() const { return _value.begin(); }
    auto end() const { return _value.end(); }

    // Public, but a direct write bypasses the comparison and all listeners.
    List _value;
    // Handed out by DefaultState; nothing in this class copies it into _value by itself.
    List _defaultValue;

  private:
    // Order counts: 1, 2 and 2, 1 are different lists. Two empty lists are the same, so writing an
    // empty value over an empty list is silent, while Clear is not.
    static bool SameItems(const List& a, const List& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!EqualityComparer::Default.Equals(a[i], b[i])) return false;
        return true;
    }

    CallbackList<ValueChangedCallback<List>> _valueChanged;
    CallbackList<ItemAddedCallback<T>> _itemAdded;
    CallbackList<ItemRemovedCallback<T>> _itemRemoved;
};

class BoolCollectionProperty final : public DataModelCollectionProperty<bool> {};
class IntCollectionProperty final : public DataModelCollectionProperty<int32_t> {};
class StringCollectionProperty final : public DataModelCollectionProperty<std::string> {};
class SpriteCollectionProperty final : public DataModelCollectionProperty<SpriteRef> {};
// The one collection kind meant to be subclassed.
class ObjectCollectionProperty : public DataModelCollectionProperty<ObjectRef> {};

template <class T = void>
class CollectionProperty;

// Lets code hold a collection reference without knowing its item type.
template <>
class CollectionProperty<void> : public Property<void>,
                                 public virtual IDataModelCollectionProperty<void> {
  public:
    using Property<void>::Property;
};

template <class T>
class CollectionProperty final : public CollectionProperty<void>,
                                 public virtual IDataModelCollectionProperty<T> {
  public:
    using List = std::vector<T>;
    // Spelled out because declaring the constructor below suppresses the implicit default one.
    CollectionProperty() = default;
    explicit CollectionProperty(DataModelCollectionProperty<T>* member)
        : CollectionProperty<void>(member) {}

    void OnAfterDeserialize() override {
        // The type passed for the check is that of one item, T, not of the list.
        FieldsValidation::Validate(*this, ValueType::Of<T>(),
                                   &FieldsValidation::IsCollectionPropertyValid);
    }

    // Listeners are added to the member's own list, not to this reference. Remove them before
    // pointing the reference at another member, or they stay on the former one.
    CallbackList<ItemAddedCallback<T>>& ItemAdded() override { return Casted().ItemAdded(); }
    CallbackList<ItemRemovedCallback<T>>& ItemRemoved() override { return Casted().ItemRemoved(); }
    const List& Value() const override { return Casted().Value(); }
    void SetValue(const List& value) override { Casted().SetValue(value); }
    void SetValueWithoutNotify(const List& value) override {
        Casted().SetValueWithoutNotify(value);
    }
    const List& GetValue() const override { return Casted().GetValue(); }
    CallbackList<ValueChangedCallback<List>>& ValueChanged() override {
        return Casted().ValueChanged();
    }
    T Item(int index) const override { return Casted().Item(index); }
    void SetItem(int index, ParamOf<T> value) override { Casted().SetItem(index, value); }
    int IndexOf(ParamOf<T> item) const override { return Casted().IndexOf(item); }
    void Insert(int index, ParamOf<T> item) override { Casted().Insert(index, item); }
    void RemoveAt(int index) override { Casted().RemoveAt(index); }
    // A reference without a member answers as an empty, writable list.
    int Count() const override { return HasReference() ? Casted().Count() : 0; }
    bool IsReadOnly() const override { return HasReference() ? Casted().IsReadOnly() : false; }
    void Add(ParamOf<T> item) override { Casted().Add(item); }
    void Clear() override { Casted().Clear(); }
    bool Contains(ParamOf<T> item) const override { return Casted().Contains(item); }
    void CopyTo(std::vector<T>& array, int arrayIndex) const override {
        Casted().CopyTo(array, arrayIndex);
    }
    bool Remove(ParamOf<T> item) override { return Casted().Remove(item); }

  private:
    // Finds the typed member behind the reference. The cached cast is asked for by the member's
    // id, so a reference pointed at another member does not reuse the old cast; when none is
    // cached, the member is fetched and cast again. Count and IsReadOnly test HasReference before
    // coming here, while the other forwarding methods do not.
    DataModelCollectionProperty<T>& Casted() const {
        if (DataModelCollectionProperty<T>* c = cast_.Cached(_property.id())) [[likely]]
            return *c;
        return cast_.CastOrThrow(MemberOrThrow(), &ValueTypeName<List>);
    }
    MemberCast<DataModelCollectionProperty<T>> cast_;
};

}  // namespace brindle::mvvm
