// The writer of nrbf/writer.cpp, walking save values instead of a tree of nrbf nodes. Every record,
// id and metadata reuse follows the same steps in the same order, so the bytes are identical; what
// goes away is the tree itself, with its shared nodes, per-value layouts and hash tables.
#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "mvvm/data_model.h"
#include "saving/adaptable_class.h"
#include "saving/adaptable_save.h"
#include "saving/nrbf/known_types.h"
#include "saving/nrbf/reader.h"
#include "saving/nrbf/records.h"
#include "saving/save_stream.h"
#include "saving/save_value_kind.h"
#include "saving/stored_object.h"
#include "saving/surrogates.h"

namespace brindle::saving {
namespace {

using nrbf::BinaryType;
using nrbf::ClassLayout;
using nrbf::MemberType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

// Errors found while writing carry the prefix "nrbf: ", those found by Validate carry "save: ".
// Because it is noreturn, LibraryId can end in a call to it without returning a value.
[[noreturn]] void Invalid(const std::string& what) {
    throw std::invalid_argument("nrbf: " + what);
}

// A byte buffer grown by doubling, written through raw pointers. The buffer is the thread's
// scratch, kept between writes so that a steady stream of saves does not map fresh pages.
class Out {
  public:
    // The vector's size acts as the capacity and size_ counts the bytes written. Bytes left from
    // an earlier write stay in the buffer until they are overwritten, and Take() copies only the
    // first size_ bytes.
    explicit Out(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {
        if (bytes_.size() < 4096) bytes_.resize(4096);
    }
    // Reserves n bytes and returns where they start. The pointer holds only until the next call,
    // since a resize may move the buffer. With 4096 bytes of which 4000 are used, n = 200 exceeds
    // the 96 left and grows the buffer to 8192; n = 10000 grows it to 14000, as doubling is not
    // enough.
    std::uint8_t* Room(std::size_t n) {
        if (n > bytes_.size() - size_) bytes_.resize(std::max(bytes_.size() * 2, size_ + n));
        std::uint8_t* p = bytes_.data() + size_;
        size_ += n;
        return p;
    }
    void U8(std::uint8_t v) { *Room(1) = v; }
    void U8(RecordType t) { U8(static_cast<std::uint8_t>(t)); }
    void I32(std::int32_t v) { Scalar(v); }
    // Copies the value's bytes in the host's own order. NRBF numbers are little-endian, so the
    // format depends on a little-endian host.
    template <typename T>
    void Scalar(T v) {
        std::memcpy(Room(sizeof v), &v, sizeof v);
    }
    // LengthPrefixedString: the UTF-8 byte count as a 7-bit varint, then the bytes.
    void String(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        // Reserves the longest prefix first, because a 32-bit count split into 7-bit groups takes
        // at most five bytes. A length of 300 gives 0xAC (44 plus the continuation bit) and then
        // 0x02, so used is 2.
        std::uint8_t* p = Room(5 + s.size());
        std::size_t used = 0;
        // The body runs at least once, so an empty string still gets its single zero length byte.
        do {
            std::uint8_t b = n & 0x7f;
            n >>= 7;
            p[used++] = n ? (b | 0x80) : b;
        } while (n);
        // An empty view may have a null data pointer, which must not be passed to memcpy.
        if (!s.empty()) std::memcpy(p + used, s.data(), s.size());
        // Gives back the prefix bytes that were not needed, three of the five in the 300-byte
        // example, so the next write follows directly after the text.
        size_ -= 5 - used;
    }
    // Returns a copy, so the result does not depend on the scratch buffer, which the next write on
    // this thread overwrites.
    std::vector<std::uint8_t> Take() const {
        return std::vector<std::uint8_t>(bytes_.begin(),
                                         bytes_.begin() + static_cast<std::ptrdiff_t>(size_));
    }

  private:
    std::vector<std::uint8_t>& bytes_;
    std::size_t size_ = 0;
};

// Strings already written and their object ids: open addressing over views of the save values,
// which outlive the write. Part of the thread's scratch: Reset() frees only the slots the last
// write used.
class StringIds {
  public:
    // The slot count must be a power of two, since the hash is reduced with a mask. Grow() doubles
    // it and so keeps the rule.
    StringIds() : slots_(1024) {}
    // Must run before a new write: the slots hold views of the previous write's strings, which may
    // be gone, and ids that mean nothing in the new stream. A table that has grown keeps its size.
    void Reset() {
        for (std::uint32_t i : used_) slots_[i] = Slot{};
        used_.clear();
    }
    // The id of `s`, or nullptr after recording it under `id`.
    const std::int32_t* FindOrAdd(std::string_view s, std::int32_t id) {
        // On nullptr the caller must write the string under `id`, because later lookups will name
        // that id. A returned pointer points into slots_ and is valid only until another string is
        // added, as Grow() moves the slots.
        std::size_t mask = slots_.size() - 1;
        // Linear probing, wrapping at the end of the table. It ends because at least half the
        // slots are free between calls, so an unknown string reaches a free one.
        for (std::size_t i = Hash(s) & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (!slot.data) {
                // A null data pointer marks a free slot, so an empty view without data is stored
                // with the address of "" instead.
                slot = {s.data() ? s.data() : "", static_cast<std::uint32_t>(s.size()), id};
                used_.push_back(static_cast<std::uint32_t>(i));
                // Keeps the table at most half full: with 1024 slots, the 513th string doubles it
                // to 2048.
                if (used_.size() * 2 > slots_.size()) Grow();
                return nullptr;
            }
            // Compares the whole text, so two strings with the same hash still get separate ids.
            if (slot.size == s.size() && std::memcmp(slot.data, s.data(), s.size()) == 0)
                return &slot.id;
        }
    }

