/*
 * Parses an MS-NRBF byte stream into a FlatGraph, and on request turns that into a tree of shared
 * nodes. GraphReader walks the records once, front to back: nested objects recurse through
 * ReadItem, nodes and slots are appended to the flat arrays, and references are noted as fixups.
 * Once the end record is reached, the fixups are resolved, the root is looked up and CheckGraph
 * tests the finished graph for cycles and depth. TreeBuilder relies on that last step, because it
 * builds only the nodes CheckGraph marked as reached. Malformed input ends in a FormatError, which
 * leaves the graph partly filled.
 */
#include "saving/nrbf/reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "saving/nrbf/flat_graph.h"
#include "saving/nrbf/records.h"

namespace brindle::saving::nrbf {
namespace {

// A lower bound on the bytes one value takes in the stream, used to reject array lengths before
// memory is set aside. Char and Decimal vary in length and fall under the default of 1.
std::size_t MinSize(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Double:
        case PrimitiveType::Int64:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
        case PrimitiveType::UInt64:
            return 8;
        case PrimitiveType::Int32:
        case PrimitiveType::Single:
        case PrimitiveType::UInt32:
            return 4;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        default:
            return 1;
    }
}

bool IsPrimitiveType(std::uint8_t b) {
    return b >= 1 && b <= 16 && b != 4;
}

Slot NodeSlot(std::uint32_t node) {
    Slot s;
    s.kind = Slot::Kind::Node;
    s.aux = node;
    return s;
}

// What one record in a member or element slot stands for.
struct Item {
    // A single null also arrives as Nulls, with a count of 1, so callers handle one null and a run
    // of them in the same way.
    enum class Kind { Value, Reference, Nulls } kind = Kind::Value;
    Slot value;
    std::int32_t id = 0;
    std::size_t nulls = 0;
};

// Good for one Run: the constructor resets the graph and the position, and nothing resets them
// afterwards. It keeps references to the caller's graph and its work tables, so the graph must
// outlive it.
class GraphReader {
  public:
    GraphReader(std::span<const std::uint8_t> bytes, const ReadOptions& options, FlatGraph& graph)
        : bytes_(bytes), options_(options), g_(graph), work_(graph.work) {
        // Set before any parsing, because ReadDecimal already resolves text through the graph
        // while the stream is being read. The containers below are cleared rather than replaced,
        // which keeps their capacity for the next read.
        g_.bytes = bytes;
        g_.layouts.clear();
        g_.member_names.clear();
        g_.member_types.clear();
        g_.nodes.clear();
        g_.slots.clear();
        g_.dims.clear();
        g_.state.clear();
        g_.root = {};
        work_.libraries.Clear();
        work_.metadata.Clear();
        // Every id the writer hands out costs the stream at least five bytes.
        work_.objects.Clear(bytes.size() / 5 + 1);
        work_.fixups.clear();
        work_.elements.clear();
        work_.heights.clear();
    }

    void Run() {
        if (U8() != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
            Fail(0, "not an MS-NRBF stream (no serialization header)");
        }
        // Only remembered here; the object it names comes later in the stream and is looked up
        // once everything is read.
        std::int32_t root_id = I32();
        I32();  // header id: unused by readers
        std::int32_t major = I32();
        std::int32_t minor = I32();
        if (major != kMajorVersion || minor != kMinorVersion) {
            Fail(pos_, "unsupported format version " + std::to_string(major) + "." +
                           std::to_string(minor));
        }
        for (;;) {
            std::size_t at = pos_;
            auto type = static_cast<RecordType>(U8());
            if (type == RecordType::MessageEnd) break;
            if (type == RecordType::BinaryLibrary) {
                ReadLibrary();
                continue;
            }
            if (!IsObjectRecord(type)) Fail(at, "unexpected " + RecordName(type) + " record");
            // Top-level records start at depth 0 and are not in place, so a class read here is not
            // marked as a value type.
            ReadObjectRecord(type, at, 0, false);
        }
        if (pos_ != bytes_.size()) Fail(pos_, "data after the end of the message");

        // A reference may name an object defined further on, so links wait until all records are
        // in. By now each node's first slot is final too: for a node whose slots start at 10, a
        // fixup with index 3 fills slot 13.
        for (const FlatGraph::Fixup& f : work_.fixups)
            g_.slots[g_.nodes[f.node].first + f.index] = Lookup(f.id, "a reference");
        // The root need not be a node: a string or a boxed primitive is stored under its id as a
        // plain slot.
        g_.root = Lookup(root_id, "the root");
        // Must follow the fixups, since until then referenced slots still read as null and their
        // links would be missed.
        CheckGraph(g_.root);
    }

  private:
    [[noreturn]] void Fail(std::size_t offset, const std::string& what) const {
        throw FormatError("nrbf: " + what + " (at byte " + std::to_string(offset) + ")");
    }

    // --- Scalars ---------------------------------------------------------------------------

