/*
 * Converts field values between JSON and C++ and reports what does not fit. ReadContext tracks the
 * path to the value being read, so a message from deep inside a list or object can name the file,
 * the owner and the field. The readers in codec report an error and return false on a bad value,
 * while an unknown key in an object gives a warning at most. Registered types are handled through
 * their TypeInfo, and owned values are written with the name of their dynamic type so that reading
 * can create the same type again.
 */
#include "engine/core/field_codecs.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/asset_database.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {

std::string Demangle(const char* name) {
    int status = 0;
    char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    // The demangler returns a malloc'd buffer, or null on failure, so the text is copied before
    // free(). A name it cannot read is used as it is.
    std::string out = status == 0 && d ? d : name;
    std::free(d);
    return out;
}

// The object must not be null, since typeid looks at it for its dynamic type. A registered name
// wins over the demangled C++ name, so messages use the names that WriteOwned puts into files.
std::string TypeLabel(const Object* o) {
    if (const TypeInfo* t = TypeOf(o)) return t->fullName();
    return Demangle(typeid(*o).name());
}

std::string TypeLabel(std::type_index t) {
    if (const TypeInfo* info = TypeRegistry::Instance().Find(t)) return info->fullName();
    return Demangle(t.name());
}

}  // namespace

Object* ReferenceResolver::ResolveAsset(const std::string& ref) {
    // Without a current runtime there is no asset database to ask, and the null result makes
    // ReadReference report the asset as not found.
    Runtime* rt = Runtime::Current();
    return rt ? rt->assets().Load(ref) : nullptr;
}

// ---------------------------------------------------------------------------------------------

const BuildSettings* ReadContext::buildSettings() const {
    // Settings held by the context win over those of the current runtime. With neither the result
    // is null, and ReadLayerMask then cannot resolve layer names.
    if (build_) return build_;
    Runtime* rt = Runtime::Current();
    return rt ? &rt->buildSettings() : nullptr;
}

void ReadContext::PushField(std::string_view name) {
    path_.emplace_back(name);
}
void ReadContext::PushIndex(size_t index) {
    path_.push_back("[" + std::to_string(index) + "]");
}
void ReadContext::Pop() {
    if (!path_.empty()) path_.pop_back();
}

// Joins the steps with dots, except before an index: "keys", "[2]" and "time" give keys[2].time.
// PushIndex stores the brackets in the step itself, which is how an index is told from a name.
std::string ReadContext::fieldPath() const {
    std::string out;
    for (const auto& p : path_) {
        if (!out.empty() && p[0] != '[') out += '.';
        out += p;
    }
    return out;
}

// Leaves out an empty owner or path: file a.json with owner Door at keys[2] gives "a.json: Door:
// field 'keys[2]': ", and the file alone gives "a.json: ".
std::string ReadContext::Prefix() const {
    std::string s = file_;
    if (!owner_.empty()) s += ": " + owner_;
    if (!path_.empty()) s += ": field '" + fieldPath() + "'";
    return s + ": ";
}

void ReadContext::Error(std::string_view message) {
    ++errors_;
    Log::Error(Prefix() + std::string(message));
}

void ReadContext::Warning(std::string_view message) {
    ++warnings_;
    Log::Warning(Prefix() + std::string(message));
}

Json WriteContext::WriteReference(const Object* target) {
    // A destroyed target is written as null without a warning, just as an unset reference is.
    if (!target || !Object::IsAlive(target)) return nullptr;
    if (auto it = objectIds.find(target); it != objectIds.end()) return {{"object", it->second}};
    if (auto it = componentIds.find(target); it != componentIds.end())
        return {{"component", it->second}};
    // An asset made at run time, such as a clone, has an empty path and cannot be named by it, so
    // it ends in the warning below unless one of the id maps lists it.
    if (auto* a = dynamic_cast<const DataAsset*>(target); a && !a->assetPath().empty())
        return {{"asset", a->assetPath()}};
    Log::Warning("a reference to '" + target->name() +
                 "' names nothing in this file and no asset; written as null");
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

namespace codec {

const char* KindName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unknown value";
    }
}