  private:
    struct Slot {
        const char* data = nullptr;  // null: free
        std::uint32_t size = 0;
        std::int32_t id = 0;
    };
    // FNV-1a, mixed at the end so that the low bits used for the slot depend on every byte.
    static std::uint32_t Hash(std::string_view s) {
        std::uint32_t h = 2166136261u;
        // The cast stops bytes above 0x7f from being sign-extended, so the hash is the same
        // whether char is signed or not.
        for (char c : s) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
        h ^= h >> 16;
        h *= 0x85ebca6bu;
        h ^= h >> 13;
        h *= 0xc2b2ae35u;
        h ^= h >> 16;
        return h;
    }
    // After the swap, `old` holds the filled table and slots_ the empty one of twice the size.
    // Positions depend on the mask, so used_ is rebuilt along with the slots.
    void Grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        used_.clear();
        std::size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (!s.data) continue;
            // The entries are known to differ from each other, so a free slot is all the probe
            // looks for; no text is compared.
            std::size_t i = Hash({s.data, s.size}) & mask;
            while (slots_[i].data) i = (i + 1) & mask;
            slots_[i] = s;
            used_.push_back(static_cast<std::uint32_t>(i));
        }
    }
    std::vector<Slot> slots_;
    // Positions of the filled slots. Its length is also the number of strings stored, which
    // decides when to grow.
    std::vector<std::uint32_t> used_;
};

// The order of type.fields() is kept and becomes the member order of the record. Validation, the
// library lookup and WriteStored all use this list, so they agree on which fields are saved.
std::vector<const engine::FieldInfo*> StorableFields(const engine::TypeInfo& type) {
    std::vector<const engine::FieldInfo*> fields;
    for (const engine::FieldInfo* f : type.fields())
        if (IsStorableField(*f)) fields.push_back(f);
    return fields;
}

// `kind` must be the one KindOf gave for `v`: the pointer form of any_cast returns null on a
// mismatch, and the result is dereferenced unchecked. The default case stands for ListString.
std::size_t ListLength(const std::any& v, SaveKind kind) {
    switch (kind) {
        case SaveKind::ListBool:
            return std::any_cast<std::vector<bool>>(&v)->size();
        case SaveKind::ListInt32:
            return std::any_cast<std::vector<std::int32_t>>(&v)->size();
        case SaveKind::ListInt64:
            return std::any_cast<std::vector<std::int64_t>>(&v)->size();
        case SaveKind::ListSingle:
            return std::any_cast<std::vector<float>>(&v)->size();
        case SaveKind::ListDouble:
            return std::any_cast<std::vector<double>>(&v)->size();
        default:
            return std::any_cast<std::vector<std::string>>(&v)->size();
    }
}

// What a graph costs the reader: its longest chain of nodes (arrays and class records; strings and
// primitives are none) and its slots (members and array elements).
struct GraphCost {
    // A null, primitive or string counts 0 and a list counts 2. An entries array whose values are
    // strings counts 2, for the array and the entry record.
    std::size_t depth = 0;
    std::size_t slots = 0;
    std::size_t text = 0;  // bytes of text the reader decodes, every naming of a string counted
};

// Throws what ToNrbf throws for `value`, in the order it would: depth first. Adds the value's slots
// to `cost` and returns its node depth. Values nested deeper than the reader reads are refused as
// soon as the walk passes the limit, so a hostile value cannot exhaust the stack here either.
std::size_t Validate(const std::any& value, GraphCost& cost, std::size_t above) {
    // A record `levels` below the one holding this value, with `slots` members or elements.
    auto node = [&](std::size_t slots, std::size_t levels = 1) {
        // `above` is the number of records already around this value. At kMaxDepth - 1 one more
        // record still fits, but an entry, which needs two levels, is refused. The check comes
        // before any descent into the children.
        if (above + levels > nrbf::kMaxDepth)
            throw std::invalid_argument("save: the value is nested deeper than " +
                                        std::to_string(nrbf::kMaxDepth) +
                                        " records, which a save file cannot hold");
        // Only summed here; the limit on the total is checked once the whole walk is done.
        cost.slots += slots;
    };
    SaveValueKind k = KindOf(value);
    switch (k.kind) {
        case SaveKind::Unknown:
            throw std::invalid_argument(std::string("save: a value of C++ type ") +
                                        value.type().name() + " cannot be written to a save file");
        case SaveKind::Entries: {
            const auto& entries = *std::any_cast<AdaptableSave::Entries>(&value);
            // Two entries make six slots: two array elements and two members in each of the two
            // records.
            node(entries.size() * 3);  // an element each, two members each record
            std::size_t depth = 1;
            for (const auto& e : entries) {
                // Checks that the entry record itself fits, even when its value is a null or a
                // string and has no depth of its own. Its slots were counted above, so it adds
                // none.
                node(0, 2);
                cost.text += e.key.size();
                // The array and the entry record both lie above the value, hence 2. An entry
                // holding an integer list of depth 2 gives a depth of 4.
                depth = std::max(depth, 2 + Validate(e.value, cost, above + 2));
            }
            return depth;
        }
        case SaveKind::MemberSaves: {
            const auto& saves = *std::any_cast<std::vector<mvvm::MemberSave>>(&value);
            node(saves.size() * 3);
            std::size_t depth = 1;
            for (const auto& s : saves) {
                node(0, 2);
                cost.text += s.guid.size();
                depth = std::max(depth, 2 + Validate(s.data, cost, above + 2));
            }
            return depth;
        }
        case SaveKind::Objects: {
            const auto& objects = *std::any_cast<std::vector<std::any>>(&value);
            node(objects.size());
            std::size_t depth = 1;
            // Elements sit directly in the array with no record of their own in between, so each
            // is one level down.
            for (const auto& o : objects) depth = std::max(depth, 1 + Validate(o, cost, above + 1));
            return depth;
        }
        case SaveKind::Stored: {
            const auto& object = *std::any_cast<StoredObject>(&value);
            // The writer dereferences type and instance without checking them again. It can do so
            // because Run validates the whole value before it writes the first record.
            if (!object.type || !object.instance)
                throw std::invalid_argument("save: a stored object without an instance");
            const auto fields = StorableFields(*object.type);
            node(fields.size());
            std::size_t depth = 1;
            for (const engine::FieldInfo* f : fields) {
                const void* owner = object.type->FieldOwner(*f, object.instance.get());
                // The value read here is a temporary that lives until the recursive call returns.
                // It serves the check only; WriteStored reads the field again for the bytes.
                depth = std::max(
                    depth, 1 + Validate(ReadFieldValue(*f, f->AddressIn(owner)), cost, above + 1));
            }
            return depth;
        }
        case SaveKind::Surrogate:
            // Charged at a flat four slots and one level. Nothing can nest below it, since
            // WriteTreeClass accepts only primitive members.
            node(4);
            return 1;
        case SaveKind::String:
            // Counted at each occurrence, although the stream holds the text once and names it by
            // reference afterwards.
            cost.text += std::any_cast<std::string>(&value)->size();
            return 0;
        default:
            if (k.kind == SaveKind::ListString)
                for (const std::string& item : *std::any_cast<std::vector<std::string>>(&value))
                    cost.text += item.size();
            // A list of five integers costs 3 + 5 = 8 slots over two levels.
            if (IsListKind(k.kind)) {
                // The list's class record and its _items array.
                node(3 + ListLength(value, k.kind), 2);
                return 2;
            }
            return 0;
    }
}

// Starts the walk with `depth` records assumed above the value. The depth it stores is that of the
// value alone and does not include those records.
GraphCost Validate(const std::any& value, std::size_t depth = 0) {
    GraphCost cost;
    cost.depth = Validate(value, cost, depth);
    if (cost.slots > nrbf::kMaxValues)
        throw std::invalid_argument("save: the value holds more than " +
                                    std::to_string(nrbf::kMaxValues) +
                                    " members and elements, which a save file cannot hold");
    return cost;
}

// A record that already has an id, and may already be referenced by it, but is still to be
// written. The queue of these replaces recursion through nested values.
struct Pending {
    // Not owned. It points into the caller's value or into the writer's owned_, and must stay
    // valid until the queue has been worked through.
    const std::any* value;
    SaveValueKind kind;
    bool list_items;  // the _items array of the list `value`
    std::int32_t id;
};

// What a write needs beyond its own state, kept by each thread between writes.
struct Scratch {
    std::vector<std::uint8_t> bytes;
    StringIds strings;
    std::vector<Pending> queue;
    // Set while a write on this thread uses the scratch, so that a nested write can tell it must
    // not touch it.
    bool busy = false;
};

// Writes one graph, breadth first: nested arrays, lists and stored objects get an id and a
// reference at once and a record later. Ids, libraries and metadata belong to one stream, so an
// instance serves a single Run.
class SaveGraphWriter {
  public:
    explicit SaveGraphWriter(Scratch& scratch)
        : out_(scratch.bytes), strings_(scratch.strings), queue_(scratch.queue) {
        // The byte buffer needs no clearing, as Out starts counting from zero. The string table
        // and queue still hold pointers from the previous write and must be emptied.
        strings_.Reset();
        queue_.clear();
    }

