#include "saving/nrbf/reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "saving/nrbf/records.h"

namespace brindle::saving::nrbf {
namespace {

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

const void* NodeOf(const Value& v) {
    if (auto* c = std::get_if<ClassPtr>(&v)) return c->get();
    if (auto* a = std::get_if<ArrayPtr>(&v)) return a->get();
    return nullptr;
}

const std::vector<Value>* ChildrenOf(const Value& v) {
    if (auto* c = std::get_if<ClassPtr>(&v)) return &(*c)->values;
    if (auto* a = std::get_if<ArrayPtr>(&v)) return &(*a)->elements;
    return nullptr;
}

// What one record in a member or element slot stands for.
struct Item {
    enum class Kind { Value, Reference, Nulls } kind = Kind::Value;
    Value value;
    std::int32_t id = 0;
    std::size_t nulls = 0;
};

class GraphReader {
  public:
    GraphReader(std::span<const std::uint8_t> bytes, const ReadOptions& options)
        : bytes_(bytes), options_(options) {}

    ~GraphReader() {
        // The table holds every node, so emptying them here frees each one flatly; a failed read
        // then leaves no cycle behind and no deep chain to destroy recursively.
        if (!keep_) {
            for (auto& [id, v] : objects_) {
                if (auto* c = std::get_if<ClassPtr>(&v)) (*c)->values.clear();
                if (auto* a = std::get_if<ArrayPtr>(&v)) (*a)->elements.clear();
            }
        }
    }

    Value Run() {
        if (U8() != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
            Fail(0, "not an MS-NRBF stream (no serialization header)");
        }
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
            ReadObjectRecord(type, at, 0, false);
        }
        if (pos_ != bytes_.size()) Fail(pos_, "data after the end of the message");

        for (auto& [slots, index, id] : fixups_) (*slots)[index] = Lookup(id, "a reference");
        Value root = Lookup(root_id, "the root");
        CheckGraph(root);
        keep_ = true;
        ReleaseUnreachable();
        return root;
    }

  private:
    [[noreturn]] void Fail(std::size_t offset, const std::string& what) const {
        throw FormatError("nrbf: " + what + " (at byte " + std::to_string(offset) + ")");
    }

    // --- Scalars ---------------------------------------------------------------------------