    std::size_t Left() const { return bytes_.size() - pos_; }
    // Compares with the bytes left instead of adding to the position, so a huge n cannot wrap
    // around and pass.
    void Need(std::size_t n) const {
        if (n > Left()) Fail(pos_, "truncated stream");
    }
    std::uint8_t U8() {
        Need(1);
        return bytes_[pos_++];
    }
    template <typename T>
    T Scalar() {
        Need(sizeof(T));
        T v;
        // Copied bytewise because values sit at arbitrary offsets in the stream and may be
        // unaligned.
        std::memcpy(&v, bytes_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return v;
    }
    std::int32_t I32() { return Scalar<std::int32_t>(); }
    // Reads a signed count and refuses negatives, so callers can convert the result to an unsigned
    // type without it turning into a huge number.
    std::int32_t Count(const char* what) {
        std::size_t at = pos_;
        std::int32_t n = I32();
        if (n < 0) Fail(at, std::string("negative ") + what);
        return n;
    }
    // A LengthPrefixedString, as the offset and length of its bytes.
    std::pair<std::size_t, std::uint32_t> StringBytes() {
        std::size_t at = pos_;
        std::uint32_t length = 0;
        // Seven bits per byte, lowest group first, with the top bit meaning that more follow. The
        // bytes AC 02 give 0x2C + (2 << 7) = 300.
        for (int shift = 0;; shift += 7) {
            std::uint8_t b = U8();
            // The fifth byte can add only three bits, which caps the length at 2^31 - 1. The same
            // test refuses a continuation bit there, so the loop ends after five bytes at most.
            if (shift == 28 && b > 0x07) Fail(at, "string length out of range");
            length |= static_cast<std::uint32_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) break;
        }
        Need(length);
        std::size_t offset = pos_;
        pos_ += length;
        return {offset, length};
    }
    std::string_view String() {
        auto [offset, length] = StringBytes();
        return {reinterpret_cast<const char*>(bytes_.data() + offset), length};
    }
    // Stores where the text lies instead of copying it; FlatGraph::Text turns the offset and
    // length back into a view.
    Slot StringSlot() {
        auto [offset, length] = StringBytes();
        Slot s;
        s.kind = Slot::Kind::String;
        s.bits = offset;
        s.aux = length;
        return s;
    }

    // Charges values against a budget for the whole stream, before the caller allocates them. The
    // total never passes max_values, so the subtraction cannot wrap: with a limit of 100 and 90
    // used, 10 more pass and 11 fail.
    void Spend(std::size_t values, std::size_t at) {
        if (values > options_.max_values - used_values_) {
            Fail(at, "more than " + std::to_string(options_.max_values) + " values");
        }
        used_values_ += values;
    }

    PrimitiveType ReadPrimitiveType() {
        std::size_t at = pos_;
        std::uint8_t b = U8();
        if (!IsPrimitiveType(b)) Fail(at, "invalid primitive type " + std::to_string(b));
        return static_cast<PrimitiveType>(b);
    }

    // Puts the value's bytes at the start of bits, where Slot::As copies them out again. T must be
    // the type that ScalarValue later asks for under the same PrimitiveType, and at most eight
    // bytes wide.
    template <typename T>
    static Slot Primitive(PrimitiveType type, T v) {
        Slot s;
        s.kind = Slot::Kind::Primitive;
        s.primitive = type;
        std::memcpy(&s.bits, &v, sizeof v);
        return s;
    }

    Slot ReadPrimitive(PrimitiveType type) {
        switch (type) {
            case PrimitiveType::Boolean:
                // Any nonzero byte counts as true and is stored as a real bool, so reading it back
                // as bool is well defined.
                return Primitive(type, U8() != 0);
            case PrimitiveType::Byte:
                return Primitive(type, U8());
            case PrimitiveType::Char:
                return Primitive(type, ReadChar());
            case PrimitiveType::Decimal:
                return ReadDecimal();
            case PrimitiveType::Double:
                return Primitive(type, Scalar<double>());
            case PrimitiveType::Int16:
                return Primitive(type, Scalar<std::int16_t>());
            case PrimitiveType::Int32:
                return Primitive(type, Scalar<std::int32_t>());
            case PrimitiveType::Int64:
            case PrimitiveType::TimeSpan:
                return Primitive(type, Scalar<std::int64_t>());
            case PrimitiveType::SByte:
                return Primitive(type, Scalar<std::int8_t>());
            case PrimitiveType::Single:
                return Primitive(type, Scalar<float>());
            // DateTime is kept as its raw 64 bits, without splitting or checking them; ScalarValue
            // hands them on in the same form.
            case PrimitiveType::DateTime:
            case PrimitiveType::UInt64:
                return Primitive(type, Scalar<std::uint64_t>());
            case PrimitiveType::UInt16:
                return Primitive(type, Scalar<std::uint16_t>());
            case PrimitiveType::UInt32:
                return Primitive(type, Scalar<std::uint32_t>());
        }
        Fail(pos_, "invalid primitive type");
    }