    std::vector<std::uint8_t> Run(const std::any& root) {
        // Runs before any output, so the write functions can rely on known kinds, complete stored
        // objects and bounded depth.
        const GraphCost cost = Validate(root);
        SaveValueKind kind = KindOf(root);
        // Validate accepts null because it is fine inside a graph; only as a root is it refused.
        if (kind.kind == SaveKind::Null) Invalid("the root of a graph cannot be null");
        out_.U8(RecordType::SerializedStreamHeader);
        // The id of the root object. It holds because next_id_ starts at 1 and each kind of root
        // takes its id before anything else does.
        out_.I32(1);
        out_.I32(nrbf::kHeaderId);
        out_.I32(nrbf::kMajorVersion);
        out_.I32(nrbf::kMinorVersion);
        if (kind.kind == SaveKind::String) {
            WriteString(*std::any_cast<std::string>(&root), false);
        } else if (kind.kind == SaveKind::Primitive) {
            WriteBoxedRoot(kind.primitive, root);
        } else {
            queue_.push_back({&root, kind, false, NextId()});
            // Goes by index and reads the size anew each round, because WriteNode appends to the
            // queue while it is being worked through.
            for (std::size_t i = 0; i < queue_.size(); ++i) {
                // Copied, since an append during WriteNode may reallocate the queue and leave a
                // reference dangling.
                Pending node = queue_[i];
                WriteNode(node);
            }
        }
        out_.U8(RecordType::MessageEnd);
        std::vector<std::uint8_t> bytes = out_.Take();
        // Repeated strings are written once and named by reference; the reader decodes every
        // naming, within a budget that grows with the file.
        if (cost.text > DecodedTextBudget(bytes.size()))
            throw std::invalid_argument(
                "save: the value repeats " + std::to_string(cost.text) +
                " bytes of text, more than a save file of its size may decode to");
        return bytes;
    }

