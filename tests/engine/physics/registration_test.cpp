/*
 * Checks that physics types can be found by name, created and filled from JSON without a running
 * simulation. Each component type is looked up in the registry, instantiated through Create, cast
 * to its class and handed to ReadFields, after which the fields are compared. RegisterTypes has to
 * come before the first lookup.
 */
#include "engine/core/type_registry.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/physics_settings.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, ColliderAndJointFieldsLoadFromSceneJson) {
    TypeRegistry& reg = TypeRegistry::Instance();
    engine::physics::RegisterTypes(reg);
    const TypeInfo* boxType = reg.Find("engine.Physics.BoxCollider");
    // ASSERT rather than EXPECT, because a null type would be dereferenced by the next lines.
    ASSERT_NE(boxType, nullptr);
    EXPECT_EQ(boxType->assembly(), "engine.Physics");
    std::unique_ptr<Object> made = boxType->Create();
    auto* box = dynamic_cast<BoxCollider*>(made.get());
    ASSERT_NE(box, nullptr);
    ReadContext ctx("scenes/test.json");
    ASSERT_TRUE(ReadFields(
        *boxType, box,
        Json::parse(R"({"size": [2, 3, 4], "isTrigger": true, "center": [0, 1, 0]})"), ctx));
    EXPECT_EQ(box->size, Vector3(2, 3, 4));
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(box->center(), Vector3(0, 1, 0));

    const TypeInfo* jointType = reg.Find("engine.Physics.ConfigurableJoint");
    ASSERT_NE(jointType, nullptr);
    std::unique_ptr<Object> madeJoint = jointType->Create();
    auto* j = dynamic_cast<ConfigurableJoint*>(madeJoint.get());
    // Enum fields are written by name and nested structs as objects, so this one text covers both
    // forms.
    ASSERT_TRUE(ReadFields(*jointType, j, Json::parse(R"({
        "xMotion": "Locked", "angularXMotion": "Limited", "rotationDriveMode": "Slerp",
        "slerpDrive": {"positionSpring": 30, "positionDamper": 2},
        "highAngularXLimit": {"limit": 45}})"),
                           ctx));
    EXPECT_EQ(j->xMotion, ConfigurableJointMotion::Locked);
    EXPECT_EQ(j->angularXMotion, ConfigurableJointMotion::Limited);
    EXPECT_EQ(j->rotationDriveMode, RotationDriveMode::Slerp);
    EXPECT_EQ(j->slerpDrive.positionSpring, 30);
    EXPECT_EQ(j->highAngularXLimit.limit, 45);

    const TypeInfo* settingsType = reg.Find("engine.Physics.PhysicsSettings");
    ASSERT_NE(settingsType, nullptr);
    // The settings are loaded as an asset rather than attached to a scene object, so the type has
    // to carry the data asset flag.
    EXPECT_TRUE(settingsType->isDataAsset());
}

}  // namespace
}  // namespace physics_test
