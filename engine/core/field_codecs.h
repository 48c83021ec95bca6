#pragma once
// JSON forms of every kind of stored field, used by scene, template and asset files and by field
// copies. FieldCodec<F> is chosen at compile time by the field's C++ type; a class type with no
// codec of its own is read as a registered value type (a JSON object of its fields).
//
//   int, int64, unsigned ...  number (an integral float is accepted)
//   float, double             number
//   bool                      true / false (0 and 1 are accepted)
//   std::string               string
//   Vector2/3/4, Vector2Int/3Int   [x, y, ...] or {"x": .., "y": .., ...}
//   Quaternion                Euler degrees [x, y, z], or {"x", "y", "z", "w"}; written as Euler
//   Color                     [r, g, b] or [r, g, b, a] or "#rrggbb" / "#rrggbbaa"
//   LayerMask                 number, or a list of layer names (the build's layers) and numbers
//   enums                     name (registered enums) or number; written by name when known
//   AnimationCurve            {"keys": [{"time", "value", "inTangent", "outTangent"}]} or
//                             [[time, value, inTangent, outTangent], ...]
//   Gradient                  {"colorKeys": [{"time", "color"}], "alphaKeys": [{"time", "alpha"}]}
//   Ref<T>, T* (T an Object)  null, {"object": id}, {"component": id} (same file),
//                             {"asset": "file.json#id"} ("#id" alone: the same file)
//   std::unique_ptr<T>        null or {"type": "<full name>", "fields": {...}} (owned polymorphic)
//   std::vector<T>, std::array<T, N>   [ ... ]
//   registered value types    {"field": value, ...}
//
// Reading never throws: a value of the wrong kind logs an error naming the file, the object or
// asset id and the field path, and leaves the field as it was.
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

using Json = nlohmann::json;
class TypeInfo;
struct BuildSettings;

// Maps an object of a copied tree to its copy (returns the argument for anything else).
using ObjectRemap = std::function<Object*(Object*)>;

// Where references in a file point: the loader of the file supplies it.
class ReferenceResolver {
  public:
    virtual ~ReferenceResolver() = default;
    // A scene object / component by its id in the same file; null when there is none.
    virtual Object* ResolveObject(int64_t id) {
        (void)id;
        return nullptr;
    }
    virtual Object* ResolveComponent(int64_t id) {
        (void)id;
        return nullptr;
    }
    // "file.json" or "file.json#id"; null (the reason logged by the resolver) when missing.
    virtual Object* ResolveAsset(const std::string& ref);
};

// State of one read: the file, the object being read and the field path, for messages.
class ReadContext {
  public:
    ReadContext(std::string file, ReferenceResolver* resolver = nullptr)
        : file_(std::move(file)), resolver_(resolver) {}

    const std::string& file() const { return file_; }
    ReferenceResolver* resolver() const { return resolver_; }
    // "object 12", "component 40", "asset 'rate'".
    void set_owner(std::string owner) { owner_ = std::move(owner); }
    const std::string& owner() const { return owner_; }
    // Layer names for layer fields (the current runtime's build settings when unset).
    void set_buildSettings(const BuildSettings* b) { build_ = b; }
    const BuildSettings* buildSettings() const;

    // Field path handling: "_speed", "_items[2]", "_guid._a".
    void PushField(std::string_view name);
    void PushIndex(size_t index);
    void Pop();
    std::string fieldPath() const;

    // "<file>: <owner>: field '<path>': <message>" at error / warning level.
    void Error(std::string_view message);
    void Warning(std::string_view message);
    int errorCount() const { return errors_; }
    int warningCount() const { return warnings_; }

  private:
    std::string Prefix() const;
    std::string file_;
    std::string owner_;
    ReferenceResolver* resolver_;
    const BuildSettings* build_ = nullptr;
    std::vector<std::string> path_;
    int errors_ = 0;
    int warnings_ = 0;
};

// RAII field-path step.
class FieldScope {
  public:
    FieldScope(ReadContext& ctx, std::string_view name) : ctx_(ctx) { ctx.PushField(name); }
    FieldScope(ReadContext& ctx, size_t index) : ctx_(ctx) { ctx.PushIndex(index); }
    ~FieldScope() { ctx_.Pop(); }
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

