/*
 * Serialises a value graph into an MS-NRBF byte stream held in memory. The root is written first;
 * class instances and arrays it refers to get an id at their first reference, wait in a queue and
 * are written breadth first, while strings, boxed primitives and value-type instances go in place.
 * One counter numbers objects, strings and libraries alike, so the order of calls that take ids
 * decides the bytes produced. Library records must be out before the class or array metadata that
 * names them. A graph that breaks a rule raises std::invalid_argument, and no partial result is
 * returned.
 */
#include "saving/nrbf/writer.h"

#include <deque>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "saving/nrbf/byte_writer.h"
#include "saving/nrbf/records.h"

namespace brindle::saving::nrbf {
namespace {

[[noreturn]] void Invalid(const std::string& what) {
    throw std::invalid_argument("nrbf: " + what);
}

// The node's address serves as its identity, so copies of one shared pointer give the same key.
// Null means either that the value is not a node or that its pointer is empty.
const void* NodeOf(const Value& v) {
    if (auto* c = std::get_if<ClassPtr>(&v)) return c->get();
    if (auto* a = std::get_if<ArrayPtr>(&v)) return a->get();
    return nullptr;
}

bool IsArrayKind(BinaryType t) {
    return t == BinaryType::ObjectArray || t == BinaryType::StringArray ||
           t == BinaryType::PrimitiveArray;
}

class GraphWriter {
  public:
    std::vector<std::uint8_t> Run(const Value& root) {
        if (IsNull(root)) Invalid("the root of a graph cannot be null");
        out_.U8(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
        // The root's id. It is fixed here because next_id_ starts at 1 and all three branches
        // below take the root's id before any other, even when a library record then precedes the
        // root's own record.
        out_.I32(1);
        out_.I32(kHeaderId);
        out_.I32(kMajorVersion);
        out_.I32(kMinorVersion);
        if (auto* s = std::get_if<std::string>(&root)) {
            WriteString(*s);
        } else if (const PrimitiveType* p = PrimitiveOf(root)) {
            WriteBoxedRoot(*p, root);
        } else {
            const void* key = NodeOf(root);
            if (!key) Invalid("empty node pointer");
            ids_.emplace(key, NextId());
            queue_.emplace_back(root, 1);
            // Writing a node may append further nodes. Because nesting by reference goes through
            // this queue, a long chain of references does not deepen the call stack.
            while (!queue_.empty()) {
                auto [node, id] = std::move(queue_.front());
                queue_.pop_front();
                if (auto* c = std::get_if<ClassPtr>(&node)) {
                    WriteClass(**c, id);
                } else {
                    WriteArray(*std::get<ArrayPtr>(node), id);
                }
            }
        }
        out_.U8(static_cast<std::uint8_t>(RecordType::MessageEnd));
        return std::move(out_.Bytes());
    }

  private:
    // Ids start at 1 and the maximum itself is never handed out, so the increment cannot overflow
    // and an id can be negated for an instance written in place.
    std::int32_t NextId() {
        if (next_id_ == std::numeric_limits<std::int32_t>::max()) Invalid("too many objects");
        return next_id_++;
    }

    // A bare primitive cannot stand as the root record, so it is wrapped as a system class with
    // one member. An int32 gives record type 4, id 1, "System.Int32", member count 1, "m_value",
    // kind 0, primitive type 8, then the value.
    void WriteBoxedRoot(PrimitiveType type, const Value& v) {
        out_.U8(static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes));
        out_.I32(NextId());
        out_.String(PrimitiveTypeName(type));
        out_.I32(1);
        out_.String(kBoxedValueMember);
        out_.U8(static_cast<std::uint8_t>(BinaryType::Primitive));
        out_.U8(static_cast<std::uint8_t>(type));
        WritePrimitive(type, v);
    }

