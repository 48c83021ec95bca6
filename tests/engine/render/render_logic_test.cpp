// Headless rendering logic: procedural meshes, the mesh file, blend shapes, materials and property
// blocks, particles, and what the draw lists hold.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_file.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_queue.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

// Every triangle's winding normal points away from the mesh's centre (closed convex shapes).
void ExpectOutwardWinding(const Mesh& m) {
    // The centre serves as a point known to lie inside the shape. That holds for closed convex
    // meshes only, so this helper cannot judge an open sheet or a concave mesh.
    const Vector3 c = m.bounds().center;
    int inward = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vector3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]],
                      d = m.vertices[m.indices[i + 2]];
        const Vector3 n = glm::cross(b - a, d - a);
        // A triangle with two corners on the same pole has almost no area, so its cross product
        // has no usable direction. The limit is on the squared length, which means normals shorter
        // than 1e-6 are skipped.
        if (SqrMagnitude(n) < 1e-12f) continue;  // degenerate at a pole
        // The vector from the mesh centre to the triangle's centroid points outward, so a negative
        // dot product means the winding is reversed. Failures are counted and reported once per
        // mesh rather than once per triangle.
        if (glm::dot(n, (a + b + d) / 3.0f - c) < 0) ++inward;
    }
    EXPECT_EQ(inward, 0) << m.name;
}

TEST(Meshes, ProceduralShapesAreValidClosedAndOutwardFacing) {
    for (const MeshPtr& m :
         {meshes::Box({2, 1, 3}), meshes::Cylinder(0.5f, 2, 16), meshes::Capsule(0.5f, 2, 16, 6),
          meshes::Sphere(1, 16, 10), meshes::Ramp(4, 1, 4)}) {
        std::string why;
        EXPECT_TRUE(m->Validate(&why)) << m->name << ": " << why;
        ExpectOutwardWinding(*m);
        for (const Vector3& n : m->normals) EXPECT_NEAR(glm::length(n), 1, 1e-4) << m->name;
    }
    // Box takes full edge lengths while extents are half sizes, so 2, 1, 3 gives 1, 0.5, 1.5.
    EXPECT_EQ(meshes::Box({2, 1, 3})->bounds().extents, Vector3(1, 0.5f, 1.5f));
    // The height of a capsule includes its round caps: height 2 gives a half height of 1. If the
    // caps were added on top, radius 0.5 would make it 1.5.
    EXPECT_NEAR(meshes::Capsule(0.5f, 2)->bounds().extents.y, 1, 1e-5);
    const MeshPtr plane = meshes::Plane(10, 20, 4);
    // Four segments along each side make 16 cells of two triangles, 32 in all.
    EXPECT_EQ(plane->triangleCount(), 32);
    for (const Vector3& n : plane->normals) EXPECT_EQ(n, vec::up);
}

TEST(Meshes, TrackStripFollowsTheCentreLineWithItsTopUp) {
    // Three points make two segments, both descending and the second also turning towards +x, so
    // slope and bend are covered together.
    const std::vector<Vector3> line{{0, 0, 0}, {0, -2, 10}, {5, -4, 20}};
    const MeshPtr road = meshes::TrackStrip(line, 20);
    EXPECT_TRUE(road->Validate());
    EXPECT_EQ(road->triangleCount(), 4);
    // The first segment drops 2 over 10, which puts its normal's y near 0.98. The 0.9 limit leaves
    // room for slopes like this but fails a flipped or sideways face.
    for (const Vector3& n : road->normals) EXPECT_GT(n.y, 0.9f);
    // The strip is 20 wide and centred on the line, so its left edge at the first point is at x =
    // -10. The tolerance allows for the edge shifting where the track bends.
    EXPECT_NEAR(road->bounds().min().x, -10, 1.5f);
    // The texture runs along the track in metres.
    EXPECT_NEAR(road->uv.back().y, Distance(line[0], line[1]) + Distance(line[1], line[2]), 1e-4);
    const MeshPtr railed = meshes::TrackStrip(line, 20, 0.8f);
    // Without rails each of the two segments has 2 triangles. With them each has 14, the
    // equivalent of seven quads.
    EXPECT_EQ(railed->triangleCount(), 4 * 7);
    // The line starts at y = 0 and only descends, so the highest point is the rail top at the
    // start, 0.8 above the road.
    EXPECT_NEAR(railed->bounds().max().y, 0.8f, 0.1f);
}