// Works in two steps: find the object the JSON names, then fit it to the field through accepts.
// JSON null succeeds with a null result, and out stays null on failure. A failed lookup reports
// its own error, so the test of found after the branches returns without a further message.
bool ReadReference(const Json& j, Object*& out, bool (*accepts)(Object*), const char* wantName,
                   ReadContext& ctx) {
    out = nullptr;
    if (j.is_null()) return true;
    const char* shape =
        "expected null, {\"object\": id}, {\"component\": id} or {\"asset\": \"file.json#id\"}";
    std::string what;
    Object* found = nullptr;
    // A context without a resolver gets the base one, which can still load assets through the
    // current runtime.
    ReferenceResolver fallback;
    ReferenceResolver* resolver = ctx.resolver() ? ctx.resolver() : &fallback;
    auto resolveAsset = [&](std::string ref) {
        // A leading # means a sub-asset of the file being read: "#7" inside "a.json" or "a.json#3"
        // becomes "a.json#7".
        if (!ref.empty() && ref[0] == '#') ref = ctx.file().substr(0, ctx.file().find('#')) + ref;
        what = "asset '" + ref + "'";
        found = resolver->ResolveAsset(ref);
        if (!found) ctx.Error(what + " not found");
    };
    if (j.is_string()) {
        resolveAsset(j.get<std::string>());
    } else if (j.is_object() && j.size() == 1) {
        const auto it = j.begin();
        const std::string& key = it.key();
        if (key == "asset") {
            if (!it->is_string()) {
                ctx.Error(std::string("\"asset\" must be a path, found ") + KindName(*it));
                return false;
            }
            resolveAsset(it->get<std::string>());
        } else if (key == "object" || key == "component") {
            if (!it->is_number_integer()) {
                ctx.Error("\"" + key + "\" must be an id, found " + KindName(*it));
                return false;
            }
            const int64_t id = it->get<int64_t>();
            what = key + " " + std::to_string(id);
            found = key == "object" ? resolver->ResolveObject(id) : resolver->ResolveComponent(id);
            if (!found) ctx.Error(what + " is not in this file");
        } else {
            ctx.Error(shape);
            return false;
        }
    } else {
        ctx.Error(std::string(shape) + ", found " + KindName(j));
        return false;
    }
    if (!found) return false;
    if (accepts(found)) {
        out = found;
        return true;
    }
    // A scene object given for a component field yields the first of its components that the field
    // accepts, and a component given for a scene object field yields the object it sits on. Where
    // two components match, a "component" id is needed to pick the second.
    if (auto* so = dynamic_cast<SceneObject*>(found)) {
        for (const auto& c : so->components())
            if (accepts(c.get())) {
                out = c.get();
                return true;
            }
    } else if (auto* c = dynamic_cast<Component*>(found)) {
        if (c->sceneObject() && accepts(c->sceneObject())) {
            out = c->sceneObject();
            return true;
        }
    }
    ctx.Error(what + " is a " + TypeLabel(found) + ", not a " + Demangle(wantName));
    return false;
}

bool ReadEnum(const Json& j, std::type_index type, int64_t& out, ReadContext& ctx) {
    const TypeInfo* t = TypeRegistry::Instance().Find(type);
    if (j.is_string()) {
        if (!t) {
            ctx.Error("the enum " + Demangle(type.name()) +
                      " has no registered names; give a number");
            return false;
        }
        if (!t->EnumValue(j.get<std::string>(), out)) {
            ctx.Error("'" + j.get<std::string>() + "' is not a value of " + t->fullName());
            return false;
        }
        return true;
    }
    // A number is taken without checking that the enum has a name for it. WriteEnum writes a
    // number for an unnamed value, so such values can be read back.
    if (j.is_number_integer()) {
        out = j.get<int64_t>();
        return true;
    }
    ctx.Error(std::string("expected an enum name or number, found ") + KindName(j));
    return false;
}

Json WriteEnum(std::type_index type, int64_t value) {
    if (const TypeInfo* t = TypeRegistry::Instance().Find(type))
        if (const std::string* name = t->EnumName(value)) return *name;
    return value;
}

