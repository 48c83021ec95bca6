#pragma once
// What a save value is, found once per value by its C++ type, and the class layouts the save values
// share. Used by the direct writer and the tree mapping so that both emit the same records.
#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/type_registry.h"
#include "saving/nrbf/value.h"

namespace brindle::saving {

class SurrogateBase;

enum class SaveKind : std::uint8_t {
    Null,
    Primitive,  // one of the .NET primitives other than String
    String,
    Entries,      // AdaptableSave::Entries
    MemberSaves,  // std::vector<mvvm::MemberSave>
    ListBool,
    ListInt32,
    ListInt64,
    ListSingle,
    ListDouble,
    ListString,
    Objects,    // std::vector<std::any>
    Surrogate,  // a type with a surrogate
    Stored,     // StoredObject
    Unknown,
};

struct SaveValueKind {
    SaveKind kind = SaveKind::Unknown;
    nrbf::PrimitiveType primitive = nrbf::PrimitiveType::Int32;  // Primitive only
    const SurrogateBase* surrogate = nullptr;                    // Surrogate only
};

SaveValueKind KindOf(const std::any& value);

inline bool IsListKind(SaveKind k) {
    return k >= SaveKind::ListBool && k <= SaveKind::ListString;
}
// The element type of a list kind.
nrbf::MemberType ListElementType(SaveKind list);
// The layout every List<T> of that kind shares.
const std::shared_ptr<const nrbf::ClassLayout>& ListLayout(SaveKind list);
// The layout of a registered value type: its storable fields, in order.
const std::shared_ptr<const nrbf::ClassLayout>& StoredLayout(
    const engine::TypeInfo& type, const std::vector<const engine::FieldInfo*>& fields);

}  // namespace brindle::saving
