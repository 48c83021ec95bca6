#pragma once
// A stored reference to a universal pool object that expects elements of type T. It is checked
// when it is read and before it is written: a reference to a pool whose target type is unknown, or
// is not T or derived from T, is marked invalid (the same rule the pool applies when asked).
#include <stdexcept>

#include "engine/core/field_codecs.h"
#include "engine/core/object.h"
#include "pooling/universal_pool_object.h"

namespace brindle {

class IPoolObjectReference {
  public:
    virtual ~IPoolObjectReference() = default;
    virtual bool IsInvalid() const = 0;
};

template <class T>
class PoolObjectReference : public IPoolObjectReference {
  public:
    PoolObjectReference() = default;
    explicit PoolObjectReference(UniversalPoolObject* pool) : _pool(pool) { Validate(); }

    T* Get() const { return Pool().template Get<T>(); }
    void Release(T* obj) const { Pool().template Release<T>(obj); }
    bool IsInvalid() const override { return _isInvalid; }

    void Validate() {
        const UniversalPoolObject* pool = _pool.get();
        // The stored type, not the one resolved at load: the pool asset may not have been read yet.
        _isInvalid = pool && !UniversalPoolObject::Accepts<T>(pool->_serializedTargetType.Get());
    }

    engine::Ref<UniversalPoolObject> _pool;
    bool _isInvalid = false;

  private:
    UniversalPoolObject& Pool() const {
        UniversalPoolObject* pool = _pool.get();
        if (!pool) throw std::logic_error("The pool reference is not set");
        return *pool;
    }
};

}  // namespace brindle

namespace engine {

// Stored as {"_pool": <asset reference>, "_isInvalid": bool}; the flag is worked out again on
// every read and write.
template <class T>
struct FieldCodec<brindle::PoolObjectReference<T>> {
    using Value = brindle::PoolObjectReference<T>;
    static bool Read(const Json& j, Value& v, ReadContext& ctx) {
        bool ok = true;
        if (j.is_object()) {
            if (auto it = j.find("_pool"); it != j.end())
                ok = FieldCodec<Ref<brindle::UniversalPoolObject>>::Read(*it, v._pool, ctx);
        } else if (!j.is_null()) {
            ctx.Error("expected a pool reference object");
            ok = false;
        }
        v.Validate();
        return ok;
    }
    static Json Write(const Value& v, WriteContext& ctx) {
        Value checked = v;
        checked.Validate();
        Json j = Json::object();
        j["_pool"] = FieldCodec<Ref<brindle::UniversalPoolObject>>::Write(checked._pool, ctx);
        j["_isInvalid"] = checked._isInvalid;
        return j;
    }
    static void Copy(Value& dst, const Value& src) { dst = src; }
    static void Remap(Value&, const ObjectRemap&) {}
};

}  // namespace engine
