// A race-like physics world: a 1 km triangle-mesh track, 8 riders on character controllers, 30
// trigger volumes and a falling ragdoll of 10 jointed bodies. Cost per physics step (split into
// Bullet's simulation and our layer around it), per controller move and per ray cast, and heap
// allocations per step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_ext.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

using namespace engine;

namespace {

constexpr float kTrackLength = 1000;
constexpr float kTrackWidth = 12;

// Depends on z alone, so the track is level across its width. The two waves, about 314 m and 57 m
// long, keep the height between -5.5 and 5.5. Everything placed on the track takes its height from
// here.
float TrackHeight(float z) {
    return 4.0f * std::sin(z * 0.02f) + 1.5f * std::sin(z * 0.11f);
}

// Builds the whole scene in its constructor and advances it one step per Frame call. The component
// pointers are borrowed from the scene, so they are of use only while rt lives. The vectors riders
// and fall share an index, as do ragdoll and ragdollStart.
struct RaceWorld {
    std::unique_ptr<Runtime> rt;
    std::vector<CharacterController*> riders;
    std::vector<float> fall;
    std::vector<RigidBody*> ragdoll;
    std::vector<Vector3> ragdollStart;
    PhysicsWorld* world = nullptr;
    int step = 0;

    RaceWorld() {
        Log::SetStderrEnabled(false);
        RuntimeConfig cfg;
        // The same 0.02 s is written as dt in MoveRiders and in the direct Step call of
        // BM_WorldStepOnly. Change them together.
        cfg.fixedFrameStep = 0.02f;
        rt = std::make_unique<Runtime>(cfg);
        rt->CreateScene("race");

        // Track: rows every metre, 4 vertices across.
        std::vector<Vector3> v;
        std::vector<int> t;
        // 1,001 rows for 1,000 m, since both ends need one. That makes 4,004 vertices and 6,000
        // triangles.
        const int rows = static_cast<int>(kTrackLength) + 1;
        for (int i = 0; i < rows; ++i) {
            const float z = static_cast<float>(i);
            // Across the track x takes the values -6, -2, 2 and 6.
            for (int k = 0; k < 4; ++k)
                v.push_back({-kTrackWidth / 2 + kTrackWidth * k / 3.0f, TrackHeight(z), z});
            // The first row has no row behind it to join with.
            if (i == 0) continue;
            for (int k = 0; k < 3; ++k) {
                // a and b lie on the previous row, c and d on this one. For i = 1, k = 0 they are
                // 0, 1, 4, 5, giving triangles (0, 4, 1) and (1, 4, 5). Both wind the same way,
                // with (second - first) x (third - first) pointing up.
                const int a = 4 * (i - 1) + k, b = a + 1, c = a + 4, d = a + 5;
                t.insert(t.end(), {a, c, b, b, c, d});
            }
        }
        SceneObject* track = SceneObject::Create("Track");
        track->AddComponent<MeshCollider>()->SetMesh(std::move(v), std::move(t));

        for (int i = 0; i < 30; ++i) {
            SceneObject* o = SceneObject::Create("Volume");
            // From z = 20 to 948, so all the volumes lie on the track. Each spans its full width
            // and, centred 1 m up with a height of 2, reaches down to the surface.
            const float z = 20 + i * 32.0f;
            o->transform()->set_position({0, TrackHeight(z) + 1, z});
            auto* b = o->AddComponent<BoxCollider>();
            b->size = Vector3(kTrackWidth, 2, 2);
            b->isTrigger_ = true;
            // Comes after the field writes. The segments' boxes and joints below keep the same
            // order.
            b->Refresh();
        }
        for (int i = 0; i < 8; ++i) {
            SceneObject* o = SceneObject::Create("Rider");
            const float z = 2.0f + i * 3;
            // The riders start in a diagonal line, x from -4.5 to 4.6 and z from 2 to 23, within
            // the track's 6 m on each side.
            o->transform()->set_position({-4.5f + 1.3f * i, TrackHeight(z) + 1.2f, z});
            riders.push_back(o->AddComponent<CharacterController>());
            fall.push_back(0);
        }
        // Ragdoll: a spine of 10 segments high above the track.
        for (int i = 0; i < 10; ++i) {
            SceneObject* o = SceneObject::Create("Segment");
            const Vector3 p(0, 60 - 0.5f * i, 500);
            o->transform()->set_position(p);
            ragdollStart.push_back(p);
            auto* box = o->AddComponent<BoxCollider>();
            box->size = Vector3(0.3f, 0.4f, 0.2f);
            box->Refresh();
            auto* rb = o->AddComponent<RigidBody>();
            // The first segment is the free end of the chain. The others hang on the one before,
            // which is still ragdoll.back() because this body is pushed at the end of the pass.
            if (i > 0) {
                auto* j = o->AddComponent<ConfigurableJoint>();
                j->connectedBody = ragdoll.back();
                // Half of the 0.5 m spacing, so the joint sits midway between the two segment
                // centres.
                j->anchor = Vector3(0, 0.25f, 0);
                // Called before the limits and the drive are written, so that the values below
                // stand whatever it sets.
                ConfigurableJointExt::SetupAsCharacterJoint(*j);
                j->lowAngularXLimit.limit = -30;
                j->highAngularXLimit.limit = 30;
                j->angularYLimit.limit = 20;
                j->angularZLimit.limit = 20;
                j->slerpDrive.positionSpring = 20;
                j->slerpDrive.positionDamper = 1;
                j->Refresh();
            }
            ragdoll.push_back(rb);
        }
        world = PhysicsWorld::Get();
    }