  private:
    std::int32_t NextId() {
        // The largest int32 is never handed out, so the increment cannot overflow, and every id is
        // positive and can be negated.
        if (next_id_ == std::numeric_limits<std::int32_t>::max()) Invalid("too many objects");
        return next_id_++;
    }

    void WriteNode(const Pending& node) {
        const std::any& v = *node.value;
        switch (node.kind.kind) {
            case SaveKind::Entries: {
                const auto& entries = *std::any_cast<AdaptableSave::Entries>(&v);
                const ClassLayout& layout = *nrbf::EntryLayout();
                WriteRecordArrayHead(layout, entries.size(), node.id);
                // Records written in place inside an array take a negative id from the same
                // counter. If the root array has id 1 and its library 2, the first entry is -3.
                for (const auto& e : entries) WriteKeyValue(layout, e.key, e.value, -NextId());
                return;
            }
            case SaveKind::MemberSaves: {
                const auto& saves = *std::any_cast<std::vector<mvvm::MemberSave>>(&v);
                const ClassLayout& layout = *nrbf::MemberSaveLayout();
                WriteRecordArrayHead(layout, saves.size(), node.id);
                for (const auto& s : saves) WriteKeyValue(layout, s.guid, s.data, -NextId());
                return;
            }
            case SaveKind::Objects:
                WriteObjectArray(*std::any_cast<std::vector<std::any>>(&v), node.id);
                return;
            case SaveKind::Stored:
                WriteStored(*std::any_cast<StoredObject>(&v), node.id);
                return;
            case SaveKind::Surrogate:
                // Reached only when the surrogate is the root, which is why its id is positive. A
                // nested surrogate is written in place by WriteRecordValue and is not queued.
                WriteTreeClass(*node.kind.surrogate->Write(v), node.id);
                return;
            default:
                // A list passes through the queue twice with the same value: first for its class
                // record, then, with this flag set, for the array of its items.
                if (node.list_items) {
                    WriteListItems(v, node.kind.kind, node.id);
                } else {
                    WriteList(v, node.kind.kind, node.id);
                }
                return;
        }
    }

    void WriteBoxedRoot(PrimitiveType type, const std::any& v) {
        // The boxed value takes the form of a system class with a single member, so no library id
        // follows.
        out_.U8(RecordType::SystemClassWithMembersAndTypes);
        out_.I32(NextId());
        out_.String(nrbf::PrimitiveTypeName(type));
        out_.I32(1);
        out_.String(nrbf::kBoxedValueMember);
        out_.U8(static_cast<std::uint8_t>(BinaryType::Primitive));
        out_.U8(static_cast<std::uint8_t>(type));
        WritePrimitive(type, v);
    }

    // --- Libraries and metadata ------------------------------------------------------------

    void EnsureLibrary(std::string_view library) {
        if (library.empty()) return;
        for (const auto& [name, id] : libraries_)
            if (name == library) return;
        // Libraries draw ids from the same counter as objects, so the moment a library is first
        // written shifts all later ids.
        std::int32_t id = NextId();
        // Keeps a view and not a copy, so the name must stay valid until the write ends.
        libraries_.emplace_back(library, id);
        out_.U8(RecordType::BinaryLibrary);
        out_.I32(id);
        out_.String(library);
    }

    // Only looks up. The caller must have run EnsureLibrary first, or this throws.
    std::int32_t LibraryId(std::string_view library) const {
        for (const auto& [name, id] : libraries_)
            if (name == library) return id;
        Invalid("a library was used before it was written");
    }

