/*
 * Maps save values held in std::any to a tree of nrbf::Value and back. ToNrbf tries the supported
 * C++ types in turn and calls itself for nested values; FromNrbf runs a Decoder over the tree,
 * which recurses through Decode and picks a reader by class name or array element type. One
 * running count of decoded values spans the whole graph. The directions fail differently: a value
 * that cannot be written is a std::invalid_argument, a tree the decoder refuses an
 * nrbf::FormatError. A kind added to one direction needs its counterpart in the other.
 */
#include "saving/save_values.h"

#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "mvvm/data_model.h"
#include "saving/adaptable_class.h"
#include "saving/adaptable_save.h"
#include "saving/nrbf/known_types.h"
#include "saving/nrbf/reader.h"
#include "saving/save_value_kind.h"
#include "saving/serialization_binder.h"
#include "saving/stored_object.h"
#include "saving/surrogates.h"

namespace brindle::saving {
namespace {

using nrbf::MemberType;
using nrbf::PrimitiveType;

// The fold over || stops at the first type that matches. any_cast on a pointer compares exact
// types and converts nothing, so an int64_t holding 5 stays an Int64 and never becomes an Int32.
template <class... T>
bool TryPrimitive(const std::any& a, nrbf::Value& out) {
    return ((std::any_cast<T>(&a) ? (out = *std::any_cast<T>(&a), true) : false) || ...);
}

// Returns false without touching `out` when `a` is not exactly a std::vector<T>, so calls can be
// chained with ||. An empty vector still matches and keeps its element type through `element`.
template <class T>
bool TryList(const std::any& a, const MemberType& element, nrbf::Value& out) {
    const auto* list = std::any_cast<std::vector<T>>(&a);
    if (!list) return false;
    std::vector<nrbf::Value> items;
    items.reserve(list->size());
    for (const T& x : *list) items.emplace_back(T(x));
    out = nrbf::MakeList(element, std::move(items));
    return true;
}

nrbf::Value StoredToNrbf(const StoredObject& object) {
    if (!object.type || !object.instance)
        throw std::invalid_argument("save: a stored object without an instance");
    const engine::TypeInfo& type = *object.type;
    // Values are matched to the layout by position, so this filter and its order must agree with
    // the member list that StoredLayout cached for the type.
    std::vector<const engine::FieldInfo*> fields;
    for (const engine::FieldInfo* f : type.fields())
        if (IsStorableField(*f)) fields.push_back(f);
    const auto& layout = StoredLayout(type, fields);
    std::vector<nrbf::Value> values;
    values.reserve(fields.size());
    for (const engine::FieldInfo* f : fields) {
        const void* owner = type.FieldOwner(*f, object.instance.get());
        values.push_back(ToNrbf(ReadFieldValue(*f, f->AddressIn(owner))));
    }
    return nrbf::MakeClass(layout, std::move(values));
}

// Being noreturn, it can end a function that returns a value without a return statement after it.
[[noreturn]] void Refuse(const std::string& what) {
    throw nrbf::FormatError("save: " + what);
}

// Serves one graph: the count in `made_` runs on through nested calls and is not reset. The
// options are held by reference and must outlive the decoder.
class Decoder {
  public:
    explicit Decoder(const DecodeOptions& options) : options_(options) {}

    std::any Decode(const nrbf::Value& v) {
        // Counts before decoding, nulls included: with max_values at 3 the third value passes and
        // the fourth is refused. Nothing is remembered between visits, so a record reached through
        // two references is decoded and counted twice.
        if (++made_ > options_.max_values)
            Refuse("the graph holds more than " + std::to_string(options_.max_values) + " values");
        return std::visit(
            [this](const auto& x) -> std::any {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    return {};
                } else if constexpr (std::is_same_v<T, nrbf::ClassPtr>) {
                    // A null class or array pointer reads the same as an explicit null: an empty
                    // std::any.
                    if (!x) return {};
                    return DecodeClass(*x);
                } else if constexpr (std::is_same_v<T, nrbf::ArrayPtr>) {
                    if (!x) return {};
                    return DecodeArray(x);
                } else {
                    return std::any(x);
                }
            },
            v);
    }

  private:
    // Items must hold exactly T, with no numeric conversion: an Int64 inside a list of Int32 is
    // refused, and so is a null in a list of numbers or booleans.
    template <class T>
    std::any ListOf(const std::vector<nrbf::Value>& items, const char* name) {
        std::vector<T> out;
        out.reserve(items.size());
        for (const nrbf::Value& item : items) {
            if constexpr (std::is_same_v<T, std::string>) {
                // A C++ string has no null: a null item of a list of strings reads as empty.
                if (nrbf::IsNull(item)) {
                    out.emplace_back();
                    continue;
                }
            }
            const T* x = std::get_if<T>(&item);
            if (!x) Refuse(std::string("a List`1[") + name + "] holds an item of another type");
            out.push_back(*x);
        }
        // List items do not pass through Decode, so they are added in one step; the new total is
        // compared with the limit at the next Decode call.
        made_ += items.size();
        return out;
    }

