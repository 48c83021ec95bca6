/*
 * Builds the object trees the save system stores (key and value records, arrays of them, .NET
 * lists) and takes such trees apart again. The Make functions put values under layouts made here.
 * EntriesOf and MemberSavesOf go through one checker, RecordsOf, which returns plain Record copies
 * or throws FormatError, so callers get a full result or none. ListElements does the same for
 * lists and trims the spare capacity of the backing array.
 */
#include "saving/nrbf/known_types.h"

#include <algorithm>

#include "saving/nrbf/reader.h"

namespace brindle::saving::nrbf {
namespace {

// Both record classes have this shape: text first, then an object of any kind. RecordsOf reads the
// two values by position, so the order here has to stay in step with it.
std::shared_ptr<const ClassLayout> KeyValueLayout(std::string_view name, std::string_view library,
                                                  std::string_view key, std::string_view value) {
    auto layout = std::make_shared<ClassLayout>();
    layout->name = name;
    layout->library = library;
    layout->member_names = {std::string(key), std::string(value)};
    layout->member_types = {MemberType::String(), MemberType::Object()};
    return layout;
}

ArrayPtr MakeRecordArray(const ClassLayout& layout, std::vector<Value> records) {
    return MakeArray(MemberType::Class(layout.name, layout.library), std::move(records));
}

[[noreturn]] void NotRecords(std::string_view class_name, const std::string& what) {
    throw FormatError("nrbf: expected an array of " + std::string(class_name) + ", found " + what);
}

// Checks the array's declared element class first, then each element's own class, since an array
// typed correctly can still hold a null or another object. Libraries and member names are not
// compared; the class name and a count of two values decide.
std::vector<Record> RecordsOf(const Value& v, std::string_view class_name) {
    auto fail = [&](const std::string& what) { NotRecords(class_name, what); };
    auto* array = std::get_if<ArrayPtr>(&v);
    if (!array || !*array) NotRecords(class_name, "no array");
    const ArrayObject& a = **array;
    if (a.Rank() != 1 || a.element_type.kind != BinaryType::Class ||
        a.element_type.class_name != class_name) {
        fail("an array of " + TypeName(a.element_type) + " elements");
    }
    std::vector<Record> records;
    records.reserve(a.elements.size());
    for (const Value& e : a.elements) {
        auto* c = std::get_if<ClassPtr>(&e);
        if (!c || !*c || !(*c)->layout || (*c)->layout->name != class_name ||
            (*c)->values.size() != 2) {
            fail("an element of another kind");
        }
        const ClassObject& record = **c;
        const Value& key = record.values[0];
        // A null key is let through and becomes an empty string below, while a key of another
        // type, such as an Int32, is refused.
        if (!IsNull(key) && !std::holds_alternative<std::string>(key))
            fail("a key that is not text");
        records.push_back(
            {IsNull(key) ? std::string() : std::get<std::string>(key), record.values[1]});
    }
    return records;
}

}  // namespace

const std::shared_ptr<const ClassLayout>& EntryLayout() {
    // A function-local static is built on the first call and shared afterwards, so every entry
    // points at the same layout object.
    static const auto layout = KeyValueLayout(kEntryClass, kSavingLibrary, kEntryKey, kEntryValue);
    return layout;
}

const std::shared_ptr<const ClassLayout>& MemberSaveLayout() {
    static const auto layout =
        KeyValueLayout(kMemberSaveClass, kMvvmLibrary, kMemberSaveGuid, kMemberSaveData);
    return layout;
}

ClassPtr MakeEntry(std::string key, Value value) {
    return MakeClass(EntryLayout(), {std::move(key), std::move(value)}, true);
}

ClassPtr MakeMemberSave(std::string guid, Value data) {
    return MakeClass(MemberSaveLayout(), {std::move(guid), std::move(data)}, true);
}

ArrayPtr MakeEntryArray(std::vector<Value> entries) {
    return MakeRecordArray(*EntryLayout(), std::move(entries));
}

ArrayPtr MakeMemberSaveArray(std::vector<Value> records) {
    return MakeRecordArray(*MemberSaveLayout(), std::move(records));
}

std::string ListClassName(const MemberType& element) {
    return std::string(kListClassPrefix) + TypeName(element) + ", " + std::string(kMscorlib) + "]]";
}

// The library stays unset, which is what lets IsList recognise the result as a system class. Each
// call makes its own layout, so two lists of the same type do not share one.
ClassPtr MakeList(const MemberType& element, std::vector<Value> items) {
    auto layout = std::make_shared<ClassLayout>();
    layout->name = ListClassName(element);
    layout->member_names = {std::string(kListItems), std::string(kListSize),
                            std::string(kListVersion)};
    // The declared type of _items follows the element: a primitive gives a primitive array, a
    // string gives a string array, and anything else falls back to an object array.
    MemberType items_type = element.kind == BinaryType::Primitive
                                ? MemberType::ArrayOf(element.primitive)
                            : element.kind == BinaryType::String ? MemberType::StringArray()
                                                                 : MemberType::ObjectArray();
    layout->member_types = {items_type, MemberType::Of(PrimitiveType::Int32),
                            MemberType::Of(PrimitiveType::Int32)};
    // The count has to be taken before the next statement, where items is moved into the array
    // ahead of the size argument.
    auto size = static_cast<std::int32_t>(items.size());
    return MakeClass(std::move(layout),
                     {MakeArray(element, std::move(items)), size, std::int32_t{0}});
}

bool IsList(const ClassObject& object) {
    return object.layout && object.layout->IsSystem() &&
           object.layout->name.starts_with(kListClassPrefix);
}

std::string ListElementTypeName(std::string_view class_name) {
    if (!class_name.starts_with(kListClassPrefix)) return {};
    std::string_view rest = class_name.substr(kListClassPrefix.size());
    // Cuts at the first comma or bracket, so "System.Int32, mscorlib, ..." gives "System.Int32".
    // With neither present the whole rest is returned.
    return std::string(rest.substr(0, rest.find_first_of(",]")));
}

std::vector<Value> ListElements(const ClassObject& list) {
    auto fail = [](const char* what) {
        throw FormatError(std::string("nrbf: a list was ") + what);
    };
    if (!IsList(list)) fail("expected, found another class");
    const Value* items = list.Find(kListItems);
    const Value* size = list.Find(kListSize);
    if (!items || !size) fail("expected, found one without _items or _size");
    auto* count = std::get_if<std::int32_t>(size);
    if (!count || *count < 0) fail("expected, found one with an invalid _size");
    // A list without a backing array is accepted only when it claims to be empty.
    if (IsNull(*items)) {
        if (*count != 0) fail("expected, found one with a size but no items");
        return {};
    }
    auto* array = std::get_if<ArrayPtr>(items);
    if (!array || !*array || (*array)->Rank() != 1)
        fail("expected, found one whose _items is not an array");
    const std::vector<Value>& all = (*array)->elements;
    // With four stored elements, a _size of 3 returns the first three and a _size of 9 returns all
    // four.
    auto n = std::min(all.size(), static_cast<std::size_t>(*count));
    return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n)};
}

std::vector<Record> EntriesOf(const Value& array) {
    return RecordsOf(array, kEntryClass);
}

std::vector<Record> MemberSavesOf(const Value& array) {
    return RecordsOf(array, kMemberSaveClass);
}

}  // namespace brindle::saving::nrbf