    char16_t ReadChar() {
        // One UTF-16 unit encoded as UTF-8: one to three bytes.
        std::size_t at = pos_;
        std::uint8_t b0 = U8();
        if (b0 < 0x80) return b0;
        // The lead byte decides how many bytes follow. C0 and C1 could only start overlong forms,
        // and F0 upwards would need two UTF-16 units, so both are refused along with stray
        // continuation bytes.
        int extra = (b0 >= 0xC2 && b0 <= 0xDF) ? 1 : (b0 >= 0xE0 && b0 <= 0xEF) ? 2 : -1;
        if (extra < 0) Fail(at, "invalid UTF-8 in a char");
        // Keeps the payload bits of the lead byte; each following byte adds six more. E2 82 AC
        // gives 2, then 0x82, then 0x20AC.
        std::uint32_t c = b0 & (extra == 1 ? 0x1F : 0x0F);
        for (int i = 0; i < extra; ++i) {
            std::uint8_t b = U8();
            if ((b & 0xC0) != 0x80) Fail(at, "invalid UTF-8 in a char");
            c = (c << 6) | (b & 0x3F);
        }
        // Values below 0x800 fit in two bytes, so three bytes for them are overlong: E0 80 80
        // would otherwise decode to 0. Surrogates pass, as a single UTF-16 unit may be half of a
        // pair.
        if (extra == 2 && c < 0x800) Fail(at, "invalid UTF-8 in a char");
        return static_cast<char16_t>(c);
    }