    // `name` is the class name after binding, so a binder can change the element type that is
    // expected. The six names accepted here mirror the vectors that ToNrbf writes as lists.
    std::any DecodeList(const nrbf::ClassObject& c, const std::string& name) {
        const std::string element = nrbf::ListElementTypeName(name);
        const std::vector<nrbf::Value> items = nrbf::ListElements(c);
        if (element == "System.Boolean") return ListOf<bool>(items, "System.Boolean");
        if (element == "System.Int32") return ListOf<int32_t>(items, "System.Int32");
        if (element == "System.Int64") return ListOf<int64_t>(items, "System.Int64");
        if (element == "System.Single") return ListOf<float>(items, "System.Single");
        if (element == "System.Double") return ListOf<double>(items, "System.Double");
        if (element == "System.String") return ListOf<std::string>(items, "System.String");
        Refuse("a list of " + element + " is not a save value");
    }

    // The order of the tests matters: binding comes first so that the later ones see the new name,
    // then lists, then surrogates, and the type registry last. A class with a surrogate thus never
    // reaches the registry.
    std::any DecodeClass(const nrbf::ClassObject& c) {
        if (!c.layout) Refuse("a class record without a layout");
        std::string name = c.layout->name;
        if (options_.binder) {
            // An empty answer from the binder keeps the recorded name. Only the name is replaced;
            // the library used further on is still the recorded one.
            std::string bound = options_.binder->BindToType(c.layout->library, name);
            if (!bound.empty()) name = std::move(bound);
        }
        if (c.layout->IsSystem() && name.starts_with(nrbf::kListClassPrefix))
            return DecodeList(c, name);
        if (const SurrogateBase* s = FindSurrogate(name)) return s->Read(c);
        // These records have a meaning only as elements of their own arrays, which DecodeArray
        // unpacks.
        if (name == nrbf::kEntryClass || name == nrbf::kMemberSaveClass)
            Refuse("a lone " + name + " record is not a save value");
        return DecodeRegistered(c, name);
    }

    std::any DecodeRegistered(const nrbf::ClassObject& c, const std::string& name) {
        const engine::TypeRegistry& registry = engine::TypeRegistry::Instance();
        const std::string& library = c.layout->library;
        const std::string assembly = library.substr(0, library.find(','));
        const engine::TypeInfo* type = registry.Find(name, assembly);
        // The name comes from the stream, so these tests decide which classes a file can bring to
        // life: registered, concrete value types that carry the serializable attribute.
        if (!type || type->kind() != engine::TypeKind::Value || type->isAbstract() ||
            !type->attribute(kSerializableAttribute))
            Refuse("the class " + name + " (" + library + ") is not a known save type");
        StoredObject object{type, type->CreateValue()};
        if (!object.instance) Refuse("the class " + name + " cannot be made");
        // Defaults go in before the fields are read; done afterwards, they would overwrite the
        // loaded values. The upcast comes first because a base part can lie at another address
        // than the object, which a static_cast from void* would not adjust.
        if (const engine::TypeInfo* adaptable = registry.Of<AdaptableClass>();
            adaptable && type->IsA(adaptable)) {
            auto* a =
                static_cast<AdaptableClass*>(type->UpcastTo(object.instance.get(), adaptable));
            a->SetDefaultValue();
        }
        // Walks the fields of the type rather than the members of the record, so a member that no
        // longer has a field is ignored.
        for (const engine::FieldInfo* f : type->fields()) {
            if (!IsStorableField(*f)) continue;
            const nrbf::Value* member = c.Find(f->name);
            if (!member) continue;  // written before the field existed: it keeps its default
            std::any value = Decode(*member);
            // A value that does not fit its field is a fault of the content here, so the
            // std::invalid_argument is turned into a FormatError that names the class. The nested
            // Decode stays outside the try block, so its errors are not relabelled.
            try {
                WriteFieldValue(*f, f->AddressIn(type->FieldOwner(*f, object.instance.get())),
                                value);
            } catch (const std::invalid_argument& e) {
                Refuse(name + ": " + e.what());
            }
        }
        return object;
    }

