// The placement generator scattering copies over real colliders of its target layer.
#include "game/race/placement_generator.h"
#include "finish_fixture.h"

namespace race_test {
namespace {

TEST_F(FinishTest, PlacementScattersOverTheTargetLayerOnlyAndClearEmptiesIt) {
    Random::SetProgramSeed(3);
    // Ground of the target layer for x in -10..10; a low shelf of the same layer for x in 10..20
    // (below the lowest height), a high block of another layer over part of the ground.
    Box("Field", {0, -0.5f, 10}, {20, 1, 20}, kGroundLayer);
    Box("Shelf", {15, -10.5f, 10}, {10, 1, 20}, kGroundLayer);
    Box("Other", {5, 5, 10}, {2, 2, 2}, kDeathLayer);
    auto tmpl = std::make_unique<Template>();
    tmpl->set_content(Json::parse(R"({"objects": [{"id": 1, "name": "Tree"}]})"), "tree.json");
    auto* tree = static_cast<Template*>(rt().assets().Add("templates/tree.json", std::move(tmpl)));

    SceneObject* o = SceneObject::Create("Trees");
    auto* gen = o->AddComponent<PlacementGenerator>();
    gen->_template = Ref<Template>(tree);
    gen->_density = 200;
    gen->_targetLayer = Mask(kGroundLayer);
    gen->_minHeight = -1;
    gen->_maxHeight = 50;
    gen->_xRange = {-10, 30};  // beyond x = 20 there is nothing to hit
    gen->_zRange = {0, 20};
    gen->_rotationRange = {-30, 30};
    gen->_minScale = {1, 2, 3};
    gen->_maxScale = {2, 3, 4};
    EXPECT_TRUE(gen->Generate());

    const size_t placed = o->children().size();
    EXPECT_GT(placed, 60u);  // about half the attempts land on the field
    EXPECT_LT(placed, 140u);
    for (const auto& child : o->children()) {
        const Transform* t = child->transform();
        EXPECT_EQ(child->name(), "Tree");
        EXPECT_NEAR(t->position().y, 0, 1e-3);  // on the field, never on the shelf or the block
        EXPECT_LE(std::fabs(t->position().x), 10.001f);
        const Vector3 s = t->localScale();
        EXPECT_TRUE(s.x >= 1 && s.x <= 2 && s.y >= 2 && s.y <= 3 && s.z >= 3 && s.z <= 4);
        const Vector3 e = t->eulerAngles();
        const float yaw = e.y > 180 ? e.y - 360 : e.y;
        EXPECT_LE(std::fabs(yaw), 30.01f);
        EXPECT_NEAR(e.x, 0, 1e-2);
    }

    gen->_isCube = true;
    gen->_minScaleCube = 0.5f;
    gen->_maxScaleCube = 0.75f;
    gen->Clear();
    EXPECT_TRUE(o->children().empty());
    gen->Generate();
    ASSERT_FALSE(o->children().empty());
    for (const auto& child : o->children()) {
        const Vector3 s = child->transform()->localScale();
        EXPECT_FLOAT_EQ(s.x, s.y);
        EXPECT_FLOAT_EQ(s.y, s.z);
        EXPECT_TRUE(s.x >= 0.5f && s.x <= 0.75f);
    }
}

}  // namespace
}  // namespace race_test