    // The library a member value's record names, written before the record that holds it.
    void EnsureLibraryOf(const std::any& v, const SaveValueKind& k) {
        switch (k.kind) {
            case SaveKind::Entries:
                EnsureLibrary(nrbf::EntryLayout()->library);
                return;
            case SaveKind::MemberSaves:
                EnsureLibrary(nrbf::MemberSaveLayout()->library);
                return;
            case SaveKind::Surrogate:
                EnsureLibrary(kEngineLibrary);
                return;
            case SaveKind::Stored: {
                const auto& object = *std::any_cast<StoredObject>(&v);
                // The layout is built here only for its library name. The object's own record
                // comes later from the queue, but its library is already written by then.
                EnsureLibrary(StoredLayout(*object.type, StorableFields(*object.type))->library);
                return;
            }
            // Nulls, primitives, strings, lists and object arrays need no library written ahead of
            // them.
            default:
                return;
        }
    }

    void WriteMemberType(const MemberType& t) {
        // Writes the extra type information that only some kinds have. String and object members,
        // among others, are described fully by their kind byte and add nothing here.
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
                out_.I32(LibraryId(t.library));
                break;
            default:
                break;
        }
    }

    // The id of an earlier record with the same layout, whose metadata this instance can reuse.
    const std::int32_t* KnownMetadata(const ClassLayout* layout) {
        // Tries the layout's address first, then compares contents with the distinct layouts seen
        // so far. A match by content is remembered under the new address, so the next lookup is
        // quick.
        for (auto& [known, id] : metadata_)
            if (known == layout) return &id;
        for (auto& [known, id] : layouts_) {
            if (*known == *layout) {
                metadata_.emplace_back(layout, id);
                // Points into metadata_ and is valid only until the next layout is added.
                return &metadata_.back().second;
            }
        }
        return nullptr;
    }

    // The record head of a class instance: ClassWithId, or the full metadata the first time.
    void WriteClassHead(const ClassLayout& layout, std::int32_t id) {
        if (const std::int32_t* metadata = KnownMetadata(&layout)) {
            // Once a layout has been written in full by record -3, a later record -5 needs only
            // these two ids: its own, -5, and -3 for the metadata.
            out_.U8(RecordType::ClassWithId);
            out_.I32(id);
            out_.I32(*metadata);
            return;
        }
        metadata_.emplace_back(&layout, id);
        // layouts_ gets one entry for each distinct layout, while metadata_ may list several
        // addresses for the same one.
        layouts_.emplace_back(&layout, id);
        out_.U8(layout.IsSystem() ? RecordType::SystemClassWithMembersAndTypes
                                  : RecordType::ClassWithMembersAndTypes);
        out_.I32(id);
        out_.String(layout.name);
        out_.I32(static_cast<std::int32_t>(layout.member_names.size()));
        for (const std::string& name : layout.member_names) out_.String(name);
        // All kind bytes come first and all extra type information after them, so the two loops
        // cannot be merged.
        for (const MemberType& t : layout.member_types) out_.U8(static_cast<std::uint8_t>(t.kind));
        for (const MemberType& t : layout.member_types) WriteMemberType(t);
        if (!layout.IsSystem()) out_.I32(LibraryId(layout.library));
    }

    void EnsureMemberTypeLibraries(const ClassLayout& layout) {
        // Must run before WriteClassHead, whose library lookups throw for a library that has not
        // been written.
        EnsureLibrary(layout.library);
        for (const MemberType& t : layout.member_types)
            if (t.kind == BinaryType::Class) EnsureLibrary(t.library);
    }

    // --- Values ----------------------------------------------------------------------------

    void WritePrimitive(PrimitiveType type, const std::any& v) {
        // `type` must be the primitive type KindOf reported for `v`, since the casts below are
        // dereferenced unchecked.
        switch (type) {
            case PrimitiveType::Boolean:
                out_.U8(*std::any_cast<bool>(&v) ? 1 : 0);
                return;
            case PrimitiveType::Byte:
                out_.U8(*std::any_cast<std::uint8_t>(&v));
                return;
            case PrimitiveType::Char:
                WriteChar(std::any_cast<nrbf::Char>(&v)->unit);
                return;
            case PrimitiveType::Decimal:
                out_.String(std::any_cast<nrbf::Decimal>(&v)->text);
                return;
            case PrimitiveType::Double:
                out_.Scalar(*std::any_cast<double>(&v));
                return;
            case PrimitiveType::Int16:
                out_.Scalar(*std::any_cast<std::int16_t>(&v));
                return;
            case PrimitiveType::Int32:
                out_.Scalar(*std::any_cast<std::int32_t>(&v));
                return;
            case PrimitiveType::Int64:
                out_.Scalar(*std::any_cast<std::int64_t>(&v));
                return;
            case PrimitiveType::SByte:
                out_.Scalar(*std::any_cast<std::int8_t>(&v));
                return;
            case PrimitiveType::Single:
                out_.Scalar(*std::any_cast<float>(&v));
                return;
            case PrimitiveType::TimeSpan:
                out_.Scalar(std::any_cast<nrbf::TimeSpan>(&v)->ticks);
                return;
            case PrimitiveType::DateTime:
                out_.Scalar(std::any_cast<nrbf::DateTime>(&v)->raw);
                return;
            case PrimitiveType::UInt16:
                out_.Scalar(*std::any_cast<std::uint16_t>(&v));
                return;
            case PrimitiveType::UInt32:
                out_.Scalar(*std::any_cast<std::uint32_t>(&v));
                return;
            case PrimitiveType::UInt64:
                out_.Scalar(*std::any_cast<std::uint64_t>(&v));
                return;
        }
    }