    // The declared element type alone picks the result, so an empty array still comes back as the
    // right C++ type. Class names of elements are compared as recorded, without the binder.
    std::any DecodeArray(const nrbf::ArrayPtr& a) {
        if (a->Rank() != 1) Refuse("a multi-dimensional array is not a save value");
        const MemberType& element = a->element_type;
        const nrbf::Value array = a;
        if (element.kind == nrbf::BinaryType::Class && element.class_name == nrbf::kEntryClass) {
            AdaptableSave::Entries entries;
            std::vector<nrbf::Record> records = nrbf::EntriesOf(array);
            entries.reserve(records.size());
            // Only the value goes through Decode and is counted, not the record around it. Order
            // is kept and repeated keys are not merged.
            for (nrbf::Record& r : records) entries.emplace_back(std::move(r.key), Decode(r.value));
            return entries;
        }
        if (element.kind == nrbf::BinaryType::Class &&
            element.class_name == nrbf::kMemberSaveClass) {
            std::vector<mvvm::MemberSave> saves;
            std::vector<nrbf::Record> records = nrbf::MemberSavesOf(array);
            saves.reserve(records.size());
            for (nrbf::Record& r : records)
                saves.push_back(mvvm::MemberSave{std::move(r.key), Decode(r.value)});
            return saves;
        }
        if (element.kind == nrbf::BinaryType::Object) {
            std::vector<std::any> out;
            out.reserve(a->elements.size());
            // Null elements become empty std::any items, so the others keep their positions.
            for (const nrbf::Value& e : a->elements) out.push_back(Decode(e));
            return out;
        }
        Refuse("an array of " + nrbf::TypeName(element) + " is not a save value");
    }

    const DecodeOptions& options_;
    // Values decoded so far in the whole graph, list items included.
    std::size_t made_ = 0;
};

}  // namespace

// Accepts exact types only, so a std::vector<uint8_t>, say, needs a surrogate or ends in the throw
// below. An empty std::any becomes a null value. Nested values come back through here, so one
// unsupported value deep inside fails the whole call.
nrbf::Value ToNrbf(const std::any& value) {
    if (!value.has_value()) return {};
    nrbf::Value out;
    if (TryPrimitive<bool, int32_t, int64_t, float, double, std::string, uint8_t, int8_t, int16_t,
                     uint16_t, uint32_t, uint64_t, nrbf::Char, nrbf::Decimal, nrbf::TimeSpan,
                     nrbf::DateTime>(value, out))
        return out;
    if (const auto* entries = std::any_cast<AdaptableSave::Entries>(&value)) {
        std::vector<nrbf::Value> records;
        records.reserve(entries->size());
        for (const auto& e : *entries)
            records.emplace_back(nrbf::MakeEntry(e.key, ToNrbf(e.value)));
        return nrbf::MakeEntryArray(std::move(records));
    }
    if (const auto* saves = std::any_cast<std::vector<mvvm::MemberSave>>(&value)) {
        std::vector<nrbf::Value> records;
        records.reserve(saves->size());
        for (const auto& s : *saves)
            records.emplace_back(nrbf::MakeMemberSave(s.guid, ToNrbf(s.data)));
        return nrbf::MakeMemberSaveArray(std::move(records));
    }
    if (TryList<bool>(value, MemberType::Of(PrimitiveType::Boolean), out) ||
        TryList<int32_t>(value, MemberType::Of(PrimitiveType::Int32), out) ||
        TryList<int64_t>(value, MemberType::Of(PrimitiveType::Int64), out) ||
        TryList<float>(value, MemberType::Of(PrimitiveType::Single), out) ||
        TryList<double>(value, MemberType::Of(PrimitiveType::Double), out) ||
        TryList<std::string>(value, MemberType::String(), out))
        return out;
    if (const auto* objects = std::any_cast<std::vector<std::any>>(&value)) {
        std::vector<nrbf::Value> elements;
        elements.reserve(objects->size());
        for (const auto& o : *objects) elements.push_back(ToNrbf(o));
        return nrbf::MakeArray(MemberType::Object(), std::move(elements));
    }
    // Asked after the built-in types, so a surrogate registered for one of those is not used, but
    // before StoredObject.
    if (const SurrogateBase* s = FindSurrogate(std::type_index(value.type())))
        return s->Write(value);
    if (const auto* stored = std::any_cast<StoredObject>(&value)) return StoredToNrbf(*stored);
    throw std::invalid_argument(std::string("save: a value of C++ type ") + value.type().name() +
                                " cannot be written to a save file");
}

std::any FromNrbf(const nrbf::Value& value, const DecodeOptions& options) {
    // A fresh decoder for each call, so the value count starts at zero and `options` has to live
    // only as long as the call.
    Decoder decoder(options);
    return decoder.Decode(value);
}

}  // namespace brindle::saving