TEST(MeshFile, RoundTripsAndRejectsBrokenFiles) {
    MeshPtr box = meshes::Box();
    // The shape needs one delta per vertex, hence the list sized from the box itself.
    box->blendShapes.push_back(
        {"Squash", std::vector<Vector3>(box->vertices.size(), Vector3(0, -0.5f, 0)), {}});
    std::string why;
    MeshPtr back = ParseMeshText(WriteMeshText(*box), &why);
    ASSERT_TRUE(back) << why;
    // The comparison is exact, so the text must carry enough digits to restore each float
    // unchanged.
    EXPECT_EQ(back->vertices, box->vertices);
    EXPECT_EQ(back->indices, box->indices);
    ASSERT_EQ(back->blendShapeCount(), 1);
    EXPECT_EQ(back->GetBlendShapeIndex("Squash"), 0);

    // The reason is only a fragment that the error message must contain, so the wording around it
    // may change without breaking the test.
    struct Bad {
        const char* text;
        const char* reason;
    } bad[] = {
        {"", "empty"},
        {"gravelrun-mesh 2\n", "header"},
        {"gravelrun-mesh 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 3\n", "index out of range"},
        {"gravelrun-mesh 1\nv 0 0\n", "line 2"},
        {"gravelrun-mesh 1\ndv 0 0 0\n", "before any shape"},
        {"gravelrun-mesh 1\nv 0 0 0\nn 0 1 0\nn 0 1 0\n", "normal count"},
        {"gravelrun-mesh 1\nq 1 2 3\n", "unknown"},
        {"gravelrun-mesh 1\nv 0 0 0\nf -1 0 0\n", "index out of range"},
    };
    for (const Bad& b : bad) {
        // Clearing the message keeps the text from the previous case from satisfying the search
        // below if the parser fails without setting a reason.
        why.clear();
        EXPECT_FALSE(ParseMeshText(b.text, &why)) << b.text;
        EXPECT_NE(why.find(b.reason), std::string::npos) << why;
    }
    // Normals are computed when the file has none.
    MeshPtr tri = ParseMeshText("gravelrun-mesh 1\nv 0 0 0\nv 0 0 1\nv 1 0 0\nf 0 1 2\n");
    ASSERT_TRUE(tri);
    // The edges from vertex 0 are (0, 0, 1) and (1, 0, 0). Their cross product is (0, 1, 0), so
    // the winding order in the file decides which way the computed normal faces.
    EXPECT_EQ(tri->normals[0], vec::up);
}

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        runtime = std::make_unique<Runtime>();
        runtime->CreateScene("render");
    }
    // The runtime has to go here and not in the destructor: members of a derived fixture, such as
    // the materials in BatchTest, are destroyed before the members of this base class.
    void TearDown() override { runtime.reset(); }
    std::unique_ptr<Runtime> runtime;
};

