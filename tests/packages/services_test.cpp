/*
 * Exercises haptics, analytics, paths, path tweens and the loading of registered component types.
 * Most tests run inside the harness, where a frame lasts 0.125 s, so times and tween positions can
 * be worked out from the number of frames. One analytics test leaves the harness out on purpose,
 * to run without a data directory. Paths are measured in world units but can be sampled either by
 * length or by a fraction of the whole.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/type_registry.h"
#include "packages/analytics.h"
#include "packages/haptics.h"
#include "packages/packages_module.h"
#include "packages/path.h"
#include "packages/tweens.h"
#include "packages/virtual_camera.h"
#include "packages_fixture.h"

using namespace engine;
using namespace engine::packages;
using packagestest::PackagesTest;

namespace {

// parse throws on a malformed line, so reading the file back also shows that each line is complete
// JSON on its own.
std::vector<nlohmann::json> ReadLines(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

Path* MakePath(std::vector<Vector3> points, PathMode mode) {
    SceneObject* o = SceneObject::Create("path");
    auto* p = o->AddComponent<Path>();
    p->_mode = mode;
    p->SetWaypoints(std::move(points));
    return p;
}

}  // namespace

TEST_F(PackagesTest, DesktopHapticsCountPulsesAndRememberTheLastOne) {
    DesktopHaptics& d = Haptics::desktop();
    // The desktop device is reached through a static accessor and may hold pulses from earlier
    // tests. After Reset a negative time stands for no pulse yet.
    d.Reset();
    EXPECT_LT(d.lastPulseTime(), 0);
    Frames(3);
    Haptics::Play(HapticPattern::LightImpact);
    Haptics::Play(HapticPattern::LightImpact);
    Haptics::Play(HapticPattern::Success);
    EXPECT_EQ(d.pulseCount(), 3);
    EXPECT_EQ(d.pulseCount(HapticPattern::LightImpact), 2);
    EXPECT_EQ(d.lastPattern(), HapticPattern::Success);
    EXPECT_DOUBLE_EQ(d.lastPulseTime(), 3 * 0.125);
    // The indicator is at full strength at the moment of the pulse and has faded to 0 a second
    // later.
    EXPECT_FLOAT_EQ(d.IndicatorStrength(d.lastPulseTime()), 1);
    EXPECT_FLOAT_EQ(d.IndicatorStrength(d.lastPulseTime() + 1), 0);

    struct Phone : IHapticsDevice {
        int played = 0;
        void Play(HapticPattern) override { ++played; }
    } phone;
    // While another device is set, pulses go there and the desktop count stays at 3. phone is a
    // local object, so it is unset before it goes out of scope.
    Haptics::SetDevice(&phone);
    Haptics::Play(HapticPattern::HeavyImpact);
    Haptics::SetDevice(nullptr);
    EXPECT_EQ(phone.played, 1);
    EXPECT_EQ(d.pulseCount(), 3);
}

TEST_F(PackagesTest, AnalyticsAppendsOneJsonLinePerReportAndLogsIt) {
    JsonLinesAnalytics service;
    EXPECT_EQ(service.FilePath(), harness->dataDir() + "/analytics.jsonl");
    service.GameplayStarted();
    service.LevelStarted("3");
    service.LevelCompleted();
    JsonLinesAnalytics().LevelFailed();  // a second instance appends to the same file
    // Level text is passed through as given; bytes that are not text must not break the line.
    service.LevelStarted(std::string("4\xff", 2));

    const auto lines = ReadLines(service.FilePath());
    // Four reports from service and one from the second instance, in the order of the calls.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["event"], "gameplay_started");
    EXPECT_FALSE(lines[0].contains("level"));
    EXPECT_EQ(lines[1]["event"], "level_started");
    EXPECT_EQ(lines[1]["level"], "3");
    EXPECT_EQ(lines[2]["event"], "level_completed");
    EXPECT_EQ(lines[3]["event"], "level_failed");
    EXPECT_EQ(lines[4]["event"], "level_started");
    EXPECT_TRUE(harness->HasLog(LogType::Info, "Analytics: {\"event\":\"level_started\""));
    EXPECT_EQ(Errors(), 0);
}

// A plain TEST, since the fixture would start a harness and with it a data directory.
TEST(AnalyticsWithoutData, NoDataDirectoryIsAnErrorNotACrash) {
    Log::SetStderrEnabled(false);
    int errors = 0;
    auto token = Log::MessageReceived().Add(
        [&](const std::string&, const std::string&, LogType t) { errors += t == LogType::Error; });
    JsonLinesAnalytics service;  // no runtime, so no data directory
    EXPECT_NO_THROW(service.LevelStarted("1"));
    // The listener holds a reference to the local counter, so it must be removed before the test
    // returns.
    Log::MessageReceived().Remove(token);
    EXPECT_EQ(errors, 1);
    // The failed report is logged as an error and not counted as written.
    EXPECT_EQ(service.reportsWritten(), 0);
}

TEST_F(PackagesTest, LinearPathLengthAndPointsInWorldSpace) {
    Path* p = MakePath({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, PathMode::Linear);
    EXPECT_FLOAT_EQ(p->length(), 20);
    struct Case {
        float at;
        Vector3 position, direction;
    };
    // GetPointAtDistance takes a fraction of the length: 0.25 * 20 = 5 lies on the first leg, and
    // 0.75 * 20 = 15 is 5 units into the second. Values outside 0 to 1, here -1 and 7, give the
    // two ends.
    for (const Case& c : {Case{0, {0, 0, 0}, {1, 0, 0}}, Case{0.25f, {5, 0, 0}, {1, 0, 0}},
                          Case{0.75f, {10, 0, 5}, {0, 0, 1}}, Case{1, {10, 0, 10}, {0, 0, 1}},
                          Case{-1, {0, 0, 0}, {1, 0, 0}}, Case{7, {10, 0, 10}, {0, 0, 1}}}) {
        const auto pt = p->GetPointAtDistance(c.at);
        EXPECT_NEAR(glm::distance(pt.position, c.position), 0, 1e-4) << c.at;
        EXPECT_NEAR(glm::distance(pt.direction, c.direction), 0, 1e-4) << c.at;
    }
    // The path object's own pose carries the points; edited waypoints are measured again.
    p->transform()->set_position({0, 2, 0});
    // The turn takes +x to -z, so the local point (5, 0, 0) becomes (0, 0, -5) and the position
    // then lifts it to y = 2.
    p->transform()->set_rotation(Euler(0, 90, 0));
    const auto moved = p->GetPointAtDistance(0.25f);
    EXPECT_NEAR(glm::distance(moved.position, Vector3(0, 2, -5)), 0, 1e-4);
    EXPECT_NEAR(glm::distance(moved.direction, Vector3(0, 0, -1)), 0, 1e-4);
    // Written straight to the field and not through SetWaypoints, so the path has to notice the
    // change by itself.
    p->_waypoints.push_back({10, 0, 20});
    EXPECT_FLOAT_EQ(p->length(), 30);
    // PointAtLength takes units and not a fraction. 5 units is the same spot as 0.25 of the old
    // length 20, although it is now only a sixth of 30.
    EXPECT_NEAR(glm::distance(p->PointAtLength(5).position, moved.position), 0, 1e-4);
}

TEST_F(PackagesTest, CatmullRomPathRunsThroughItsWaypoints) {
    Path* p = MakePath({{0, 0, 0}, {10, 0, 10}, {20, 0, 0}, {30, 0, 10}}, PathMode::CatmullRom);
    p->_samplesPerSegment = 64;
    // Three straight pieces of about 14.14 each, 42.4 in all. A curve through the same points is
    // longer than that, and the factor 1.3 keeps it from swinging out too far.
    const float chords = 3 * std::sqrt(200.0f);
    EXPECT_GT(p->length(), chords);
    EXPECT_LT(p->length(), chords * 1.3f);
    // Every waypoint lies on the curve: the closest sampled point to it is (nearly) on it.
    for (const Vector3& w : p->_waypoints) {
        // The 401 samples are even fractions of a length below 55.2, so neighbours are at most
        // about 0.14 apart and one of them falls within 0.15 of any point on the curve.
        float best = 1e9f;
        for (int i = 0; i <= 400; ++i)
            best = std::min(best, glm::distance(p->GetPointAtDistance(i / 400.0f).position, w));
        EXPECT_LT(best, 0.15f);
    }
    EXPECT_NEAR(glm::distance(p->GetPointAtDistance(1).position, Vector3(30, 0, 10)), 0, 1e-4);

    Path* empty = MakePath({}, PathMode::CatmullRom);
    EXPECT_FLOAT_EQ(empty->length(), 0);
    // An empty path has a length, 0, but no point to return, so sampling it throws. A path with
    // one waypoint has length 0 as well and returns that waypoint.
    EXPECT_THROW(empty->GetPointAtDistance(0.5f), std::logic_error);
    Path* single = MakePath({{1, 2, 3}}, PathMode::Linear);
    EXPECT_FLOAT_EQ(single->length(), 0);
    EXPECT_NEAR(glm::distance(single->GetPointAtDistance(0.5f).position, Vector3(1, 2, 3)), 0,
                1e-5);
}

TEST_F(PackagesTest, PathTweenMovesAndTurnsItsTargetAlongThePath) {
    Path* p = MakePath({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, PathMode::Linear);
    Transform* rider = Make("rider");
    // With linear easing the progress equals the elapsed time: two frames are 0.25 s of 1 s, or 5
    // of the 20 units. The last argument makes the rider face along the path.
    Tweens::MoveAlongPath(rider, p, 1.0f, true).SetEase(EaseType::Linear);
    Frames(2);  // a quarter of the way: on the first leg, facing +x
    EXPECT_NEAR(glm::distance(rider->position(), Vector3(5, 0, 0)), 0, 1e-3);
    EXPECT_NEAR(glm::dot(rider->forward(), Vector3(1, 0, 0)), 1, 1e-4);
    // Eight frames in all complete the second. The rider stops at the last waypoint and still
    // faces along the last leg.
    Frames(6);
    EXPECT_NEAR(glm::distance(rider->position(), Vector3(10, 0, 10)), 0, 1e-3);
    EXPECT_NEAR(glm::dot(rider->forward(), Vector3(0, 0, 1)), 1, 1e-4);
}

TEST_F(PackagesTest, RegisteredTypesLoadFromSceneFields) {
    TypeRegistry& reg = TypeRegistry::Instance();
    RegisterTypes(reg);
    const TypeInfo* vcType = reg.Find("engine.Packages.VirtualCamera");
    ASSERT_NE(vcType, nullptr);
    EXPECT_TRUE(vcType->isComponent());
    ASSERT_NE(reg.Find("engine.Packages.CameraBrain"), nullptr);
    ASSERT_NE(reg.Find("engine.Packages.Path"), nullptr);

    SceneObject* o = SceneObject::Create("vcam");
    auto* vc = o->AddComponent<VirtualCamera>();
    auto* path = o->AddComponent<Path>();
    ReadContext ctx("test.json");
    // The JSON keys are the registered field names. Vectors are read from arrays, and the binding
    // mode from the name of its enum value.
    EXPECT_TRUE(ReadObjectFields(vc, nlohmann::json::parse(R"({"_priority": 20,
        "_fieldOfView": 75, "_followOffset": [0, 5, -9], "_trackedObjectOffset": [0, 1, 6],
        "_bindingMode": "WorldSpace"})"),
                                 ctx));
    EXPECT_EQ(vc->priority(), 20);
    EXPECT_FLOAT_EQ(vc->fieldOfView(), 75);
    EXPECT_EQ(vc->_bindingMode, FollowBinding::WorldSpace);
    EXPECT_FLOAT_EQ(vc->followOffset().z, -9);
    EXPECT_TRUE(ReadObjectFields(
        path, nlohmann::json::parse(R"({"_waypoints": [[0,0,0],[0,0,4]], "_mode": "Linear"})"),
        ctx));
    // The waypoints came in through the field reader and not through SetWaypoints, and the length
    // is still measured from them.
    EXPECT_FLOAT_EQ(path->length(), 4);
}