    // Makes two controller moves per rider, one along the track and one for the fall, so a step
    // with 8 riders costs 16 moves.
    void MoveRiders() {
        const float dt = 0.02f;
        for (size_t i = 0; i < riders.size(); ++i) {
            CharacterController* c = riders[i];
            // At 0.4 m a step a rider is sent back to the start 10 m, or 25 steps, before the
            // track ends. It keeps its x and its fall speed.
            if (c->transform()->position().z > kTrackLength - 10) {
                const float z = 2.0f;
                c->transform()->set_position(
                    {c->transform()->position().x, TrackHeight(z) + 1.2f, z});
            }
            // The index shifts the phase, so the riders do not steer in unison. Sideways motion is
            // at most 0.12 m a step.
            const float steer = std::sin(step * 0.01f + static_cast<float>(i)) * 0.3f;
            c->Move(Vector3(steer, 0, 1) * 20.0f * dt);
            float& vy = fall[i];
            // Gains 0.981 a step in the air, so it reaches the limit of -9.81 after 10 steps. On
            // the ground the speed stays as it was, and the move below goes on pressing the rider
            // down.
            if (!c->isGrounded()) vy = std::max(vy - 9.81f * dt * 5, -9.81f);
            c->Move(vec::up * vy * 2.0f * dt);
        }
    }

    // Acts when step is a multiple of steps, which must not be 0. The velocities are cleared along
    // with the pose, or the segments would start again with the speed of the last fall.
    void ResetRagdollEvery(int steps) {
        if (step % steps != 0) return;
        for (size_t i = 0; i < ragdoll.size(); ++i) {
            ragdoll[i]->transform()->SetPositionAndRotation(ragdollStart[i], IdentityRotation());
            ragdoll[i]->set_velocity(Vector3(0));
            ragdoll[i]->set_angularVelocity(Vector3(0));
        }
    }