TEST_F(SceneTest, BlendShapeWeightsMorphTheDrawnMeshWithoutTouchingTheShared) {
    MeshPtr mesh = meshes::Box();
    BlendShape up{"Up", std::vector<Vector3>(mesh->vertices.size(), Vector3(0, 2, 0)), {}};
    BlendShape wide{"Wide", {}, {}};
    // Each delta equals the vertex's own x, so full weight doubles the width and leaves y and z
    // alone.
    for (const Vector3& v : mesh->vertices) wide.deltaVertices.push_back(Vector3(v.x, 0, 0));
    mesh->blendShapes = {up, wide};
    auto* smr = SceneObject::Create("Rider")->AddComponent<SkinnedMeshRenderer>();
    smr->set_sharedMesh(mesh);
    EXPECT_EQ(smr->meshForDrawing(), mesh.get());  // no weights: the shared mesh itself
    smr->SetBlendShapeWeight(0, 50);
    smr->SetBlendShapeWeight(1, 100);
    smr->SetBlendShapeWeight(2, 100);  // out of range: ignored
    // The mesh has shapes 0 and 1 only. Reading an index past them gives 0 even after the attempt
    // to set it.
    EXPECT_EQ(smr->GetBlendShapeWeight(2), 0);
    const Mesh* baked = smr->bakedMesh();
    ASSERT_NE(baked, mesh.get());
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        const Vector3 rest = mesh->vertices[i];
        // Weights are percentages: 50 of a delta of 2 lifts y by 1, and 100 of the Wide delta adds
        // x once more. A vertex at (0.5, 0.5, 0.5) would become (1, 1.5, 0.5).
        EXPECT_EQ(baked->vertices[i], Vector3(rest.x * 2, rest.y + 1, rest.z));
    }
    // The bounds must follow the baked vertices, since the whole box has moved up by 1.
    EXPECT_NEAR(baked->bounds().center.y, 1, 1e-5);
    // The number is copied out because a later bake may reuse the same mesh object, so comparing
    // pointers would not show whether it was recomputed.
    const uint64_t version = baked->version();
    EXPECT_EQ(smr->bakedMesh()->version(), version);  // unchanged weights: no recomputation
    smr->SetBlendShapeWeight(0, 0);
    EXPECT_NE(smr->bakedMesh()->version(), version);
    EXPECT_EQ(smr->bakedMesh()->vertices[0].y, mesh->vertices[0].y);  // weights do not accumulate
    // A freshly built box is the reference here, because comparing the shared mesh with itself
    // could not reveal a write into it.
    EXPECT_EQ(mesh->vertices[0], meshes::Box()->vertices[0]);
}

TEST_F(SceneTest, OwnMaterialInstancesAndPropertyBlocksLeaveTheSharedMaterialAlone) {
    Material shared;
    shared.set_name("Rock");
    shared._Color = Color(1, 0, 0, 1);
    auto* a = SceneObject::Create("A")->AddComponent<MeshRenderer>();
    auto* b = SceneObject::Create("B")->AddComponent<MeshRenderer>();
    a->set_sharedMaterial(&shared);
    b->set_sharedMaterial(&shared);
    // The first call to material() gives this renderer its own copy and makes it the one used for
    // drawing. The other renderer keeps pointing at the shared material.
    Material* own = a->material();
    ASSERT_NE(own, &shared);
    EXPECT_EQ(a->material(), own);  // made once
    own->set_color(Color(0, 1, 0, 1));
    EXPECT_EQ(shared.color(), Color(1, 0, 0, 1));
    EXPECT_EQ(a->materialForDrawing(0), own);
    EXPECT_EQ(b->materialForDrawing(0), &shared);
    // Changing the shared material after the copy was made reaches the renderer that still uses
    // it, while the copy stays green.
    shared.SetColor("_Color", Color(0, 0, 1, 1));
    EXPECT_EQ(b->materialForDrawing(0)->color(), Color(0, 0, 1, 1));
    EXPECT_EQ(own->color(), Color(0, 1, 0, 1));

    MaterialPropertyBlock block;
    EXPECT_FALSE(b->HasPropertyBlock());
    block.SetColor("_Color", Color(1, 1, 0, 1));
    b->SetPropertyBlock(block);
    block.SetColor("_Color", Color(0, 0, 0, 1));  // the renderer kept a copy
    MaterialPropertyBlock read;
    b->GetPropertyBlock(read);
    EXPECT_EQ(read.GetColor(Shader::PropertyToID("_Color")), Color(1, 1, 0, 1));
    EXPECT_TRUE(b->HasPropertyBlock());
    // A slot block wins over the all-slots block for its slot.
    MaterialPropertyBlock slot;
    slot.SetColor("_Color", Color(0, 1, 1, 1));
    b->SetPropertyBlock(slot, 0);
    // The slot's cyan is returned although the yellow all-slots block is still set.
    EXPECT_EQ(b->propertyBlockForDrawing(0)->GetColor(Shader::ColorId()), Color(0, 1, 1, 1));
    // The shared colour is still the blue set earlier, so neither block was written through to the
    // material.
    EXPECT_EQ(shared.color(), Color(0, 0, 1, 1));
}