    // Emits a complete record at once on first use, so it must not be called halfway through
    // another record's header. An empty name means a system class, which has no library record.
    void EnsureLibrary(const std::string& library) {
        if (library.empty() || libraries_.contains(library)) return;
        std::int32_t id = NextId();
        libraries_.emplace(library, id);
        out_.U8(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
        out_.I32(id);
        out_.String(library);
    }

    // Looks one level into a member's value, so that its library is declared ahead of the owner's
    // record and takes its id before the value does.
    void EnsureLibraryOf(const Value& v) {
        if (auto* c = std::get_if<ClassPtr>(&v); c && *c && (*c)->layout) {
            EnsureLibrary((*c)->layout->library);
        } else if (auto* a = std::get_if<ArrayPtr>(&v); a && *a) {
            if ((*a)->element_type.kind == BinaryType::Class) {
                EnsureLibrary((*a)->element_type.library);
            }
        }
    }

    // Writes the primitive `v` without a record header, checking that it is of `type`.
    void WritePrimitive(PrimitiveType type, const Value& v) {
        const PrimitiveType* actual = PrimitiveOf(v);
        if (!actual || *actual != type) {
            Invalid(std::string("a value of type ") + std::string(PrimitiveTypeName(type)) +
                    " was expected");
        }
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                // bool also counts as arithmetic, so it has to be tested before the general branch
                // to be written as a 0 or 1 byte. Strings, nodes and null match no branch, but the
                // type check above has already refused them.
                if constexpr (std::is_same_v<T, bool>) {
                    out_.U8(x ? 1 : 0);
                } else if constexpr (std::is_same_v<T, Char>) {
                    WriteChar(x.unit);
                } else if constexpr (std::is_same_v<T, Decimal>) {
                    out_.String(x.text);
                } else if constexpr (std::is_same_v<T, TimeSpan>) {
                    out_.Scalar(x.ticks);
                } else if constexpr (std::is_same_v<T, DateTime>) {
                    out_.Scalar(x.raw);
                } else if constexpr (std::is_arithmetic_v<T>) {
                    out_.Scalar(x);
                }
            },
            v);
    }