    // Decimals travel as text and stay text: the slot keeps the offset and length, and no number
    // is computed.
    Slot ReadDecimal() {
        std::size_t at = pos_;
        Slot s = StringSlot();
        std::string_view text = g_.Text(s);
        bool digit = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c >= '0' && c <= '9') {
                digit = true;
            } else if (!(c == '.' || (c == '-' && i == 0))) {
                // Clearing the flag makes a bad character fail the test below even after good
                // digits, as in "12a". Empty text, "-" and "." fail there as well, because no
                // digit was seen.
                digit = false;
                break;
            }
        }
        if (!digit || text.size() > 64) Fail(at, "invalid decimal text");
        // Only the kind and type change; bits and aux still locate the text, which is how
        // ScalarValue finds it.
        s.kind = Slot::Kind::Primitive;
        s.primitive = PrimitiveType::Decimal;
        return s;
    }

    // --- Records ---------------------------------------------------------------------------

    static bool IsObjectRecord(RecordType t) {
        // These records define an object under an id of their own. Nulls, references and typed
        // primitives are left out because they only make sense inside a slot, where ReadItem
        // handles them.
        switch (t) {
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
            case RecordType::BinaryObjectString:
            case RecordType::BinaryArray:
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
                return true;
            default:
                return false;
        }
    }

    static std::string RecordName(RecordType t) {
        switch (t) {
            case RecordType::SerializedStreamHeader:
                return "SerializationHeader";
            case RecordType::MemberPrimitiveTyped:
                return "MemberPrimitiveTyped";
            case RecordType::MemberReference:
                return "MemberReference";
            case RecordType::ObjectNull:
                return "ObjectNull";
            case RecordType::MessageEnd:
                return "MessageEnd";
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple:
                return "ObjectNullMultiple";
            case RecordType::MethodCall:
                return "BinaryMethodCall (remoting is not supported)";
            case RecordType::MethodReturn:
                return "BinaryMethodReturn (remoting is not supported)";
            default:
                return "unknown (type " + std::to_string(static_cast<int>(t)) + ")";
        }
    }

    // Libraries have a table of their own, so a library and an object may carry the same number.
    // The record has to come before the first class or type that uses its id, because Library()
    // looks it up at once.
    void ReadLibrary() {
        std::size_t at = pos_;
        std::int32_t id = I32();
        std::string_view name = String();
        if (!work_.libraries.Add(id, name)) {
            Fail(at, "library id " + std::to_string(id) + " defined twice");
        }
    }

    std::string_view Library(std::int32_t id, std::size_t at) const {
        const std::string_view* name = work_.libraries.Get(id);
        if (!name) Fail(at, "unknown library id " + std::to_string(id));
        return *name;
    }

    // Gives an id its value, once. What is stored is a slot, so for classes and arrays it is the
    // node's index, which stays valid while the node array grows.
    void Define(std::int32_t id, const Slot& v, std::size_t at) {
        if (id == 0) Fail(at, "object id 0");
        if (!work_.objects.Add(id, v)) {
            Fail(at, "object id " + std::to_string(id) + " defined twice");
        }
    }

    // Runs only after the whole stream has been read, so a missing id is final; the message names
    // the id rather than a byte position.
    Slot Lookup(std::int32_t id, const char* what) const {
        const Slot* v = work_.objects.Get(id);
        if (!v) {
            throw FormatError(std::string("nrbf: ") + what + " names object id " +
                              std::to_string(id) + ", which the stream never defines");
        }
        return *v;
    }

    // Reads what follows the kind byte. Kinds that take the default branch have no further bytes,
    // so reading anything for them would shift all that comes after.
    FlatType ReadMemberTypeInfo(BinaryType kind) {
        FlatType t;
        t.kind = kind;
        switch (kind) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                t.primitive = ReadPrimitiveType();
                break;
            case BinaryType::SystemClass:
                t.class_name = String();
                break;
            case BinaryType::Class: {
                t.class_name = String();
                std::size_t at = pos_;
                t.library = Library(I32(), at);
                break;
            }
            default:
                break;
        }
        return t;
    }

    BinaryType ReadBinaryType() {
        std::size_t at = pos_;
        std::uint8_t b = U8();
        if (b > 7) Fail(at, "invalid member type " + std::to_string(b));
        return static_cast<BinaryType>(b);
    }

    // A record that defines an object (class instance, string or array); `in_place` when it sits
    // in a member or element slot rather than at the top level.
    Slot ReadObjectRecord(RecordType type, std::size_t at, std::size_t depth, bool in_place) {
        // ReadObjectRecord, ReadClass or ReadArray, and ReadItem call each other once per level of
        // nesting, so this bounds the native stack used for in-place records. Chains made through
        // references do not recurse here; CheckGraph measures those.
        if (depth > options_.max_depth) {
            Fail(at, "records nested deeper than " + std::to_string(options_.max_depth));
        }
        switch (type) {
            case RecordType::BinaryObjectString: {
                std::int32_t id = I32();
                Slot s = StringSlot();
                Define(id, s, at);
                return s;
            }
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
            case RecordType::BinaryArray:
                return ReadArray(type, at, depth);
            default:
                return ReadClass(type, at, depth, in_place);
        }
    }

    // Reads a class description and files it under the id of the object that carries it, so that
    // later ClassWithId records can point back to that object. The order of the reads is the order
    // in the stream: name, count, member names, types, library.
    std::uint32_t ReadLayout(RecordType type, std::int32_t id, std::size_t at) {
        FlatLayout layout;
        layout.name = String();
        std::int32_t count = Count("member count");
        // Every member name takes at least its length byte, so a count above the bytes left cannot
        // be honest and is refused before the loop.
        if (static_cast<std::size_t>(count) > Left()) Fail(pos_, "member count too large");
        layout.first_member = static_cast<std::uint32_t>(g_.member_names.size());
        layout.count = static_cast<std::uint32_t>(count);
        for (std::int32_t i = 0; i < count; ++i) g_.member_names.push_back(String());
        bool typed = type == RecordType::ClassWithMembersAndTypes ||
                     type == RecordType::SystemClassWithMembersAndTypes;
        layout.has_member_types = typed;
        if (typed) {
            Need(static_cast<std::size_t>(count));
            // The stream lists the kinds of all members first and the details of all members after
            // that, hence two passes. The first stores the kinds, the second completes each entry.
            for (std::int32_t i = 0; i < count; ++i) {
                FlatType t;
                t.kind = ReadBinaryType();
                g_.member_types.push_back(t);
            }
            for (std::int32_t i = 0; i < count; ++i) {
                FlatType& slot = g_.member_types[layout.first_member + static_cast<std::size_t>(i)];
                slot = ReadMemberTypeInfo(slot.kind);
            }
        } else {
            // Without types the entries keep the default kind, Object, so ReadClass reads each
            // such member as a record. Adding them anyway keeps member_types parallel to
            // member_names, as first_member indexes both.
            g_.member_types.resize(g_.member_types.size() + static_cast<std::size_t>(count));
        }
        if (type == RecordType::ClassWithMembersAndTypes || type == RecordType::ClassWithMembers) {
            std::size_t lib_at = pos_;
            layout.library = Library(I32(), lib_at);
        }
        auto index = static_cast<std::uint32_t>(g_.layouts.size());
        // Registered before the members are read, so an object nested inside the first instance
        // can already reuse the class.
        if (!work_.metadata.Add(id, index)) {
            Fail(at, "object id " + std::to_string(id) + " defined twice");
        }
        g_.layouts.push_back(layout);
        return index;
    }

    Slot ReadClass(RecordType type, std::size_t at, std::size_t depth, bool in_place) {
        std::int32_t id = I32();
        std::uint32_t layout_index = 0;
        if (type == RecordType::ClassWithId) {
            std::size_t meta_at = pos_;
            std::int32_t metadata = I32();
            const std::uint32_t* known = work_.metadata.Get(metadata);
            if (!known) {
                Fail(meta_at, "class metadata " + std::to_string(metadata) + " is not defined");
            }
            layout_index = *known;
        } else {
            layout_index = ReadLayout(type, id, at);
        }

        // A copy, not a reference: reading the members may add layouts and move the array.
        const FlatLayout layout = g_.layouts[layout_index];
        std::size_t count = layout.count;
        // A short ClassWithId record can ask for as many slots as its class has members, so the
        // budget is charged before the resize.
        Spend(count, at);
        auto node = static_cast<std::uint32_t>(g_.nodes.size());
        FlatNode& n = g_.nodes.emplace_back();
        n.value_type = in_place;
        n.layout = layout_index;
        n.first = static_cast<std::uint32_t>(g_.slots.size());
        n.count = static_cast<std::uint32_t>(count);
        // Kept apart from n, which must not be used once members are read: nested objects add
        // nodes and can move the array n refers to.
        const std::uint32_t first = n.first;
        // The whole block is claimed up front, so the node's slots stay contiguous while nested
        // objects append theirs behind it.
        g_.slots.resize(g_.slots.size() + count);
        for (std::size_t i = 0; i < count; ++i) {
            const FlatType& t = g_.member_types[layout.first_member + i];
            // A member declared primitive is stored as a bare value with no record type byte; the
            // other members each begin with a record.
            if (t.kind == BinaryType::Primitive) {
                Slot v = ReadPrimitive(t.primitive);
                g_.slots[first + i] = v;
                continue;
            }
            // Passing false makes ReadItem refuse runs of nulls, as a member is one slot. A single
            // null needs no action below, because the resized slots already read as null.
            Item item = ReadItem(depth, false);
            if (item.kind == Item::Kind::Reference) {
                work_.fixups.push_back({node, static_cast<std::uint32_t>(i), item.id});
            } else if (item.kind == Item::Kind::Value) {
                g_.slots[first + i] = item.value;
            }
        }

        // The reference writer boxes a primitive at the root as its system class.
        if (layout.IsSystem() && count == 1 &&
            g_.member_names[layout.first_member] == kBoxedValueMember) {
            const FlatType& t = g_.member_types[layout.first_member];
            // A System.Int32 object whose one member is an Int32 ends up as a plain primitive slot
            // under its id. The node made for it stays in the array, but no slot points to it, so
            // CheckGraph leaves it unreached.
            if (t.kind == BinaryType::Primitive && PrimitiveTypeName(t.primitive) == layout.name) {
                Slot boxed = g_.slots[first];
                Define(id, boxed, at);
                return boxed;
            }
        }
        Slot result = NodeSlot(node);
        // Defining the object after its members does no harm, even if they refer back to it, since
        // references are resolved only at the end of Run.
        Define(id, result, at);
        return result;
    }

    Slot ReadArray(RecordType type, std::size_t at, std::size_t depth) {
        std::int32_t id = I32();
        // The index is claimed before the elements are read, so fixups can name this node. Later
        // accesses go through the index again, because nested records may move the node array.
        auto node = static_cast<std::uint32_t>(g_.nodes.size());
        g_.nodes.emplace_back().is_array = true;
        FlatType element;
        std::uint32_t dims = static_cast<std::uint32_t>(g_.dims.size());
        std::uint8_t rank = 1;
        bool lower_bounds = false;
        std::size_t total = 0;
        if (type == RecordType::BinaryArray) {
            std::size_t type_at = pos_;
            std::uint8_t shape = U8();
            if (shape > 5) Fail(type_at, "invalid array shape " + std::to_string(shape));
            auto array_type = static_cast<BinaryArrayType>(shape);
            std::size_t rank_at = pos_;
            std::int32_t r = I32();
            bool rectangular = array_type == BinaryArrayType::Rectangular ||
                               array_type == BinaryArrayType::RectangularOffset;
            // Only the two rectangular shapes may have more than one dimension; the others must
            // state a rank of 1.
            if (r < 1 || r > 32 || (!rectangular && r != 1)) {
                Fail(rank_at, "invalid array rank " + std::to_string(r));
            }
            rank = static_cast<std::uint8_t>(r);
            std::uint64_t product = 1;
            for (std::int32_t i = 0; i < r; ++i) {
                std::int32_t n = Count("array length");
                g_.dims.push_back(n);
                product *= static_cast<std::uint64_t>(n);
                // Tested after every factor. Both factors are then below 2^31, so the 64-bit
                // product cannot wrap before it is checked. Lengths 3 and 4 give 12 elements, and
                // a zero length makes the array empty.
                if (product >
                    static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                    Fail(rank_at, "array too large");
                }
            }
            if (shape >= static_cast<std::uint8_t>(BinaryArrayType::SingleOffset)) {
                lower_bounds = true;
                // The bounds go straight behind the lengths, with nothing read in between that
                // could add to dims; FlatNode::dims depends on the two groups being adjacent.
                for (std::int32_t i = 0; i < r; ++i) g_.dims.push_back(I32());
            }
            element = ReadMemberTypeInfo(ReadBinaryType());
            total = static_cast<std::size_t>(product);
        } else {
            std::int32_t length = Count("array length");
            g_.dims.push_back(length);
            total = static_cast<std::size_t>(length);
            if (type == RecordType::ArraySinglePrimitive) {
                element.kind = BinaryType::Primitive;
                element.primitive = ReadPrimitiveType();
            } else if (type == RecordType::ArraySingleObject) {
                element.kind = BinaryType::Object;
            } else {
                element.kind = BinaryType::String;
            }
        }
        {
            FlatNode& n = g_.nodes[node];
            n.element = element;
            n.dims = dims;
            n.rank = rank;
            n.has_lower_bounds = lower_bounds;
        }

        bool primitive = element.kind == BinaryType::Primitive;
        // Every element takes at least one byte, except runs of nulls in a record array.
        if (primitive && total > Left() / MinSize(element.primitive)) {
            Fail(at, "array length exceeds the bytes left");
        }
        Spend(total, at);
        Slot result = NodeSlot(node);
        Define(id, result, at);
        if (primitive) {
            auto first = static_cast<std::uint32_t>(g_.slots.size());
            // Primitive elements cannot contain further objects, so nothing else adds slots during
            // the loop and the block can be filled in place.
            g_.slots.resize(g_.slots.size() + total);
            for (std::size_t i = 0; i < total; ++i)
                g_.slots[first + i] = ReadPrimitive(element.primitive);
            g_.nodes[node].first = first;
            g_.nodes[node].count = static_cast<std::uint32_t>(total);
            return result;
        }
        // Elements gather on the stack of open arrays as records arrive, so a damaged length
        // costs no more memory than the stream holds records for; only a run of nulls (counted
        // against max_values) adds slots cheaply.
        std::vector<Slot>& elements = work_.elements;
        // Where this array's part of the shared stack begins. A nested array pushes above it and
        // cuts the stack back before returning, so the size minus base is this array's element
        // count whenever ReadItem has returned.
        const std::size_t base = elements.size();
        while (elements.size() - base < total) {
            std::size_t item_at = pos_;
            Item item = ReadItem(depth, true);
            std::size_t have = elements.size() - base;
            if (item.kind == Item::Kind::Nulls) {
                // With 5 elements declared and 3 read, a run of 2 completes the array and a run of
                // 3 is refused.
                if (item.nulls > total - have) {
                    Fail(item_at, "more nulls than array elements");
                }
                elements.resize(elements.size() + item.nulls);
            } else if (item.kind == Item::Kind::Reference) {
                // The fixup records the position within the array, as the final place of its slots
                // is not known yet. The empty slot pushed next holds that position until Run fills
                // it.
                work_.fixups.push_back({node, static_cast<std::uint32_t>(have), item.id});
                elements.emplace_back();
            } else {
                elements.push_back(item.value);
            }
        }
        // The slots are placed only now, after those of everything nested inside, which makes the
        // block contiguous. Setting first any earlier would point at slots that belong to the
        // children.
        g_.nodes[node].first = static_cast<std::uint32_t>(g_.slots.size());
        g_.nodes[node].count = static_cast<std::uint32_t>(total);
        g_.slots.insert(g_.slots.end(), elements.begin() + static_cast<std::ptrdiff_t>(base),
                        elements.end());
        // Drops this array's elements so that an enclosing array finds the stack as it left it.
        elements.resize(base);
        return result;
    }

    // Reads the record that fills one slot, or several for a run of nulls. The depth passed in is
    // that of the object owning the slot.
    Item ReadItem(std::size_t depth, bool in_array) {
        for (;;) {
            std::size_t at = pos_;
            auto type = static_cast<RecordType>(U8());
            Item item;
            switch (type) {
                case RecordType::BinaryLibrary:
                    // A library record may stand just before the object that needs it. It fills no
                    // slot, so the loop goes on to the next record.
                    ReadLibrary();
                    continue;
                case RecordType::ObjectNull:
                    item.kind = Item::Kind::Nulls;
                    item.nulls = 1;
                    return item;
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (!in_array) Fail(at, "a run of nulls outside an array");
                    item.kind = Item::Kind::Nulls;
                    item.nulls = type == RecordType::ObjectNullMultiple256
                                     ? U8()
                                     : static_cast<std::size_t>(Count("null count"));
                    // A run of zero would fill nothing, so it is refused rather than skipped.
                    if (item.nulls == 0) Fail(at, "an empty run of nulls");
                    return item;
                }
                case RecordType::MemberReference:
                    item.kind = Item::Kind::Reference;
                    // The id is not looked up here, because the object may still lie ahead in the
                    // stream.
                    item.id = I32();
                    return item;
                case RecordType::MemberPrimitiveTyped:
                    // A primitive in a slot declared as an object: its type byte comes first and
                    // decides how many bytes follow.
                    item.value = ReadPrimitive(ReadPrimitiveType());
                    return item;
                default:
                    if (!IsObjectRecord(type))
                        Fail(at, "unexpected " + RecordName(type) + " record");
                    item.value = ReadObjectRecord(type, at, depth + 1, true);
                    return item;
            }
        }
    }

    // --- Whole graph -----------------------------------------------------------------------

    // Refuses cycles (unless allowed) and chains of nodes longer than max_depth, so that
    // consumers that walk or free the graph recursively stay within their stack. Marks the nodes
    // the root reaches.
    void CheckGraph(const Slot& root) {
        // kDone must stay 2, the value FlatGraph::Reached tests for. A node still at kUnseen after
        // the walk cannot be reached from the root.
        enum : std::uint8_t { kUnseen = 0, kOpen = 1, kDone = 2 };
        // One node on the current path: next is the child to look at when the walk returns to it,
        // and height is the longest chain of nodes found from it downwards so far, 1 for a node
        // without children.
        struct Frame {
            std::uint32_t node;
            std::size_t next;
            std::size_t height;
        };
        std::vector<std::uint8_t>& state = g_.state;
        std::vector<std::uint32_t>& height = work_.heights;  // of finished nodes
        state.assign(g_.nodes.size(), kUnseen);
        height.resize(g_.nodes.size());
        // An explicit stack instead of recursion, so the walk itself cannot exhaust the native
        // stack on a long chain. Its size is the number of nodes on the current path.
        std::vector<Frame> stack;
        auto too_deep = [&] {
            throw FormatError("nrbf: the object graph is nested deeper than " +
                              std::to_string(options_.max_depth));
        };
        // A scalar or null root leaves the stack empty, and every node then stays unreached.
        if (root.kind == Slot::Kind::Node) {
            stack.push_back({root.aux, 0, 1});
            state[root.aux] = kOpen;
        }
        while (!stack.empty()) {
            Frame& top = stack.back();
            const FlatNode& n = g_.nodes[top.node];
            if (top.next < n.count) {
                // The counter moves on before a child is pushed, so the walk resumes at the
                // following slot. A push may move the frames, which is why the loop starts over
                // after it instead of using top again.
                const Slot& child = g_.slots[n.first + top.next++];
                if (child.kind != Slot::Kind::Node) continue;
                std::uint32_t key = child.aux;
                // An open node is on the current path, so a link to it closes a cycle. Where
                // cycles are allowed the link is skipped and adds nothing to the height.
                if (state[key] == kOpen) {
                    if (!options_.allow_cycles) {
                        throw FormatError("nrbf: the object graph contains a cycle");
                    }
                    continue;
                }
                if (state[key] == kDone) {
                    top.height = std::max<std::size_t>(top.height, height[key] + 1);
                    // A shared node is walked once, but a later path to it may be longer than the
                    // first. With a limit of 5, three nodes on the path plus a finished child of
                    // height 3 make a chain of 6, which is refused without walking the child
                    // again.
                    if (stack.size() + height[key] > options_.max_depth) too_deep();
                    continue;
                }
                if (stack.size() >= options_.max_depth) too_deep();
                state[key] = kOpen;
                stack.push_back({key, 0, 1});
                continue;
            }
            // Copied out because pop_back ends the life of the frame that top refers to.
            Frame done = top;
            stack.pop_back();
            state[done.node] = kDone;
            height[done.node] = static_cast<std::uint32_t>(done.height);
            // The parent learns its child's height here, plus one for itself. For a child that was
            // already finished, the kDone branch above does the same.
            if (!stack.empty())
                stack.back().height = std::max(stack.back().height, done.height + 1);
        }
    }

    std::span<const std::uint8_t> bytes_;
    ReadOptions options_;
    FlatGraph& g_;
    FlatGraph::Work& work_;
    // Offset of the next unread byte; it never passes the end, because reads go through Need
    // first.
    std::size_t pos_ = 0;
    std::size_t used_values_ = 0;
};

