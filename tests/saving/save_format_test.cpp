// Save values through the serializer: exact types back, the record shapes of the file, and what
// the reader refuses to make.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "save_test_support.h"
#include "saving/adaptable_class.h"
#include "saving/nrbf/known_types.h"
#include "saving/nrbf/reader.h"
#include "saving/nrbf/writer.h"
#include "saving/save_values.h"
#include "saving/serialization_binder.h"
#include "saving/stored_object.h"
#include "saving/surrogates.h"

namespace brindle::saving::testing {
namespace {

using Core = SaveSystem::Core;
using Entries = AdaptableSave::Entries;

std::any RoundTrip(const std::any& value) {
    return Core::Deserialize(Core::SerializationType::Binary,
                             Core::Serialize(Core::SerializationType::Binary, value));
}

template <class T>
const T& As(const std::any& a) {
    // The cast accepts only the exact type, so an int32_t is not taken for an int64_t, and a
    // mismatch throws with the name of the held type. The result refers into the argument, which
    // must outlive it.
    const T* v = std::any_cast<T>(&a);
    if (!v) throw std::runtime_error(std::string("holds ") + a.type().name());
    return *v;
}

// The members start at 0 and empty, unlike the defaults registered below, so a test can tell
// whether those defaults were applied.
struct Upgrade : AdaptableClass {
    int32_t level = 0;
    float cap = 0;
    std::string label;
    float DefaultCap() { return 2.5f; }
};

class SaveFormatTest : public SaveTest {
  protected:
    void SetUp() override {
        SaveTest::SetUp();
        // Without the storable attribute the reader refuses a registered type. The defaults come
        // in two ways: level and label carry fixed ones, while cap gets the result of DefaultCap,
        // whose attribute names the field as text.
        engine::TypeRegistry::Instance()
            .Register<Upgrade, AdaptableClass>("tests.Upgrade", "tests")
            .Attr(kSerializableAttribute)
            .Field("level", &Upgrade::level, {AdaptedValueAttribute(5)})
            .Field("cap", &Upgrade::cap)
            .Field("label", &Upgrade::label, {AdaptedValueAttribute("basic")})
            .Method("DefaultCap", &Upgrade::DefaultCap, {AdaptedValueProviderAttribute("cap")});
    }
};

TEST_F(SaveFormatTest, EveryStoredValueKindComesBackWithItsExactType) {
    // 1 << 40 does not fit 32 bits, so a narrowed integer would show. The empty float list has no
    // element to reveal its type, which must therefore be kept by the record itself. The last
    // member holds nothing and must come back that way.
    std::vector<mvvm::MemberSave> state = {
        {"b", true},
        {"i", int32_t{5}},
        {"l", int64_t{1} << 40},
        {"f", 0.25f},
        {"d", 2.5},
        {"s", std::string("text")},
        {"li", std::vector<int32_t>{3, 1, 2}},
        {"lb", std::vector<bool>{true, false}},
        {"ls", std::vector<std::string>{"x", ""}},
        {"lf", std::vector<float>{}},
        {"ll", std::vector<int64_t>{7}},
        {"ld", std::vector<double>{1.5}},
        {"none", std::any()},
    };
    Entries root = {
        {"flag", false},
        {"vector", engine::Vector3(1, -2, 3.5f)},
        {"cell", engine::Vector3Int(4, -5, 6)},
        {"turn", engine::Quaternion(0.5f, 0.1f, 0.2f, 0.3f)},
        {"nested", Entries{{"inner", int32_t{7}}, {"deeper", Entries{}}}},
        {"model", state},
        {"objects", std::vector<std::any>{int32_t{1}, std::string("o"), std::any()}},
    };
    // The copy is needed: RoundTrip returns a temporary, and a reference into it would dangle
    // after this statement. The references taken from back below stay valid because back lives to
    // the end of the test.
    const Entries back = As<Entries>(RoundTrip(root));
    ASSERT_EQ(back.size(), root.size());
    EXPECT_EQ(As<bool>(back[0].value), false);
    EXPECT_EQ(As<engine::Vector3>(back[1].value), engine::Vector3(1, -2, 3.5f));
    EXPECT_EQ(As<engine::Vector3Int>(back[2].value), engine::Vector3Int(4, -5, 6));
    EXPECT_EQ(As<engine::Quaternion>(back[3].value), engine::Quaternion(0.5f, 0.1f, 0.2f, 0.3f));
    const auto& nested = As<Entries>(back[4].value);
    ASSERT_EQ(nested.size(), 2u);
    EXPECT_EQ(As<int32_t>(nested[0].value), 7);
    EXPECT_TRUE(As<Entries>(nested[1].value).empty());
    const auto& model = As<std::vector<mvvm::MemberSave>>(back[5].value);
    ASSERT_EQ(model.size(), state.size());
    EXPECT_EQ(As<bool>(model[0].data), true);
    EXPECT_EQ(As<int32_t>(model[1].data), 5);
    EXPECT_EQ(As<int64_t>(model[2].data), int64_t{1} << 40);
    EXPECT_EQ(As<float>(model[3].data), 0.25f);
    EXPECT_EQ(As<double>(model[4].data), 2.5);
    EXPECT_EQ(As<std::string>(model[5].data), "text");
    EXPECT_EQ(As<std::vector<int32_t>>(model[6].data), (std::vector<int32_t>{3, 1, 2}));
    EXPECT_EQ(As<std::vector<bool>>(model[7].data), (std::vector<bool>{true, false}));
    EXPECT_EQ(As<std::vector<std::string>>(model[8].data), (std::vector<std::string>{"x", ""}));
    EXPECT_TRUE(As<std::vector<float>>(model[9].data).empty());
    EXPECT_EQ(As<std::vector<int64_t>>(model[10].data), std::vector<int64_t>{7});
    EXPECT_EQ(As<std::vector<double>>(model[11].data), std::vector<double>{1.5});
    // The absent value keeps its place in the list as an empty std::any instead of being dropped,
    // so the positions of the members still match.
    EXPECT_FALSE(model[12].data.has_value());
    EXPECT_EQ(model[1].guid, "i");
    const auto& objects = As<std::vector<std::any>>(back[6].value);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(As<std::string>(objects[1]), "o");
}

// The bytes are read with the plain nrbf reader instead of Deserialize, so the checks see the
// stored records and not the values made from them.
TEST_F(SaveFormatTest, RecordShapesAreTheOnesTheFormatNames) {
    // An empty container is an empty Entry array.
    nrbf::Value empty = nrbf::Read(Core::Serialize(Core::SerializationType::Binary, Entries{}));
    EXPECT_TRUE(nrbf::EntriesOf(empty).empty());

    // An integer vector is a class record with the members x, y, z as 32-bit integers.
    nrbf::Value cell = nrbf::Read(Core::Serialize(Core::SerializationType::Binary,
                                                  Entries{{"cell", engine::Vector3Int(1, 2, 3)}}));
    const auto records = nrbf::EntriesOf(cell);
    ASSERT_EQ(records.size(), 1u);
    const auto& record = *std::get<nrbf::ClassPtr>(records[0].value);
    EXPECT_EQ(record.layout->member_names, (std::vector<std::string>{"x", "y", "z"}));
    // A wider or floating type would still decode to the same numbers, so the declared type of
    // each member is checked on its own.
    for (const auto& t : record.layout->member_types)
        EXPECT_EQ(t, nrbf::MemberType::Of(nrbf::PrimitiveType::Int32));
    EXPECT_EQ(std::get<int32_t>(*record.Find("z")), 3);

    // A model state with one int member holding 5: one MemberSave whose data is a boxed Int32.
    nrbf::Value state = nrbf::Read(Core::Serialize(
        Core::SerializationType::Binary, std::vector<mvvm::MemberSave>{{"g", int32_t{5}}}));
    const auto saves = nrbf::MemberSavesOf(state);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(std::get<int32_t>(saves[0].value), 5);
}

TEST_F(SaveFormatTest, ReaderMakesOnlyKnownTypes) {
    auto write = [](nrbf::Value v) { return nrbf::Write(v); };
    auto layout = [](std::string name, std::string library) {
        auto l = std::make_shared<nrbf::ClassLayout>();
        l->name = std::move(name);
        l->library = std::move(library);
        l->member_names = {"level"};
        l->member_types = {nrbf::MemberType::Of(nrbf::PrimitiveType::Int32)};
        return l;
    };
    struct Case {
        const char* what;
        nrbf::Value graph;
    };
    // The graphs are all well formed for the writer, so the refusal has to come from the step that
    // turns records into program types. The last case uses a known class name but has the member
    // "level" in place of x, y and z.
    Case cases[] = {
        {"a class the program does not know",
         nrbf::MakeEntryArray({nrbf::MakeEntry(
             "x", nrbf::MakeClass(layout("Evil.Payload", "Evil, Version=1.0.0.0"),
                                  {int32_t{1}}))})},
        {"a registered type that is not marked storable",
         nrbf::MakeEntryArray({nrbf::MakeEntry(
             "x", nrbf::MakeClass(layout("brindle.Saving.Runtime.SaveID", "brindle.Saving.Runtime"),
                                  {int32_t{1}}))})},
        {"a list of an element type saves never hold",
         nrbf::MakeList(nrbf::MemberType::Of(nrbf::PrimitiveType::Byte), {uint8_t{1}})},
        {"a multi-dimensional array",
         [] {
             // The lengths can only be changed after the array is made, hence the lambda. 1 times
             // 2 still matches the two elements, so rank 2 is the one thing to refuse.
             auto a = nrbf::MakeArray(nrbf::MemberType::Object(), {int32_t{1}, int32_t{2}});
             a->lengths = {1, 2};
             return nrbf::Value(a);
         }()},
        {"a surrogate record with a member missing",
         nrbf::MakeClass(layout("engine.Vector3Int", std::string(kEngineLibrary)), {int32_t{1}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writing happens outside the EXPECT_THROW, so an exception from the writer cannot pass
        // for the expected refusal.
        const auto bytes = write(c.graph);
        EXPECT_THROW(Core::Deserialize(Core::SerializationType::Binary, bytes), nrbf::FormatError);
    }
}

TEST_F(SaveFormatTest, SharedNodesCannotExpandWithoutBound) {
    // Each level names the level below twice: 2^40 values if every naming were decoded.
    nrbf::Value level = nrbf::MakeEntryArray({});
    // Both entries hold the same array, so a round adds one array and two entries but doubles the
    // expansion: three rounds name the innermost array 8 times, forty rounds about 10^12 times.
    for (int i = 0; i < 40; ++i)
        level = nrbf::MakeEntryArray({nrbf::MakeEntry("a", level), nrbf::MakeEntry("b", level)});
    const auto bytes = nrbf::Write(level);
    // The small size shows that the sharing survives in the bytes. A limit based on the stream's
    // length or its number of records would not catch this, so decoding has to count the values it
    // makes.
    EXPECT_LT(bytes.size(), 8192u);
    EXPECT_THROW(Core::Deserialize(Core::SerializationType::Binary, bytes), nrbf::FormatError);
}

TEST_F(SaveFormatTest, AdaptedDefaultsFillFieldsAnOlderFileLacks) {
    // All three values differ from the registered defaults, so a default that overwrote a stored
    // field would be noticed.
    Upgrade stored;
    stored.level = 9;
    stored.cap = 4;
    stored.label = "gold";
    const std::any back = RoundTrip(Entries{{"u", StoredObject::Of(stored)}});
    // The pointer leads into the object held by back, which therefore has to stay alive for the
    // checks.
    const Upgrade* full = As<StoredObject>(As<Entries>(back)[0].value).As<Upgrade>();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->level, 9);
    EXPECT_EQ(full->cap, 4);
    EXPECT_EQ(full->label, "gold");

    // A file from before `level` and `cap` existed: the declared defaults stand.
    auto old = std::make_shared<nrbf::ClassLayout>();
    old->name = "tests.Upgrade";
    // The type was registered under plain "tests"; the version details that follow the name here
    // must not keep it from being found.
    old->library = "tests, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    old->member_names = {"label"};
    old->member_types = {nrbf::MemberType::String()};
    const auto bytes = nrbf::Write(nrbf::MakeClass(old, {std::string("old")}));
    const std::any older = Core::Deserialize(Core::SerializationType::Binary, bytes);
    const Upgrade* u = As<StoredObject>(older).As<Upgrade>();
    ASSERT_NE(u, nullptr);
    // 5 comes from the fixed default and 2.5 from calling DefaultCap, while the stored "old" wins
    // over the default "basic".
    EXPECT_EQ(u->level, 5);
    EXPECT_EQ(u->cap, 2.5f);
    EXPECT_EQ(u->label, "old");
}

TEST_F(SaveFormatTest, ProviderNamingNoPublicFieldIsANullReferenceError) {
    struct Broken : AdaptableClass {
        int32_t x = 0;
        int32_t Provide() { return 1; }
    };
    // Registering the provider is accepted even though no field is called "nope"; the name is
    // looked up only when the defaults are applied, and the error appears there.
    engine::TypeRegistry::Instance()
        .Register<Broken, AdaptableClass>("tests.Broken", "tests")
        .Field("x", &Broken::x)
        .Method("Provide", &Broken::Provide, {AdaptedValueProviderAttribute("nope")});
    Broken b;
    EXPECT_THROW(b.SetDefaultValue(), mvvm::NullReferenceError);
}

TEST_F(SaveFormatTest, BinderRenamesClassesBeforeTheyAreResolved) {
    // The binder answers only for "old.Cell" and gives an empty string for other names. The
    // library name is ignored.
    struct Renames : SerializationBinder {
        std::string BindToType(const std::string&, const std::string& typeName) const override {
            return typeName == "old.Cell" ? "engine.Vector3Int" : std::string();
        }
    } binder;
    auto l = std::make_shared<nrbf::ClassLayout>();
    l->name = "old.Cell";
    l->library = "old, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    l->member_names = {"x", "y", "z"};
    l->member_types.assign(3, nrbf::MemberType::Of(nrbf::PrimitiveType::Int32));
    const auto bytes = nrbf::Write(nrbf::MakeClass(l, {int32_t{1}, int32_t{2}, int32_t{3}}));
    // The same bytes fail without the binder, which proves that the later success is due to the
    // renaming alone.
    EXPECT_THROW(Core::Deserialize(Core::SerializationType::Binary, bytes), nrbf::FormatError);
    Core::SetSerializationBinder(&binder);
    std::any v;
    // The macro catches a failure here, so the line that takes the binder out again runs in either
    // case.
    EXPECT_NO_THROW(v = Core::Deserialize(Core::SerializationType::Binary, bytes));
    // The binder is a local object known to the serializer by address, so it must be removed
    // before it goes out of scope, or later tests would use a dangling pointer.
    Core::SetSerializationBinder(nullptr);
    EXPECT_EQ(As<engine::Vector3Int>(v), engine::Vector3Int(1, 2, 3));
}

TEST_F(SaveFormatTest, UnknownSerializationTypeAndUnwritableValuesAreRefused) {
    const auto bogus = static_cast<Core::SerializationType>(3);
    // A plain try block is used because the message is checked as well as the type. If nothing is
    // thrown, FAIL reports it and leaves the test.
    try {
        Core::Serialize(bogus, Entries{});
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid serialization type");
    }
    // The container around it is an ordinary one, so the refusal has to come from looking at the
    // value inside, whose type is local and never registered.
    struct Opaque {};
    EXPECT_THROW(Core::Serialize(Core::SerializationType::Binary, Entries{{"x", Opaque{}}}),
                 std::invalid_argument);
}

}  // namespace
}  // namespace brindle::saving::testing