TEST_F(SceneTest, DrawListsHonourTheCullingMaskTheFrustumAndTransparency) {
    auto* camObj = SceneObject::Create("Camera");
    camObj->transform()->set_position({0, 0, -10});
    auto* cam = camObj->AddComponent<Camera>();
    // All layer bits are set except bit 3, so objects on layer 3 are left out for this camera.
    cam->_cullingMask.value = ~(1u << 3);
    Material glass;
    // Alpha below 1 is what sends items with this material to the transparent list.
    glass._Color = Color(1, 1, 1, 0.5f);
    auto make = [&](const char* name, Vector3 at, int layer) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->set_position(at);
        o->set_layer(layer);
        o->AddComponent<MeshFilter>()->_shape = MeshShape::Box;
        return o->AddComponent<MeshRenderer>();
    };
    make("Seen", {0, 0, 0}, 0);
    // The camera is at z = -10 and looks along +z, so this box is 10 units behind it and fails the
    // frustum test.
    make("Behind", {0, 0, -20}, 0);
    make("Hidden layer", {1, 0, 0}, 3);
    make("Glass far", {0, 0, 20}, 0)->set_sharedMaterial(&glass);
    make("Glass near", {0, 0, 5}, 0)->set_sharedMaterial(&glass);
    RenderQueue q;
    q.Build(*cam, 16.0f / 9.0f);
    EXPECT_EQ(q.opaque.size(), 1u);
    ASSERT_EQ(q.transparent.size(), 2u);
    // The panes are 30 and 15 units from the camera. Blending needs the farther one drawn first.
    EXPECT_GT(q.transparent[0].distance, q.transparent[1].distance);  // far first
    // Only the box behind the camera counts as culled. The one excluded by the layer mask is not
    // included in this figure.
    EXPECT_EQ(q.stats.culledRenderers, 1);
    // The two panes of glass are neighbours in blending order: one instanced draw.
    EXPECT_EQ(q.stats.drawCalls, 2);
    // Three visible boxes of 12 triangles each. Instancing lowers the number of draw calls but
    // each instance still adds its triangles.
    EXPECT_EQ(q.stats.triangles, 36);
    // Screen points: the origin lies in the middle of the screen, 10 m ahead.
    const Vector3 p = cam->WorldToScreenPoint({0, 0, 0}, {1600, 900});
    EXPECT_NEAR(p.x, 800, 1e-3);
    EXPECT_NEAR(p.y, 450, 1e-3);
    // The z of a screen point is the distance ahead of the camera in world units, not a normalised
    // depth.
    EXPECT_NEAR(p.z, 10, 1e-4);
    const Vector3 right = cam->WorldToScreenPoint({1, 1, 0}, {1600, 900});
    EXPECT_GT(right.x, 800);  // +x is to the right, +y up
    EXPECT_GT(right.y, 450);
    // This is the reverse mapping: the middle pixel must give a ray straight along the view
    // direction.
    const Ray ray = cam->ScreenPointToRay({800, 450}, {1600, 900});
    EXPECT_NEAR(ray.direction.z, 1, 1e-4);
}

// Boxes along the view of a camera at the origin looking down +z.
class BatchTest : public SceneTest {
  protected:
    void SetUp() override {
        // The base step comes first so that the runtime and its scene exist before the camera
        // object is created.
        SceneTest::SetUp();
        camera = SceneObject::Create("Camera")->AddComponent<Camera>();
        red._Color = Color(1, 0, 0, 1);
        blue._Color = Color(0, 0, 1, 1);
        glass._Color = Color(1, 1, 1, 0.5f);
    }
    // Items sit on the view axis, so z is also the distance from the camera and the sort orders
    // below can be read straight from the arguments.
    MeshRenderer* Add(MeshShape shape, float z, Material* m, float size = 1) {
        SceneObject* o = SceneObject::Create("Item");
        o->transform()->set_position({0, 0, z});
        auto* f = o->AddComponent<MeshFilter>();
        f->_shape = shape;
        f->_size = Vector3(size);
        auto* r = o->AddComponent<MeshRenderer>();
        r->set_sharedMaterial(m);
        return r;
    }
    Camera* camera = nullptr;
    Material red, blue, glass;
};

