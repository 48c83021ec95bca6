/*
 * Checks the type registry from lookup through member access to creating objects and values. The
 * fixture registers the test types before each test, into one registry shared by the whole
 * process, so entries outlive a test and repeated registration must change nothing. The tests then
 * work through TypeInfo, passing instances as untyped pointers and comparing the results with
 * direct access to the same C++ members.
 */
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "test_types.h"

using namespace engine;
using namespace engine::testing;

namespace {

class RegistryTest : public ContentTest {
  protected:
    void SetUp() override {
        ContentTest::SetUp();
        RegisterTestTypes();
    }
    TypeRegistry& reg = TypeRegistry::Instance();
};

TEST_F(RegistryTest, LooksTypesUpByNameQualifiedNameAndCppType) {
    const TypeInfo* rate = reg.Find("test.RateAsset");
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->assembly(), "test");
    EXPECT_EQ(rate->shortName(), "RateAsset");
    EXPECT_EQ(reg.FindQualified("test.RateAsset, test"), rate);
    // Spacing after the comma is optional and parts beyond the assembly do not affect the match.
    // The assembly itself does: the same type name with "other" finds nothing.
    EXPECT_EQ(reg.FindQualified("test.RateAsset,test, Version=1.0.0.0"), rate);
    EXPECT_EQ(reg.FindQualified("test.RateAsset, other"), nullptr);
    EXPECT_EQ(reg.Find(std::type_index(typeid(RateAsset))), rate);
    EXPECT_EQ(reg.Of<RateAsset>(), rate);

    RateAsset asset;
    EXPECT_EQ(TypeOf(&asset), rate);
    EXPECT_EQ(asset.registeredType(), rate);
    Object plain;
    EXPECT_EQ(TypeOf(&plain), reg.Of<Object>());  // the engine's own types are always there

    EXPECT_TRUE(rate->IsA(reg.Of<BaseAsset>()));
    EXPECT_TRUE(rate->IsA<DataAsset>());
    EXPECT_TRUE(rate->IsA<Object>());
    EXPECT_FALSE(reg.Of<BaseAsset>()->IsA(rate));
    EXPECT_TRUE(rate->isDataAsset());
    EXPECT_FALSE(rate->isComponent());
    EXPECT_TRUE(reg.Of<Mover>()->isComponent());

    const auto derived = reg.FindDerived(reg.Of<BaseAsset>());
    // The base itself is not part of the result. The exact count means that a second registered
    // subclass of BaseAsset would fail this test.
    ASSERT_EQ(derived.size(), 1u);
    EXPECT_EQ(derived[0], rate);
    const auto components = reg.FindDerived(reg.Of<Component>());
    // Only membership is checked, because other components are registered besides Mover.
    EXPECT_NE(std::find(components.begin(), components.end(), reg.Of<Mover>()), components.end());
}