  private:
    ReadContext& ctx_;
};

// State of one write: how references are named in the file being written.
class WriteContext {
  public:
    virtual ~WriteContext() = default;
    // Scene objects and components of the file being written, by their id.
    std::unordered_map<const Object*, int64_t> objectIds;
    std::unordered_map<const Object*, int64_t> componentIds;
    // null, {"object": id}, {"component": id} for objects of the file, {"asset": path} for loaded
    // assets; anything else is written as null.
    virtual Json WriteReference(const Object* target);
};

// Non-template halves of the codecs (field_codecs.cpp).
namespace codec {
// `json` as a reference, resolved through the context; `accepts` tells whether an object is of the
// field's type (a scene object given for a component field yields its first matching component, a
// component given for a scene object field yields its object). False with an error when the value
// is malformed or names something of another type.
bool ReadReference(const Json& json, Object*& out, bool (*accepts)(Object*), const char* wantName,
                   ReadContext& ctx);
bool ReadEnum(const Json& json, std::type_index type, int64_t& out, ReadContext& ctx);
Json WriteEnum(std::type_index type, int64_t value);
bool ReadValueType(const Json& json, std::type_index type, void* value, ReadContext& ctx);
Json WriteValueType(std::type_index type, const void* value, WriteContext& ctx);
void RemapValueType(std::type_index type, void* value, const ObjectRemap& remap);
void CopyValueType(std::type_index type, void* dst, const void* src);
// Owned polymorphic values: a new instance of the type named in `json`, as a pointer to `base`
// (set whenever an instance was made, even when some of its fields were bad).
bool ReadOwned(const Json& json, std::type_index base, void*& out, ReadContext& ctx);
Json WriteOwned(std::type_index base, const void* value, std::type_index dynamicType,
                WriteContext& ctx);
void* CloneOwned(std::type_index base, const void* value, std::type_index dynamicType);
void RemapOwned(std::type_index base, void* value, std::type_index dynamicType,
                const ObjectRemap& remap);
const char* KindName(const Json& json);

bool ReadInteger(const Json& j, int64_t& out, int64_t lo, int64_t hi, ReadContext& ctx);
bool ReadUnsigned(const Json& j, uint64_t& out, uint64_t hi, ReadContext& ctx);
bool ReadDouble(const Json& j, double& out, ReadContext& ctx);
bool ReadFloats(const Json& j, float* out, int n, const char* const* names, ReadContext& ctx);
bool ReadInts(const Json& j, int* out, int n, const char* const* names, ReadContext& ctx);
bool ReadQuaternion(const Json& j, Quaternion& out, ReadContext& ctx);
bool ReadColor(const Json& j, Color& out, ReadContext& ctx);
bool ReadLayerMask(const Json& j, LayerMask& out, ReadContext& ctx);
bool ReadCurve(const Json& j, AnimationCurve& out, ReadContext& ctx);
bool ReadGradient(const Json& j, Gradient& out, ReadContext& ctx);
Json WriteQuaternion(const Quaternion& q);
Json WriteColor(const Color& c);
Json WriteCurve(const AnimationCurve& c);
Json WriteGradient(const Gradient& g);
}  // namespace codec

template <class F, class = void>
struct FieldCodec;

// Shared defaults: plain assignment for copies, nothing to re-point.
template <class F>
struct PlainCodecOps {
    static void Copy(F& dst, const F& src) { dst = src; }
    static void Remap(F&, const ObjectRemap&) {}
};