bool ReadValueType(const Json& j, std::type_index type, void* value, ReadContext& ctx) {
    const TypeInfo* t = TypeRegistry::Instance().Find(type);
    if (!t) {
        ctx.Error("the type " + Demangle(type.name()) + " is not registered");
        return false;
    }
    if (!j.is_object()) {
        ctx.Error("expected an object of " + t->fullName() + " fields, found " + KindName(j));
        return false;
    }
    return ReadFields(*t, value, j, ctx);
}

Json WriteValueType(std::type_index type, const void* value, WriteContext& ctx) {
    const TypeInfo* t = TypeRegistry::Instance().Find(type);
    return t ? WriteFields(*t, value, ctx) : Json::object();
}

void RemapValueType(std::type_index type, void* value, const ObjectRemap& remap) {
    if (const TypeInfo* t = TypeRegistry::Instance().Find(type)) RemapFields(*t, value, remap);
}

// Does nothing for an unregistered type, which leaves dst as it was; RemapValueType passes over
// such types in the same way.
void CopyValueType(std::type_index type, void* dst, const void* src) {
    if (const TypeInfo* t = TypeRegistry::Instance().Find(type)) t->CopyValue(dst, src);
}

// Creates an object of the type named by "type" and fills it from "fields"; the caller owns the
// result. A JSON null fails here, so a caller that allows null has to test for it first.
bool ReadOwned(const Json& j, std::type_index base, void*& out, ReadContext& ctx) {
    out = nullptr;
    TypeRegistry& reg = TypeRegistry::Instance();
    const TypeInfo* baseInfo = reg.Find(base);
    if (!baseInfo) {
        ctx.Error("the type " + Demangle(base.name()) + " is not registered");
        return false;
    }
    // The order of the tests matters: operator[] on a const Json needs the key to exist, so
    // contains() has to come first.
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        ctx.Error(std::string("expected null or {\"type\": name, \"fields\": {...}}, found ") +
                  KindName(j));
        return false;
    }
    const std::string name = j["type"].get<std::string>();
    const TypeInfo* t = reg.FindQualified(name);
    if (!t) {
        ctx.Error("unknown type '" + name + "'");
        return false;
    }
    if (!t->IsA(baseInfo)) {
        ctx.Error(t->fullName() + " is not a " + baseInfo->fullName());
        return false;
    }
    void* raw = t->NewRaw();
    // The base part can lie at another address than the whole object, so both pointers are kept:
    // raw for DeleteRaw and ReadFields, which work with the created type, and asBase for the
    // caller.
    void* asBase = raw ? t->UpcastTo(raw, baseInfo) : nullptr;
    if (!asBase) {
        if (raw) t->DeleteRaw(raw);
        ctx.Error(t->fullName() + " cannot be created (abstract)");
        return false;
    }
    // Set before the fields are read, so when ReadFields returns false the caller still holds the
    // new object, perhaps partly filled, and has to free it in that case too.
    out = asBase;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "type" && it.key() != "fields")
            ctx.Warning("unknown key '" + it.key() + "' (ignored)");
    if (j.contains("fields")) return ReadFields(*t, raw, j["fields"], ctx);
    return true;
}

// The value has to point at the whole object of dynamicType, not at a base part, since WriteFields
// works on it with that type's info. The result has the form that ReadOwned expects.
Json WriteOwned(std::type_index, const void* value, std::type_index dynamicType,
                WriteContext& ctx) {
    const TypeInfo* t = TypeRegistry::Instance().Find(dynamicType);
    if (!t) {
        Log::Warning("a value of the unregistered type " + Demangle(dynamicType.name()) +
                     " is written as null");
        return nullptr;
    }
    return {{"type", t->fullName()}, {"fields", WriteFields(*t, value, ctx)}};
}

