/*
 * Classifies a save value by its C++ type and builds the class layouts that records of the same
 * class share. KindOf scans a fixed table and then asks the surrogates; list kinds get their
 * layout from ListLayout, registered types with their storable fields from StoredLayout. Layouts
 * are made on first use and kept for the rest of the run, so callers share one immutable object.
 * The list part depends on the order of the SaveKind values.
 */
#include "saving/save_value_kind.h"

#include <array>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "mvvm/data_model.h"
#include "saving/adaptable_save.h"
#include "saving/nrbf/known_types.h"
#include "saving/stored_object.h"
#include "saving/surrogates.h"

namespace brindle::saving {
namespace {

using nrbf::MemberType;
using nrbf::PrimitiveType;

// One row of the lookup table; `primitive` carries meaning only when `kind` is Primitive and
// otherwise stays at the Int32 default.
struct KnownType {
    const std::type_info* type;
    SaveKind kind;
    PrimitiveType primitive;
};

template <class T>
KnownType Known(SaveKind kind, PrimitiveType p = PrimitiveType::Int32) {
    return {&typeid(T), kind, p};
}

// Most frequent first: the lookup is a scan that compares type_info addresses before names.
const std::array<KnownType, 27>& KnownTypes() {
    // The array size has to match the rows: a larger size would leave rows with a null `type`,
    // which KindOf dereferences in its second scan. The void row catches an empty std::any, whose
    // type() is typeid(void).
    static const std::array<KnownType, 27> table = {
        Known<std::int32_t>(SaveKind::Primitive, PrimitiveType::Int32),
        Known<std::string>(SaveKind::String),
        Known<float>(SaveKind::Primitive, PrimitiveType::Single),
        Known<bool>(SaveKind::Primitive, PrimitiveType::Boolean),
        Known<std::int64_t>(SaveKind::Primitive, PrimitiveType::Int64),
        Known<double>(SaveKind::Primitive, PrimitiveType::Double),
        Known<AdaptableSave::Entries>(SaveKind::Entries),
        Known<std::vector<mvvm::MemberSave>>(SaveKind::MemberSaves),
        Known<std::vector<std::int32_t>>(SaveKind::ListInt32),
        Known<std::vector<std::string>>(SaveKind::ListString),
        Known<std::vector<bool>>(SaveKind::ListBool),
        Known<std::vector<std::int64_t>>(SaveKind::ListInt64),
        Known<std::vector<float>>(SaveKind::ListSingle),
        Known<std::vector<double>>(SaveKind::ListDouble),
        Known<std::vector<std::any>>(SaveKind::Objects),
        Known<StoredObject>(SaveKind::Stored),
        Known<std::uint8_t>(SaveKind::Primitive, PrimitiveType::Byte),
        Known<std::int8_t>(SaveKind::Primitive, PrimitiveType::SByte),
        Known<std::int16_t>(SaveKind::Primitive, PrimitiveType::Int16),
        Known<std::uint16_t>(SaveKind::Primitive, PrimitiveType::UInt16),
        Known<std::uint32_t>(SaveKind::Primitive, PrimitiveType::UInt32),
        Known<std::uint64_t>(SaveKind::Primitive, PrimitiveType::UInt64),
        Known<nrbf::Char>(SaveKind::Primitive, PrimitiveType::Char),
        Known<nrbf::Decimal>(SaveKind::Primitive, PrimitiveType::Decimal),
        Known<nrbf::TimeSpan>(SaveKind::Primitive, PrimitiveType::TimeSpan),
        Known<nrbf::DateTime>(SaveKind::Primitive, PrimitiveType::DateTime),
        Known<void>(SaveKind::Null),
    };
    return table;
}

std::shared_ptr<const nrbf::ClassLayout> MakeListLayout(const MemberType& element) {
    auto layout = std::make_shared<nrbf::ClassLayout>();
    layout->name = nrbf::ListClassName(element);
    layout->member_names = {std::string(nrbf::kListItems), std::string(nrbf::kListSize),
                            std::string(nrbf::kListVersion)};
    // Any element that is not a primitive gets a string array, which fits because ListElementType
    // yields nothing but primitives and String.
    MemberType items = element.kind == nrbf::BinaryType::Primitive
                           ? MemberType::ArrayOf(element.primitive)
                           : MemberType::StringArray();
    layout->member_types = {items, MemberType::Of(PrimitiveType::Int32),
                            MemberType::Of(PrimitiveType::Int32)};
    return layout;
}

MemberType FieldMemberType(const engine::FieldInfo& f) {
    const std::type_index t = f.type;
    if (t == typeid(bool)) return MemberType::Of(PrimitiveType::Boolean);
    if (t == typeid(int32_t)) return MemberType::Of(PrimitiveType::Int32);
    if (t == typeid(int64_t)) return MemberType::Of(PrimitiveType::Int64);
    if (t == typeid(float)) return MemberType::Of(PrimitiveType::Single);
    if (t == typeid(double)) return MemberType::Of(PrimitiveType::Double);
    if (t == typeid(std::string)) return MemberType::String();
    // Types without a case above, such as std::uint8_t, are declared as Object, so for them the
    // declared type does not tell what the value is.
    return MemberType::Object();
}

}  // namespace

SaveValueKind KindOf(const std::any& value) {
    const std::type_info& type = value.type();
    const auto& table = KnownTypes();
    // Comparing addresses is cheap and settles the usual case. The second scan compares with ==,
    // since one type can have several type_info objects when shared libraries are involved.
    for (const KnownType& k : table)
        if (k.type == &type) return {k.kind, k.primitive, nullptr};
    for (const KnownType& k : table)
        if (*k.type == type) return {k.kind, k.primitive, nullptr};
    // Reached only for types outside the table, so a surrogate for a type in the table is not
    // consulted here.
    if (const SurrogateBase* s = FindSurrogate(std::type_index(type)))
        return {SaveKind::Surrogate, PrimitiveType::Int32, s};
    return {};
}

MemberType ListElementType(SaveKind list) {
    switch (list) {
        case SaveKind::ListBool:
            return MemberType::Of(PrimitiveType::Boolean);
        case SaveKind::ListInt32:
            return MemberType::Of(PrimitiveType::Int32);
        case SaveKind::ListInt64:
            return MemberType::Of(PrimitiveType::Int64);
        case SaveKind::ListSingle:
            return MemberType::Of(PrimitiveType::Single);
        case SaveKind::ListDouble:
            return MemberType::Of(PrimitiveType::Double);
        // Meant for ListString, but any kind that is not a list lands here too, so the caller has
        // to pass a list kind.
        default:
            return MemberType::String();
    }
}

// The slot is the distance from ListBool: ListInt64 is 7 and ListBool is 5, which gives slot 2.
// The six list kinds must therefore stay adjacent in SaveKind with ListBool first, and `list` must
// satisfy IsListKind.
const std::shared_ptr<const nrbf::ClassLayout>& ListLayout(SaveKind list) {
    static const auto layouts = [] {
        std::array<std::shared_ptr<const nrbf::ClassLayout>, 6> all;
        for (int i = 0; i < 6; ++i) {
            auto kind = static_cast<SaveKind>(static_cast<int>(SaveKind::ListBool) + i);
            all[static_cast<std::size_t>(i)] = MakeListLayout(ListElementType(kind));
        }
        return all;
    }();
    return layouts[static_cast<std::size_t>(static_cast<int>(list) -
                                            static_cast<int>(SaveKind::ListBool))];
}

// Cached by the address of the TypeInfo: the first call fixes the members and later calls ignore
// `fields`. Callers must therefore pass the same fields in the same order each time, or values
// would be matched to the wrong members. The returned reference stays valid as the map grows,
// because unordered_map does not move its elements.
const std::shared_ptr<const nrbf::ClassLayout>& StoredLayout(
    const engine::TypeInfo& type, const std::vector<const engine::FieldInfo*>& fields) {
    static std::unordered_map<const engine::TypeInfo*, std::shared_ptr<const nrbf::ClassLayout>>
        layouts;
    auto& layout = layouts[&type];
    if (!layout) {
        // Built aside and stored last, so an exception on the way leaves the slot null and the
        // next call tries again.
        auto l = std::make_shared<nrbf::ClassLayout>();
        l->name = type.fullName();
        // The assembly name must come first: the decoder gets it back by cutting this string at
        // its first comma.
        l->library = type.assembly() + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
        for (const engine::FieldInfo* f : fields) {
            l->member_names.push_back(f->name);
            l->member_types.push_back(FieldMemberType(*f));
        }
        layout = std::move(l);
    }
    return layout;
}

}  // namespace brindle::saving
