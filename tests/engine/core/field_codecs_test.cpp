/*
 * Checks how JSON fields become typed C++ members and back, using one object that has a field of
 * each supported kind. Valid input is read, compared member by member, written out and read again;
 * invalid input must fail with a message that names the file, the owner and the field path. The
 * failure checks depend on the fixture's collected log, while the curve and gradient maths at the
 * end needs no runtime.
 */
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/core/asset_database.h"
#include "test_types.h"

using namespace engine;
using namespace engine::testing;

namespace {

class CodecTest : public ContentTest {
  protected:
    void SetUp() override {
        ContentTest::SetUp();
        RegisterTestTypes();
        // The base SetUp has to run first because it creates the runtime. These two names let a
        // mask be spelled by layer name, by number or as a mixture.
        runtime->buildSettings().layers[8] = "Rider";
        runtime->buildSettings().layers[9] = "Obstacle";
    }
    // Reads into an existing object, so fields absent from the JSON keep their values. The
    // context's file name and owner become the start of each message, which the tests below match.
    bool Read(AllKinds& a, const Json& fields) {
        ReadContext ctx("kinds.json");
        ctx.set_owner("asset 'kinds'");
        return ReadObjectFields(&a, fields, ctx);
    }
};

// The numbers are picked to expose narrowing: 9000000000 needs more than 32 bits and 4000000000
// exceeds a signed 32-bit integer. Vectors appear both as arrays and as objects, and one module
// type carries a suffix after a comma that must still resolve to the same type.
const char* kAllKinds = R"({
  "_int": -7, "_long": 9000000000, "_uint": 4000000000, "_byte": 200,
  "_float": 0.25, "_double": 1e-9, "_bool": true, "_string": "gravel",
  "_v2": [1, 2], "_v3": {"x": 1, "y": 2, "z": 3}, "_v4": [1, 2, 3, 4],
  "_v2i": [5, -6], "_v3i": {"x": 1, "y": 2, "z": 3},
  "_rotation": [0, 90, 0], "_color": "#ff800080", "_mask": ["Rider", 9],
  "_lane": "Right",
  "_curve": {"keys": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1},
                      {"time": 1, "value": 1, "inTangent": 1, "outTangent": 1}]},
  "_gradient": {"colorKeys": [{"time": 0, "color": [1, 0, 0]}, {"time": 1, "color": [0, 0, 1]}],
                "alphaKeys": [{"time": 0, "alpha": 1}, {"time": 1, "alpha": 0}]},
  "_ints": [1, 2, 3], "_flags": [true, false], "_triple": [1, 2, 3],
  "_outer": {"inner": {"a": 1, "b": 2.5}, "list": [{"a": 3, "b": 0}], "label": "o"},
  "_module": {"type": "test.MoveModule", "fields": {"weight": 0.5, "to": [0, 0, 9]}},
  "_modules": [{"type": "test.Module", "fields": {}}, {"type": "test.MoveModule, test"}, null],
  "_asset": null
})";

