// The decoder of save_values.cpp over the reader's flat graph: the same checks in the same order
// and the same values, without building the tree of shared nodes first.
#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/type_registry.h"
#include "mvvm/data_model.h"
#include "saving/adaptable_class.h"
#include "saving/adaptable_save.h"
#include "saving/nrbf/flat_graph.h"
#include "saving/nrbf/known_types.h"
#include "saving/save_stream.h"
#include "saving/serialization_binder.h"
#include "saving/stored_object.h"
#include "saving/surrogates.h"

namespace brindle::saving {
namespace {

using nrbf::BinaryType;
using nrbf::FlatGraph;
using nrbf::FlatNode;
using nrbf::PrimitiveType;
using nrbf::Slot;

// The [[noreturn]] matters to callers such as DecodeList and DecodeArray, which end with this call
// and return no value after it.
[[noreturn]] void Refuse(const std::string& what) {
    throw nrbf::FormatError("save: " + what);
}

// Recursive decoder for one graph. Decode dispatches on a slot's kind, and DecodeRegistered and
// DecodeArray call back into it for nested values, with made_ and text_left_ shared over the whole
// run. A node named by several slots is decoded afresh for each, so these counters limit the total
// expansion and not just the size of the graph. The graph and the options are held by reference
// and must outlive the decoder.
class FlatDecoder {
  public:
    FlatDecoder(const FlatGraph& graph, const DecodeOptions& options, std::size_t text_budget)
        : g_(graph), options_(options), text_left_(text_budget) {}

    std::any Decode(const Slot& v) {
        if (++made_ > options_.max_values)
            Refuse("the graph holds more than " + std::to_string(options_.max_values) + " values");
        switch (v.kind) {
            case Slot::Kind::Null:
                return {};
            case Slot::Kind::String:
                return std::string(Text(v));
            case Slot::Kind::Node: {
                const FlatNode& n = g_.nodes[v.aux];
                return n.is_array ? DecodeArray(n) : DecodeClass(n);
            }
            case Slot::Kind::Primitive:
                break;
        }
        switch (v.primitive) {
            case PrimitiveType::Boolean:
                return v.As<bool>();
            case PrimitiveType::Byte:
                return v.As<std::uint8_t>();
            case PrimitiveType::Char:
                return nrbf::Char{v.As<char16_t>()};
            case PrimitiveType::Decimal:
                return nrbf::Decimal{std::string(g_.Text(v))};
            case PrimitiveType::Double:
                return v.As<double>();
            case PrimitiveType::Int16:
                return v.As<std::int16_t>();
            case PrimitiveType::Int32:
                return v.As<std::int32_t>();
            case PrimitiveType::Int64:
                return v.As<std::int64_t>();
            case PrimitiveType::SByte:
                return v.As<std::int8_t>();
            case PrimitiveType::Single:
                return v.As<float>();
            case PrimitiveType::TimeSpan:
                return nrbf::TimeSpan{v.As<std::int64_t>()};
            case PrimitiveType::DateTime:
                // The wrapper types keep kinds apart inside std::any: a DateTime and a UInt64 both
                // carry 64 bits, yet must not come back as the same type.
                return nrbf::DateTime{v.As<std::uint64_t>()};
            case PrimitiveType::UInt16:
                return v.As<std::uint16_t>();
            case PrimitiveType::UInt32:
                return v.As<std::uint32_t>();
            case PrimitiveType::UInt64:
                return v.As<std::uint64_t>();
        }
        return {};
    }

  private:
    // The text of a string slot, spent from the budget of decoded text.
    std::string_view Text(const Slot& v) {
        const std::string_view text = g_.Text(v);
        // Comparing with what is left, instead of adding to a running total, cannot overflow. With
        // 10 bytes left, a string of 10 passes and leaves 0, and a non-empty one after it is
        // refused.
        if (text.size() > text_left_)
            Refuse("the graph decodes to more text than " +
                   std::to_string(options_.max_text_bytes) +
                   " bytes (a string named by reference too many times)");
        text_left_ -= text.size();
        return text;
    }

    const nrbf::FlatLayout& LayoutOf(const FlatNode& n) const { return g_.layouts[n.layout]; }

