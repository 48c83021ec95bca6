#pragma once
// The reader's own form of a graph: nodes and slots in flat arrays, strings as views into the
// stream. It is cheap to build (no node is allocated on its own) and holds everything the reader
// checks; Read() turns it into the shared-node tree, and the save system decodes it directly.
// A FlatGraph is only valid while the bytes it was read from are.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "saving/nrbf/reader.h"
#include "saving/nrbf/value.h"

namespace brindle::saving::nrbf {

struct FlatType {
    BinaryType kind = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32;  // Primitive and PrimitiveArray only
    std::string_view class_name;                     // SystemClass and Class only
    std::string_view library;                        // Class only
};

struct FlatLayout {
    std::string_view name;
    std::string_view library;        // empty for a system class
    std::uint32_t first_member = 0;  // into FlatGraph::member_names and member_types
    std::uint32_t count = 0;
    bool has_member_types = true;

    bool IsSystem() const { return library.empty(); }
};

struct Slot {
    enum class Kind : std::uint8_t { Null, Primitive, String, Node };
    Kind kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::Int32;  // Primitive only
    std::uint32_t aux = 0;   // Node: the node's index; String and Decimal: the text's length
    std::uint64_t bits = 0;  // Primitive: the value's bytes; String and Decimal: the text's offset

    bool IsNull() const { return kind == Kind::Null; }
    bool Is(PrimitiveType p) const { return kind == Kind::Primitive && primitive == p; }
    template <typename T>
    T As() const {  // the primitive payload as T
        T v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
};

struct FlatNode {
    bool is_array = false;
    bool value_type = false;   // found in place
    std::uint32_t layout = 0;  // classes: into FlatGraph::layouts
    std::uint32_t first = 0;   // into FlatGraph::slots
    std::uint32_t count = 0;
    // Arrays only.
    FlatType element;
    std::uint32_t dims = 0;  // into FlatGraph::dims: `rank` lengths, then `rank` lower bounds
    std::uint8_t rank = 1;
    bool has_lower_bounds = false;
};

// Object, metadata and library ids to what they name: open addressing, as the stream's ids are
// any int32 values. Clear() keeps the capacity.
template <typename T>
class IdMap {
  public:
    void Clear() {
        if (count_) std::fill(used_.begin(), used_.end(), std::uint8_t{0});
        count_ = 0;
    }
    // False when `id` is already there.
    bool Add(std::int32_t id, const T& value) {
        if ((count_ + 1) * 2 > used_.size()) Grow();
        std::size_t i = Find(id);
        if (used_[i]) return false;
        used_[i] = 1;
        keys_[i] = id;
        values_[i] = value;
        ++count_;
        return true;
    }
    const T* Get(std::int32_t id) const {
        if (used_.empty()) return nullptr;
        std::size_t i = Find(id);
        return used_[i] ? &values_[i] : nullptr;
    }

  private:
    std::size_t Find(std::int32_t id) const {
        std::size_t mask = used_.size() - 1;
        std::size_t i = (static_cast<std::uint32_t>(id) * 2654435761u) & mask;
        while (used_[i] && keys_[i] != id) i = (i + 1) & mask;
        return i;
    }
    void Grow() {
        std::vector<std::uint8_t> used(std::max<std::size_t>(64, used_.size() * 2));
        std::vector<std::int32_t> keys(used.size());
        std::vector<T> values(used.size());
        used.swap(used_);
        keys.swap(keys_);
        values.swap(values_);
        for (std::size_t j = 0; j < used.size(); ++j) {
            if (!used[j]) continue;
            std::size_t i = Find(keys[j]);
            used_[i] = 1;
            keys_[i] = keys[j];
            values_[i] = values[j];
        }
    }
    std::vector<std::uint8_t> used_;
    std::vector<std::int32_t> keys_;
    std::vector<T> values_;
    std::size_t count_ = 0;
};

// Object ids to their values. The reference writer numbers objects upwards from 1 and records
// found in place downwards from -1, so ids up to a bound set from the stream's size are kept in
// two arrays indexed by the id; any other id goes to a hash map.
class ObjectIds {
  public:
    // Ids of magnitude up to `dense` go into the arrays.
    void Clear(std::size_t dense) {
        for (auto* side : {&up_, &down_}) {
            std::fill(side->defined.begin(), side->defined.end(), std::uint8_t{0});
        }
        dense_ = dense;
        other_.Clear();
    }
    bool Add(std::int32_t id, const Slot& value) {
        std::size_t index = 0;
        if (Side* side = SideOf(id, index)) {
            if (index >= side->defined.size()) {
                std::size_t size = std::min(
                    dense_ + 1, std::max<std::size_t>(index + 1, side->defined.size() * 2));
                side->defined.resize(size);
                side->values.resize(size);
            }
            if (side->defined[index]) return false;
            side->defined[index] = 1;
            side->values[index] = value;
            return true;
        }
        return other_.Add(id, value);
    }
    const Slot* Get(std::int32_t id) const {
        std::size_t index = 0;
        if (const Side* side = const_cast<ObjectIds*>(this)->SideOf(id, index)) {
            if (index >= side->defined.size() || !side->defined[index]) return nullptr;
            return &side->values[index];
        }
        return other_.Get(id);
    }

  private:
    struct Side {
        std::vector<std::uint8_t> defined;
        std::vector<Slot> values;
    };
    Side* SideOf(std::int32_t id, std::size_t& index) {
        std::int64_t magnitude = id < 0 ? -static_cast<std::int64_t>(id) : id;
        if (magnitude == 0 || static_cast<std::uint64_t>(magnitude) > dense_) return nullptr;
        index = static_cast<std::size_t>(magnitude);
        return id > 0 ? &up_ : &down_;
    }
    Side up_, down_;
    std::size_t dense_ = 0;
    IdMap<Slot> other_;
};

struct FlatGraph {
    std::span<const std::uint8_t> bytes;
    std::vector<FlatLayout> layouts;
    std::vector<std::string_view> member_names;
    std::vector<FlatType> member_types;
    std::vector<FlatNode> nodes;
    std::vector<Slot> slots;
    std::vector<std::int32_t> dims;
    // Per node after a successful read: 2 when the root reaches it.
    std::vector<std::uint8_t> state;
    Slot root;

    // The reader's working tables, kept here so that a graph read again reuses their memory.
    struct Fixup {
        std::uint32_t node;
        std::uint32_t index;
        std::int32_t id;
    };
    struct Work {
        IdMap<std::string_view> libraries;
        IdMap<std::uint32_t> metadata;  // layout index
        ObjectIds objects;
        std::vector<Fixup> fixups;
        std::vector<Slot> elements;  // the elements of the arrays being read, innermost last
        std::vector<std::uint32_t> heights;
    } work;

    std::string_view Text(const Slot& s) const {
        return {reinterpret_cast<const char*>(bytes.data() + s.bits), s.aux};
    }
    std::span<const Slot> Children(const FlatNode& n) const {
        return {slots.data() + n.first, n.count};
    }
    bool Reached(std::uint32_t node) const { return state[node] == 2; }
};

// Reads one graph into `graph` (its earlier contents are dropped, its capacity kept), with every
// check Read() makes; throws the same FormatErrors.
void ReadFlat(std::span<const std::uint8_t> bytes, const ReadOptions& options, FlatGraph& graph);

// The value of a Null, Primitive or String slot; a Node slot reads as null.
Value ScalarValue(const FlatGraph& graph, const Slot& slot);

// The .NET name of what a type describes, as TypeName() gives it.
std::string TypeName(const FlatType& type);

}  // namespace brindle::saving::nrbf