TEST_F(CodecTest, EveryKindReadsAndWritesBack) {
    AllKinds a;
    ASSERT_TRUE(Read(a, Json::parse(kAllKinds))) << AllErrors();
    EXPECT_EQ(a._int, -7);
    EXPECT_EQ(a._long, 9000000000LL);
    EXPECT_EQ(a._uint, 4000000000u);
    EXPECT_EQ(a._byte, 200);
    EXPECT_EQ(a._float, 0.25f);
    EXPECT_EQ(a._double, 1e-9);
    EXPECT_TRUE(a._bool);
    EXPECT_EQ(a._string, "gravel");
    EXPECT_EQ(a._v3, Vector3(1, 2, 3));
    EXPECT_EQ(a._v2i, Vector2Int(5, -6));
    EXPECT_NEAR(glm::length(a._rotation * vec::forward - vec::right), 0, 1e-5);  // 90° yaw
    EXPECT_NEAR(a._color.r, 1, 1e-6);
    // In "#ff800080" the bytes are red, green, blue, alpha, so green and alpha are both hex 80,
    // which is 128 of 255.
    EXPECT_NEAR(a._color.g, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(a._color.a, 128 / 255.0f, 1e-6);
    // "Rider" is layer 8 and the bare 9 is a layer index, giving bits 256 + 512 = 768.
    EXPECT_EQ(a._mask.value, (1u << 8) | (1u << 9));
    EXPECT_EQ(a._lane, Lane::Right);
    EXPECT_EQ(a._curve.length(), 2);
    EXPECT_EQ(a._flags, (std::vector<bool>{true, false}));
    EXPECT_EQ(a._outer, (Outer{{1, 2.5f}, {{3, 0}}, "o"}));
    auto* move = dynamic_cast<MoveModule*>(a._module.get());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->weight, 0.5f);
    EXPECT_EQ(move->to, Vector3(0, 0, 9));
    ASSERT_EQ(a._modules.size(), 3u);
    // typeid demands exactly Module; a cast to the base would also accept a derived module.
    EXPECT_EQ(typeid(*a._modules[0]), typeid(Module));
    EXPECT_NE(dynamic_cast<MoveModule*>(a._modules[1].get()), nullptr);
    EXPECT_EQ(a._modules[2], nullptr);

    // Round trip: a is written, read into b and written again. Comparing the two JSON documents
    // covers all written fields at once, including those without a check of their own.
    WriteContext w;
    const Json written = WriteObjectFields(&a, w);
    AllKinds b;
    ASSERT_TRUE(Read(b, written)) << AllErrors() << written.dump(2);
    EXPECT_EQ(WriteObjectFields(&b, w), written);
    EXPECT_EQ(written["_lane"], "Right");
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1 instead of comparing components.
    EXPECT_NEAR(glm::abs(glm::dot(a._rotation, b._rotation)), 1, 1e-6);
    EXPECT_EQ(b._gradient, a._gradient);
    EXPECT_EQ(b._curve, a._curve);
    EXPECT_TRUE(errors.empty()) << AllErrors();
    EXPECT_TRUE(warnings.empty());
}