    void Frame() {
        // Counted first, so the first reset comes at step 200 and not on the first call.
        ++step;
        ResetRagdollEvery(200);
        MoveRiders();
        rt->Frame();
    }
};

// Everything of one physics step: the riders' moves, the frame and the world step.
void BM_RaceStep(benchmark::State& state) {
    RaceWorld w;
    for (int i = 0; i < 300; ++i) w.Frame();  // warm: pairs, manifolds and vectors at size
    w.world->set_measureTiming(true);
    double sim = 0, total = 0;
    const uint64_t alloc0 = bench::AllocationCount();
    for (auto _ : state) {
        w.Frame();
        // The timing holds the last world step only, so these sums are complete as long as a frame
        // makes one step.
        sim += w.world->lastStepTiming().simulationSeconds;
        total += w.world->lastStepTiming().totalSeconds;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs/step"] = static_cast<double>(bench::AllocationCount() - alloc0) / n;
    state.counters["world_step_us"] = total / n * 1e6;
    state.counters["bullet_us"] = sim / n * 1e6;
    // The share of the step spent outside the simulation: 100 us in total with 80 us simulated
    // gives 20. The test avoids 0 / 0 when nothing was timed.
    state.counters["our_layer_%"] = total > 0 ? 100.0 * (total - sim) / total : 0;
}
BENCHMARK(BM_RaceStep)->Unit(benchmark::kMicrosecond);

// The world step alone (no rider moves): Bullet against our layer around it.
void BM_WorldStepOnly(benchmark::State& state) {
    RaceWorld w;
    for (int i = 0; i < 300; ++i) w.Frame();
    w.world->set_measureTiming(true);
    double sim = 0, total = 0;
    for (auto _ : state) {
        // Frame is not called here, so the counter that the ragdoll reset depends on is advanced
        // by hand.
        ++w.step;
        w.ResetRagdollEvery(200);
        // Goes past the runtime's frame. The riders stay where the warm-up left them but are still
        // in the world.
        w.world->Step(0.02f);
        sim += w.world->lastStepTiming().simulationSeconds;
        total += w.world->lastStepTiming().totalSeconds;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bullet_us"] = sim / n * 1e6;
    state.counters["our_layer_%"] = total > 0 ? 100.0 * (total - sim) / total : 0;
}
BENCHMARK(BM_WorldStepOnly)->Unit(benchmark::kMicrosecond);

void BM_ControllerMove(benchmark::State& state) {
    RaceWorld w;
    for (int i = 0; i < 50; ++i) w.Frame();
    CharacterController* c = w.riders[0];
    // Distance moved since the last return, not the rider's position.
    float z = 0;
    const uint64_t alloc0 = bench::AllocationCount();
    for (auto _ : state) {
        z += 0.4f;
        // After about 2,250 moves the rider goes back to z = 10, so it gets to about 910 and never
        // runs off the end of the track.
        if (z > 900) {
            z = 0;
            c->transform()->set_position({0, TrackHeight(10) + 1.2f, 10});
        }
        // No frame runs between moves, so only the controller's own work is timed. The small
        // downward part holds the rider near the surface.
        c->Move(Vector3(0, -0.05f, 0.4f));
    }
    state.counters["allocs/move"] = static_cast<double>(bench::AllocationCount() - alloc0) /
                                    static_cast<double>(state.iterations());
}
BENCHMARK(BM_ControllerMove)->Unit(benchmark::kMicrosecond);

// A rider's sensor ray: 3 m ahead against the track's layer, and a long one down to the track.
void BM_Raycast(benchmark::State& state) {
    RaceWorld w;
    for (int i = 0; i < 50; ++i) w.Frame();
    const float length = static_cast<float>(state.range(0));
    int i = 0, hits = 0;
    for (auto _ : state) {
        // Start points cycle through z = 5 to 994, so each ray begins over the track.
        const float z = static_cast<float>(i++ % 990) + 5;
        RaycastHit hit;
        // Both lengths use the same direction, 45 degrees forward and down. From 0.5 m up, level
        // ground is hit after about 0.71 m.
        hits += Physics::Raycast({0.5f, TrackHeight(z) + 0.5f, z}, Normalized(Vector3(0, -1, 1)),
                                 length, LayerMask::All(), false, &hit);
    }
    benchmark::DoNotOptimize(hits);
    // A share from 0 to 1. A change in it means that the rays meet other geometry, and the times
    // no longer compare with earlier runs.
    state.counters["hit_rate"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast)->Arg(3)->Arg(1000)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