    std::size_t Left() const { return bytes_.size() - pos_; }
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
        std::memcpy(&v, bytes_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return v;
    }
    std::int32_t I32() { return Scalar<std::int32_t>(); }
    std::int32_t Count(const char* what) {
        std::size_t at = pos_;
        std::int32_t n = I32();
        if (n < 0) Fail(at, std::string("negative ") + what);
        return n;
    }
    std::string String() {
        std::size_t at = pos_;
        std::uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            std::uint8_t b = U8();
            if (shift == 28 && b > 0x07) Fail(at, "string length out of range");
            length |= static_cast<std::uint32_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) break;
        }
        Need(length);
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return s;
    }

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

    Value ReadPrimitive(PrimitiveType type) {
        switch (type) {
            case PrimitiveType::Boolean:
                return U8() != 0;
            case PrimitiveType::Byte:
                return U8();
            case PrimitiveType::Char:
                return ReadChar();
            case PrimitiveType::Decimal:
                return ReadDecimal();
            case PrimitiveType::Double:
                return Scalar<double>();
            case PrimitiveType::Int16:
                return Scalar<std::int16_t>();
            case PrimitiveType::Int32:
                return Scalar<std::int32_t>();
            case PrimitiveType::Int64:
                return Scalar<std::int64_t>();
            case PrimitiveType::SByte:
                return Scalar<std::int8_t>();
            case PrimitiveType::Single:
                return Scalar<float>();
            case PrimitiveType::TimeSpan:
                return TimeSpan{Scalar<std::int64_t>()};
            case PrimitiveType::DateTime:
                return DateTime{Scalar<std::uint64_t>()};
            case PrimitiveType::UInt16:
                return Scalar<std::uint16_t>();
            case PrimitiveType::UInt32:
                return Scalar<std::uint32_t>();
            case PrimitiveType::UInt64:
                return Scalar<std::uint64_t>();
        }
        Fail(pos_, "invalid primitive type");
    }

    Char ReadChar() {
        // One UTF-16 unit encoded as UTF-8: one to three bytes.
        std::size_t at = pos_;
        std::uint8_t b0 = U8();
        if (b0 < 0x80) return Char{b0};
        int extra = (b0 >= 0xC2 && b0 <= 0xDF) ? 1 : (b0 >= 0xE0 && b0 <= 0xEF) ? 2 : -1;
        if (extra < 0) Fail(at, "invalid UTF-8 in a char");
        std::uint32_t c = b0 & (extra == 1 ? 0x1F : 0x0F);
        for (int i = 0; i < extra; ++i) {
            std::uint8_t b = U8();
            if ((b & 0xC0) != 0x80) Fail(at, "invalid UTF-8 in a char");
            c = (c << 6) | (b & 0x3F);
        }
        if (extra == 2 && c < 0x800) Fail(at, "invalid UTF-8 in a char");
        return Char{static_cast<char16_t>(c)};
    }

    Decimal ReadDecimal() {
        std::size_t at = pos_;
        std::string text = String();
        bool digit = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c >= '0' && c <= '9') {
                digit = true;
            } else if (!(c == '.' || (c == '-' && i == 0))) {
                digit = false;
                break;
            }
        }
        if (!digit || text.size() > 64) Fail(at, "invalid decimal text");
        return Decimal{std::move(text)};
    }

    // --- Records ---------------------------------------------------------------------------

    static bool IsObjectRecord(RecordType t) {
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

    void ReadLibrary() {
        std::size_t at = pos_;
        std::int32_t id = I32();
        std::string name = String();
        if (!libraries_.emplace(id, std::move(name)).second) {
            Fail(at, "library id " + std::to_string(id) + " defined twice");
        }
    }

    const std::string& Library(std::int32_t id, std::size_t at) const {
        auto it = libraries_.find(id);
        if (it == libraries_.end()) Fail(at, "unknown library id " + std::to_string(id));
        return it->second;
    }

    void Define(std::int32_t id, const Value& v, std::size_t at) {
        if (id == 0) Fail(at, "object id 0");
        if (!objects_.emplace(id, v).second) {
            Fail(at, "object id " + std::to_string(id) + " defined twice");
        }
    }

    Value Lookup(std::int32_t id, const char* what) const {
        auto it = objects_.find(id);
        if (it == objects_.end()) {
            throw FormatError(std::string("nrbf: ") + what + " names object id " +
                              std::to_string(id) + ", which the stream never defines");
        }
        return it->second;
    }

    MemberType ReadMemberTypeInfo(BinaryType kind) {
        MemberType t;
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
    Value ReadObjectRecord(RecordType type, std::size_t at, std::size_t depth, bool in_place) {
        if (depth > options_.max_depth) {
            Fail(at, "records nested deeper than " + std::to_string(options_.max_depth));
        }
        switch (type) {
            case RecordType::BinaryObjectString: {
                std::int32_t id = I32();
                Value s = String();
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

    Value ReadClass(RecordType type, std::size_t at, std::size_t depth, bool in_place) {
        std::int32_t id = I32();
        std::shared_ptr<const ClassLayout> layout;
        if (type == RecordType::ClassWithId) {
            std::size_t meta_at = pos_;
            std::int32_t metadata = I32();
            auto it = metadata_.find(metadata);
            if (it == metadata_.end()) {
                Fail(meta_at, "class metadata " + std::to_string(metadata) + " is not defined");
            }
            layout = it->second;
        } else {
            auto fresh = std::make_shared<ClassLayout>();
            fresh->name = String();
            std::int32_t count = Count("member count");
            if (static_cast<std::size_t>(count) > Left()) Fail(pos_, "member count too large");
            fresh->member_names.reserve(static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i) fresh->member_names.push_back(String());
            bool typed = type == RecordType::ClassWithMembersAndTypes ||
                         type == RecordType::SystemClassWithMembersAndTypes;
            fresh->has_member_types = typed;
            if (typed) {
                std::vector<BinaryType> kinds;
                Need(static_cast<std::size_t>(count));
                for (std::int32_t i = 0; i < count; ++i) kinds.push_back(ReadBinaryType());
                for (BinaryType k : kinds) fresh->member_types.push_back(ReadMemberTypeInfo(k));
            } else {
                fresh->member_types.assign(static_cast<std::size_t>(count), MemberType::Object());
            }
            if (type == RecordType::ClassWithMembersAndTypes ||
                type == RecordType::ClassWithMembers) {
                std::size_t lib_at = pos_;
                fresh->library = Library(I32(), lib_at);
            }
            if (!metadata_.emplace(id, fresh).second) {
                Fail(at, "object id " + std::to_string(id) + " defined twice");
            }
            layout = std::move(fresh);
        }

        std::size_t count = layout->member_names.size();
        Spend(count, at);
        auto object = std::make_shared<ClassObject>();
        object->layout = layout;
        object->value_type = in_place;
        object->values.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const MemberType& t = layout->member_types[i];
            if (t.kind == BinaryType::Primitive) {
                object->values[i] = ReadPrimitive(t.primitive);
                continue;
            }
            Item item = ReadItem(depth, false);
            Place(item, object->values, i);
        }

        // The reference writer boxes a primitive at the root as its system class.
        if (layout->IsSystem() && count == 1 && layout->member_names[0] == kBoxedValueMember &&
            layout->member_types[0].kind == BinaryType::Primitive &&
            PrimitiveTypeName(layout->member_types[0].primitive) == layout->name) {
            Value boxed = std::move(object->values[0]);
            Define(id, boxed, at);
            return boxed;
        }
        Value result = object;
        Define(id, result, at);
        return result;
    }

    Value ReadArray(RecordType type, std::size_t at, std::size_t depth) {
        std::int32_t id = I32();
        auto array = std::make_shared<ArrayObject>();
        std::size_t total = 0;
        if (type == RecordType::BinaryArray) {
            std::size_t type_at = pos_;
            std::uint8_t shape = U8();
            if (shape > 5) Fail(type_at, "invalid array shape " + std::to_string(shape));
            auto array_type = static_cast<BinaryArrayType>(shape);
            std::size_t rank_at = pos_;
            std::int32_t rank = I32();
            bool rectangular = array_type == BinaryArrayType::Rectangular ||
                               array_type == BinaryArrayType::RectangularOffset;
            if (rank < 1 || rank > 32 || (!rectangular && rank != 1)) {
                Fail(rank_at, "invalid array rank " + std::to_string(rank));
            }
            array->lengths.clear();
            std::uint64_t product = 1;
            for (std::int32_t r = 0; r < rank; ++r) {
                std::int32_t n = Count("array length");
                array->lengths.push_back(n);
                product *= static_cast<std::uint64_t>(n);
                if (product >
                    static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                    Fail(rank_at, "array too large");
                }
            }
            if (shape >= static_cast<std::uint8_t>(BinaryArrayType::SingleOffset)) {
                for (std::int32_t r = 0; r < rank; ++r) array->lower_bounds.push_back(I32());
            }
            array->element_type = ReadMemberTypeInfo(ReadBinaryType());
            total = static_cast<std::size_t>(product);
        } else {
            std::int32_t length = Count("array length");
            array->lengths = {length};
            total = static_cast<std::size_t>(length);
            if (type == RecordType::ArraySinglePrimitive) {
                array->element_type = MemberType::Of(ReadPrimitiveType());
            } else if (type == RecordType::ArraySingleObject) {
                array->element_type = MemberType::Object();
            } else {
                array->element_type = MemberType::String();
            }
        }

        const MemberType& element = array->element_type;
        bool primitive = element.kind == BinaryType::Primitive;
        // Every element takes at least one byte, except runs of nulls in a record array.
        if (primitive && total > Left() / MinSize(element.primitive)) {
            Fail(at, "array length exceeds the bytes left");
        }
        Spend(total, at);
        Value result = array;
        Define(id, result, at);
        std::vector<Value>& elements = array->elements;
        if (primitive) {
            elements.resize(total);
            for (Value& v : elements) v = ReadPrimitive(element.primitive);
            return result;
        }
        // Grown as records arrive, so a damaged length costs no more memory than the stream holds
        // records for; only a run of nulls (counted against max_values) adds slots cheaply.
        elements.reserve(std::min(total, Left()));
        while (elements.size() < total) {
            std::size_t item_at = pos_;
            Item item = ReadItem(depth, true);
            if (item.kind == Item::Kind::Nulls) {
                if (item.nulls > total - elements.size()) {
                    Fail(item_at, "more nulls than array elements");
                }
                elements.resize(elements.size() + item.nulls);
            } else {
                elements.emplace_back();
                Place(item, elements, elements.size() - 1);
            }
        }
        return result;
    }

    // Slots are named by vector and index, as an array's vector still grows while it is read.
    void Place(Item& item, std::vector<Value>& slots, std::size_t index) {
        if (item.kind == Item::Kind::Reference) {
            fixups_.push_back({&slots, index, item.id});
        } else if (item.kind == Item::Kind::Value) {
            slots[index] = std::move(item.value);
        }
    }

    Item ReadItem(std::size_t depth, bool in_array) {
        for (;;) {
            std::size_t at = pos_;
            auto type = static_cast<RecordType>(U8());
            Item item;
            switch (type) {
                case RecordType::BinaryLibrary:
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
                    if (item.nulls == 0) Fail(at, "an empty run of nulls");
                    return item;
                }
                case RecordType::MemberReference:
                    item.kind = Item::Kind::Reference;
                    item.id = I32();
                    return item;
                case RecordType::MemberPrimitiveTyped:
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
    // consumers that walk or free the graph recursively stay within their stack.
    void CheckGraph(const Value& root) {
        struct Frame {
            const void* key;
            const std::vector<Value>* children;
            std::size_t next;
            std::size_t height;
        };
        std::vector<Frame> stack;
        std::unordered_map<const void*, std::size_t> height;  // of finished nodes
        std::unordered_set<const void*> open;
        auto too_deep = [&] {
            throw FormatError("nrbf: the object graph is nested deeper than " +
                              std::to_string(options_.max_depth));
        };
        if (const void* key = NodeOf(root)) {
            stack.push_back({key, ChildrenOf(root), 0, 1});
            open.insert(key);
        }
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next < top.children->size()) {
                const Value& child = (*top.children)[top.next++];
                const void* key = NodeOf(child);
                if (!key) continue;
                if (open.contains(key)) {
                    if (!options_.allow_cycles) {
                        throw FormatError("nrbf: the object graph contains a cycle");
                    }
                    continue;
                }
                if (auto it = height.find(key); it != height.end()) {
                    top.height = std::max(top.height, it->second + 1);
                    if (stack.size() + it->second > options_.max_depth) too_deep();
                    continue;
                }
                if (stack.size() >= options_.max_depth) too_deep();
                open.insert(key);
                stack.push_back({key, ChildrenOf(child), 0, 1});
                continue;
            }
            Frame done = top;
            stack.pop_back();
            open.erase(done.key);
            height.emplace(done.key, done.height);
            reached_.insert(done.key);
            if (!stack.empty())
                stack.back().height = std::max(stack.back().height, done.height + 1);
        }
    }

    void ReleaseUnreachable() {
        for (auto& [id, v] : objects_) {
            if (reached_.contains(NodeOf(v))) continue;
            if (auto* c = std::get_if<ClassPtr>(&v)) (*c)->values.clear();
            if (auto* a = std::get_if<ArrayPtr>(&v)) (*a)->elements.clear();
        }
    }

    std::span<const std::uint8_t> bytes_;
    ReadOptions options_;
    std::size_t pos_ = 0;
    std::size_t used_values_ = 0;
    bool keep_ = false;
    std::unordered_map<std::int32_t, std::string> libraries_;
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassLayout>> metadata_;
    std::unordered_map<std::int32_t, Value> objects_;
    struct Fixup {
        std::vector<Value>* slots;
        std::size_t index;
        std::int32_t id;
    };
    std::vector<Fixup> fixups_;
    std::unordered_set<const void*> reached_;
};

}  // namespace

Value Read(std::span<const std::uint8_t> bytes, const ReadOptions& options) {
    return GraphReader(bytes, options).Run();
}

}  // namespace brindle::saving::nrbf
