#pragma once
// In-memory form of one MS-NRBF object graph, as the writer takes it and the reader returns it.
// Class instances and arrays are shared nodes, so one instance referenced from two places stays one
// node after a round trip. A class instance carries its layout (name, library, member names and
// member types) because the format records member types per class, not per value.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace brindle::saving::nrbf {

// Values of the format's PrimitiveTypeEnumeration (4, 17 and 18 are never element types).
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

// Values of the format's BinaryTypeEnumeration: how a member or an array element is typed.
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

struct MemberType {
    BinaryType kind = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32;  // Primitive and PrimitiveArray only
    std::string class_name;                          // SystemClass and Class only
    std::string library;                             // Class only

    static MemberType Of(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
    static MemberType String() { return {BinaryType::String, {}, {}, {}}; }
    static MemberType Object() { return {BinaryType::Object, {}, {}, {}}; }
    static MemberType SystemClass(std::string name) {
        return {BinaryType::SystemClass, {}, std::move(name), {}};
    }
    static MemberType Class(std::string name, std::string library) {
        return {BinaryType::Class, {}, std::move(name), std::move(library)};
    }
    static MemberType ObjectArray() { return {BinaryType::ObjectArray, {}, {}, {}}; }
    static MemberType StringArray() { return {BinaryType::StringArray, {}, {}, {}}; }
    static MemberType ArrayOf(PrimitiveType p) { return {BinaryType::PrimitiveArray, p, {}, {}}; }

    // Compares only the fields that the kind uses.
    bool operator==(const MemberType& other) const;
};

// The .NET name of a primitive type ("System.Int32").
std::string_view PrimitiveTypeName(PrimitiveType type);
// The .NET name of what a member type describes ("System.Object", "System.Int32[]", a class name).
std::string TypeName(const MemberType& type);

struct Char {
    char16_t unit = 0;  // one UTF-16 code unit, as .NET's char
    bool operator==(const Char&) const = default;
};
struct Decimal {
    std::string text;  // invariant-culture text, the form the format stores
    bool operator==(const Decimal&) const = default;
};
struct TimeSpan {
    std::int64_t ticks = 0;
    bool operator==(const TimeSpan&) const = default;
};
struct DateTime {
    std::uint64_t raw = 0;  // ticks in the low 62 bits, the kind in the top two
    bool operator==(const DateTime&) const = default;
};

struct ClassLayout;
struct ClassObject;
struct ArrayObject;
using ClassPtr = std::shared_ptr<ClassObject>;
using ArrayPtr = std::shared_ptr<ArrayObject>;

// Alternatives 1 to 15 are the primitives; PrimitiveOf() maps them to their PrimitiveType.
using Value =
    std::variant<std::monostate, bool, std::uint8_t, Char, Decimal, double, std::int16_t,
                 std::int32_t, std::int64_t, std::int8_t, float, TimeSpan, DateTime, std::uint16_t,
                 std::uint32_t, std::uint64_t, std::string, ClassPtr, ArrayPtr>;

inline bool IsNull(const Value& v) {
    return std::holds_alternative<std::monostate>(v);
}
// The primitive type of a value, or nullptr when it is null, a string, a class or an array.
const PrimitiveType* PrimitiveOf(const Value& v);

struct ClassLayout {
    std::string name;     // full class name, nested types joined with '+'
    std::string library;  // full library name; empty for a system (mscorlib) class
    std::vector<std::string> member_names;
    std::vector<MemberType> member_types;
    // False when the stream gave no member types (ClassWithMembers records).
    bool has_member_types = true;

    bool IsSystem() const { return library.empty(); }
    bool operator==(const ClassLayout&) const = default;
};

struct ClassObject {
    std::shared_ptr<const ClassLayout> layout;
    std::vector<Value> values;  // one per member, in layout order
    // Written in place wherever it is referenced, as the reference writer does for structs; no
    // other node can then reference it. The reader sets it for records it found in place.
    bool value_type = false;

    // The value of the member `name`, or nullptr when the class has no such member.
    const Value* Find(std::string_view name) const;
    Value* Find(std::string_view name);
};

struct ArrayObject {
    MemberType element_type;
    std::vector<std::int32_t> lengths{0};    // one per dimension
    std::vector<std::int32_t> lower_bounds;  // empty, or one per dimension
    std::vector<Value> elements;             // row-major

    std::size_t Rank() const { return lengths.size(); }
};

ClassPtr MakeClass(std::shared_ptr<const ClassLayout> layout, std::vector<Value> values,
                   bool value_type = false);
// A one-dimensional array.
ArrayPtr MakeArray(MemberType element_type, std::vector<Value> elements);

// Releases a graph without recursion and breaks its cycles, so that deep or cyclic graphs are
// freed (a cyclic graph of shared nodes is never freed otherwise). `root` is null afterwards, and
// so is every member and element of every node reachable from it.
void Dismantle(Value& root);

}  // namespace brindle::saving::nrbf
