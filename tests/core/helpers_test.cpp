/*
 * Checks the small helpers for numbers, random draws, vectors, colours, collections, rich text and
 * components against worked-out results. Most tests are plain calls on literal values. Random
 * helpers are tested either with fixed seeds, where equal seeds must give equal results, or by
 * many draws checked against their range. The component helpers need live objects, so their tests
 * share a fixture that opens a scene in a test engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "core/ext/collection_ext.h"
#include "core/ext/color_ext.h"
#include "core/ext/component_ext.h"
#include "core/ext/integer_ext.h"
#include "core/ext/random_ext.h"
#include "core/ext/single_ext.h"
#include "core/ext/string_ext.h"
#include "core/ext/vector_ext.h"
#include "engine/core/harness.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

using namespace brindle;
using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

// The unit steps up once the value passes 512 of it, not 1024. So 512 stays in bytes, while 513 /
// 1024 = 0.501 shows as 0.5KB; likewise 524288 is exactly 512 KB and one byte more becomes 0.5MB.
TEST(IntegerExtTest, FormatAsSizeStepsOncePastHalfAUnit) {
    struct Case {
        int64_t bytes;
        const char* text;
    };
    // One decimal is always shown, and thousands are grouped: 2^62 / 2^50 = 4096 gives
    // "4,096.0PB". INT64_MAX is one short of 2^63 and rounds up to 8192 units. For 1280, 1280 /
    // 1024 = 1.25 shows as 1.3. A negative size of a few bytes keeps its sign and stays in bytes.
    const Case cases[] = {
        {0, "0.0Bytes"},
        {512, "512.0Bytes"},
        {513, "0.5KB"},
        {1023, "1.0KB"},
        {1280, "1.3KB"},  // a half in the shown digit rounds away from zero
        {1536, "1.5KB"},
        {524288, "512.0KB"},
        {524289, "0.5MB"},
        {1024 * 1024, "1.0MB"},
        {int64_t{5} << 40, "5.0TB"},
        {int64_t{1} << 50, "1.0PB"},
        {int64_t{1} << 62, "4,096.0PB"},  // beyond the table: stays in its last unit
        {INT64_MAX, "8,192.0PB"},
        {-5, "-5.0Bytes"},
    };
    for (const Case& c : cases) EXPECT_EQ(IntegerExt::FormatAsSize(c.bytes), c.text) << c.bytes;
}

// Clamp and Clamp0 take their value by reference, and both store the clamped result and return it,
// so they need a variable. The NoRef forms only return it and accept literals. Clamp0 fixes the
// lower bound at 0 and takes an optional upper bound: 9 with a bound of 5 becomes 5, and 3 without
// one stays 3.
TEST(IntegerExtTest, ClampsStoreBackOnlyInTheirReferenceForms) {
    int i = 12;
    EXPECT_EQ(IntegerExt::ClampNoRef(i, 0, 10), 10);
    EXPECT_EQ(i, 12);
    EXPECT_EQ(IntegerExt::Clamp(i, 0, 10), 10);
    EXPECT_EQ(i, 10);
    EXPECT_EQ(IntegerExt::ClampNoRef(-3, 0, 10), 0);
    int negative = -4;
    EXPECT_EQ(IntegerExt::Clamp0(negative), 0);
    EXPECT_EQ(negative, 0);
    int big = 9;
    EXPECT_EQ(IntegerExt::Clamp0(big, 5), 5);
    EXPECT_EQ(big, 5);
    EXPECT_EQ(IntegerExt::Clamp0NoRef(-1, 5), 0);
    EXPECT_EQ(IntegerExt::Clamp0NoRef(3), 3);
}

// The first argument is divided by the second, the remainder by the third is taken, and the
// fraction is dropped. A negative input does not wrap round: -1 over 4 places gives -1, not 3, so
// the result is a valid index only for inputs that are not negative.
TEST(IntegerExtTest, MapAsIndexTakesTheFloatingRemainder) {
    EXPECT_EQ(IntegerExt::MapAsIndex(7, 2, 3), 0);  // 3.5 mod 3 = 0.5
    EXPECT_EQ(IntegerExt::MapAsIndex(10, 1, 4), 2);
    EXPECT_EQ(IntegerExt::MapAsIndex(11, 2, 4), 1);   // 5.5 mod 4 = 1.5
    EXPECT_EQ(IntegerExt::MapAsIndex(-1, 1, 4), -1);  // the remainder keeps the dividend's sign
}

TEST(SingleExtTest, ClampAndRoot) {
    float x = 1.5f;
    EXPECT_FLOAT_EQ(SingleExt::ClampNoRef(x, 0, 1), 1.0f);
    EXPECT_FLOAT_EQ(x, 1.5f);
    SingleExt::Clamp(x, 0, 1);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(SingleExt::Clamp01(-0.5f), 0.0f);
    // The root is inexact in float because a third cannot be represented, hence the tolerance.
    EXPECT_NEAR(SingleExt::Root(27, 3), 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(SingleExt::Root(16, 2), 4.0f);
    EXPECT_FLOAT_EQ(SingleExt::Root(5, 1), 5.0f);
    // A negative order returns the value unchanged, as order 1 does, instead of computing
    // 5^(-1/3), which is about 0.58.
    EXPECT_FLOAT_EQ(SingleExt::Root(5, -3), 5.0f);
}

// Seeding restarts the series of generators, not just one of them. `a` and `a2` are each the first
// made after the same seed and so agree; `b` is the second in its series and must differ from `a`.
TEST(RandomExtTest, GeneratorsRepeatUnderTheProgramSeed) {
    engine::Random::SetProgramSeed(1234);
    RandomGenerator a = RandomExt::MakeGenerator();
    RandomGenerator b = RandomExt::MakeGenerator();
    engine::Random::SetProgramSeed(1234);
    RandomGenerator a2 = RandomExt::MakeGenerator();
    // Lifts the fixed seed again, so that it does not carry over into later tests.
    engine::Random::SetProgramSeed(std::nullopt);
    EXPECT_EQ(a(), a2());
    EXPECT_NE(a(), b());
}

// All three ranges include the lower end and exclude the upper, so Next with 5 and 8 may give 5, 6
// or 7. The generator has a fixed seed, so the 2000 draws are the same on each run.
TEST(RandomExtTest, DrawsStayInTheirRanges) {
    RandomGenerator r(7);
    bool sawTrue = false, sawFalse = false;
    for (int k = 0; k < 2000; ++k) {
        const float f = RandomExt::NextFloat(r, -2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LT(f, 3.0f);
        const double d = RandomExt::NextDouble(r);
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        const int32_t n = RandomExt::Next(r, 5, 8);
        ASSERT_GE(n, 5);
        ASSERT_LT(n, 8);
        (RandomExt::NextBool(r) ? sawTrue : sawFalse) = true;
    }
    EXPECT_TRUE(sawTrue && sawFalse);
    // An empty range is no error: the lower bound comes back, 0 for an upper bound of 0 and 4 for
    // 4 to 4.
    EXPECT_EQ(RandomExt::Next(r, 0), 0);
    EXPECT_EQ(RandomExt::Next(r, 4, 4), 4);
}

TEST(VectorExtTest, TextIntegersAndSmallOperations) {
    EXPECT_EQ(VectorExt::ToString(Vector3(1.5f, -2, 0.126f), 2), "1.50 -2.00 0.13");
    EXPECT_EQ(VectorExt::ToString(Vector3(1.5f, -2, 0.126f), 0), "2 -2 0");
    // Conversion cuts towards zero, so -1.7 becomes -1; rounding down would give -2.
    EXPECT_EQ(VectorExt::ToInt(Vector3(1.7f, -1.7f, 0.2f)), engine::Vector3Int(1, -1, 0));
    EXPECT_EQ(VectorExt::ToVector3(Vector2(1, 2), 3), Vector3(1, 2, 3));
    // The bounds apply to each component on its own, not to the vector's length. Clamp1 is the
    // same with -1 and 1 as bounds.
    EXPECT_EQ(VectorExt::Clamp(Vector3(-5, 0.5f, 5), 0, 1), Vector3(0, 0.5f, 1));
    EXPECT_EQ(VectorExt::Clamp1(Vector3(-5, 0.5f, 5)), Vector3(-1, 0.5f, 1));
    Vector3 v(-1, 2, -3);
    EXPECT_EQ(VectorExt::AbsNoRef(v), Vector3(1, 2, 3));
    EXPECT_EQ(v, Vector3(-1, 2, -3));
    VectorExt::Abs(v);
    EXPECT_EQ(v, Vector3(1, 2, 3));
    // Strictly less than the tolerance, in every component.
    EXPECT_FALSE(VectorExt::Approximately(Vector3(0), Vector3(0.5f, 0, 0), 0.5f));
    EXPECT_TRUE(VectorExt::Approximately(Vector3(0), Vector3(0.5f, 0, 0), 0.51f));
    EXPECT_FALSE(VectorExt::Approximately(Vector3(0), Vector3(0, 0, 0.6f), 0.51f));
}

// `highest` is the control point that pulls the curve, not a point on it. At 0.5 the weights are
// 0.25, 0.5 and 0.25, so y is 0.5 * 4 = 2, half the control point's height. Parabola holds the
// parameter within 0..1, so 3 lands on the end and -1 on the start.
TEST(VectorExtTest, ParabolaIsAQuadraticBezierThroughItsEnds) {
    const Vector3 start(0, 0, 0), highest(1, 4, 2), end(2, 0, 4);
    EXPECT_EQ(VectorExt::Parabola(start, highest, end, 0), start);
    EXPECT_EQ(VectorExt::Parabola(start, highest, end, 1), end);
    EXPECT_EQ(VectorExt::Parabola(start, highest, end, 0.5f), Vector3(1, 2, 2));  // not `highest`
    EXPECT_EQ(VectorExt::Parabola(start, highest, end, 3), end);
    EXPECT_EQ(VectorExt::Parabola(start, highest, end, -1), start);
    // Past the end the weights are 1, -4 and 4, so the result is -4 * (1, 4, 2) + 4 * (2, 0, 4) =
    // (4, -16, 8).
    EXPECT_EQ(VectorExt::ParabolaUclamped(start, highest, end, 2), Vector3(4, -16, 8));
}

// The integer form includes its upper end, so 500 draws from 1 to 3 must show all three values.
// The float form excludes it.
TEST(VectorExtTest, RandomRangesFloatHalfOpenIntegerClosed) {
    std::set<int> seen;
    for (int k = 0; k < 500; ++k) {
        const float f = VectorExt::GetRandom(Vector2(2.0f, 2.5f));
        ASSERT_GE(f, 2.0f);
        ASSERT_LT(f, 2.5f);
        const int n = VectorExt::GetRandom(engine::Vector2Int(1, 3));
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 3);
        seen.insert(n);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    // Turning the closed range into a half-open one would need INT32_MAX + 1, which does not fit
    // in 32 bits; the top value must still come back.
    EXPECT_EQ(VectorExt::GetRandom(engine::Vector2Int(INT32_MAX, INT32_MAX)), INT32_MAX);
}

// With replaces the channels it is given and keeps those passed as nullopt or `{}`. A single
// factor to Mult scales all four channels, alpha included, and nothing is clamped: blue goes from
// 0.6 to 1.2.
TEST(ColorExtTest, WithAndMult) {
    const Color c(0.2f, 0.4f, 0.6f, 0.5f);
    EXPECT_EQ(ColorExt::With(c, std::nullopt, 1.0f), Color(0.2f, 1.0f, 0.6f, 0.5f));
    EXPECT_EQ(ColorExt::With(c, {}, {}, {}, 0.0f), Color(0.2f, 0.4f, 0.6f, 0.0f));
    EXPECT_EQ(ColorExt::Mult(c, 2.0f), Color(0.4f, 0.8f, 1.2f, 1.0f));
    EXPECT_EQ(ColorExt::Mult(c, 0.5f, std::nullopt, 2.0f), Color(0.1f, 0.4f, 1.2f, 1.0f));
}

TEST(CollectionExtTest, ShuffleIsAPermutationAndLeavesTinyArraysAlone) {
    std::vector<int> empty;
    CollectionExt::Shuffle(empty);
    EXPECT_TRUE(empty.empty());
    std::array<int, 1> one{42};
    CollectionExt::Shuffle(one);
    EXPECT_EQ(one[0], 42);

    std::vector<int> items{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    RandomGenerator r1(99), r2(99);
    std::vector<int> a = items, b = items;
    CollectionExt::Shuffle(a, r1);
    CollectionExt::Shuffle(b, r2);
    EXPECT_EQ(a, b);  // the generator alone decides
    // A shuffle may by chance return the original order, so this check depends on the fixed seed.
    // Sorting afterwards shows that no element was lost or doubled.
    EXPECT_NE(a, items);
    std::sort(a.begin(), a.end());
    EXPECT_EQ(a, items);
}

// Elements move by the given count and those pushed off the end are dropped, not rotated round. A
// count equal to the size or above it, such as 5 or 9 on five elements, clears everything.
TEST(CollectionExtTest, ShiftsFillTheFreedPlacesWithDefaults) {
    using V = std::vector<int>;
    struct Case {
        int by;
        V left, right;
    };
    const Case cases[] = {
        {0, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {2, {3, 4, 5, 0, 0}, {0, 0, 1, 2, 3}},
        {5, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {9, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The shifts work in place, so each case starts from fresh arrays.
        V left{1, 2, 3, 4, 5}, right{1, 2, 3, 4, 5};
        CollectionExt::ShiftLeft(left, c.by);
        CollectionExt::ShiftRight(right, c.by);
        EXPECT_EQ(left, c.left) << "by " << c.by;
        EXPECT_EQ(right, c.right) << "by " << c.by;
    }
    std::array<std::string, 3> names{"a", "b", "c"};
    CollectionExt::ShiftRight(names, 1);
    EXPECT_EQ(names, (std::array<std::string, 3>{"", "a", "b"}));
}

// An empty collection gives the type's default value, 0 or a null pointer, so a caller cannot tell
// it from a stored 0 by the result alone.
TEST(CollectionExtTest, GetRandomPicksAnElementOrDefault) {
    EXPECT_EQ(CollectionExt::GetRandom(std::vector<int>{}), 0);
    EXPECT_EQ(CollectionExt::GetRandom(std::vector<const char*>{}), nullptr);
    EXPECT_EQ(CollectionExt::GetRandom(std::vector<int>{7}), 7);
    RandomGenerator r(3);
    std::set<int> seen;
    for (int k = 0; k < 200; ++k)
        seen.insert(CollectionExt::GetRandom(std::vector<int>{1, 2, 3}, r));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

TEST(StringExtTest, RichTextWrappers) {
    EXPECT_EQ(StringExt::Bold("x"), "<b>x</b>");
    EXPECT_EQ(StringExt::Italic("x"), "<i>x</i>");
    EXPECT_EQ(StringExt::Size("x", 14), "<size=14>x</size>");
    EXPECT_EQ(StringExt::Color("x", "red"), "<color=red>x</color>");
    // Channels are clamped, scaled to 255 and rounded half to even (127.5 -> 128).
    EXPECT_EQ(StringExt::Color("x", Color(2, -1, 0.5f)), "<color=#ff0080>x</color>");
    EXPECT_EQ(StringExt::Bold(StringExt::Italic("x")), "<b><i>x</i></b>");

    using Wrapper = std::string (*)(std::string_view);
    // The pointer type picks the form that takes just the text. The digits are lower case, and the
    // yellow is ffeb04, not the full ffff00.
    const std::pair<Wrapper, const char*> named[] = {
        {&StringExt::Green, "00ff00"},   {&StringExt::Red, "ff0000"},
        {&StringExt::Blue, "0000ff"},    {&StringExt::Yellow, "ffeb04"},
        {&StringExt::Magenta, "ff00ff"}, {&StringExt::Orange, "ff8000"},
        {&StringExt::Cyan, "00ffff"},
    };
    for (const auto& [wrap, hex] : named)
        EXPECT_EQ(wrap("x"), std::string("<color=#") + hex + ">x</color>");
}

// Carries no data: the tests compare which instance was found, by its address.
struct Marker : engine::Component {};

class ComponentExtTest : public ::testing::Test {
  protected:
    void SetUp() override { harness.runtime().CreateScene("test"); }
    engine::Harness harness;
};

// The parent is moved, turned and scaled, so a matrix built from the child's local values alone
// would fail. The child is one unit off locally but two units from its parent in the world.
// Mapping the origin checks the position; mapping a point one unit ahead also checks rotation and
// scale.
TEST_F(ComponentExtTest, TRSMatrixIsTheWorldPose) {
    engine::SceneObject* parent = engine::SceneObject::Create("parent");
    engine::SceneObject* child = engine::SceneObject::CreateChild("child", parent);
    parent->transform()->set_localPosition(Vector3(1, 2, 3));
    parent->transform()->set_localEulerAngles(Vector3(0, 90, 0));
    parent->transform()->set_localScale(Vector3(2));
    child->transform()->set_localPosition(Vector3(0, 0, 1));
    const engine::Matrix4x4 m = ComponentExt::GetTRSMatrix(child->transform());
    const engine::Vector4 origin = m * engine::Vector4(0, 0, 0, 1);
    const Vector3 world = child->transform()->position();
    EXPECT_NEAR(origin.x, world.x, 1e-5f);
    EXPECT_NEAR(origin.y, world.y, 1e-5f);
    EXPECT_NEAR(origin.z, world.z, 1e-5f);
    const engine::Vector4 ahead = m * engine::Vector4(0, 0, 1, 1);
    const Vector3 expected = child->transform()->TransformPoint(Vector3(0, 0, 1));
    EXPECT_NEAR(ahead.x, expected.x, 1e-5f);
    EXPECT_NEAR(ahead.y, expected.y, 1e-5f);
    EXPECT_NEAR(ahead.z, expected.z, 1e-5f);
}

TEST_F(ComponentExtTest, CacheFillsOnlyAnEmptyReference) {
    engine::SceneObject* a = engine::SceneObject::Create("a");
    engine::SceneObject* b = engine::SceneObject::Create("b");
    Marker* onA = a->AddComponent<Marker>();
    Marker* onB = b->AddComponent<Marker>();

    engine::Ref<Marker> ref;
    EXPECT_EQ(ComponentExt::Cache(ref, a), onA);
    EXPECT_EQ(ComponentExt::Cache(ref, b), onA);  // already set: kept
    Marker* raw = nullptr;
    EXPECT_EQ(ComponentExt::Cache(raw, onB), onB);
    EXPECT_EQ(raw, onB);
    // This form takes the component to search from first and the reference to fill second.
    engine::Ref<Marker> own;
    EXPECT_EQ(ComponentExt::Cache(static_cast<engine::Component*>(onB), own), onB);

    // A handle to a destroyed component counts as empty.
    engine::Object::Destroy(onA);
    // No frame is stepped after Destroy, so the handle must already read as empty here. The lookup
    // on `b` then fills it anew.
    EXPECT_EQ(ComponentExt::Cache(ref, b), onB);
}

// The inactive child comes first, so a single lookup that failed to skip it would return the wrong
// marker. The list form includes inactive children, in child order.
TEST_F(ComponentExtTest, CacheInChildrensSkipsInactiveChildrenUnlessFillingAList) {
    engine::SceneObject* root = engine::SceneObject::Create("root");
    engine::SceneObject* hidden = engine::SceneObject::CreateChild("hidden", root);
    engine::SceneObject* shown = engine::SceneObject::CreateChild("shown", root);
    Marker* inHidden = hidden->AddComponent<Marker>();
    Marker* inShown = shown->AddComponent<Marker>();
    hidden->SetActive(false);

    engine::Ref<Marker> one;
    EXPECT_EQ(ComponentExt::CacheInChildrens(one, root), inShown);
    std::vector<Marker*> all;
    ComponentExt::CacheInChildrens(all, root);
    EXPECT_EQ(all, (std::vector<Marker*>{inHidden, inShown}));
    // A list that already has an element is left as it is, neither extended nor rebuilt.
    std::vector<Marker*> preset{inShown};
    ComponentExt::CacheInChildrens(preset, root);
    EXPECT_EQ(preset, (std::vector<Marker*>{inShown}));
}

}  // namespace