// Copies by dynamic type, so a derived object stays derived instead of being cut down to its base.
// Null comes back for an unregistered type, with an error, or when no instance can be created.
void* CloneOwned(std::type_index base, const void* value, std::type_index dynamicType) {
    TypeRegistry& reg = TypeRegistry::Instance();
    const TypeInfo* t = reg.Find(dynamicType);
    const TypeInfo* b = reg.Find(base);
    if (!t || !b) {
        Log::Error("cannot copy a value of the unregistered type " + TypeLabel(dynamicType));
        return nullptr;
    }
    void* raw = t->NewRaw();
    if (!raw) return nullptr;
    t->CopyValue(raw, value);
    return t->UpcastTo(raw, b);
}

void RemapOwned(std::type_index, void* value, std::type_index dynamicType,
                const ObjectRemap& remap) {
    if (const TypeInfo* t = TypeRegistry::Instance().Find(dynamicType))
        RemapFields(*t, value, remap);
}

bool ReadInteger(const Json& j, int64_t& out, int64_t lo, int64_t hi, ReadContext& ctx) {
    // Compared while still unsigned, since a value of 2^63 or more would turn negative in the
    // cast. This test comes first because is_number_integer() is true for unsigned numbers as
    // well.
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(hi)) {
            ctx.Error(std::to_string(u) + " is out of range [" + std::to_string(lo) + ", " +
                      std::to_string(hi) + "]");
            return false;
        }
        out = static_cast<int64_t>(u);
        return true;
    }
    if (j.is_number_integer()) {
        out = j.get<int64_t>();
    } else if (j.is_number_float()) {
        const double d = j.get<double>();
        // Whole floats such as 3.0 are accepted and 2.5 is not; NaN fails because it does not
        // equal its own floor. The bound of 9.2e18 lies just inside the int64_t range of about
        // 9.22e18, beyond which the cast would be undefined.
        if (!(d == std::floor(d)) || d < -9.2e18 || d > 9.2e18) {
            ctx.Error("expected an integer, found " + j.dump());
            return false;
        }
        out = static_cast<int64_t>(d);
    } else {
        ctx.Error(std::string("expected an integer, found ") + KindName(j));
        return false;
    }
    if (out < lo || out > hi) {
        ctx.Error(std::to_string(out) + " is out of range [" + std::to_string(lo) + ", " +
                  std::to_string(hi) + "]");
        return false;
    }
    return true;
}

bool ReadUnsigned(const Json& j, uint64_t& out, uint64_t hi, ReadContext& ctx) {
    if (j.is_number_unsigned()) {
        out = j.get<uint64_t>();
    } else if (j.is_number_integer()) {
        ctx.Error("expected a number of at least 0, found " + j.dump());
        return false;
    } else if (j.is_number_float()) {
        const double d = j.get<double>();
        // 1.8e19 is just below 2^64, about 1.845e19, so the cast to uint64_t stays defined.
        if (!(d == std::floor(d)) || d < 0 || d > 1.8e19) {
            ctx.Error("expected an unsigned integer, found " + j.dump());
            return false;
        }
        out = static_cast<uint64_t>(d);
    } else {
        ctx.Error(std::string("expected an unsigned integer, found ") + KindName(j));
        return false;
    }
    if (out > hi) {
        ctx.Error(std::to_string(out) + " is out of range [0, " + std::to_string(hi) + "]");
        return false;
    }
    return true;
}

bool ReadDouble(const Json& j, double& out, ReadContext& ctx) {
    if (j.is_number()) {
        out = j.get<double>();
        return true;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // JSON has no literal for infinity or NaN, so they come as strings; WriteCurve uses the
        // same words for tangents.
        if (s == "Infinity")
            out = std::numeric_limits<double>::infinity();
        else if (s == "-Infinity")
            out = -std::numeric_limits<double>::infinity();
        else if (s == "NaN")
            out = std::numeric_limits<double>::quiet_NaN();
        else {
            ctx.Error("expected a number, found the string \"" + s + "\"");
            return false;
        }
        return true;
    }
    ctx.Error(std::string("expected a number, found ") + KindName(j));
    return false;
}