TEST_F(CodecTest, AlternativeSpellingsOfTheSameValues) {
    AllKinds a;
    // A whole number written as 3.0 passes as an integer, although 1.5 is refused below. A
    // three-part colour gets alpha 1, and a curve key may be just [time, value] or carry both
    // tangents as well. The mask -1 sets all 32 bits.
    ASSERT_TRUE(Read(a, Json::parse(R"({
        "_int": 3.0, "_bool": 1, "_rotation": {"x": 0, "y": 0, "z": 0, "w": 2},
        "_color": [0.5, 0.5, 0.5], "_mask": -1, "_lane": 1, "_float": "Infinity",
        "_curve": [[0, 0], [2, 4, 0, 0]], "_v2": {"x": 1, "y": 2}})")))
        << AllErrors();
    EXPECT_EQ(a._int, 3);
    EXPECT_TRUE(a._bool);
    EXPECT_EQ(a._rotation, IdentityRotation());  // normalised
    EXPECT_EQ(a._color, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(a._mask.value, 0xffffffffu);
    EXPECT_EQ(a._lane, Lane::Middle);
    EXPECT_TRUE(std::isinf(a._float));
    EXPECT_EQ(a._curve.keys()[1].value, 4);
}

TEST_F(CodecTest, BadValuesNameFileOwnerAndFieldAndLeaveTheField) {
    struct Case {
        const char* json;
        const char* fieldPath;
        const char* says;
    };
    // Each row holds the input, the path the message must name and part of its wording. Paths use
    // dots for nested objects and brackets for list elements, so a bad second element of _ints is
    // reported as _ints[1].
    const Case cases[] = {
        {R"({"_int": "seven"})", "field '_int'", "expected an integer"},
        {R"({"_int": 1.5})", "field '_int'", "expected an integer"},
        {R"({"_byte": 300})", "field '_byte'", "out of range"},
        {R"({"_uint": -1})", "field '_uint'", "at least 0"},
        {R"({"_v3": [1, 2]})", "field '_v3'", "[x, y, z]"},
        {R"({"_color": "#12"})", "field '_color'", "#rrggbb"},
        {R"({"_mask": ["Nowhere"]})", "field '_mask[0]'", "unknown layer 'Nowhere'"},
        {R"({"_lane": "Up"})", "field '_lane'", "not a value of test.Lane"},
        {R"({"_ints": [1, "x", 3]})", "field '_ints[1]'", "expected an integer"},
        {R"({"_outer": {"inner": {"a": false}}})", "field '_outer.inner.a'", "expected an integer"},
        {R"({"_module": {"type": "test.Inner"}})", "field '_module'", "is not a test.Module"},
        {R"({"_module": {"type": "no.Such"}})", "field '_module'", "unknown type 'no.Such'"},
        {R"({"_asset": {"object": 3}})", "field '_asset'", "object 3 is not in this file"},
        {R"({"_asset": {"thing": 3}})", "field '_asset'", "expected null"},
        {R"({"_rotation": {"x": 0, "y": 0, "z": 0, "w": 0}})", "field '_rotation'", "non-zero"},
        {R"({"_triple": [1, 2]})", "field '_triple'", "list of 3"},
    };
    for (const Case& c : cases) {
        // Without clearing, a message left by an earlier row could satisfy this one.
        errors.clear();
        AllKinds a;
        // A value different from the inputs shows that a failed read of _int leaves it alone, and
        // that failures in other fields do not disturb it.
        a._int = 11;
        EXPECT_FALSE(Read(a, Json::parse(c.json))) << c.json;
        EXPECT_TRUE(ErrorMentions({"kinds.json", "asset 'kinds'", c.fieldPath, c.says}))
            << c.json << "\n"
            << AllErrors();
        EXPECT_EQ(a._int, 11) << c.json;
    }
}

TEST_F(CodecTest, UnknownFieldsWarnAndTheRestIsRead) {
    AllKinds a;
    // An unknown field still lets the read return true, so a file with a surplus field loads with
    // a warning.
    EXPECT_TRUE(Read(a, Json::parse(R"({"_nope": 1, "_int": 4})")));
    EXPECT_EQ(a._int, 4);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("kinds.json: asset 'kinds': field '_nope'"), std::string::npos)
        << warnings[0];
}

TEST_F(CodecTest, AssetReferenceOfTheWrongTypeIsAnError) {
    // The file has to exist and load properly, so that the failure comes from its type and not
    // from a missing asset.
    Write("k.json", R"({"type": "test.AllKinds"})");
    RateAsset r;
    ReadContext ctx("x.json");
    Ref<RateAsset> ref;
    EXPECT_FALSE(FieldCodec<Ref<RateAsset>>::Read(Json::parse(R"({"asset": "k.json"})"), ref, ctx));
    EXPECT_TRUE(ErrorMentions({"x.json", "asset 'k.json' is a test.AllKinds"})) << AllErrors();
    EXPECT_FALSE(ref.assigned());
}

TEST(CurveTest, HermiteBetweenKeysAndClampedOutside) {
    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
    // The slope is 4 / 2 = 2, so time 1 gives 2. Times before the first key or after the last
    // return that key's value.
    EXPECT_FLOAT_EQ(linear.Evaluate(1), 2);
    EXPECT_FLOAT_EQ(linear.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(linear.Evaluate(5), 4);
    // Flat tangents ease in and out: the smoothstep shape.
    const AnimationCurve ease({{0, 0, 0, 0}, {1, 1, 0, 0}});
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    // With t = 0.25, 3t² - 2t³ is 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 3 * 0.0625f - 2 * 0.015625f);
    // An infinite tangent steps.
    const AnimationCurve step({{0, 1, 0, INFINITY}, {1, 3, INFINITY, 0}});
    // The left key's value 1 holds until the next key is reached, with no blending towards 3.
    EXPECT_FLOAT_EQ(step.Evaluate(0.9f), 1);
    EXPECT_EQ(AnimationCurve().Evaluate(3), 0);

    // Colour and alpha have separate key lists, each key giving its value first and its time
    // second. Alpha falls from 1 to 0, so past the end the result is blue with alpha 0.
    const Gradient g({{Color(1, 0, 0), 0}, {Color(0, 0, 1), 1}}, {{1, 0}, {0, 1}});
    const Color mid = g.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.b, 0.5f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
    EXPECT_EQ(g.Evaluate(2), Color(0, 0, 1, 0));
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color::White());
}

}  // namespace
