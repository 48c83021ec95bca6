/*
 * Describes this package's enums and components to the type registry under one assembly name. Enum
 * entries pair a name string with a number, and component entries pair a field name string with a
 * member pointer. These strings and numbers are separate from the C++ declarations, so a renamed,
 * added or renumbered item has to be changed here by hand as well.
 */
#include "packages/packages_module.h"

#include <string>

#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "packages/camera_brain.h"
#include "packages/haptics.h"
#include "packages/path.h"
#include "packages/tweens.h"
#include "packages/virtual_camera.h"

namespace engine::packages {

void RegisterTypes(TypeRegistry& reg) {
    const std::string a = kPackagesAssembly;
    reg.Enum<FollowBinding>("engine.Packages.FollowBinding", a,
                            {{"LockToTargetWithWorldUp", 0}, {"WorldSpace", 1}});
    // The numbers repeat those of BlendStyle in camera_brain.h; changing one side alone would make
    // a name select another style.
    reg.Enum<BlendStyle>("engine.Packages.BlendStyle", a,
                         {{"Cut", 0},
                          {"EaseInOut", 1},
                          {"EaseIn", 2},
                          {"EaseOut", 3},
                          {"Linear", 4},
                          {"Custom", 5}});
    reg.Enum<PathMode>("engine.Packages.PathMode", a, {{"Linear", 0}, {"CatmullRom", 1}});
    // These values also index the feel table and the per-pattern counters of the desktop device,
    // so they have to stay contiguous from 0 to 8.
    reg.Enum<HapticPattern>("engine.Packages.HapticPattern", a,
                            {{"Selection", 0},
                             {"Success", 1},
                             {"Warning", 2},
                             {"Failure", 3},
                             {"LightImpact", 4},
                             {"MediumImpact", 5},
                             {"HeavyImpact", 6},
                             {"RigidImpact", 7},
                             {"SoftImpact", 8}});
    // After Linear the curves come in threes, In, Out, InOut, so the family at position k (from 0)
    // starts at 3k + 1: Cubic, k = 1, takes 4, 5 and 6.
    reg.Enum<EaseType>(
        "engine.Packages.EaseType", a,
        {{"Linear", 0},        {"InQuad", 1},     {"OutQuad", 2},     {"InOutQuad", 3},
         {"InCubic", 4},       {"OutCubic", 5},   {"InOutCubic", 6},  {"InQuart", 7},
         {"OutQuart", 8},      {"InOutQuart", 9}, {"InQuint", 10},    {"OutQuint", 11},
         {"InOutQuint", 12},   {"InSine", 13},    {"OutSine", 14},    {"InOutSine", 15},
         {"InExpo", 16},       {"OutExpo", 17},   {"InOutExpo", 18},  {"InCirc", 19},
         {"OutCirc", 20},      {"InOutCirc", 21}, {"InElastic", 22},  {"OutElastic", 23},
         {"InOutElastic", 24}, {"InBack", 25},    {"OutBack", 26},    {"InOutBack", 27},
         {"InBounce", 28},     {"OutBounce", 29}, {"InOutBounce", 30}});
    // Tweener::Build maps only Yoyo to the framework's ping-pong loop; Incremental repeats like
    // Restart and is told apart by a flag on the wrapped module.
    reg.Enum<LoopMode>("engine.Packages.LoopMode", a,
                       {{"Restart", 0}, {"Yoyo", 1}, {"Incremental", 2}});

    reg.Register<VirtualCamera, Component>("engine.Packages.VirtualCamera", a)
        .Field("_priority", &VirtualCamera::_priority)
        .Field("_fieldOfView", &VirtualCamera::_fieldOfView)
        .Field("_follow", &VirtualCamera::_follow)
        .Field("_followOffset", &VirtualCamera::_followOffset)
        .Field("_bindingMode", &VirtualCamera::_bindingMode)
        .Field("_lookAt", &VirtualCamera::_lookAt)
        .Field("_trackedObjectOffset", &VirtualCamera::_trackedObjectOffset);
    // Only the four public settings are listed. The live camera and the blend in progress are
    // private run-time state and are not registered.
    reg.Register<CameraBrain, Component>("engine.Packages.CameraBrain", a)
        .Field("_defaultBlendStyle", &CameraBrain::_defaultBlendStyle)
        .Field("_defaultBlendTime", &CameraBrain::_defaultBlendTime)
        .Field("_customBlendCurve", &CameraBrain::_customBlendCurve)
        .Field("_ignoreTimeScale", &CameraBrain::_ignoreTimeScale);
    // The sample cache is not registered. Values written straight into these fields are still
    // noticed, because Path compares them with its cache before answering.
    reg.Register<Path, Component>("engine.Packages.Path", a)
        .Field("_waypoints", &Path::_waypoints)
        .Field("_mode", &Path::_mode)
        .Field("_closed", &Path::_closed)
        .Field("_samplesPerSegment", &Path::_samplesPerSegment);
}

}  // namespace engine::packages
