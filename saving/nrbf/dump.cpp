#include "saving/nrbf/dump.h"

#include <bit>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/std_compat.h"
#include "saving/nrbf/known_types.h"
#include "saving/nrbf/reader.h"

namespace brindle::saving::nrbf {
namespace {

// `digits` is a minimum width filled with zeros, so Hex(10, 2) gives "0a". The buffer has room for
// the 16 digits of the largest 64-bit value.
std::string Hex(std::uint64_t v, int digits) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%0*llx", digits, static_cast<unsigned long long>(v));
    return buf;
}

// Escaping control characters keeps a string on one output line: a newline becomes \x0a. Bytes
// from 0x80 up pass through unchanged, which leaves UTF-8 text readable.
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '"') {
            out += "\\\"";
        } else if (u < 0x20 || u == 0x7f) {
            out += "\\x" + Hex(u, 2);
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string Primitive(const Value& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, bool>) return x ? "bool:true" : "bool:false";
            if constexpr (std::is_same_v<T, std::uint8_t>) return "uint8:" + std::to_string(x);
            if constexpr (std::is_same_v<T, std::int8_t>) return "int8:" + std::to_string(x);
            if constexpr (std::is_same_v<T, std::int16_t>) return "int16:" + std::to_string(x);
            if constexpr (std::is_same_v<T, std::uint16_t>) return "uint16:" + std::to_string(x);
            if constexpr (std::is_same_v<T, std::int32_t>) return "int32:" + std::to_string(x);
            if constexpr (std::is_same_v<T, std::uint32_t>) return "uint32:" + std::to_string(x);
            if constexpr (std::is_same_v<T, std::int64_t>) return "int64:" + std::to_string(x);
            if constexpr (std::is_same_v<T, std::uint64_t>) return "uint64:" + std::to_string(x);
            if constexpr (std::is_same_v<T, Char>) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "char:U+%04X", static_cast<unsigned>(x.unit));
                return buf;
            }
            if constexpr (std::is_same_v<T, float>) {
                return "float:0x" + Hex(engine::compat::bit_cast<std::uint32_t>(x), 8);
            }
            if constexpr (std::is_same_v<T, double>) {
                return "double:0x" + Hex(engine::compat::bit_cast<std::uint64_t>(x), 16);
            }
            if constexpr (std::is_same_v<T, Decimal>) return "decimal:" + x.text;
            if constexpr (std::is_same_v<T, TimeSpan>) return "timespan:" + std::to_string(x.ticks);
            if constexpr (std::is_same_v<T, DateTime>) return "datetime:0x" + Hex(x.raw, 16);
            if constexpr (std::is_same_v<T, std::string>) return "string:" + Quoted(x);
            return {};
        },
        v);
}

class Dumper {
  public:
    std::string out;

    void Line(const std::string& indent, const std::string& label, const std::string& text) {
        out += indent;
        out += label;
        out += text;
        out += '\n';
    }

    void Dump(const Value& v, const std::string& indent, const std::string& label) {
        if (IsNull(v)) return Line(indent, label, "null");
        const void* node = nullptr;
        if (auto* c = std::get_if<ClassPtr>(&v)) node = c->get();
        if (auto* a = std::get_if<ArrayPtr>(&v)) node = a->get();
        if (!node) return Line(indent, label, Primitive(v));

        bool numbered = true;
        // Value-type instances get no number and are printed in full wherever they occur, so ids_
        // cannot stop a loop through them; path_ does that instead.
        if (auto* c = std::get_if<ClassPtr>(&v)) numbered = !(*c)->value_type;
        std::string head;
        if (numbered) {
            if (auto it = ids_.find(node); it != ids_.end()) {
                return Line(indent, label, "ref @" + std::to_string(it->second));
            }
            // The id is recorded before the children are visited, so a member that points back to
            // this node finds it and prints as a ref. Entries are not removed, which keeps size
            // plus one unique.
            std::size_t id = ids_.size() + 1;
            ids_.emplace(node, id);
            head = "@" + std::to_string(id) + " ";
        } else if (path_.contains(node)) {
            return Line(indent, label, "cycle");
        }
        path_.insert(node);
        std::string inner = indent + "  ";
        if (auto* a = std::get_if<ArrayPtr>(&v)) {
            const ArrayObject& array = **a;
            std::string dims;
            for (std::size_t r = 0; r < array.lengths.size(); ++r) {
                // Lengths 2 and 3 print as [2,3], while the elements below carry one running index
                // across all dimensions.
                dims += (r ? "," : "") + std::to_string(array.lengths[r]);
            }
            Line(indent, label, head + "array " + TypeName(array.element_type) + "[" + dims + "]");
            for (std::size_t i = 0; i < array.elements.size(); ++i) {
                Dump(array.elements[i], inner, "[" + std::to_string(i) + "] ");
            }
        } else {
            const ClassObject& object = *std::get<ClassPtr>(v);
            DumpClass(object, head, indent, label);
        }
        // Closing the node lets the same value-type instance be printed again by a sibling; only
        // an occurrence inside itself counts as a cycle.
        path_.erase(node);
    }

  private:
    void DumpClass(const ClassObject& object, const std::string& head, const std::string& indent,
                   const std::string& label) {
        std::string inner = indent + "  ";
        // Without a layout there are no names to show, so the values are skipped, though a
        // numbered instance has already used up its id.
        if (!object.layout) return Line(indent, label, head + "class ?");
        if (IsList(object)) {
            try {
                // The items are extracted before the heading is written, so a FormatError raised
                // here leaves nothing half printed and the member listing below can start cleanly.
                std::vector<Value> items = ListElements(object);
                Line(indent, label,
                     head + "list " + ListElementTypeName(object.layout->name) + "[" +
                         std::to_string(items.size()) + "]");
                for (std::size_t i = 0; i < items.size(); ++i) {
                    Dump(items[i], inner, "[" + std::to_string(i) + "] ");
                }
                return;
            } catch (const FormatError&) {
                // Not of the usual shape: shown member by member below.
            }
        }
        const ClassLayout& layout = *object.layout;
        std::string text = head + "class " + layout.name;
        if (!layout.library.empty()) text += " in " + layout.library;
        Line(indent, label, text);
        for (std::size_t i = 0; i < object.values.size(); ++i) {
            // Values beyond the layout's names are still shown, labelled "?".
            std::string name = i < layout.member_names.size() ? layout.member_names[i] : "?";
            Dump(object.values[i], inner, name + " = ");
        }
    }

    // Keys are node addresses, which identify nodes only while the graph stays alive and unchanged
    // during the dump.
    std::unordered_map<const void*, std::size_t> ids_;
    std::unordered_set<const void*> path_;
};

}  // namespace

std::string Dump(const Value& root) {
    Dumper dumper;
    dumper.Dump(root, "", "");
    // A member of a local object is not moved implicitly on return, so std::move avoids copying
    // the whole text.
    return std::move(dumper.out);
}

}  // namespace brindle::saving::nrbf