namespace {
// Builds the hint for error messages: the names x, y and z give [x, y, z] or {"x", "y", "z"}.
std::string ShapeText(int n, const char* const* names) {
    std::string a = "[", o = "{";
    for (int i = 0; i < n; ++i) {
        a += (i ? ", " : "") + std::string(names[i]);
        o += (i ? ", \"" : "\"") + std::string(names[i]) + "\"";
    }
    return a + "] or " + o + "}";
}

// Accepts a list of exactly n entries, matched by position, or an object holding all n names;
// extra names just warn. Entries go into out one by one, so a failure can leave it partly written.
// ReadQuaternion and ReadColor read into a local array, which keeps their own results untouched by
// that.
template <class V, class ReadOne>
bool ReadComponents(const Json& j, V* out, int n, const char* const* names, ReadContext& ctx,
                    ReadOne readOne) {
    if (j.is_array()) {
        if (static_cast<int>(j.size()) != n) {
            ctx.Error("expected " + ShapeText(n, names) + ", found a list of " +
                      std::to_string(j.size()));
            return false;
        }
        for (int i = 0; i < n; ++i)
            if (!readOne(j[static_cast<size_t>(i)], out[i])) return false;
        return true;
    }
    if (j.is_object()) {
        for (int i = 0; i < n; ++i) {
            auto it = j.find(names[i]);
            if (it == j.end()) {
                ctx.Error(std::string("missing \"") + names[i] + "\"; expected " +
                          ShapeText(n, names));
                return false;
            }
            if (!readOne(*it, out[i])) return false;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (int i = 0; i < n; ++i) known = known || it.key() == names[i];
            if (!known) ctx.Warning("unknown key '" + it.key() + "' (ignored)");
        }
        return true;
    }
    ctx.Error("expected " + ShapeText(n, names) + ", found " + KindName(j));
    return false;
}
}  // namespace

bool ReadFloats(const Json& j, float* out, int n, const char* const* names, ReadContext& ctx) {
    return ReadComponents(j, out, n, names, ctx, [&](const Json& v, float& f) {
        double d;
        if (!ReadDouble(v, d, ctx)) return false;
        f = static_cast<float>(d);
        return true;
    });
}

bool ReadInts(const Json& j, int* out, int n, const char* const* names, ReadContext& ctx) {
    return ReadComponents(j, out, n, names, ctx, [&](const Json& v, int& x) {
        int64_t i;
        // The range is that of int, so the narrowing below loses nothing.
        if (!ReadInteger(v, i, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                         ctx))
            return false;
        x = static_cast<int>(i);
        return true;
    });
}

bool ReadQuaternion(const Json& j, Quaternion& out, ReadContext& ctx) {
    static const char* const euler[] = {"x", "y", "z"};
    static const char* const xyzw[] = {"x", "y", "z", "w"};
    float v[4];
    // The shape decides the meaning: a list of three is Euler angles in degrees, while a list of
    // four or an object is a quaternion. An object with just x, y and z is not taken as Euler
    // angles but fails for its missing "w".
    if (j.is_array() && j.size() == 3) {
        if (!ReadFloats(j, v, 3, euler, ctx)) return false;
        out = Euler(v[0], v[1], v[2]);
        return true;
    }
    if ((j.is_array() && j.size() == 4) || j.is_object()) {
        if (!ReadFloats(j, v, 4, xyzw, ctx)) return false;
        // The file order is x, y, z, w, but the constructor takes w first. [0, 0, 0, 2] becomes w
        // = 2 with length 2 and is normalised to the identity.
        const Quaternion q(v[3], v[0], v[1], v[2]);
        const float len = glm::length(q);
        if (!(len > 1e-6f) || !std::isfinite(len)) {
            ctx.Error("a rotation needs a non-zero quaternion");
            return false;
        }
        out = q / len;
        return true;
    }
    ctx.Error(std::string("expected Euler degrees [x, y, z] or {\"x\", \"y\", \"z\", \"w\"}, "
                          "found ") +
              KindName(j));
    return false;
}