    // The slot of the member `name` (the first of that name), or nullptr.
    const Slot* Find(const FlatNode& n, std::string_view name) const {
        const nrbf::FlatLayout& layout = LayoutOf(n);
        // The i-th name of the layout belongs to the i-th slot of the node, so both indexes
        // advance together. Both counts bound the loop, which keeps it from reading a slot the
        // node does not have.
        for (std::uint32_t i = 0; i < layout.count && i < n.count; ++i)
            if (g_.member_names[layout.first_member + i] == name) return &g_.slots[n.first + i];
        return nullptr;
    }

    // --- Lists -----------------------------------------------------------------------------

    template <class T>
    static bool Holds(const Slot& s) {
        // Tags must match exactly, with no widening: an Int32 item does not pass for a list of
        // Int64. A type without a line here matches nothing.
        if constexpr (std::is_same_v<T, bool>) return s.Is(PrimitiveType::Boolean);
        if constexpr (std::is_same_v<T, int32_t>) return s.Is(PrimitiveType::Int32);
        if constexpr (std::is_same_v<T, int64_t>) return s.Is(PrimitiveType::Int64);
        if constexpr (std::is_same_v<T, float>) return s.Is(PrimitiveType::Single);
        if constexpr (std::is_same_v<T, double>) return s.Is(PrimitiveType::Double);
        if constexpr (std::is_same_v<T, std::string>) return s.kind == Slot::Kind::String;
        return false;
    }

    template <class T>
    std::any ListOf(std::span<const Slot> items, const char* name) {
        std::vector<T> out;
        out.reserve(items.size());
        for (const Slot& item : items) {
            if constexpr (std::is_same_v<T, std::string>) {
                // A C++ string has no null: a null item of a list of strings reads as empty.
                if (item.IsNull()) {
                    out.emplace_back();
                    continue;
                }
            }
            if (!Holds<T>(item))
                Refuse(std::string("a List`1[") + name + "] holds an item of another type");
            if constexpr (std::is_same_v<T, std::string>) {
                out.emplace_back(Text(item));
            } else {
                out.push_back(item.As<T>());
            }
        }
        // The items were read straight from their slots and not through Decode, so they are added
        // to the value count here.
        made_ += items.size();
        return out;
    }

    // The items of a List<T>: the first _size elements of _items, as nrbf::ListElements takes
    // them.
    std::span<const Slot> ListElements(const FlatNode& list) const {
        auto fail = [](const char* what) {
            throw nrbf::FormatError(std::string("nrbf: a list was ") + what);
        };
        const nrbf::FlatLayout& layout = LayoutOf(list);
        if (!(layout.IsSystem() && layout.name.starts_with(nrbf::kListClassPrefix)))
            fail("expected, found another class");
        const Slot* items = Find(list, nrbf::kListItems);
        const Slot* size = Find(list, nrbf::kListSize);
        if (!items || !size) fail("expected, found one without _items or _size");
        if (!size->Is(PrimitiveType::Int32) || size->As<std::int32_t>() < 0)
            fail("expected, found one with an invalid _size");
        const auto count = static_cast<std::size_t>(size->As<std::int32_t>());
        // A null _items is accepted only with a _size of 0, and then reads as an empty list.
        if (items->IsNull()) {
            if (count != 0) fail("expected, found one with a size but no items");
            return {};
        }
        if (items->kind != Slot::Kind::Node || !g_.nodes[items->aux].is_array ||
            g_.nodes[items->aux].rank != 1)
            fail("expected, found one whose _items is not an array");
        const FlatNode& array = g_.nodes[items->aux];
        // The array may be longer than the list: 4 slots with a _size of 3 give the first 3.
        // Taking the smaller count also covers a _size of 9 over 4 slots, which gives 4 items
        // instead of running past the end.
        return g_.Children(array).first(std::min<std::size_t>(array.count, count));
    }

    std::any DecodeList(const FlatNode& c, std::string_view name) {
        // The name chooses the C++ element type, not the items, so an empty list still comes back
        // typed: a list of System.Int32 gives a vector of int32_t even with nothing in it.
        const std::string element = nrbf::ListElementTypeName(name);
        const std::span<const Slot> items = ListElements(c);
        if (element == "System.Boolean") return ListOf<bool>(items, "System.Boolean");
        if (element == "System.Int32") return ListOf<int32_t>(items, "System.Int32");
        if (element == "System.Int64") return ListOf<int64_t>(items, "System.Int64");
        if (element == "System.Single") return ListOf<float>(items, "System.Single");
        if (element == "System.Double") return ListOf<double>(items, "System.Double");
        if (element == "System.String") return ListOf<std::string>(items, "System.String");
        Refuse("a list of " + element + " is not a save value");
    }