template <>
struct FieldCodec<bool> : PlainCodecOps<bool> {
    static bool Read(const Json& j, bool& v, ReadContext& ctx) {
        if (j.is_boolean()) {
            v = j.get<bool>();
            return true;
        }
        if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) {
            v = j.get<int64_t>() == 1;
            return true;
        }
        ctx.Error(std::string("expected a boolean, found ") + codec::KindName(j));
        return false;
    }
    static Json Write(const bool& v, WriteContext&) { return v; }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_integral_v<F> && !std::is_same_v<F, bool>>>
    : PlainCodecOps<F> {
    static bool Read(const Json& j, F& v, ReadContext& ctx) {
        if constexpr (std::is_signed_v<F>) {
            int64_t x;
            if (!codec::ReadInteger(j, x, std::numeric_limits<F>::min(),
                                    std::numeric_limits<F>::max(), ctx))
                return false;
            v = static_cast<F>(x);
        } else {
            uint64_t x;
            if (!codec::ReadUnsigned(j, x, std::numeric_limits<F>::max(), ctx)) return false;
            v = static_cast<F>(x);
        }
        return true;
    }
    static Json Write(const F& v, WriteContext&) { return v; }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> : PlainCodecOps<F> {
    static bool Read(const Json& j, F& v, ReadContext& ctx) {
        double x;
        if (!codec::ReadDouble(j, x, ctx)) return false;
        v = static_cast<F>(x);
        return true;
    }
    static Json Write(const F& v, WriteContext&) {
        if (!std::isfinite(v))
            return static_cast<double>(v) > 0   ? "Infinity"
                   : static_cast<double>(v) < 0 ? "-Infinity"
                                                : "NaN";
        return v;
    }
};

template <>
struct FieldCodec<std::string> : PlainCodecOps<std::string> {
    static bool Read(const Json& j, std::string& v, ReadContext& ctx) {
        if (!j.is_string()) {
            ctx.Error(std::string("expected a string, found ") + codec::KindName(j));
            return false;
        }
        v = j.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v, WriteContext&) { return v; }
};

// Float and integer vectors: [x, y, ...] or {"x": ..., "y": ...}.
template <class T, int N>
struct VectorCodec : PlainCodecOps<glm::vec<N, T, glm::defaultp>> {
    using V = glm::vec<N, T, glm::defaultp>;
    static bool Read(const Json& j, V& v, ReadContext& ctx) {
        static const char* const names[] = {"x", "y", "z", "w"};
        T tmp[4];
        bool ok;
        if constexpr (std::is_same_v<T, float>)
            ok = codec::ReadFloats(j, tmp, N, names, ctx);
        else
            ok = codec::ReadInts(j, tmp, N, names, ctx);
        if (!ok) return false;
        for (int i = 0; i < N; ++i) v[i] = tmp[i];
        return true;
    }
    static Json Write(const V& v, WriteContext&) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};
template <>
struct FieldCodec<Vector2> : VectorCodec<float, 2> {};
template <>
struct FieldCodec<Vector3> : VectorCodec<float, 3> {};
template <>
struct FieldCodec<Vector4> : VectorCodec<float, 4> {};
template <>
struct FieldCodec<Vector2Int> : VectorCodec<int, 2> {};
template <>
struct FieldCodec<Vector3Int> : VectorCodec<int, 3> {};

template <>
struct FieldCodec<Quaternion> : PlainCodecOps<Quaternion> {
    static bool Read(const Json& j, Quaternion& v, ReadContext& ctx) {
        return codec::ReadQuaternion(j, v, ctx);
    }
    static Json Write(const Quaternion& v, WriteContext&) { return codec::WriteQuaternion(v); }
};

template <>
struct FieldCodec<Color> : PlainCodecOps<Color> {
    static bool Read(const Json& j, Color& v, ReadContext& ctx) {
        return codec::ReadColor(j, v, ctx);
    }
    static Json Write(const Color& v, WriteContext&) { return codec::WriteColor(v); }
};

template <>
struct FieldCodec<LayerMask> : PlainCodecOps<LayerMask> {
    static bool Read(const Json& j, LayerMask& v, ReadContext& ctx) {
        return codec::ReadLayerMask(j, v, ctx);
    }
    static Json Write(const LayerMask& v, WriteContext&) { return v.value; }
};

template <>
struct FieldCodec<AnimationCurve> : PlainCodecOps<AnimationCurve> {
    static bool Read(const Json& j, AnimationCurve& v, ReadContext& ctx) {
        return codec::ReadCurve(j, v, ctx);
    }
    static Json Write(const AnimationCurve& v, WriteContext&) { return codec::WriteCurve(v); }
};

template <>
struct FieldCodec<Gradient> : PlainCodecOps<Gradient> {
    static bool Read(const Json& j, Gradient& v, ReadContext& ctx) {
        return codec::ReadGradient(j, v, ctx);
    }
    static Json Write(const Gradient& v, WriteContext&) { return codec::WriteGradient(v); }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCodecOps<E> {
    static bool Read(const Json& j, E& v, ReadContext& ctx) {
        int64_t x;
        if (!codec::ReadEnum(j, std::type_index(typeid(E)), x, ctx)) return false;
        v = static_cast<E>(x);
        return true;
    }
    static Json Write(const E& v, WriteContext&) {
        return codec::WriteEnum(std::type_index(typeid(E)), static_cast<int64_t>(v));
    }
};

// Handles to engine objects (scene objects, components, assets).
template <class T>
struct FieldCodec<Ref<T>> {
    static bool Accepts(Object* o) { return dynamic_cast<T*>(o) != nullptr; }
    static bool Read(const Json& j, Ref<T>& v, ReadContext& ctx) {
        Object* o = nullptr;
        if (!codec::ReadReference(j, o, &Accepts, typeid(T).name(), ctx)) return false;
        v = Ref<T>(dynamic_cast<T*>(o));
        return true;
    }
    static Json Write(const Ref<T>& v, WriteContext& ctx) { return ctx.WriteReference(v.get()); }
    static void Copy(Ref<T>& dst, const Ref<T>& src) { dst = src; }
    static void Remap(Ref<T>& v, const ObjectRemap& remap) {
        T* cur = v.get();
        if (!cur) return;
        Object* to = remap(cur);
        if (to != cur) v = Ref<T>(dynamic_cast<T*>(to));
    }
};

// Raw pointers to engine objects: for assets, which live as long as their database.
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static bool Accepts(Object* o) { return dynamic_cast<T*>(o) != nullptr; }
    static bool Read(const Json& j, T*& v, ReadContext& ctx) {
        Object* o = nullptr;
        if (!codec::ReadReference(j, o, &Accepts, typeid(T).name(), ctx)) return false;
        v = dynamic_cast<T*>(o);
        return true;
    }
    static Json Write(T* const& v, WriteContext& ctx) { return ctx.WriteReference(v); }
    static void Copy(T*& dst, T* const& src) { dst = src; }
    static void Remap(T*& v, const ObjectRemap& remap) {
        if (!v) return;
        Object* to = remap(v);
        if (to != v) v = dynamic_cast<T*>(to);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool Read(const Json& j, std::vector<T>& v, ReadContext& ctx) {
        if (!j.is_array()) {
            ctx.Error(std::string("expected a list, found ") + codec::KindName(j));
            return false;
        }
        std::vector<T> out;
        out.reserve(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            FieldScope scope(ctx, i);
            T item{};
            if (!FieldCodec<T>::Read(j[i], item, ctx)) ok = false;
            out.push_back(std::move(item));
        }
        v = std::move(out);
        return ok;
    }
    static Json Write(const std::vector<T>& v, WriteContext& ctx) {
        Json a = Json::array();
        for (const T& x : v) a.push_back(FieldCodec<T>::Write(x, ctx));
        return a;
    }
    static void Copy(std::vector<T>& dst, const std::vector<T>& src) {
        if constexpr (std::is_copy_assignable_v<T>) {
            dst = src;
        } else {
            dst.clear();
            dst.resize(src.size());
            for (size_t i = 0; i < src.size(); ++i) FieldCodec<T>::Copy(dst[i], src[i]);
        }
    }
    static void Remap(std::vector<T>& v, const ObjectRemap& remap) {
        for (T& x : v) FieldCodec<T>::Remap(x, remap);
    }
};

template <>
struct FieldCodec<std::vector<bool>> : PlainCodecOps<std::vector<bool>> {
    static bool Read(const Json& j, std::vector<bool>& v, ReadContext& ctx) {
        if (!j.is_array()) {
            ctx.Error(std::string("expected a list, found ") + codec::KindName(j));
            return false;
        }
        std::vector<bool> out;
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            FieldScope scope(ctx, i);
            bool b = false;
            if (!FieldCodec<bool>::Read(j[i], b, ctx)) ok = false;
            out.push_back(b);
        }
        v = std::move(out);
        return ok;
    }
    static Json Write(const std::vector<bool>& v, WriteContext&) {
        Json a = Json::array();
        for (bool b : v) a.push_back(b);
        return a;
    }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
    static bool Read(const Json& j, std::array<T, N>& v, ReadContext& ctx) {
        if (!j.is_array() || j.size() != N) {
            ctx.Error("expected a list of " + std::to_string(N) + " values, found " +
                      (j.is_array() ? std::to_string(j.size()) + " values" : codec::KindName(j)));
            return false;
        }
        bool ok = true;
        for (size_t i = 0; i < N; ++i) {
            FieldScope scope(ctx, i);
            if (!FieldCodec<T>::Read(j[i], v[i], ctx)) ok = false;
        }
        return ok;
    }
    static Json Write(const std::array<T, N>& v, WriteContext& ctx) {
        Json a = Json::array();
        for (const T& x : v) a.push_back(FieldCodec<T>::Write(x, ctx));
        return a;
    }
    static void Copy(std::array<T, N>& dst, const std::array<T, N>& src) {
        for (size_t i = 0; i < N; ++i) FieldCodec<T>::Copy(dst[i], src[i]);
    }
    static void Remap(std::array<T, N>& v, const ObjectRemap& remap) {
        for (T& x : v) FieldCodec<T>::Remap(x, remap);
    }
};

// Owned polymorphic values (T registered; the instance's own type must be registered too and
// derive from T). Copies are deep.
template <class T>
struct FieldCodec<std::unique_ptr<T>> {
    static std::type_index Dynamic(const T* p) {
        if constexpr (std::is_polymorphic_v<T>) return std::type_index(typeid(*p));
        return std::type_index(typeid(T));
    }
    static const void* MostDerived(const T* p) {
        if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<const void*>(p);
        return p;
    }
    static bool Read(const Json& j, std::unique_ptr<T>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        void* p = nullptr;
        const bool ok = codec::ReadOwned(j, std::type_index(typeid(T)), p, ctx);
        if (p) v.reset(static_cast<T*>(p));  // kept even when some of its fields were bad
        return ok;
    }
    static Json Write(const std::unique_ptr<T>& v, WriteContext& ctx) {
        if (!v) return nullptr;
        return codec::WriteOwned(std::type_index(typeid(T)), MostDerived(v.get()), Dynamic(v.get()),
                                 ctx);
    }
    static void Copy(std::unique_ptr<T>& dst, const std::unique_ptr<T>& src) {
        if (!src) {
            dst.reset();
            return;
        }
        dst.reset(static_cast<T*>(codec::CloneOwned(std::type_index(typeid(T)),
                                                    MostDerived(src.get()), Dynamic(src.get()))));
    }
    static void Remap(std::unique_ptr<T>& v, const ObjectRemap& remap) {
        if (v)
            codec::RemapOwned(std::type_index(typeid(T)), const_cast<void*>(MostDerived(v.get())),
                              Dynamic(v.get()), remap);
    }
};

// Anything else: a registered value type, read as a JSON object of its fields.
template <class F, class>
struct FieldCodec {
    static_assert(std::is_class_v<F>,
                  "no JSON codec for this field type: register it as a value type or add a "
                  "FieldCodec specialisation");
    static bool Read(const Json& j, F& v, ReadContext& ctx) {
        return codec::ReadValueType(j, std::type_index(typeid(F)), &v, ctx);
    }
    static Json Write(const F& v, WriteContext& ctx) {
        return codec::WriteValueType(std::type_index(typeid(F)), &v, ctx);
    }
    static void Copy(F& dst, const F& src) {
        if constexpr (std::is_copy_assignable_v<F>)
            dst = src;
        else
            codec::CopyValueType(std::type_index(typeid(F)), &dst, &src);
    }
    static void Remap(F& v, const ObjectRemap& remap) {
        codec::RemapValueType(std::type_index(typeid(F)), &v, remap);
    }
};

}  // namespace engine
