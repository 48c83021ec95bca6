/*
 * Checks three small value types, both directly and through the codecs that store them as JSON: an
 * identifier that is a GUID or a chosen text, a value with an on/off switch, and a reference to a
 * type kept as two names. Codec tests read a JSON object into the value, look at its members and
 * compare what is written back as a whole. Names resolve through the process-wide registry, so the
 * core types must be registered before a look-up. A read that meets the wrong kind of JSON returns
 * false and logs an error naming the field.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/core_module.h"
#include "core/guid_field.h"
#include "core/optional.h"
#include "core/serializable_type.h"
#include "engine/core/field_codecs.h"
#include "engine/core/guid.h"
#include "engine/core/harness.h"
#include "engine/core/type_registry.h"

using namespace brindle;
using engine::Json;

namespace {

// Registers before handing the registry out, so each test works alone and in whatever order they
// run. Some tests call it for that effect only and ignore the result.
engine::TypeRegistry& Registry() {
    engine::TypeRegistry& reg = engine::TypeRegistry::Instance();
    core::RegisterTypes(reg);
    return reg;
}

TEST(GUIDFieldTest, ValidateFillsWhatIsMissingAndNeverReplacesAGuid) {
    GUIDField field;
    field.Validate();
    EXPECT_TRUE(engine::IsGuidText(field._guid)) << field._guid;
    EXPECT_EQ(field._userDefinedId, "NO_ID");
    // Copied before the second Validate, so a GUID made anew would show as a difference.
    const std::string first = field._guid;
    field.Validate();
    EXPECT_EQ(field._guid, first);

    // The switch is off here, yet the authored id is kept too: Validate fills gaps whichever text
    // is in use.
    GUIDField authored("0f8fad5b-d9cb-469f-a165-70867728950e", "rate", false);
    authored.Validate();
    EXPECT_EQ(authored._guid, "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(authored._userDefinedId, "rate");
}

TEST(GUIDFieldTest, ValueFollowsTheSwitch) {
    GUIDField field = GUIDField::Default();
    EXPECT_TRUE(engine::IsGuidText(field._guid));
    EXPECT_EQ(field._userDefinedId, "NO_ID");
    EXPECT_FALSE(field._usingUserDefinedId);
    EXPECT_EQ(field.Value(), field._guid);
    // Each call to Default makes a new GUID, so two defaults do not share an identity.
    EXPECT_NE(GUIDField::Default()._guid, field._guid);

    // Also turns the switch on: Value() gave the GUID before this call and gives "x" after it. The
    // GUID stays stored beside it, as the copy below shows.
    field.SetUserDefinedID("x");
    EXPECT_EQ(field.Value(), "x");
    EXPECT_EQ(field.ToString(), "x");
    EXPECT_EQ(static_cast<std::string>(field), "x");
    EXPECT_EQ(field.GetHashCode(), GUIDField::StringToHash("x"));

    const GUIDField copy(field);
    EXPECT_EQ(copy._guid, field._guid);
    EXPECT_EQ(copy._userDefinedId, "x");
    EXPECT_TRUE(copy._usingUserDefinedId);
}

TEST(GUIDFieldTest, StringToHashWalksUtf16CodeUnitsUpToTheFirstZero) {
    EXPECT_EQ(GUIDField::StringToHash(std::string_view("")), 371857150);
    // A literal pins the result itself. A changed algorithm that is still consistent would pass
    // the comparisons further down and fail here.
    EXPECT_EQ(GUIDField::StringToHash(std::string_view("abc")), 1099313834);
    EXPECT_EQ(GUIDField::StringToHash(std::u16string_view(u"abc")), 1099313834);
    // Text after a 0 code unit is not hashed, at odd and at even positions.
    EXPECT_EQ(GUIDField::StringToHash(std::string_view("ab\0cd", 5)),
              GUIDField::StringToHash(std::string_view("ab")));
    // The explicit length is needed: built from the bare literal, the view would end at the zero
    // and the test would compare "a" with itself.
    EXPECT_EQ(GUIDField::StringToHash(std::string_view("a\0cd", 4)),
              GUIDField::StringToHash(std::string_view("a")));
    // The same characters in another order must hash differently, which a plain sum would not
    // achieve.
    EXPECT_NE(GUIDField::StringToHash(std::string_view("ab")),
              GUIDField::StringToHash(std::string_view("ba")));
    // UTF-8 text hashes as its UTF-16 form: two-, three- and four-byte sequences (the last one a
    // surrogate pair).
    for (const auto& [utf8, utf16] :
         {std::pair<std::string, std::u16string>{"caf\xc3\xa9", u"caf\u00e9"},
          {"\xe2\x82\xac"
           "5",
           u"\u20ac5"},
          {"x\xf0\x9f\x98\x80y", u"x\U0001F600y"}}) {
        EXPECT_EQ(GUIDField::StringToHash(utf8),
                  GUIDField::StringToHash(std::u16string_view(utf16)))
            << utf8;
        // Checks the conversion apart from the hash, so a failure shows which of the two went
        // wrong.
        EXPECT_EQ(ToUtf16(utf8), utf16);
    }
    // Malformed input is read as replacement characters, never past the end.
    EXPECT_EQ(ToUtf16("a\xc3"), u"a\uFFFD");
    // One bad byte becomes one replacement character and the text after it survives. The literal
    // is split because a hex escape swallows every hex digit that follows, and "b" is one.
    EXPECT_EQ(ToUtf16("\xff"
                      "b"),
              u"\uFFFDb");
}

TEST(GUIDFieldTest, ReadsAndWritesItsStoredFields) {
    Registry();
    engine::ReadContext ctx("models/race.json");
    GUIDField field;
    const Json json = {{"_guid", "0f8fad5b-d9cb-469f-a165-70867728950e"},
                       {"_userDefinedId", "rate"},
                       {"_usingUserDefinedId", true}};
    ASSERT_TRUE(engine::FieldCodec<GUIDField>::Read(json, field, ctx));
    // Gives "rate" only if the switch was read as well as the two texts.
    EXPECT_EQ(field.Value(), "rate");
    EXPECT_EQ(field._guid, "0f8fad5b-d9cb-469f-a165-70867728950e");
    engine::WriteContext out;
    // Compares the whole object, so a field that is missing, extra or renamed fails the round
    // trip.
    EXPECT_EQ(engine::FieldCodec<GUIDField>::Write(field, out), json);
}

TEST(OptionalTest, ConvertsToItsSwitchAndToItsValue) {
    const Optional<int> five(5);
    EXPECT_TRUE(static_cast<bool>(five));
    EXPECT_EQ(static_cast<int>(five), 5);
    // Goes through the conversion to int, 5 + 1 = 6. Going through the switch would give true + 1
    // = 2.
    EXPECT_EQ(five + 1, 6);
    const Optional<int> none;
    EXPECT_FALSE(static_cast<bool>(none));
    EXPECT_EQ(static_cast<int>(none), 0);

    int seen = 0;
    five.IfEnabled([&](int v) { seen = v; });
    none.IfEnabled([&](int) { seen = -1; });
    // Shows both calls at once: the first stored 5, and the second would have overwritten it with
    // -1 had it run.
    EXPECT_EQ(seen, 5);

    Optional<float> off(120.0f);
    off.Enabled = false;
    EXPECT_FLOAT_EQ(static_cast<float>(off), 120.0f);  // the value stays while switched off
}

TEST(OptionalTest, SettingsJsonHoldsThem) {
    Registry();
    engine::Harness harness;
    engine::ReadContext ctx("settings/SaveSystem.json");
    Optional<float> interval;
    ASSERT_TRUE(engine::FieldCodec<Optional<float>>::Read(Json{{"Enabled", true}, {"Value", 120.5}},
                                                          interval, ctx));
    EXPECT_TRUE(interval.Enabled);
    EXPECT_FLOAT_EQ(interval.Value, 120.5f);

    Optional<int> count;
    // A partial object is accepted, and the missing switch is no error.
    ASSERT_TRUE(engine::FieldCodec<Optional<int>>::Read(Json{{"Value", 3}}, count, ctx));
    EXPECT_FALSE(count.Enabled);  // never set in the data: off
    EXPECT_EQ(count.Value, 3);

    Optional<std::string> tab(std::string("Cheats"));
    engine::WriteContext out;
    EXPECT_EQ(engine::FieldCodec<Optional<std::string>>::Write(tab, out),
              (Json{{"Enabled", true}, {"Value", "Cheats"}}));

    // Text where a number belongs makes the read fail, and the logged error names the inner field.
    EXPECT_FALSE(engine::FieldCodec<Optional<int>>::Read(Json{{"Value", "three"}}, count, ctx));
    EXPECT_TRUE(harness.HasLog(engine::LogType::Error, "Value"));
}

TEST(SerializableTypeTest, ResolvesThroughTheRegistryByNameAndAssembly) {
    engine::TypeRegistry& reg = Registry();
    SerializableType t;
    // With no names set there is nothing to resolve, and the answer is null, not an error.
    EXPECT_EQ(t.Get(), nullptr);
    t.Set<GUIDField>();
    EXPECT_EQ(t.TypeString(), "brindle.Common.Runtime.GUIDField");
    EXPECT_EQ(t.AssemblyString(), "brindle.Common.Runtime");
    // Compared by pointer: resolving returns the registry's own entry for the type.
    EXPECT_EQ(t.Get(), reg.Of<GUIDField>());
    EXPECT_EQ(static_cast<const engine::TypeInfo*>(t), reg.Of<GUIDField>());
    EXPECT_EQ(t.ToString(),
              "SerializableType asm brindle.Common.Runtime t brindle.Common.Runtime.GUIDField");

    EXPECT_EQ(SerializableType::ComponentType().Get(), reg.Of<engine::Component>());
    EXPECT_EQ(SerializableType::DataAssetType().Get(), reg.Of<engine::DataAsset>());
    EXPECT_EQ(SerializableType::ObjectType().Get(), reg.Of<engine::Object>());
}

TEST(SerializableTypeTest, NamesThatNoLongerResolveGiveNull) {
    Registry();
    engine::Harness harness;
    engine::ReadContext ctx("settings/Pooling.json");
    SerializableType t;
    t.Set<GUIDField>();
    // Resolved on purpose before the read below. Without this call, a stale resolution kept across
    // a read would go unnoticed.
    ASSERT_NE(t.Get(), nullptr);  // cached now
    // Reading new names drops the cached resolution.
    ASSERT_TRUE(engine::FieldCodec<SerializableType>::Read(
        Json{{"_type", "brindle.Common.Runtime.Removed"}}, t, ctx));
    // The JSON held no "_assembly", so the value from Set stays in place.
    EXPECT_EQ(t.AssemblyString(), "brindle.Common.Runtime");
    EXPECT_EQ(t.Get(), nullptr);
    // The right name in another library does not resolve either.
    ASSERT_TRUE(engine::FieldCodec<SerializableType>::Read(
        Json{{"_type", "brindle.Common.Runtime.GUIDField"}, {"_assembly", "brindle.Other"}}, t,
        ctx));
    EXPECT_EQ(t.Get(), nullptr);

    engine::WriteContext out;
    // The names are written back although they do not resolve, so loading and saving does not lose
    // a reference whose type is unavailable.
    EXPECT_EQ(
        engine::FieldCodec<SerializableType>::Write(t, out),
        (Json{{"_type", "brindle.Common.Runtime.GUIDField"}, {"_assembly", "brindle.Other"}}));
    // A number is not accepted as a type name.
    EXPECT_FALSE(engine::FieldCodec<SerializableType>::Read(Json{{"_type", 4}}, t, ctx));
    EXPECT_TRUE(harness.HasLog(engine::LogType::Error, "_type"));
}

}  // namespace