    // A primitive in a primitive-typed member, checked against the member's type.
    void WriteTypedPrimitive(PrimitiveType type, const std::any& v, const SaveValueKind& k) {
        // The member's declared type is already in the class metadata and the value carries no
        // type of its own, so a mismatch would be misread. An Int64 in an Int32 member is
        // therefore refused.
        if (k.kind != SaveKind::Primitive || k.primitive != type) {
            Invalid(std::string("a value of type ") + std::string(nrbf::PrimitiveTypeName(type)) +
                    " was expected");
        }
        WritePrimitive(type, v);
    }

    // The same for a surrogate's members, which come as nrbf values.
    void WriteTypedPrimitive(PrimitiveType type, const nrbf::Value& v) {
        const PrimitiveType* actual = nrbf::PrimitiveOf(v);
        // `actual` is null when the value is no primitive at all, which is refused the same way.
        if (!actual || *actual != type) {
            Invalid(std::string("a value of type ") + std::string(nrbf::PrimitiveTypeName(type)) +
                    " was expected");
        }
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                // Tested before the arithmetic case, because bool is an arithmetic type too.
                if constexpr (std::is_same_v<T, bool>) {
                    out_.U8(x ? 1 : 0);
                } else if constexpr (std::is_same_v<T, nrbf::Char>) {
                    WriteChar(x.unit);
                } else if constexpr (std::is_same_v<T, nrbf::Decimal>) {
                    out_.String(x.text);
                } else if constexpr (std::is_same_v<T, nrbf::TimeSpan>) {
                    out_.Scalar(x.ticks);
                } else if constexpr (std::is_same_v<T, nrbf::DateTime>) {
                    out_.Scalar(x.raw);
                } else if constexpr (std::is_arithmetic_v<T>) {
                    // Any other alternative would write nothing, but the check above has already
                    // turned those away.
                    out_.Scalar(x);
                }
            },
            v);
    }

    void WriteChar(char16_t unit) {
        // A lone surrogate has no UTF-8 form; .NET's encoder writes the replacement character.
        std::uint32_t c = (unit >= 0xD800 && unit <= 0xDFFF) ? 0xFFFD : unit;
        if (c < 0x80) {
            out_.U8(static_cast<std::uint8_t>(c));
        } else if (c < 0x800) {
            // U+00E9 becomes C3 A9: the top bits give 0xC0 | 3, the low six give 0x80 | 0x29.
            out_.U8(static_cast<std::uint8_t>(0xC0 | (c >> 6)));
            out_.U8(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
        } else {
            // U+20AC becomes E2 82 AC. A single UTF-16 unit has at most 16 bits, so three bytes
            // are enough.
            out_.U8(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
            out_.U8(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
            out_.U8(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
        }
    }

    // The reference writer spends an object id on every repeated reference from a class member
    // (not from an array element); doing the same keeps our ids, and so our bytes, equal to its.
    void WriteString(std::string_view s, bool in_member) {
        // Only looks at the next id, which is used up just below if the string is new.
        std::int32_t id = next_id_;
        if (const std::int32_t* known = strings_.FindOrAdd(s, id)) {
            out_.U8(RecordType::MemberReference);
            out_.I32(*known);
            // If "a" was written as id 7, naming it again in a member refers to 7 and skips id 8,
            // so the next object gets 9. Naming it again in an array skips nothing.
            if (in_member) NextId();
            return;
        }
        NextId();
        out_.U8(RecordType::BinaryObjectString);
        out_.I32(id);
        out_.String(s);
    }

    // A value in a member or element slot that holds records (everything but a primitive slot).
    void WriteRecordValue(BinaryType slot, const std::any& v, const SaveValueKind& k,
                          bool in_member) {
        switch (k.kind) {
            case SaveKind::Null:
                out_.U8(RecordType::ObjectNull);
                return;
            case SaveKind::Primitive:
                // A boxed value carries its own type byte, which only a slot declared as object
                // has room for.
                if (slot != BinaryType::Object) {
                    Invalid("a boxed primitive can only be held by an object-typed member");
                }
                out_.U8(RecordType::MemberPrimitiveTyped);
                out_.U8(static_cast<std::uint8_t>(k.primitive));
                WritePrimitive(k.primitive, v);
                return;
            case SaveKind::String:
                WriteString(*std::any_cast<std::string>(&v), in_member);
                return;
            default:
                break;
        }
        // Nulls and strings have been dealt with above, so whatever is left does not fit a string
        // slot.
        if (slot == BinaryType::String) {
            Invalid("a string-typed member holds a class instance or an array");
        }
        if (k.kind == SaveKind::Surrogate) {
            // A value type, written in place.
            std::int32_t id = -NextId();
            WriteTreeClass(*k.surrogate->Write(v), id);
            return;
        }
        // Each occurrence gets an id and a record of its own; objects are not compared for
        // identity, so one held in two places is written twice. The order of these calls is the
        // order of the records.
        std::int32_t id = NextId();
        queue_.push_back({&v, k, false, id});
        out_.U8(RecordType::MemberReference);
        out_.I32(id);
    }

    // --- Records ---------------------------------------------------------------------------

    // An AdaptableSave+Entry or DataModel+MemberSave record: key string, value object.
    void WriteKeyValue(const ClassLayout& layout, const std::string& key, const std::any& value,
                       std::int32_t id) {
        SaveValueKind k = KindOf(value);
        // Both library steps come before the class head, and the value's kind is needed for the
        // second, so it is worked out first.
        EnsureMemberTypeLibraries(layout);
        EnsureLibraryOf(value, k);
        WriteClassHead(layout, id);
        WriteString(key, true);
        WriteRecordValue(BinaryType::Object, value, k, true);
    }

    // A class built as an nrbf node (a surrogate's record): primitive members only.
    void WriteTreeClass(const nrbf::ClassObject& object, std::int32_t id) {
        const ClassLayout& layout = *object.layout;
        std::size_t count = layout.member_names.size();
        // Checked before any output and before the loop below, which indexes all three lists with
        // the same counter.
        if (layout.member_types.size() != count || object.values.size() != count) {
            Invalid("the values of a " + layout.name + " instance do not match its layout");
        }
        EnsureMemberTypeLibraries(layout);
        WriteClassHead(layout, id);
        for (std::size_t i = 0; i < count; ++i) {
            const MemberType& t = layout.member_types[i];
            if (t.kind != BinaryType::Primitive) Invalid("a surrogate member that is no primitive");
            WriteTypedPrimitive(t.primitive, object.values[i]);
        }
    }

    void WriteStored(const StoredObject& object, std::int32_t id) {
        const std::vector<const engine::FieldInfo*> fields = StorableFields(*object.type);
        const ClassLayout& layout = *StoredLayout(*object.type, fields);
        std::size_t count = layout.member_names.size();
        // Field i must match member i, since the field's value is written with the type the layout
        // gives at that position.
        if (layout.member_types.size() != count || fields.size() != count) {
            Invalid("the values of a " + layout.name + " instance do not match its layout");
        }
        // Nested nodes are written later and refer to these values, so they live with the writer.
        std::vector<std::pair<const std::any*, SaveValueKind>> values;
        values.reserve(count);
        for (const engine::FieldInfo* f : fields) {
            const void* owner = object.type->FieldOwner(*f, object.instance.get());
            // owned_ is a deque, so adding to it leaves references to earlier elements valid. A
            // vector could move them and break the pointers held in `values` and in the queue.
            const std::any& v = owned_.emplace_back(ReadFieldValue(*f, f->AddressIn(owner)));
            values.emplace_back(&v, KindOf(v));
        }
        EnsureMemberTypeLibraries(layout);
        // All fields are read before this point because the libraries of all values must be
        // written ahead of the class head.
        for (const auto& [v, k] : values) EnsureLibraryOf(*v, k);
        WriteClassHead(layout, id);
        for (std::size_t i = 0; i < count; ++i) {
            const MemberType& t = layout.member_types[i];
            if (t.kind == BinaryType::Primitive) {
                WriteTypedPrimitive(t.primitive, *values[i].first, values[i].second);
            } else {
                WriteRecordValue(t.kind, *values[i].first, values[i].second, true);
            }
        }
    }

    static std::size_t ListSize(const std::any& v, SaveKind kind) { return ListLength(v, kind); }

    // Lengths are stored as signed 32-bit numbers, so a larger count is refused and not cut short.
    static std::int32_t Length(std::size_t n) {
        if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
            Invalid("array too large");
        }
        return static_cast<std::int32_t>(n);
    }

    // System.Collections.Generic.List`1: _items by reference, _size, _version.
    void WriteList(const std::any& v, SaveKind kind, std::int32_t id) {
        const ClassLayout& layout = *ListLayout(kind);
        WriteClassHead(layout, id);
        std::int32_t items = NextId();
        // The same list is queued again for its items. The primitive type here is only a filler,
        // as WriteListItems goes by `kind` alone.
        queue_.push_back({&v, {kind, PrimitiveType::Int32, nullptr}, true, items});
        out_.U8(RecordType::MemberReference);
        out_.I32(items);
        // The size equals the length of the items array, so the list is written without spare
        // capacity.
        out_.I32(Length(ListSize(v, kind)));
        out_.I32(0);
    }

    template <class T>
    void WritePrimitiveItems(const std::any& v, PrimitiveType type, std::int32_t id) {
        const auto& items = *std::any_cast<std::vector<T>>(&v);
        out_.U8(RecordType::ArraySinglePrimitive);
        out_.I32(id);
        out_.I32(Length(items.size()));
        out_.U8(static_cast<std::uint8_t>(type));
        // std::vector<bool> packs its bits and has no data(), so each value is written as its own
        // byte. The other types are copied in one block.
        if constexpr (std::is_same_v<T, bool>) {
            for (bool b : items) out_.U8(b ? 1 : 0);
        } else if (!items.empty()) {
            std::memcpy(out_.Room(items.size() * sizeof(T)), items.data(),
                        items.size() * sizeof(T));
        }
    }

    void WriteListItems(const std::any& v, SaveKind kind, std::int32_t id) {
        switch (kind) {
            case SaveKind::ListBool:
                return WritePrimitiveItems<bool>(v, PrimitiveType::Boolean, id);
            case SaveKind::ListInt32:
                return WritePrimitiveItems<std::int32_t>(v, PrimitiveType::Int32, id);
            case SaveKind::ListInt64:
                return WritePrimitiveItems<std::int64_t>(v, PrimitiveType::Int64, id);
            case SaveKind::ListSingle:
                return WritePrimitiveItems<float>(v, PrimitiveType::Single, id);
            case SaveKind::ListDouble:
                return WritePrimitiveItems<double>(v, PrimitiveType::Double, id);
            default: {
                const auto& items = *std::any_cast<std::vector<std::string>>(&v);
                out_.U8(RecordType::ArraySingleString);
                out_.I32(id);
                out_.I32(Length(items.size()));
                // Items share the string table with the rest of the graph, so one already written
                // elsewhere becomes a reference. Passing false means a repeat uses up no id.
                for (const std::string& s : items) WriteString(s, false);
                return;
            }
        }
    }

    // An AdaptableSave+Entry[] or DataModel+MemberSave[] array record, before its elements.
    void WriteRecordArrayHead(const ClassLayout& element, std::size_t length, std::int32_t id) {
        // Done before the array record starts, because the head ends with the library's id.
        EnsureLibrary(element.library);
        out_.U8(RecordType::BinaryArray);
        out_.I32(id);
        out_.U8(static_cast<std::uint8_t>(nrbf::BinaryArrayType::Single));
        // The number of dimensions; the length of that one dimension follows.
        out_.I32(1);
        out_.I32(Length(length));
        out_.U8(static_cast<std::uint8_t>(BinaryType::Class));
        out_.String(element.name);
        out_.I32(LibraryId(element.library));
    }

    void WriteObjectArray(const std::vector<std::any>& elements, std::int32_t id) {
        out_.U8(RecordType::ArraySingleObject);
        out_.I32(id);
        out_.I32(Length(elements.size()));
        // The loop header does not advance `i`: a value moves it by one, a run of nulls by the
        // length of the run.
        for (std::size_t i = 0; i < elements.size();) {
            SaveValueKind k = KindOf(elements[i]);
            if (k.kind != SaveKind::Null) {
                WriteRecordValue(BinaryType::Object, elements[i++], k, false);
                continue;
            }
            std::size_t nulls = 1;
            while (i + nulls < elements.size() && !elements[i + nulls].has_value()) ++nulls;
            // For x, null, null, null, y this writes x, one record standing for three nulls, then
            // y. Class members do not get this treatment and write each null on its own.
            WriteNulls(nulls);
            i += nulls;
        }
    }

    void WriteNulls(std::size_t count) {
        if (count == 1) {
            out_.U8(RecordType::ObjectNull);
        } else if (count < 256) {
            // The count is a single byte here, so 255 is the largest run it holds and 256 takes
            // the four-byte form. The cast below is in range because WriteObjectArray has already
            // passed the array's size through Length.
            out_.U8(RecordType::ObjectNullMultiple256);
            out_.U8(static_cast<std::uint8_t>(count));
        } else {
            out_.U8(RecordType::ObjectNullMultiple);
            out_.I32(static_cast<std::int32_t>(count));
        }
    }

    Out out_;
    std::int32_t next_id_ = 1;
    StringIds& strings_;
    // A plain list searched from the front; the names are views that the writer does not own.
    std::vector<std::pair<std::string_view, std::int32_t>> libraries_;
    // Maps a layout's address to the id of the record that carried its metadata. Layouts are
    // compared by address first, so they must stay alive during the write.
    std::vector<std::pair<const ClassLayout*, std::int32_t>> metadata_;
    std::vector<std::pair<const ClassLayout*, std::int32_t>> layouts_;
    std::vector<Pending>& queue_;
    // Field values read from stored objects. They are kept until the writer is destroyed, because
    // queued records still point to them.
    std::deque<std::any> owned_;
};

}  // namespace

// Checks without writing, for a value that will sit below `depth` other records. It covers types,
// stored instances, nesting and slot count, but not the text budget, which needs the finished
// size.
void CheckSaveValue(const std::any& value, std::size_t depth) {
    Validate(value, depth);
}

std::vector<std::uint8_t> EncodeSaveValue(const std::any& value) {
    thread_local Scratch shared;
    if (shared.busy) {
        // A write from inside a write (a field read that saves): it gets scratch of its own.
        Scratch own;
        // The shared scratch holds the outer write's unfinished bytes, strings and queue, and
        // starting another writer on it would wipe them.
        return SaveGraphWriter(own).Run(value);
    }
    shared.busy = true;
    // Clears the flag on the way out even when the write throws; otherwise later writes on this
    // thread would each build scratch of their own.
    struct Release {
        Scratch& s;
        ~Release() {
            s.busy = false;
            // A rare huge save does not keep its memory for the thread's lifetime.
            if (s.bytes.size() > (std::size_t{4} << 20)) s = Scratch{};
        }
    } release{shared};
    return SaveGraphWriter(shared).Run(value);
}

}  // namespace brindle::saving