MemberType ToMemberType(const FlatType& t) {
    MemberType m;
    m.kind = t.kind;
    m.primitive = t.primitive;
    m.class_name = t.class_name;
    m.library = t.library;
    return m;
}

// The shared-node tree of a flat graph: one node per reached node, so sharing (and, where the
// options allow them, cycles) stay as the stream has them.
class TreeBuilder {
  public:
    // Both tables start out with empty entries under the same indexes as the flat arrays, so slots
    // and nodes can be translated by index alone.
    explicit TreeBuilder(const FlatGraph& g)
        : g_(g), made_(g.nodes.size()), layouts_(g.layouts.size()) {}

    Value Run() {
        // The first pass makes every reached object without its contents, the second fills them. A
        // slot may point to a node with a higher index or back to its own, so all pointers must
        // exist before values are copied.
        for (std::uint32_t i = 0; i < g_.nodes.size(); ++i) {
            if (!g_.Reached(i)) continue;
            const FlatNode& n = g_.nodes[i];
            if (n.is_array) {
                auto array = std::make_shared<ArrayObject>();
                array->element_type = ToMemberType(n.element);
                // For rank 2 the lengths are the entries at dims and dims + 1, and the lower
                // bounds, if present, those at dims + 2 and dims + 3.
                array->lengths.assign(g_.dims.begin() + n.dims, g_.dims.begin() + n.dims + n.rank);
                if (n.has_lower_bounds) {
                    array->lower_bounds.assign(g_.dims.begin() + n.dims + n.rank,
                                               g_.dims.begin() + n.dims + 2 * n.rank);
                }
                made_[i] = std::move(array);
            } else {
                auto object = std::make_shared<ClassObject>();
                object->layout = Layout(n.layout);
                object->value_type = n.value_type;
                made_[i] = std::move(object);
            }
        }
        for (std::uint32_t i = 0; i < g_.nodes.size(); ++i) {
            if (!g_.Reached(i)) continue;
            const FlatNode& n = g_.nodes[i];
            std::vector<Value>& values = n.is_array ? std::get<ArrayPtr>(made_[i])->elements
                                                    : std::get<ClassPtr>(made_[i])->values;
            values.reserve(n.count);
            for (const Slot& s : g_.Children(n)) values.push_back(ToValue(s));
        }
        return ToValue(g_.root);
    }