    // --- Classes ---------------------------------------------------------------------------

    std::any DecodeClass(const FlatNode& c) {
        const nrbf::FlatLayout& layout = LayoutOf(c);
        std::string_view name = layout.name;
        // Declared outside the if because name may become a view of it and is used until the end
        // of the method.
        std::string bound;
        if (options_.binder) {
            bound = options_.binder->BindToType(std::string(layout.library), std::string(name));
            if (!bound.empty()) name = bound;
        }
        if (layout.IsSystem() && name.starts_with(nrbf::kListClassPrefix))
            return DecodeList(c, name);
        // Surrogates are asked before the type registry, so a class known to both is built by its
        // surrogate.
        if (const SurrogateBase* s = FindSurrogate(name)) {
            SerializationInfo info;
            for (std::uint32_t i = 0; i < layout.count && i < c.count; ++i)
                info.AddMember(std::string(g_.member_names[layout.first_member + i]),
                               nrbf::ScalarValue(g_, g_.slots[c.first + i]));
            return s->SetObjectData(info);
        }
        // These records are accepted only as array elements, where RecordsOf reads them without
        // coming through here.
        if (name == nrbf::kEntryClass || name == nrbf::kMemberSaveClass)
            Refuse("a lone " + std::string(name) + " record is not a save value");
        return DecodeRegistered(c, std::string(name));
    }

    std::any DecodeRegistered(const FlatNode& c, const std::string& name) {
        const engine::TypeRegistry& registry = engine::TypeRegistry::Instance();
        const std::string library(LayoutOf(c).library);
        // The registry is asked with the short assembly name: "Game, Version=1.0" gives "Game".
        // Without a comma, find returns npos and substr keeps the whole text.
        const std::string assembly = library.substr(0, library.find(','));
        const engine::TypeInfo* type = registry.Find(name, assembly);
        // Being registered is not enough, since the stream chooses the class name: the type must
        // also be a concrete value type that carries the serializable attribute.
        if (!type || type->kind() != engine::TypeKind::Value || type->isAbstract() ||
            !type->attribute(kSerializableAttribute))
            Refuse("the class " + name + " (" + library + ") is not a known save type");
        StoredObject object{type, type->CreateValue()};
        if (!object.instance) Refuse("the class " + name + " cannot be made");
        if (const engine::TypeInfo* adaptable = registry.Of<AdaptableClass>();
            adaptable && type->IsA(adaptable)) {
            auto* a =
                static_cast<AdaptableClass*>(type->UpcastTo(object.instance.get(), adaptable));
            // Defaults go in before the stored fields, as the other order could overwrite what was
            // just read.
            a->SetDefaultValue();
        }
        // The type's fields drive this loop, not the stored members. A member without a matching
        // storable field is passed over undecoded, so it uses up none of this decoder's limits.
        for (const engine::FieldInfo* f : type->fields()) {
            if (!IsStorableField(*f)) continue;
            const Slot* member = Find(c, f->name);
            if (!member) continue;  // written before the field existed: it keeps its default
            // Decoding stays outside the try, so an error from a nested value keeps its own
            // message. Only a value that does not suit the field gets this class's name put in
            // front.
            std::any value = Decode(*member);
            try {
                WriteFieldValue(*f, f->AddressIn(type->FieldOwner(*f, object.instance.get())),
                                value);
            } catch (const std::invalid_argument& e) {
                Refuse(name + ": " + e.what());
            }
        }
        return object;
    }

    // --- Arrays ----------------------------------------------------------------------------

    struct Record {
        // Both members are borrowed and not copied, so a record must not outlive the decoding run.
        std::string_view key;
        const Slot* value;
    };

