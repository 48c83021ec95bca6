/*
 * Supplies the lookups and graph helpers behind the value model: .NET names for types, the mapping
 * from a variant slot to its primitive type, member access by name, node construction and
 * teardown. Nodes are held by shared pointers, so a change made through one reference shows
 * through the others. The constructors do not validate what they are given; a mismatch between a
 * layout and its values surfaces when the writer meets the node.
 */
#include "saving/nrbf/value.h"

#include <unordered_set>

namespace brindle::saving::nrbf {

std::string_view PrimitiveTypeName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
            return "System.Boolean";
        case PrimitiveType::Byte:
            return "System.Byte";
        case PrimitiveType::Char:
            return "System.Char";
        case PrimitiveType::Decimal:
            return "System.Decimal";
        case PrimitiveType::Double:
            return "System.Double";
        case PrimitiveType::Int16:
            return "System.Int16";
        case PrimitiveType::Int32:
            return "System.Int32";
        case PrimitiveType::Int64:
            return "System.Int64";
        case PrimitiveType::SByte:
            return "System.SByte";
        case PrimitiveType::Single:
            return "System.Single";
        case PrimitiveType::TimeSpan:
            return "System.TimeSpan";
        case PrimitiveType::DateTime:
            return "System.DateTime";
        case PrimitiveType::UInt16:
            return "System.UInt16";
        case PrimitiveType::UInt32:
            return "System.UInt32";
        case PrimitiveType::UInt64:
            return "System.UInt64";
    }
    // Reached only when the value is none of the enumerators, since the switch returns for all of
    // them.
    return "System.Object";
}

std::string TypeName(const MemberType& type) {
    switch (type.kind) {
        case BinaryType::Primitive:
            return std::string(PrimitiveTypeName(type.primitive));
        case BinaryType::String:
            return "System.String";
        case BinaryType::Object:
            return "System.Object";
        case BinaryType::SystemClass:
        case BinaryType::Class:
            return type.class_name;
        case BinaryType::ObjectArray:
            return "System.Object[]";
        case BinaryType::StringArray:
            return "System.String[]";
        case BinaryType::PrimitiveArray:
            return std::string(PrimitiveTypeName(type.primitive)) + "[]";
    }
    return "System.Object";
}

// ClassLayout's defaulted comparison relies on this, and through it the writer's reuse of class
// metadata: a leftover class_name on a String member must not make two layouts differ.
bool MemberType::operator==(const MemberType& other) const {
    if (kind != other.kind) return false;
    switch (kind) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            return primitive == other.primitive;
        case BinaryType::SystemClass:
            return class_name == other.class_name;
        case BinaryType::Class:
            return class_name == other.class_name && library == other.library;
        default:
            return true;
    }
}

// The table follows the order of the variant, not the numbers of the enumeration: an int32 has
// index 7 and takes entry 6, Int32, whose enum value is 8. The pointer refers to static storage
// and stays valid.
const PrimitiveType* PrimitiveOf(const Value& v) {
    static constexpr PrimitiveType kByIndex[] = {
        PrimitiveType::Boolean, PrimitiveType::Byte,     PrimitiveType::Char,
        PrimitiveType::Decimal, PrimitiveType::Double,   PrimitiveType::Int16,
        PrimitiveType::Int32,   PrimitiveType::Int64,    PrimitiveType::SByte,
        PrimitiveType::Single,  PrimitiveType::TimeSpan, PrimitiveType::DateTime,
        PrimitiveType::UInt16,  PrimitiveType::UInt32,   PrimitiveType::UInt64,
    };
    // Fails the build if an alternative is added or removed ahead of uint64; the order within the
    // table has to be kept in step by hand.
    static_assert(std::is_same_v<std::variant_alternative_t<15, Value>, std::uint64_t>);
    std::size_t index = v.index();
    if (index < 1 || index > 15) return nullptr;
    return &kByIndex[index - 1];
}

const Value* ClassObject::Find(std::string_view name) const {
    if (!layout) return nullptr;
    // Bounded by both lists, so a name without a value is reported as absent. With duplicate names
    // the first one wins.
    for (std::size_t i = 0; i < layout->member_names.size() && i < values.size(); ++i) {
        if (layout->member_names[i] == name) return &values[i];
    }
    return nullptr;
}

Value* ClassObject::Find(std::string_view name) {
    return const_cast<Value*>(static_cast<const ClassObject*>(this)->Find(name));
}

ClassPtr MakeClass(std::shared_ptr<const ClassLayout> layout, std::vector<Value> values,
                   bool value_type) {
    auto object = std::make_shared<ClassObject>();
    object->layout = std::move(layout);
    object->values = std::move(values);
    object->value_type = value_type;
    return object;
}

ArrayPtr MakeArray(MemberType element_type, std::vector<Value> elements) {
    auto array = std::make_shared<ArrayObject>();
    array->element_type = std::move(element_type);
    // The length has to be taken before the elements are moved away. Three elements give lengths
    // {3}, with lower_bounds left empty, meaning zero-based.
    array->lengths = {static_cast<std::int32_t>(elements.size())};
    array->elements = std::move(elements);
    return array;
}

void Dismantle(Value& root) {
    // Move every reachable node into one flat list first: dropping the list then frees each node
    // with its children already detached, so destruction never recurses.
    std::vector<Value> nodes;
    // Node addresses already collected; this is what ends the walk on a cycle.
    std::unordered_set<const void*> seen;
    auto take = [&](Value& v) {
        const void* key = nullptr;
        if (auto* c = std::get_if<ClassPtr>(&v)) key = c->get();
        if (auto* a = std::get_if<ArrayPtr>(&v)) key = a->get();
        // A first visit moves the pointer into the list. A repeat merely drops its reference,
        // which cannot free the node because the list still holds it.
        if (key && seen.insert(key).second) nodes.push_back(std::move(v));
        v = std::monostate{};
    };
    take(root);
    // The list doubles as the work queue, so its size is read again on each pass. Growth may
    // relocate the list but not the child vectors, which live inside the nodes.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        std::vector<Value>* children = nullptr;
        if (auto* c = std::get_if<ClassPtr>(&nodes[i])) children = &(*c)->values;
        if (auto* a = std::get_if<ArrayPtr>(&nodes[i])) children = &(*a)->elements;
        for (Value& child : *children) take(child);
    }
}

}  // namespace brindle::saving::nrbf