  private:
    const std::shared_ptr<const ClassLayout>& Layout(std::uint32_t index) {
        // Made on first use and then shared, so all objects of one flat layout point to the same
        // ClassLayout. Layouts used only by unreached nodes are not built.
        auto& layout = layouts_[index];
        if (!layout) {
            const FlatLayout& f = g_.layouts[index];
            auto l = std::make_shared<ClassLayout>();
            l->name = f.name;
            l->library = f.library;
            l->has_member_types = f.has_member_types;
            for (std::uint32_t m = 0; m < f.count; ++m) {
                l->member_names.emplace_back(g_.member_names[f.first_member + m]);
                l->member_types.push_back(ToMemberType(g_.member_types[f.first_member + m]));
            }
            layout = std::move(l);
        }
        return layout;
    }

    // Copying the entry in made_ copies a shared pointer, so two slots that name one node end up
    // sharing one object.
    Value ToValue(const Slot& s) const {
        return s.kind == Slot::Kind::Node ? made_[s.aux] : ScalarValue(g_, s);
    }

    const FlatGraph& g_;
    std::vector<Value> made_;
    std::vector<std::shared_ptr<const ClassLayout>> layouts_;
};

}  // namespace

void ReadFlat(std::span<const std::uint8_t> bytes, const ReadOptions& options, FlatGraph& graph) {
    GraphReader(bytes, options, graph).Run();
}

