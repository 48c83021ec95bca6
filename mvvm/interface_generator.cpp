/*
 * Turns a data model into the text of a C++ header: a class with one typed reference field per
 * member and the code that binds each field by GUID hash. GenerateInterfaceHeader checks the class
 * name and namespace, then FieldsOf checks the members and pairs each with an entry of the Kinds()
 * table. Writing starts after all checks have passed, so a bad member throws and leaves no partial
 * header. Outside text reaches the output through an identifier check, CommentText or Literal,
 * depending on where it lands.
 */
#include "mvvm/interface_generator.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <typeinfo>
#include <vector>

#include "engine/core/curve.h"
#include "mvvm/collection_property.h"
#include "mvvm/data_model.h"
#include "mvvm/member_kinds.h"

namespace brindle::mvvm {
namespace {

constexpr size_t kCommentWidth = 100;

// How a member kind appears in generated code: the reference class and the header it needs
// beyond the interface's own.
struct ReferenceKind {
    // Tests the member's class. Needed beside the value type because the property, collection and
    // event entries for bool all carry typeid(bool).
    bool (*matches)(const DataModelMember&);
    const std::type_info* value;
    const char* reference;
    const char* header;
};

template <class M>
bool Is(const DataModelMember& m) {
    return dynamic_cast<const M*>(&m) != nullptr;
}

// T drives both the class test and the value type, but the reference text is separate. Nothing
// checks that it names the same T, so the two must be kept in step by hand.
template <class T>
ReferenceKind PropertyOf(const char* reference, const char* header = nullptr) {
    return {&Is<DataModelProperty<T>>, &typeid(T), reference, header};
}
template <class T>
ReferenceKind CollectionOf(const char* reference) {
    return {&Is<DataModelCollectionProperty<T>>, &typeid(T), reference,
            "mvvm/collection_property.h"};
}
template <class T>
ReferenceKind EventOf(const char* reference) {
    return {&Is<DataModelEvent<T>>, &typeid(T), reference, nullptr};
}

// Every kind the member references can reach. A member matches an entry only when its value type
// is exactly the entry's, so a kind that is not listed is reported rather than given the
// reference of one of its bases.
const std::vector<ReferenceKind>& Kinds() {
    // Built on the first call and not changed afterwards, so the entry pointers that KindOf
    // returns stay valid. A new kind needs a line here, with its header if the usual ones do not
    // declare the type.
    static const std::vector<ReferenceKind> kinds = {
        PropertyOf<bool>("brindle::mvvm::Property<bool>"),
        PropertyOf<int32_t>("brindle::mvvm::Property<int32_t>"),
        PropertyOf<int64_t>("brindle::mvvm::Property<int64_t>"),
        PropertyOf<float>("brindle::mvvm::Property<float>"),
        PropertyOf<double>("brindle::mvvm::Property<double>"),
        PropertyOf<std::string>("brindle::mvvm::Property<std::string>"),
        PropertyOf<SpriteRef>("brindle::mvvm::Property<brindle::mvvm::SpriteRef>",
                              "mvvm/member_kinds.h"),
        PropertyOf<ComponentRef>("brindle::mvvm::Property<brindle::mvvm::ComponentRef>",
                                 "mvvm/member_kinds.h"),
        PropertyOf<CameraRef>("brindle::mvvm::Property<brindle::mvvm::CameraRef>",
                              "mvvm/member_kinds.h"),
        PropertyOf<ObjectRef>("brindle::mvvm::Property<brindle::mvvm::ObjectRef>",
                              "mvvm/member_kinds.h"),
        PropertyOf<engine::AnimationCurve>("brindle::mvvm::Property<engine::AnimationCurve>",
                                           "mvvm/member_kinds.h"),
        CollectionOf<bool>("brindle::mvvm::CollectionProperty<bool>"),
        CollectionOf<int32_t>("brindle::mvvm::CollectionProperty<int32_t>"),
        CollectionOf<std::string>("brindle::mvvm::CollectionProperty<std::string>"),
        CollectionOf<SpriteRef>("brindle::mvvm::CollectionProperty<brindle::mvvm::SpriteRef>"),
        CollectionOf<ObjectRef>("brindle::mvvm::CollectionProperty<brindle::mvvm::ObjectRef>"),
        CollectionOf<ComponentRef>(
            "brindle::mvvm::CollectionProperty<brindle::mvvm::ComponentRef>"),
        EventOf<void>("brindle::mvvm::Event<>"),
        EventOf<bool>("brindle::mvvm::Event<bool>"),
        EventOf<int32_t>("brindle::mvvm::Event<int32_t>"),
        EventOf<float>("brindle::mvvm::Event<float>"),
        EventOf<std::string>("brindle::mvvm::Event<std::string>"),
    };
    return kinds;
}

// Returns the first entry that agrees on both value type and member class, or null when there is
// none. For std::string the value test lets through the property, collection and event entries,
// and the class test decides between them.
const ReferenceKind* KindOf(const DataModelMember& member) {
    const std::type_info& value = *member.GetGenericType().info;
    for (const ReferenceKind& k : Kinds())
        if (*k.value == value && k.matches(member)) return &k;
    return nullptr;
}

// The match is case-sensitive, so Class passes while class does not. Words such as final and
// override, which C++ reserves only in some places, are refused everywhere.
bool IsKeyword(const std::string& s) {
    static const std::set<std::string> keywords = {"alignas",
                                                   "alignof",
                                                   "and",
                                                   "asm",
                                                   "auto",
                                                   "bool",
                                                   "break",
                                                   "case",
                                                   "catch",
                                                   "char",
                                                   "char8_t",
                                                   "char16_t",
                                                   "char32_t",
                                                   "class",
                                                   "concept",
                                                   "const",
                                                   "consteval",
                                                   "constexpr",
                                                   "constinit",
                                                   "const_cast",
                                                   "continue",
                                                   "co_await",
                                                   "co_return",
                                                   "co_yield",
                                                   "decltype",
                                                   "default",
                                                   "delete",
                                                   "do",
                                                   "double",
                                                   "dynamic_cast",
                                                   "else",
                                                   "enum",
                                                   "explicit",
                                                   "export",
                                                   "extern",
                                                   "false",
                                                   "float",
                                                   "for",
                                                   "friend",
                                                   "goto",
                                                   "if",
                                                   "inline",
                                                   "int",
                                                   "long",
                                                   "mutable",
                                                   "namespace",
                                                   "new",
                                                   "noexcept",
                                                   "not",
                                                   "nullptr",
                                                   "operator",
                                                   "or",
                                                   "private",
                                                   "protected",
                                                   "public",
                                                   "register",
                                                   "reinterpret_cast",
                                                   "requires",
                                                   "return",
                                                   "short",
                                                   "signed",
                                                   "sizeof",
                                                   "static",
                                                   "static_assert",
                                                   "static_cast",
                                                   "struct",
                                                   "switch",
                                                   "template",
                                                   "this",
                                                   "thread_local",
                                                   "throw",
                                                   "true",
                                                   "try",
                                                   "typedef",
                                                   "typeid",
                                                   "typename",
                                                   "union",
                                                   "unsigned",
                                                   "using",
                                                   "virtual",
                                                   "void",
                                                   "volatile",
                                                   "wchar_t",
                                                   "while",
                                                   "xor",
                                                   "final",
                                                   "override",
                                                   "import",
                                                   "module"};
    return keywords.count(s) != 0;
}

// A plain C++ identifier that no rule reserves for the implementation.
bool IsIdentifier(const std::string& s) {
    if (s.empty() || IsKeyword(s)) return false;
    const auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    if (!letter(s[0])) return false;
    for (char c : s)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    // Names with two underscores in a row, or starting with an underscore and a capital, belong to
    // the compiler and its library: a__b and _Hp are refused, while _hp passes.
    if (s.find("__") != std::string::npos) return false;
    if (s.size() > 1 && s[0] == '_' && s[1] >= 'A' && s[1] <= 'Z') return false;
    return true;
}

// Each part between the colons must be an identifier. For a::b the first search stops at 1 and
// checks a; the next starts at 3, finds nothing and checks b. An empty part fails, so ::a and a::
// are refused, but wholly empty text means no namespace.
bool IsNamespace(const std::string& s) {
    if (s.empty()) return true;
    size_t start = 0;
    while (true) {
        const size_t end = s.find("::", start);
        // On the last part end is npos, so the count is huge and substr cuts it to the end of the
        // text.
        if (!IsIdentifier(s.substr(start, end - start))) return false;
        if (end == std::string::npos) return true;
        start = end + 2;
    }
}

// Text safe inside a C++ string literal.
std::string Literal(const std::string& s) {
    std::string out = "\"";
    // Read as unsigned char, because with a signed char bytes from 0x80 up would be negative and
    // fall into the control character branch.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            // Three octal digits are the most such an escape can take, so a digit that follows is
            // not swallowed: a newline before 1 becomes \0121, read as \012 and then 1. A hex
            // escape would run on.
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Text safe inside a line comment.
std::string CommentText(const std::string& s) {
    std::string out;
    // A line break would end the comment and leave the rest to be compiled, and a backslash at the
    // end of a line would pull the next line into the comment.
    for (unsigned char c : s) out += (c < 0x20 || c == 0x7f || c == '\\') ? '?' : char(c);
    return out;
}

// Pads to eight digits: 26 becomes 0x0000001A and -1 becomes 0xFFFFFFFF. The cast is there because
// %X expects an unsigned value.
std::string Hex32(int32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<uint32_t>(value));
    return buf;
}

// The command as comment lines no wider than the formatter allows; an option stays on one line
// with its value.
std::vector<std::string> CommandLines(const std::string& command) {
    std::vector<std::string> words;
    // CommentText has already turned line breaks and tabs into question marks, so only spaces
    // separate words here.
    std::istringstream in(CommentText(command));
    for (std::string w; in >> w;) {
        // Joins a word to the option before it if that option has no value yet, which the absent
        // space shows. So --in a b gives --in a and then b, while in --x --in a the first option
        // stays alone.
        if (!words.empty() && words.back().rfind("--", 0) == 0 &&
            words.back().find(' ') == std::string::npos && w.rfind("--", 0) != 0)
            words.back() += " " + w;
        else
            words.push_back(w);
    }
    std::vector<std::string> lines;
    std::string line = "//   ";
    const std::string continuation = "//       ";
    // True while the line holds only its indent. Such a line takes its first word whatever the
    // length, so no bare indent is written, and an empty command gives no lines.
    bool empty = true;
    for (const std::string& w : words) {
        // The 1 is the space before the word. With 90 characters in the line, a word of 9 fills it
        // to exactly 100 and stays, while one of 10 moves to the next line.
        if (!empty && line.size() + 1 + w.size() > kCommentWidth) {
            lines.push_back(line);
            line = continuation;
            empty = true;
        }
        if (!empty) line += ' ';
        line += w;
        empty = false;
    }
    if (!empty) lines.push_back(line);
    return lines;
}

struct Field {
    std::string name;
    const ReferenceKind* kind;
    int32_t hash;
};

// Keeps the order of the members, which becomes the order of the fields and of the CacheMember
// calls. The first problem found throws, giving the member's zero-based position.
std::vector<Field> FieldsOf(const DataModel& model, const std::string& className) {
    // A field called CacheMember would hide the function that the generated CacheMembers calls,
    // and one called GetSourceGUID would clash with the method declared beside it.
    static const std::set<std::string> taken = {"_model",        "Model",        "SetModel",
                                                "GetSourceGUID", "CacheMembers", "CacheMember"};
    std::vector<Field> fields;
    std::map<std::string, std::string> names;  // field name -> GUID of its member
    std::map<int32_t, std::string> hashes;     // identity hash -> member name
    size_t index = 0;
    for (const auto& ref : model.Members()) {
        const DataModelMember* member = ref.get();
        const std::string where =
            "data model '" + CommentText(model.name()) + "', member " + std::to_string(index++);
        if (!member) throw InterfaceGenerationError(where + ": missing member");
        const std::string& name = member->name();
        const std::string what = where + " '" + CommentText(name) + "'";
        // The class name is refused too, since a field may not share the name of a class that
        // declares constructors.
        if (!IsIdentifier(name) || taken.count(name) || name == className)
            throw InterfaceGenerationError(what + ": name is not usable as a C++ field name");
        if (names.count(name))
            throw InterfaceGenerationError(what + ": another member has the same name");
        if (member->GUID().empty()) throw InterfaceGenerationError(what + ": GUID is empty");
        const ReferenceKind* kind = KindOf(*member);
        if (!kind)
            throw InterfaceGenerationError(what + ": member kind " + ClassName(member) +
                                           " has no member reference");
        const int32_t hash = member->GUIDHash();
        // The generated code hands CacheMember only the hash, so two members sharing one could not
        // be told apart. Different GUIDs can still collide in 32 bits, which is why the hashes are
        // compared.
        if (auto it = hashes.find(hash); it != hashes.end())
            throw InterfaceGenerationError(what + ": GUID hash " + Hex32(hash) +
                                           " is also the hash of member '" + it->second +
                                           "'; give one of them a new GUID");
        names[name] = member->GUID();
        hashes[hash] = name;
        fields.push_back(Field{name, kind, hash});
    }
    return fields;
}

}  // namespace

std::string GenerateInterfaceHeader(const DataModel& model,
                                    const InterfaceGeneratorOptions& options) {
    if (!IsIdentifier(options.className))
        throw InterfaceGenerationError("class name '" + CommentText(options.className) +
                                       "' is not a C++ identifier");
    if (!IsNamespace(options.nameSpace))
        throw InterfaceGenerationError("namespace '" + CommentText(options.nameSpace) +
                                       "' is not a C++ namespace name");
    const std::vector<Field> fields = FieldsOf(model, options.className);
    const std::string& cls = options.className;

    // A set drops repeats, since several fields may need the same header, and sorts the names, so
    // the include order does not depend on the order of the members.
    std::set<std::string> headers = {"mvvm/data_model.h", "mvvm/data_model_interface.h",
                                     "mvvm/member_references.h"};
    for (const Field& f : fields)
        if (f.kind->header) headers.insert(f.kind->header);

    std::ostringstream out;
    out << "#pragma once\n"
        << "// Generated from the data model '" << CommentText(model.name())
        << "'; edit the model and regenerate\n"
        << "// rather than editing this file:\n";
    for (const std::string& line : CommandLines(options.command)) out << line << '\n';
    out << "#include <cstdint>\n#include <string>\n\n";
    for (const std::string& h : headers) out << "#include \"" << h << "\"\n";
    out << '\n';
    if (!options.nameSpace.empty()) out << "namespace " << options.nameSpace << " {\n\n";

    out << "class " << cls << " : public brindle::mvvm::DataModelInterface {\n"
        << "  public:\n";
    for (const Field& f : fields) out << "    " << f.kind->reference << ' ' << f.name << ";\n";
    if (!fields.empty()) out << '\n';
    // The default constructor has to be written out, because declaring the one that takes a model
    // stops the compiler from supplying it.
    out << "    " << cls << "() = default;\n"
        << "    explicit " << cls << "(brindle::mvvm::DataModel* model) { SetModel(model); }\n\n"
        << "    std::string GetSourceGUID() const override { return " << Literal(model.GUID())
        << "; }\n";
    if (fields.empty()) {
        out << "    void CacheMembers() override {}\n";
    } else {
        out << "    void CacheMembers() override {\n";
        // A member hp with hash 26 gives CacheMember(hp, static_cast<int32_t>(0x0000001A)). The
        // cast matters for negative hashes: from 0x80000000 up the hex literal is unsigned, and
        // the cast brings back the signed value.
        for (const Field& f : fields)
            out << "        CacheMember(" << f.name << ", static_cast<int32_t>(" << Hex32(f.hash)
                << "));\n";
        out << "    }\n";
    }
    out << "};\n";
    if (!options.nameSpace.empty()) out << "\n}  // namespace " << options.nameSpace << '\n';
    return out.str();
}

}  // namespace brindle::mvvm