    // The records of an AdaptableSave+Entry[] or DataModel+MemberSave[] array, all checked before
    // any is decoded, as nrbf::EntriesOf and MemberSavesOf do.
    void RecordsOf(const FlatNode& a, std::string_view class_name, std::vector<Record>& out) {
        auto fail = [&](const std::string& what) {
            throw nrbf::FormatError("nrbf: expected an array of " + std::string(class_name) +
                                    ", found " + what);
        };
        out.reserve(a.count);
        for (const Slot& e : g_.Children(a)) {
            if (e.kind != Slot::Kind::Node || g_.nodes[e.aux].is_array)
                fail("an element of another kind");
            const FlatNode& record = g_.nodes[e.aux];
            // The record is read by position, key first and value second, hence the demand for
            // exactly two slots; the member names are not compared.
            if (LayoutOf(record).name != class_name || record.count != 2)
                fail("an element of another kind");
            const Slot& key = g_.slots[record.first];
            if (!key.IsNull() && key.kind != Slot::Kind::String) fail("a key that is not text");
            // Keys spend the text budget here, before the values are decoded. A null key becomes
            // an empty one.
            out.push_back(
                {key.IsNull() ? std::string_view() : Text(key), &g_.slots[record.first + 1]});
        }
    }

    std::any DecodeArray(const FlatNode& a) {
        if (a.rank != 1) Refuse("a multi-dimensional array is not a save value");
        const nrbf::FlatType& element = a.element;
        // The declared element type picks the branch, not the contents, so an empty entry array
        // still gives an empty Entries and not a plain vector.
        if (element.kind == BinaryType::Class && element.class_name == nrbf::kEntryClass) {
            std::vector<Record> records;
            RecordsOf(a, nrbf::kEntryClass, records);
            AdaptableSave::Entries entries;
            entries.reserve(records.size());
            for (const Record& r : records)
                entries.emplace_back(std::string(r.key), Decode(*r.value));
            return entries;
        }
        if (element.kind == BinaryType::Class && element.class_name == nrbf::kMemberSaveClass) {
            std::vector<Record> records;
            RecordsOf(a, nrbf::kMemberSaveClass, records);
            std::vector<mvvm::MemberSave> saves;
            saves.reserve(records.size());
            for (const Record& r : records)
                saves.push_back(mvvm::MemberSave{std::string(r.key), Decode(*r.value)});
            return saves;
        }
        // An Object array may mix kinds: each item goes through Decode on its own, and a null one
        // becomes an empty std::any.
        if (element.kind == BinaryType::Object) {
            std::vector<std::any> out;
            out.reserve(a.count);
            for (const Slot& e : g_.Children(a)) out.push_back(Decode(e));
            return out;
        }
        Refuse("an array of " + nrbf::TypeName(element) + " is not a save value");
    }

    const FlatGraph& g_;
    const DecodeOptions& options_;
    std::size_t made_ = 0;
    std::size_t text_left_;
};

}  // namespace

std::any DecodeSaveValue(std::span<const std::uint8_t> bytes, const DecodeOptions& options) {
    // The thread's graph keeps its memory between reads; a read from inside a read (a field
    // written from a file while one is decoded) gets one of its own.
    thread_local FlatGraph shared;
    thread_local bool busy = false;
    FlatGraph own;
    // A nested read that used the shared graph would replace the one the outer FlatDecoder is
    // still walking.
    FlatGraph& graph = busy ? own : shared;
    const bool outer = !busy;
    busy = true;
    // Clearing busy in a destructor covers a throw from ReadFlat or Decode; otherwise the thread
    // would treat its later reads as nested. A nested read leaves the flag alone, because the
    // outer one is still running.
    struct Release {
        bool outer;
        FlatGraph& graph;
        ~Release() {
            if (!outer) return;
            busy = false;
            // A rare huge file does not keep its memory for the thread's lifetime.
            if (graph.slots.capacity() > (std::size_t{1} << 18)) graph = FlatGraph{};
        }
    } release{outer, graph};
    nrbf::ReadFlat(bytes, nrbf::ReadOptions{}, graph);
    // FlatDecoder keeps a reference to its options, so the adjusted copy needs a name and must
    // live until decoding ends. Storing the budget in it also lets the refusal message state the
    // limit in force.
    DecodeOptions limited = options;
    // Zero asks for a budget derived from the stream: 1000 bytes allow 4 * 1000 + 1048576 =
    // 1052576 bytes of text.
    if (!limited.max_text_bytes) limited.max_text_bytes = DecodedTextBudget(bytes.size());
    return FlatDecoder(graph, limited, limited.max_text_bytes).Decode(graph.root);
}

}  // namespace brindle::saving