    // Encodes one UTF-16 unit as one to three UTF-8 bytes; 0xFFFF is the largest input, so a
    // fourth is never needed. 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
    void WriteChar(char16_t unit) {
        // A lone surrogate has no UTF-8 form; .NET's encoder writes the replacement character.
        std::uint32_t c = (unit >= 0xD800 && unit <= 0xDFFF) ? 0xFFFD : unit;
        if (c < 0x80) {
            out_.U8(static_cast<std::uint8_t>(c));
        } else if (c < 0x800) {
            out_.U8(static_cast<std::uint8_t>(0xC0 | (c >> 6)));
            out_.U8(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
        } else {
            out_.U8(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
            out_.U8(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
            out_.U8(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
        }
    }

    // The reference writer spends an object id on every repeated reference from a class member
    // (not from an array element); doing the same keeps our ids, and so our bytes, equal to its.
    void SpendIdOnRepeat(bool in_member) {
        if (in_member) NextId();
    }

    // Strings are shared by content, not by address. If a member's text first gets id 5, the same
    // text in a later member writes a reference to 5 and uses up the next free id as well.
    void WriteString(const std::string& s, bool in_member = false) {
        if (auto it = strings_.find(s); it != strings_.end()) {
            out_.U8(static_cast<std::uint8_t>(RecordType::MemberReference));
            out_.I32(it->second);
            SpendIdOnRepeat(in_member);
            return;
        }
        std::int32_t id = NextId();
        strings_.emplace(s, id);
        out_.U8(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
        out_.I32(id);
        out_.String(s);
    }

    // A class instance or array referenced from a member or element: by id, written later.
    void Reference(const Value& node, bool in_member) {
        const void* key = NodeOf(node);
        if (!key) Invalid("empty node pointer");
        // The 0 is a placeholder until NextId() runs. A node is queued only when it is newly
        // added, so a shared node is written once and a cycle comes to an end.
        auto [it, added] = ids_.try_emplace(key, 0);
        if (added) {
            it->second = NextId();
            queue_.emplace_back(node, it->second);
        }
        out_.U8(static_cast<std::uint8_t>(RecordType::MemberReference));
        out_.I32(it->second);
        if (!added) SpendIdOnRepeat(in_member);
    }

    // A value in a member or element slot that holds records (everything but a primitive slot).
    void WriteRecordValue(const MemberType& slot, const Value& v, bool in_member) {
        if (IsNull(v)) {
            out_.U8(static_cast<std::uint8_t>(RecordType::ObjectNull));
        } else if (const PrimitiveType* p = PrimitiveOf(v)) {
            if (slot.kind != BinaryType::Object) {
                Invalid("a boxed primitive can only be held by an object-typed member");
            }
            out_.U8(static_cast<std::uint8_t>(RecordType::MemberPrimitiveTyped));
            out_.U8(static_cast<std::uint8_t>(*p));
            WritePrimitive(*p, v);
        } else if (auto* s = std::get_if<std::string>(&v)) {
            WriteString(*s, in_member);
        } else if (slot.kind == BinaryType::String) {
            Invalid("a string-typed member holds a class instance or an array");
        } else if (auto* c = std::get_if<ClassPtr>(&v);
                   c && *c && (*c)->value_type && !ids_.contains(c->get())) {
            // Holds the instances on the current path of in-place writing; meeting one again would
            // recurse without end. It is removed afterwards, so a sibling may hold the same
            // instance.
            if (!inline_.insert(c->get()).second) Invalid("a value-type instance contains itself");
            // In-place instances carry a negative id from the shared counter, such as -7. It can
            // still be named later as the metadata id of another instance with the same layout.
            WriteClass(**c, -NextId());
            inline_.erase(c->get());
        } else {
            Reference(v, in_member);
        }
    }

    void WriteMember(const MemberType& type, const Value& v) {
        if (type.kind == BinaryType::Primitive) {
            WritePrimitive(type.primitive, v);
        } else {
            WriteRecordValue(type, v, true);
        }
    }

    // Writes the detail that follows a kind byte; String, Object and the object and string arrays
    // have none. For a Class the library must already be registered through EnsureLibrary(),
    // because at() throws otherwise.
    void WriteMemberType(const MemberType& t) {
        switch (t.kind) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                out_.U8(static_cast<std::uint8_t>(t.primitive));
                break;
            case BinaryType::SystemClass:
                out_.String(t.class_name);
                break;
            case BinaryType::Class:
                out_.String(t.class_name);
                out_.I32(libraries_.at(t.library));
                break;
            default:
                break;
        }
    }

    // The id of an earlier record with the same layout, whose metadata this instance can reuse.
    const std::int32_t* KnownMetadata(const ClassLayout* layout) {
        if (auto it = metadata_.find(layout); it != metadata_.end()) return &it->second;
        for (auto& [known, id] : layouts_) {
            if (*known == *layout) return &metadata_.emplace(layout, id).first->second;
        }
        return nullptr;
    }

    void WriteClass(const ClassObject& object, std::int32_t id) {
        if (!object.layout) Invalid("a class instance without a layout");
        const ClassLayout& layout = *object.layout;
        std::size_t count = layout.member_names.size();
        // Checked before this instance emits any bytes. A layout that lists names without matching
        // types is refused here too.
        if (layout.member_types.size() != count || object.values.size() != count) {
            Invalid("the values of a " + layout.name + " instance do not match its layout");
        }
        // All libraries the header or its direct values need are declared first, since the lookups
        // below expect them and a library record cannot sit inside the header.
        EnsureLibrary(layout.library);
        for (std::size_t i = 0; i < count; ++i) {
            if (layout.member_types[i].kind == BinaryType::Class) {
                EnsureLibrary(layout.member_types[i].library);
            }
            EnsureLibraryOf(object.values[i]);
        }
        if (const std::int32_t* metadata = KnownMetadata(&layout)) {
            out_.U8(static_cast<std::uint8_t>(RecordType::ClassWithId));
            out_.I32(id);
            out_.I32(*metadata);
        } else {
            // Registered before the members are written, so a value-type member with the same
            // layout can already refer back to this metadata.
            metadata_.emplace(&layout, id);
            layouts_.emplace_back(&layout, id);
            out_.U8(static_cast<std::uint8_t>(layout.IsSystem()
                                                  ? RecordType::SystemClassWithMembersAndTypes
                                                  : RecordType::ClassWithMembersAndTypes));
            out_.I32(id);
            out_.String(layout.name);
            out_.I32(static_cast<std::int32_t>(count));
            for (const std::string& name : layout.member_names) out_.String(name);
            // The kind bytes come as one block and the details as another. Members of kind
            // Primitive Int32, String and Class give 0, 1, 4 and then 8, the class name and its
            // library id.
            for (const MemberType& t : layout.member_types)
                out_.U8(static_cast<std::uint8_t>(t.kind));
            for (const MemberType& t : layout.member_types) WriteMemberType(t);
            if (!layout.IsSystem()) out_.I32(libraries_.at(layout.library));
        }
        for (std::size_t i = 0; i < count; ++i)
            WriteMember(layout.member_types[i], object.values[i]);
    }

    void WriteArray(const ArrayObject& array, std::int32_t id) {
        std::size_t rank = array.lengths.size();
        if (rank == 0 || rank > 32) Invalid("an array needs 1 to 32 dimensions");
        if (!array.lower_bounds.empty() && array.lower_bounds.size() != rank) {
            Invalid("an array's lower bounds do not match its rank");
        }
        // Each factor and the running total stay within 31 bits, so the 64-bit product cannot
        // overflow before it is tested. Lengths {2, 3} call for 6 elements, and a zero length
        // calls for none.
        std::uint64_t total = 1;
        for (std::int32_t n : array.lengths) {
            if (n < 0) Invalid("negative array length");
            total *= static_cast<std::uint64_t>(n);
            if (total > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                Invalid("array too large");
            }
        }
        if (total != array.elements.size()) Invalid("array lengths do not match its elements");
        // Lower bounds that are all zero count as no bounds, which keeps the shorter record forms
        // available.
        bool offset = false;
        for (std::int32_t b : array.lower_bounds) offset = offset || b != 0;

        const MemberType& element = array.element_type;
        if (element.kind == BinaryType::Class) EnsureLibrary(element.library);
        std::int32_t length = rank == 1 ? array.lengths[0] : 0;
        // The compact records have no room for a rank, lower bounds or a class name, so they serve
        // one-dimensional, zero-based arrays of primitives, objects or strings; everything else
        // becomes a BinaryArray.
        if (rank == 1 && !offset && element.kind == BinaryType::Primitive) {
            out_.U8(static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive));
            out_.I32(id);
            out_.I32(length);
            out_.U8(static_cast<std::uint8_t>(element.primitive));
        } else if (rank == 1 && !offset &&
                   (element.kind == BinaryType::Object || element.kind == BinaryType::String)) {
            out_.U8(static_cast<std::uint8_t>(element.kind == BinaryType::Object
                                                  ? RecordType::ArraySingleObject
                                                  : RecordType::ArraySingleString));
            out_.I32(id);
            out_.I32(length);
        } else {
            BinaryArrayType type = rank > 1                    ? BinaryArrayType::Rectangular
                                   : IsArrayKind(element.kind) ? BinaryArrayType::Jagged
                                                               : BinaryArrayType::Single;
            // The offset kinds lie three above their plain forms: Single 0 becomes 3, Jagged 1
            // becomes 4 and Rectangular 2 becomes 5. Only these are followed by lower bounds.
            if (offset) type = static_cast<BinaryArrayType>(static_cast<int>(type) + 3);
            out_.U8(static_cast<std::uint8_t>(RecordType::BinaryArray));
            out_.I32(id);
            out_.U8(static_cast<std::uint8_t>(type));
            out_.I32(static_cast<std::int32_t>(rank));
            for (std::int32_t n : array.lengths) out_.I32(n);
            if (offset) {
                for (std::int32_t b : array.lower_bounds) out_.I32(b);
            }
            out_.U8(static_cast<std::uint8_t>(element.kind));
            WriteMemberType(element);
        }
        // Primitive elements are packed without record headers, so there is no way to mark a null;
        // WritePrimitive() refuses one.
        if (element.kind == BinaryType::Primitive) {
            for (const Value& v : array.elements) WritePrimitive(element.primitive, v);
            return;
        }
        // Folds neighbouring nulls into one record. For {null, null, null, x, null} it writes a
        // run of 3, then x, then a single null. Class members are not folded and take one record
        // per null.
        for (std::size_t i = 0; i < array.elements.size();) {
            std::size_t nulls = 0;
            while (i + nulls < array.elements.size() && IsNull(array.elements[i + nulls])) ++nulls;
            if (nulls == 0) {
                WriteRecordValue(element, array.elements[i++], false);
            } else {
                WriteNulls(nulls);
                i += nulls;
            }
        }
    }

    // Picks the shortest form: one byte for a single null, two bytes for 2 to 255, five bytes from
    // 256 on. The count is never zero here and fits an int32 because WriteArray() has limited the
    // total.
    void WriteNulls(std::size_t count) {
        if (count == 1) {
            out_.U8(static_cast<std::uint8_t>(RecordType::ObjectNull));
        } else if (count < 256) {
            out_.U8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
            out_.U8(static_cast<std::uint8_t>(count));
        } else {
            out_.U8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
            out_.I32(static_cast<std::int32_t>(count));
        }
    }

    ByteWriter out_;
    std::int32_t next_id_ = 1;
    // Ids of the root node and of nodes written by reference, keyed by address; an entry may exist
    // before its record is written.
    std::unordered_map<const void*, std::int32_t> ids_;
    std::unordered_map<std::string, std::int32_t> libraries_;
    std::unordered_map<std::string, std::int32_t> strings_;
    // Metadata ids by layout address. Layouts equal in content map to the same id.
    std::unordered_map<const ClassLayout*, std::int32_t> metadata_;
    // One entry per distinct layout content, in the order first written, for the comparison in
    // KnownMetadata().
    std::vector<std::pair<const ClassLayout*, std::int32_t>> layouts_;
    std::unordered_set<const ClassObject*> inline_;
    // Nodes that have an id but no record yet. The copied values share ownership of them.
    std::deque<std::pair<Value, std::int32_t>> queue_;
};

}  // namespace

std::vector<std::uint8_t> Write(const Value& root) {
    // A new writer for each call, because ids and lookup tables are never reset between runs.
    return GraphWriter().Run(root);
}

void Write(const Value& root, std::ostream& out) {
    // The whole graph is encoded before the stream is touched, so a refused graph leaves nothing
    // in it.
    std::vector<std::uint8_t> bytes = Write(root);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace brindle::saving::nrbf
