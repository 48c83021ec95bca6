#pragma once
// The class and library names that save files carry, and builders and views for the records the
// save system stores: AdaptableSave+Entry arrays, DataModel+MemberSave arrays and .NET lists.
// The names must match the framework's .NET assemblies byte for byte.

#include <string>
#include <string_view>
#include <vector>

#include "saving/nrbf/value.h"

namespace brindle::saving::nrbf {

inline constexpr std::string_view kSavingLibrary =
    "brindle.Saving.Runtime, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kMvvmLibrary =
    "brindle.MVVM.Runtime, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kMscorlib =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

inline constexpr std::string_view kEntryClass = "brindle.Saving.Runtime.AdaptableSave+Entry";
inline constexpr std::string_view kEntryKey = "key";
inline constexpr std::string_view kEntryValue = "value";

inline constexpr std::string_view kMemberSaveClass = "brindle.MVVM.Runtime.DataModel+MemberSave";
inline constexpr std::string_view kMemberSaveGuid = "guid";
inline constexpr std::string_view kMemberSaveData = "data";

// System.Collections.Generic.List`1[[<element>, mscorlib, ...]] with _items, _size, _version.
inline constexpr std::string_view kListClassPrefix = "System.Collections.Generic.List`1[[";
inline constexpr std::string_view kListItems = "_items";
inline constexpr std::string_view kListSize = "_size";
inline constexpr std::string_view kListVersion = "_version";

// Layouts shared by every instance, so the writer emits their metadata once per file.
const std::shared_ptr<const ClassLayout>& EntryLayout();       // key: string, value: object
const std::shared_ptr<const ClassLayout>& MemberSaveLayout();  // guid: string, data: object

ClassPtr MakeEntry(std::string key, Value value);
ClassPtr MakeMemberSave(std::string guid, Value data);
// Arrays typed as AdaptableSave+Entry[] and DataModel+MemberSave[] (elements: their records).
ArrayPtr MakeEntryArray(std::vector<Value> entries);
ArrayPtr MakeMemberSaveArray(std::vector<Value> records);

// The class name of List<T> for an mscorlib element type (a primitive or System.String).
std::string ListClassName(const MemberType& element);
// A List<T> of a primitive or string element type holding `items`.
ClassPtr MakeList(const MemberType& element, std::vector<Value> items);
bool IsList(const ClassObject& object);
// The element type name of a List<T> class name ("System.Int32"), or empty when it is none.
std::string ListElementTypeName(std::string_view class_name);
// The items of a List<T>: the first _size elements of _items. The reference writer stores the
// whole backing array, so _items is often longer; a _size beyond it is cut to its length.
// Throws FormatError when the object is not a list of that shape.
std::vector<Value> ListElements(const ClassObject& list);

struct Record {
    std::string key;  // Entry.key or MemberSave.guid; a null key reads as empty
    Value value;      // Entry.value or MemberSave.data
};
// The records of an AdaptableSave+Entry[] or DataModel+MemberSave[] value, in order; throws
// FormatError when `array` is not such an array or holds anything else.
std::vector<Record> EntriesOf(const Value& array);
std::vector<Record> MemberSavesOf(const Value& array);

}  // namespace brindle::saving::nrbf