Json WriteQuaternion(const Quaternion& q) {
    // A list of three is what ReadQuaternion takes as Euler angles, so the output can be read
    // back.
    const Vector3 e = EulerAngles(q);
    return Json::array({e.x, e.y, e.z});
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool ReadColor(const Json& j, Color& out, ReadContext& ctx) {
    static const char* const rgba[] = {"r", "g", "b", "a"};
    float v[4] = {0, 0, 0, 1};
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s.size() == 7 || s.size() == 9) {
            bool ok = s[0] == '#';
            // #ff8000 has 7 characters, so n = 3: ff gives 255 / 255 = 1, 80 gives 128 / 255,
            // about 0.502, and 00 gives 0. v[3] keeps its initial 1, so a colour without alpha
            // digits is opaque.
            const int n = static_cast<int>(s.size() - 1) / 2;
            for (int i = 0; ok && i < n; ++i) {
                const int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
                ok = hi >= 0 && lo >= 0;
                v[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = Color(v[0], v[1], v[2], v[3]);
                return true;
            }
        }
        ctx.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
        return false;
    }
    // ReadFloats wants exactly the count it is given, so the forms without alpha are read as three
    // values and keep alpha 1.
    if (j.is_array() && j.size() == 3) {
        if (!ReadFloats(j, v, 3, rgba, ctx)) return false;
    } else if (j.is_object() && !j.contains("a")) {
        if (!ReadFloats(j, v, 3, rgba, ctx)) return false;
    } else if (j.is_array() || j.is_object()) {
        if (!ReadFloats(j, v, 4, rgba, ctx)) return false;
    } else {
        ctx.Error(std::string("expected a colour [r, g, b, a] or \"#rrggbbaa\", found ") +
                  KindName(j));
        return false;
    }
    out = Color(v[0], v[1], v[2], v[3]);
    return true;
}

Json WriteColor(const Color& c) {
    return Json::array({c.r, c.g, c.b, c.a});
}

bool ReadLayerMask(const Json& j, LayerMask& out, ReadContext& ctx) {
    if (j.is_number()) {
        int64_t v;
        // The range spans int32_t and uint32_t together, so a mask can be written signed or
        // unsigned: -1 and 4294967295 give the same bits.
        if (!ReadInteger(j, v, std::numeric_limits<int32_t>::min(),
                         std::numeric_limits<uint32_t>::max(), ctx))
            return false;
        out.value = static_cast<uint32_t>(v);  // -1 is "every layer"
        return true;
    }
    if (!j.is_array()) {
        ctx.Error(std::string("expected a layer mask number or a list of layers, found ") +
                  KindName(j));
        return false;
    }
    uint32_t mask = 0;
    for (size_t i = 0; i < j.size(); ++i) {
        FieldScope scope(ctx, i);
        int layer = -1;
        if (j[i].is_string()) {
            const BuildSettings* b = ctx.buildSettings();
            layer = b ? b->LayerIndex(j[i].get<std::string>()) : -1;
            if (layer < 0) {
                ctx.Error("unknown layer '" + j[i].get<std::string>() + "'");
                return false;
            }
        } else {
            int64_t v;
            // The mask has bits 0 to 31, and a larger shift would be undefined. The list [0, 3]
            // gives 1 | 8 = 9, and an empty list gives 0.
            if (!ReadInteger(j[i], v, 0, 31, ctx)) return false;
            layer = static_cast<int>(v);
        }
        mask |= 1u << layer;
    }
    out.value = mask;
    return true;
}