// Text is copied into strings of its own, so the returned value no longer depends on the stream's
// bytes. The type given to As must match the one ReadPrimitive stored for the same case.
Value ScalarValue(const FlatGraph& g, const Slot& s) {
    switch (s.kind) {
        case Slot::Kind::Null:
            return {};
        case Slot::Kind::String:
            return std::string(g.Text(s));
        // A node has no scalar form; TreeBuilder handles such slots itself before it calls this.
        case Slot::Kind::Node:
            return {};
        case Slot::Kind::Primitive:
            break;
    }
    switch (s.primitive) {
        case PrimitiveType::Boolean:
            return s.As<bool>();
        case PrimitiveType::Byte:
            return s.As<std::uint8_t>();
        case PrimitiveType::Char:
            return Char{s.As<char16_t>()};
        case PrimitiveType::Decimal:
            // The decimal's text is passed on exactly as the stream has it, so trailing zeros
            // survive.
            return Decimal{std::string(g.Text(s))};
        case PrimitiveType::Double:
            return s.As<double>();
        case PrimitiveType::Int16:
            return s.As<std::int16_t>();
        case PrimitiveType::Int32:
            return s.As<std::int32_t>();
        case PrimitiveType::Int64:
            return s.As<std::int64_t>();
        case PrimitiveType::SByte:
            return s.As<std::int8_t>();
        case PrimitiveType::Single:
            return s.As<float>();
        case PrimitiveType::TimeSpan:
            return TimeSpan{s.As<std::int64_t>()};
        case PrimitiveType::DateTime:
            return DateTime{s.As<std::uint64_t>()};
        case PrimitiveType::UInt16:
            return s.As<std::uint16_t>();
        case PrimitiveType::UInt32:
            return s.As<std::uint32_t>();
        case PrimitiveType::UInt64:
            return s.As<std::uint64_t>();
    }
    return {};
}

std::string TypeName(const FlatType& type) {
    return TypeName(ToMemberType(type));
}

// The flat graph is local and gone on return; only the tree goes back to the caller. A failed
// check throws out of ReadFlat, before any tree node is made.
Value Read(std::span<const std::uint8_t> bytes, const ReadOptions& options) {
    FlatGraph graph;
    ReadFlat(bytes, options, graph);
    return TreeBuilder(graph).Run();
}

}  // namespace brindle::saving::nrbf