TEST_F(RegistryTest, FieldsComeBaseFirstWithTheirMarkersAndAccessors) {
    const TypeInfo* rate = reg.Of<RateAsset>();
    const auto& fields = rate->fields();
    std::vector<std::string> names;
    for (const FieldInfo* f : fields) names.push_back(f->name);
    EXPECT_EQ(names, (std::vector<std::string>{"_baseValue", "_rate", "_other", "_raw", "_list"}));
    EXPECT_EQ(fields[0]->declaringType, reg.Of<BaseAsset>());
    EXPECT_EQ(fields[1]->type, std::type_index(typeid(float)));

    EXPECT_TRUE(rate->FindField("_baseValue")->HasAttribute("BindMember"));
    const Attribute* bb = rate->FindField("_rate")->attribute("BindBlackboardField");
    ASSERT_NE(bb, nullptr);
    EXPECT_EQ(bb->GetString("FieldPath"), "transformTarget");
    EXPECT_EQ(bb->GetString("DisplayIf"), "graphic_validator");
    // WithValue stores its argument under the key "value".
    EXPECT_EQ(rate->FindField("_rate")->attribute("AdaptedValue")->Get<int>("value"), 5);
    // Only _baseValue counts. Doubled carries the same marker, but it is a property and this
    // search covers fields.
    ASSERT_EQ(rate->FieldsWithAttribute("BindMember").size(), 1u);

    RateAsset a;
    // Access is checked in both directions: 3 is set directly and read through the registry, while
    // 1.5 is written through the registry and read directly.
    a._baseValue = 3;
    *rate->FindField("_rate")->As<float>(&a) = 1.5f;
    EXPECT_EQ(a._rate, 1.5f);
    EXPECT_EQ(*rate->FindField("_baseValue")->As<int>(&a), 3);
    EXPECT_EQ(rate->FindField("_rate")->As<int>(&a), nullptr);  // wrong type

    // Properties and methods.
    EXPECT_EQ(std::any_cast<float>(rate->FindProperty("Doubled")->get(&a)), 3.0f);
    EXPECT_TRUE(rate->FindProperty("Doubled")->HasAttribute("BindMember"));
    // Reset comes after Doubled has been read, because it clears the 1.5 that gives 3.
    rate->FindMethod("Reset")->invoke(&a);
    EXPECT_EQ(a._rate, 0.0f);
    const MethodInfo* answer = rate->FindMethod("Answer");
    ASSERT_TRUE(answer && answer->isStatic);
    // A static method needs no instance, so null is passed.
    EXPECT_EQ(std::any_cast<int>(answer->invoke(nullptr)), 42);

    // Registering again adds nothing.
    RegisterTestTypes();
    EXPECT_EQ(rate->fields().size(), 5u);
    EXPECT_EQ(reg.Of<Lane>()->kind(), TypeKind::Enum);
    // No lane has the value -1, so the 2 below must come from EnumValue.
    int64_t v = -1;
    EXPECT_TRUE(reg.Of<Lane>()->EnumValue("Right", v));
    EXPECT_EQ(v, 2);
    EXPECT_EQ(*reg.Of<Lane>()->EnumName(1), "Middle");
}

TEST_F(RegistryTest, ComponentFactoryStampsOrderAndCallbacks) {
    std::unique_ptr<Object> made = reg.Of<Mover>()->Create();
    auto* mover = dynamic_cast<Mover*>(made.get());
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->executionOrder(), -100);
    Scene* scene = runtime->CreateScene("s");
    SceneObject* obj = SceneObject::Create("o", scene);
    // made and mover point to the same object. Releasing it first leaves the pointer passed to
    // AttachComponent as the single owner; otherwise the object would be deleted twice.
    made.release();
    obj->AttachComponent(std::unique_ptr<Component>(mover));
    runtime->Frame();
    EXPECT_EQ(mover->updates, 1);  // the Update mask was stamped
    // Types without a public default constructor have no factory.
    EXPECT_EQ(reg.Of<SceneObject>()->Create(), nullptr);
    EXPECT_TRUE(reg.Of<SceneObject>()->isAbstract());
}

TEST_F(RegistryTest, ValueTypesCanBeCreatedAndCopied) {
    const TypeInfo* outer = reg.Of<Outer>();
    auto v = outer->CreateValue();
    ASSERT_NE(v, nullptr);
    Outer src{{1, 2}, {{3, 4}}, "x"};
    // The destination comes first. Comparing whole Outer values also covers the nested list and
    // the label.
    outer->CopyValue(v.get(), &src);
    EXPECT_EQ(*static_cast<Outer*>(v.get()), src);
    // Inherited fields of value types are reached through the base.
    MoveModule m;
    m.weight = 0.5f;
    const TypeInfo* move = reg.Of<MoveModule>();
    const FieldInfo* weight = move->FindField("weight");
    ASSERT_NE(weight, nullptr);
    // weight is declared in Module, so FieldOwner first turns the MoveModule pointer into one to
    // the part that declares it, and AddressIn works from there. 0.5 differs from the default 1,
    // so a fresh object would not pass.
    EXPECT_EQ(*static_cast<float*>(weight->AddressIn(move->FieldOwner(*weight, &m))), 0.5f);
}

}  // namespace
