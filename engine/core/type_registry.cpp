/*
 * Stores type descriptions and uses them to look up, read, write, copy and remap instances without
 * knowing their C++ type. TypeRegistry owns each TypeInfo and indexes it by C++ type, by name and
 * in registration order; a TypeInfo reaches its base back through the registry. The object
 * functions at the end find the exact type with TypeOf, convert the Object pointer with
 * FromObject, and pass it to the field-wise functions. Those walk the inherited field list and
 * move the pointer to each field's declaring type before calling the field's operation.
 */
#include "engine/core/type_registry.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {

// The result points into args_, so it lasts no longer than the attribute. When a key repeats, the
// first one wins.
const std::any* Attribute::Find(std::string_view key) const {
    for (const auto& a : args_)
        if (a.key == key) return &a.value;
    return nullptr;
}

const Attribute* FindAttribute(const Attributes& list, std::string_view name) {
    for (const auto& a : list)
        if (a.name() == name) return &a;
    return nullptr;
}

// FromObject casts straight to the declaring type, so an object of a derived type works too. A
// null object, or one of an unrelated type, gives null.
void* FieldInfo::AddressIn(Object* obj) const {
    void* owner = declaringType ? declaringType->FromObject(obj) : nullptr;
    return owner ? address(owner) : nullptr;
}

// ---------------------------------------------------------------------------------------------

std::string TypeInfo::shortName() const {
    // Cuts after whichever separator comes last: "brindle.MVVM.Runtime.Mode" gives "Mode" and
    // "a.Outer+Inner" gives "Inner".
    const auto cut = fullName_.find_last_of(".+");
    return cut == std::string::npos ? fullName_ : fullName_.substr(cut + 1);
}

// Looked up on each call instead of being stored as a pointer, which lets a base be registered
// after its derived types. void stands for "no base".
const TypeInfo* TypeInfo::base() const {
    if (baseType_ == std::type_index(typeid(void)) || !registry_) return nullptr;
    return registry_->Find(baseType_);
}

// The walk stops at the first base that is not registered, so ancestors beyond such a gap do not
// count.
bool TypeInfo::IsA(const TypeInfo* other) const {
    if (!other) return false;
    for (const TypeInfo* t = this; t; t = t->base())
        if (t == other) return true;
    return false;
}

// The deleter travels with the pointer, so the value is destroyed as its real type although the
// caller holds only void.
std::shared_ptr<void> TypeInfo::CreateValue() const {
    if (!newRaw_ || !deleteRaw_) return nullptr;
    return std::shared_ptr<void>(newRaw_(), deleteRaw_);
}

// Plain assignment also copies members that were never registered; the fallback copies registered
// fields only.
void TypeInfo::CopyValue(void* dst, const void* src) const {
    if (assign_) {
        assign_(dst, src);
        return;
    }
    CopyFields(*this, dst, src);
}

// Climbs one registered base at a time, because each cast may change the address when a class has
// several bases. Reinterpreting `p` directly could point at the wrong subobject. Gives null when
// `target` is not on the chain.
void* TypeInfo::UpcastTo(void* p, const TypeInfo* target) const {
    const TypeInfo* t = this;
    while (p && t && t != target) {
        if (!t->toBase_) return nullptr;
        p = t->toBase_(p);
        t = t->base();
    }
    return t == target ? p : nullptr;
}

const std::vector<const FieldInfo*>& TypeInfo::fields() const {
    const uint64_t stamp = registry_ ? registry_->stamp() : 0;
    // A new registration may supply a base that was absent before, so a changed stamp rebuilds the
    // list. Stamp 0 means there is no registry to track changes, and the list is rebuilt on each
    // call.
    if (allFieldsStamp_ != stamp || stamp == 0) {
        allFields_.clear();
        if (const TypeInfo* b = base()) allFields_ = b->fields();
        // These pointers stay valid as more fields are appended, because ownFields_ is a deque; a
        // vector could move its elements.
        for (const FieldInfo& f : ownFields_) allFields_.push_back(&f);
        allFieldsStamp_ = stamp;
    }
    return allFields_;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    // The most derived declaration wins when a name repeats.
    const auto& all = fields();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->name == name) return *it;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::FieldsWithAttribute(std::string_view attribute) const {
    std::vector<const FieldInfo*> out;
    for (const FieldInfo* f : fields())
        if (f->HasAttribute(attribute)) out.push_back(f);
    return out;
}