bool ReadCurve(const Json& j, AnimationCurve& out, ReadContext& ctx) {
    // Takes either {"keys": [...]} or the bare list of keys. The result is assigned at the end, so
    // a failed read leaves out as it was.
    const Json* keys = &j;
    if (j.is_object()) {
        auto it = j.find("keys");
        if (it == j.end()) {
            ctx.Error("a curve needs \"keys\"");
            return false;
        }
        for (auto k = j.begin(); k != j.end(); ++k)
            if (k.key() != "keys") ctx.Warning("unknown key '" + k.key() + "' (ignored)");
        keys = &*it;
    }
    if (!keys->is_array()) {
        ctx.Error(std::string("expected a curve {\"keys\": [...]}, found ") + KindName(j));
        return false;
    }
    static const char* const names[] = {"time", "value", "inTangent", "outTangent"};
    std::vector<Keyframe> list;
    for (size_t i = 0; i < keys->size(); ++i) {
        FieldScope scope(ctx, i);
        const Json& k = (*keys)[i];
        float v[4] = {0, 0, 0, 0};
        // The short form [time, value] leaves both tangents 0, as does an object without them;
        // time and value are required.
        if (k.is_array() && (k.size() == 2 || k.size() == 4)) {
            if (!ReadFloats(k, v, static_cast<int>(k.size()), names, ctx)) return false;
        } else if (k.is_object()) {
            for (int n = 0; n < 4; ++n) {
                auto f = k.find(names[n]);
                if (f == k.end()) {
                    if (n < 2) {
                        ctx.Error(std::string("a key needs \"") + names[n] + "\"");
                        return false;
                    }
                    continue;
                }
                double d;
                if (!ReadDouble(*f, d, ctx)) return false;
                v[n] = static_cast<float>(d);
            }
        } else {
            ctx.Error("expected a key {\"time\", \"value\", \"inTangent\", \"outTangent\"}");
            return false;
        }
        list.push_back({v[0], v[1], v[2], v[3]});
    }
    out = AnimationCurve(std::move(list));
    return true;
}

Json WriteCurve(const AnimationCurve& c) {
    Json keys = Json::array();
    for (const Keyframe& k : c.keys()) {
        // A JSON number cannot hold infinity or NaN, so tangents that are not finite become
        // strings, which ReadDouble accepts. This keeps stepped segments across a write and a
        // read.
        auto num = [](float f) -> Json {
            if (std::isfinite(f)) return f;
            return f > 0 ? "Infinity" : f < 0 ? "-Infinity" : "NaN";
        };
        keys.push_back({{"time", k.time},
                        {"value", k.value},
                        {"inTangent", num(k.inTangent)},
                        {"outTangent", num(k.outTangent)}});
    }
    return {{"keys", keys}};
}

bool ReadGradient(const Json& j, Gradient& out, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error(std::string("expected a gradient {\"colorKeys\", \"alphaKeys\"}, found ") +
                  KindName(j));
        return false;
    }
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    // Either list may be missing: Gradient::Evaluate then uses white for the colour or 1 for the
    // alpha.
    for (auto it = j.begin(); it != j.end(); ++it) {
        FieldScope scope(ctx, it.key());
        const bool isColor = it.key() == "colorKeys";
        if (!isColor && it.key() != "alphaKeys") {
            ctx.Warning("unknown key (ignored)");
            continue;
        }
        if (!it->is_array()) {
            ctx.Error(std::string("expected a list, found ") + KindName(*it));
            return false;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            FieldScope item(ctx, i);
            const Json& k = (*it)[i];
            if (!k.is_object() || !k.contains("time") || !k.contains(isColor ? "color" : "alpha")) {
                ctx.Error(isColor ? "expected {\"time\", \"color\"}"
                                  : "expected {\"time\", \"alpha\"}");
                return false;
            }
            double t;
            if (!ReadDouble(k["time"], t, ctx)) return false;
            if (isColor) {
                Color c;
                if (!ReadColor(k["color"], c, ctx)) return false;
                colors.push_back({c, static_cast<float>(t)});
            } else {
                double a;
                if (!ReadDouble(k["alpha"], a, ctx)) return false;
                alphas.push_back({static_cast<float>(a), static_cast<float>(t)});
            }
        }
    }
    // SetKeys sorts both lists, so the keys may stand in any order in the file.
    out.SetKeys(std::move(colors), std::move(alphas));
    return true;
}

Json WriteGradient(const Gradient& g) {
    Json colors = Json::array(), alphas = Json::array();
    // Colours are written with their alpha, which ReadColor reads back although Gradient::Evaluate
    // does not use it.
    for (const auto& k : g.colorKeys())
        colors.push_back({{"time", k.time}, {"color", WriteColor(k.color)}});
    for (const auto& k : g.alphaKeys()) alphas.push_back({{"time", k.time}, {"alpha", k.alpha}});
    return {{"colorKeys", colors}, {"alphaKeys", alphas}};
}

}  // namespace codec
}  // namespace engine