TEST_F(BatchTest, AlikeItemsAreOneInstancedDrawOpaqueNearestFirstBlendedInOrder) {
    // The items are added out of depth order, so a queue that merely kept insertion order would
    // fail.
    Add(MeshShape::Box, 30, &red);
    Add(MeshShape::Box, 10, &red);
    Add(MeshShape::Box, 20, &blue);
    MeshRenderer* tinted = Add(MeshShape::Box, 40, &red);
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color(0, 1, 0, 1));
    tinted->SetPropertyBlock(block);
    // Glass far, near and between them a different mesh of the same material.
    Add(MeshShape::Box, 50, &glass);
    Add(MeshShape::Sphere, 45, &glass);
    Add(MeshShape::Box, 44, &glass);
    Add(MeshShape::Box, 43, &glass);
    RenderQueue q;
    q.Build(*camera, 16.0f / 9.0f);

    // The reds at 10, 30 and 40 form one batch although the blue box at 20 lies between them, as
    // opaque items may be regrouped freely. The red batch leads because its nearest item is closer
    // than the blue one.
    ASSERT_EQ(q.opaqueBatches.size(), 2u);
    const DrawBatch& reds = q.opaqueBatches[0];
    EXPECT_EQ(reds.material, &red);
    ASSERT_EQ(reds.count, 3);  // the block's colour goes with its instance
    EXPECT_EQ(q.opaqueBatches[1].material, &blue);
    // A batch holds no instances itself: first and count select a run in the queue's instance
    // array, which the opaque and transparent batches share.
    const DrawInstance* first = &q.instances[static_cast<size_t>(reds.first)];
    // The matrix is stored by columns, so element 14 is the z translation, here the item's
    // distance.
    EXPECT_FLOAT_EQ(first[0].model[14], 10);  // nearest first within the batch too
    EXPECT_FLOAT_EQ(first[1].model[14], 30);
    EXPECT_FLOAT_EQ(first[2].model[14], 40);
    // Green comes from the property block and replaces the material's red for this instance alone.
    EXPECT_FLOAT_EQ(first[2].color[1], 1);
    EXPECT_FLOAT_EQ(first[2].color[0], 0);
    EXPECT_FLOAT_EQ(first[0].normal[0], 1);

    // Far to near: box, sphere, then the two near boxes together.
    ASSERT_EQ(q.transparentBatches.size(), 3u);
    EXPECT_EQ(q.transparentBatches[0].count, 1);
    EXPECT_NE(q.transparentBatches[1].mesh, q.transparentBatches[0].mesh);
    EXPECT_EQ(q.transparentBatches[2].count, 2);
    // The box at 50 uses the same mesh and material as the last two, so only the sphere at 45
    // keeps them apart. Merging across it would break the far to near order.
    EXPECT_EQ(q.transparentBatches[2].mesh, q.transparentBatches[0].mesh);
    EXPECT_FLOAT_EQ(q.instances[static_cast<size_t>(q.transparentBatches[2].first)].model[14], 44);
    // Two opaque batches and three transparent ones.
    EXPECT_EQ(q.stats.drawCalls, 5);
}

TEST_F(BatchTest, RoundMeshesFarAwayAreDrawnCoarserAndShareTheCoarseMesh) {
    MeshRenderer* nearSphere = Add(MeshShape::Sphere, 3, &red);
    Add(MeshShape::Sphere, 400, &red);
    Add(MeshShape::Sphere, 410, &red);
    Add(MeshShape::Box, 400, &blue);
    MeshRenderer* fromCode = Add(MeshShape::Sphere, 420, &blue);
    // At 420 this sphere is far enough to be made coarser, so it shows that distance alone does
    // not replace a mesh assigned from code.
    fromCode->GetComponent<MeshFilter>()->set_sharedMesh(meshes::Sphere(0.5f, 24, 16));
    const int authored = nearSphere->meshForDrawing()->triangleCount();

    // With a frame height and a tolerance, the near sphere and the two far ones use different
    // meshes, giving two red batches. A zero in either value turns the coarser meshes off, so all
    // three reds share one mesh and one batch.
    struct Case {
        int frameHeight;
        float tolerance;
        size_t sphereBatches;  // red
    } cases[] = {{720, 0.25f, 2}, {0, 0.25f, 1}, {720, 0, 1}};
    for (const Case& c : cases) {
        // A new queue per case keeps batches and settings from carrying over.
        RenderQueue q;
        q.roundMeshTolerance = c.tolerance;
        q.Build(*camera, 16.0f / 9.0f, c.frameHeight);
        int redBatches = 0;
        for (const DrawBatch& b : q.opaqueBatches) {
            if (b.material == &red) {
                ++redBatches;
                // The near sphere keeps its segments; the far ones share one coarse mesh.
                if (b.count == 1) {
                    EXPECT_EQ(b.mesh->triangleCount(), authored);
                } else if (b.count == 2) {
                    EXPECT_LT(b.mesh->triangleCount(), authored / 4);
                }
            } else if (b.mesh->triangleCount() != 12) {
                // Blue items are the box, known by its 12 triangles, and the sphere set from code,
                // which must keep the very same mesh object.
                EXPECT_EQ(b.mesh, fromCode->GetComponent<MeshFilter>()->sharedMesh().get())
                    << "a mesh set from code is drawn as it is";
            }
        }
        EXPECT_EQ(static_cast<size_t>(redBatches), c.sphereBatches)
            << c.frameHeight << " " << c.tolerance;
    }
}