std::vector<const PropertyInfo*> TypeInfo::properties() const {
    std::vector<const PropertyInfo*> out;
    if (const TypeInfo* b = base()) out = b->properties();
    for (const PropertyInfo& p : ownProperties_) out.push_back(&p);
    return out;
}

std::vector<const MethodInfo*> TypeInfo::methods() const {
    std::vector<const MethodInfo*> out;
    if (const TypeInfo* b = base()) out = b->methods();
    for (const MethodInfo& m : ownMethods_) out.push_back(&m);
    return out;
}

// Walks from this type towards the root, so a derived property hides a base one of the same name.
// Within one type the first registered wins, whereas FindField takes the last.
const PropertyInfo* TypeInfo::FindProperty(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const PropertyInfo& p : t->ownProperties_)
            if (p.name == name) return &p;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const MethodInfo& m : t->ownMethods_)
            if (m.name == name) return &m;
    return nullptr;
}

// `out` is left untouched when the name is unknown.
bool TypeInfo::EnumValue(std::string_view name, int64_t& out) const {
    for (const EnumEntry& e : enumEntries_)
        if (e.name == name) {
            out = e.value;
            return true;
        }
    return false;
}

// When several names share a value, the first listed is returned.
const std::string* TypeInfo::EnumName(int64_t value) const {
    for (const EnumEntry& e : enumEntries_)
        if (e.value == value) return &e.name;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry* registry = [] {
        auto* r = new TypeRegistry();  // lives for the whole run: type infos outlive every object
        // Receives the registry directly because Instance() must not be entered again while its
        // static is being initialised. Registration code run from here therefore has to avoid
        // TypeOf and the templated IsA.
        RegisterCoreTypes(*r);
        return r;
    }();
    return *registry;
}

TypeRegistry::TypeRegistry() = default;
TypeRegistry::~TypeRegistry() = default;

std::pair<TypeInfo*, bool> TypeRegistry::Add(std::type_index type, std::string fullName,
                                             std::string assembly) {
    auto it = byType_.find(type);
    if (it != byType_.end()) {
        if (it->second->fullName_ != fullName)
            Log::Warning("TypeRegistry: " + it->second->fullName_ + " registered again as " +
                         fullName + "; the first name stands");
        // The false tells Register to hand back an inactive builder, which ignores the field list
        // that follows.
        return {it->second.get(), false};
    }
    auto info = std::make_unique<TypeInfo>();
    info->registry_ = this;
    info->cppType_ = type;
    info->fullName_ = std::move(fullName);
    info->assembly_ = std::move(assembly);
    TypeInfo* raw = info.get();
    // On a name clash the newcomer is still stored below, so it can be found by C++ type and by
    // FindDerived, just not by name.
    if (!byName_.emplace(raw->fullName_, raw).second)
        Log::Error("TypeRegistry: two types are registered as " + raw->fullName_ +
                   "; look-ups by name find the first");
    byType_.emplace(type, std::move(info));
    order_.push_back(raw);
    // Makes cached field lists rebuild on their next use.
    ++stamp_;
    return {raw, true};
}

const TypeInfo* TypeRegistry::Find(std::string_view fullName) const {
    auto it = byName_.find(std::string(fullName));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::string_view fullName, std::string_view assembly) const {
    const TypeInfo* t = Find(fullName);
    return t && t->assembly() == assembly ? t : nullptr;
}

namespace {
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}
}  // namespace

// Splits at the first comma: " a.B , Lib, Culture=x" gives the name "a.B" and the assembly "Lib".
// Both must match, so a known name with another assembly gives null.
const TypeInfo* TypeRegistry::FindQualified(std::string_view qualifiedName) const {
    const auto comma = qualifiedName.find(',');
    if (comma == std::string_view::npos) return Find(Trim(qualifiedName));
    std::string_view assembly = Trim(qualifiedName.substr(comma + 1));
    // Assembly names may carry ", Version=..., Culture=..." parts: the first part names it.
    const auto more = assembly.find(',');
    if (more != std::string_view::npos) assembly = Trim(assembly.substr(0, more));
    return Find(Trim(qualifiedName.substr(0, comma)), assembly);
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::FindDerived(const TypeInfo* base,
                                                       bool includeSelf) const {
    std::vector<const TypeInfo*> out;
    if (!base) return out;
    for (const TypeInfo* t : order_)
        if ((includeSelf || t != base) && t->IsA(base)) out.push_back(t);
    return out;
}

// typeid on the dereferenced pointer gives the dynamic type. An object of an unregistered subclass
// yields null, even if its base is registered.
const TypeInfo* TypeOf(const Object* obj) {
    if (!obj) return nullptr;
    return TypeRegistry::Instance().Find(std::type_index(typeid(*obj)));
}

// ---------------------------------------------------------------------------------------------

bool ReadFields(const TypeInfo& type, void* instance, const Json& fields, ReadContext& ctx) {
    if (fields.is_null()) return true;
    if (!fields.is_object()) {
        ctx.Error(std::string("\"fields\" must be an object, found ") + codec::KindName(fields));
        return false;
    }
    // Success is judged by the change in the error count, since the context may already hold
    // errors: 2 before and 3 after means false. One bad field does not stop the others, so after a
    // failure the instance may be partly filled.
    const int before = ctx.errorCount();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* f = type.FindField(it.key());
        // Opened before the checks so that it spans every message about this key.
        FieldScope scope(ctx, it.key());
        if (!f) {
            ctx.Warning("no such field in " + type.fullName() + " (ignored)");
            continue;
        }
        void* owner = type.FieldOwner(*f, instance);
        if (!owner) {
            ctx.Error("the field's owner type is not reachable from " + type.fullName());
            continue;
        }
        try {
            f->read(f->AddressIn(owner), it.value(), ctx);
        } catch (const std::exception& e) {
            ctx.Error(e.what());
        }
    }
    return ctx.errorCount() == before;
}

Json WriteFields(const TypeInfo& type, const void* instance, WriteContext& ctx) {
    Json out = Json::object();
    for (const FieldInfo* f : type.fields()) {
        const void* owner = type.FieldOwner(*f, const_cast<void*>(instance));
        // Base fields come first, so when a name repeats the derived value overwrites the base
        // one. FindField picks the same field on reading.
        if (owner) out[f->name] = f->write(f->AddressIn(owner), ctx);
    }
    return out;
}

// `type` must describe both instances, as the same casts are applied to each pointer.
void CopyFields(const TypeInfo& type, void* dst, const void* src) {
    for (const FieldInfo* f : type.fields()) {
        void* d = type.FieldOwner(*f, dst);
        const void* s = type.FieldOwner(*f, const_cast<void*>(src));
        if (d && s) f->copy(f->AddressIn(d), f->AddressIn(s));
    }
}

void RemapFields(const TypeInfo& type, void* instance, const ObjectRemap& remap) {
    for (const FieldInfo* f : type.fields())
        if (void* owner = type.FieldOwner(*f, instance)) f->remap(f->AddressIn(owner), remap);
}

bool ReadObjectFields(Object* obj, const Json& fields, ReadContext& ctx) {
    const TypeInfo* t = TypeOf(obj);
    if (!t) {
        // An unregistered type is accepted when there is nothing to load. This matches
        // WriteObjectFields, which writes an empty object for such a type.
        if (fields.is_null() || (fields.is_object() && fields.empty())) return true;
        ctx.Error(std::string("the object's type is not registered: ") + typeid(*obj).name());
        return false;
    }
    return ReadFields(*t, t->FromObject(obj), fields, ctx);
}

Json WriteObjectFields(const Object* obj, WriteContext& ctx) {
    const TypeInfo* t = TypeOf(obj);
    if (!t) return Json::object();
    return WriteFields(*t, t->FromObject(const_cast<Object*>(obj)), ctx);
}

bool CopyObjectFields(Object* dst, const Object* src) {
    const TypeInfo* t = TypeOf(src);
    // Demands the same exact type on both sides: a derived `dst` with a base `src` is refused. A
    // null on either side also gives false.
    if (!t || TypeOf(dst) != t) return false;
    CopyFields(*t, t->FromObject(dst), t->FromObject(const_cast<Object*>(src)));
    return true;
}

void RemapObjectFields(Object* obj, const ObjectRemap& remap) {
    if (const TypeInfo* t = TypeOf(obj)) RemapFields(*t, t->FromObject(obj), remap);
}

}  // namespace engine