TEST_F(SceneTest, ParticleEffectEmitsAtItsRateStopsAndNotifiesOnce) {
    auto* ps = SceneObject::Create("Dust")->AddComponent<ParticleSystem>();
    ps->Stop(true);  // it played on awake
    ps->_looping = false;
    ps->_duration = 1;
    ps->_rateOverTime = 100;
    ps->_startLifetime = 0.5f;
    ps->_startSpeed = 2;
    ps->_seed = 42;
    int stops = 0;
    // The handler is added after the first Stop, so that stop is not counted.
    ps->stopped().Add([&] { ++stops; });
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    for (int i = 0; i < 30; ++i) ps->Simulate(0.01f);  // 0.3 s
    EXPECT_TRUE(ps->isPlaying());
    // 0.3 s at 100 per second gives 30, and none has yet reached its lifetime of 0.5 s.
    EXPECT_EQ(ps->particleCount(), 30);
    for (int i = 0; i < 30; ++i) ps->Simulate(0.01f);  // 0.6 s: the first ones have died
    // 60 have been emitted by now, but only those from the last 0.5 s are still alive.
    EXPECT_NEAR(ps->particleCount(), 50, 1);           // the emission clock sums float steps
    // Particles travel at the start speed times the speed modifier.
    ps->Clear();
    ps->_rateOverTime = 0;
    ps->_burstCount = 0;
    ps->set_speedModifier(0.5f);
    // No particles are left after Clear and none can be emitted, so the system ends and notifies
    // at once instead of waiting for the last one to die.
    ps->Stop();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(ps->isPlaying());
    ps->_burstCount = 1;
    ps->Play();
    // The burst is emitted inside Play itself, before any simulation step, so the starting
    // position can be read here.
    ASSERT_EQ(ps->particleCount(), 1);
    const Vector3 start = ps->particles()[0].position;
    ps->Simulate(0.1f);
    EXPECT_NEAR(Distance(ps->particles()[0].position, start), 2 * 0.5f * 0.1f, 1e-4);
    // Not looping: emission ends after the duration, the last particle dies, one notification.
    for (int i = 0; i < 200; ++i) ps->Simulate(0.01f);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
    // The 2 s simulated outlast the 1 s duration plus the 0.5 s lifetime. The count rises from 1
    // to 2 only, so the idle steps afterwards do not notify again.
    EXPECT_EQ(stops, 2);
}

TEST_F(SceneTest, ParticleStopActionsRunAfterTheNotification) {
    SceneObject* o = SceneObject::Create("Burst");
    auto* ps = o->AddComponent<ParticleSystem>();  // plays on awake
    EXPECT_TRUE(ps->isPlaying());
    ps->set_stopAction(ParticleSystemStopAction::Disable);
    // The flag records the object's state during the callback. Together with the inactive state
    // checked afterwards, it proves the order of the two.
    bool activeWhenNotified = false;
    ps->stopped().Add([&] { activeWhenNotified = o->activeSelf(); });
    ps->Stop(true);
    EXPECT_TRUE(activeWhenNotified);
    EXPECT_FALSE(o->activeSelf());
    // Frame updates drive the simulation at the frame step.
    o->SetActive(true);
    // Activating the object again starts playback without a call to Play.
    EXPECT_TRUE(ps->isPlaying());
    ps->_rateOverTime = 60;
    runtime->Frame();
    runtime->Frame();
    // Two frames at 60 per second yield two particles, which corresponds to a frame step of 1/60
    // s.
    EXPECT_EQ(ps->particleCount(), 2);
}

}  // namespace
