/*
 * Supplies value structs, assets and components for the registry and content tests, together with
 * the one function that describes them to a TypeRegistry. Until RegisterTestTypes has run, these
 * types and their members cannot be found by name. Some classes also note in their callbacks what
 * their fields held at that moment, so a test can tell whether loading filled them first. A new
 * data member needs both its declaration and a Field entry to be reachable through the registry.
 */
#pragma once
// Types registered by the content tests only.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/data_asset.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace engine::testing {

enum class Lane { Left = 0, Middle = 1, Right = 2 };

struct Inner {
    int a = 0;
    float b = 0;
    // Memberwise equality, used by Outer's own comparison, lets a test check a whole nested copy
    // at once. Floats are compared exactly.
    bool operator==(const Inner&) const = default;
};

struct Outer {
    Inner inner;
    std::vector<Inner> list;
    std::string label;
    bool operator==(const Outer&) const = default;
};

struct Module {
    // A MoveModule may be owned through a Module pointer, as in AllKinds, so deleting it needs the
    // virtual destructor. Having a virtual member also lets typeid report the concrete type.
    virtual ~Module() = default;
    float weight = 1;
};
struct MoveModule : Module {
    Vector3 to{0};
};

class BaseAsset : public DataAsset {
  public:
    int _baseValue = 0;
};

class RateAsset : public BaseAsset {
  public:
    float _rate = 0;
    Ref<DataAsset> _other;
    // A plain pointer beside the Ref members: RateAsset does not delete what it points to.
    RateAsset* _raw = nullptr;
    std::vector<Ref<RateAsset>> _list;
    int loadedCalls = 0;
    // Stays -1 until OnLoaded runs. After that, 0 means the callback came before _rate was filled,
    // unless the content itself holds 0.
    float rateSeenOnLoad = -1;
    // Holds the address of the original for an identity check. It does not keep the original
    // alive.
    const DataAsset* clonedFromSeen = nullptr;
    void OnLoaded() override {
        ++loadedCalls;
        rateSeenOnLoad = _rate;
    }
    void OnCloned(const DataAsset& original) override { clonedFromSeen = &original; }
    // Computed from _rate on each call and registered as a property, so there is no stored value
    // behind it: 1.5 gives 3.
    float Doubled() const { return _rate * 2; }
    void Reset() { _rate = 0; }
    static int Answer() { return 42; }
};

// One field of every kind.
class AllKinds : public DataAsset {
  public:
    int _int = 0;
    int64_t _long = 0;
    uint32_t _uint = 0;
    uint8_t _byte = 0;
    float _float = 0;
    double _double = 0;
    bool _bool = false;
    std::string _string;
    Vector2 _v2{0};
    Vector3 _v3{0};
    Vector4 _v4{0};
    Vector2Int _v2i{0};
    Vector3Int _v3i{0};
    Quaternion _rotation = IdentityRotation();
    Color _color;
    LayerMask _mask;
    Lane _lane = Lane::Left;
    AnimationCurve _curve;
    Gradient _gradient;
    std::vector<int> _ints;
    // std::vector<bool> packs its elements as bits, so code that takes a bool pointer to each
    // element does not work here.
    std::vector<bool> _flags;
    std::array<float, 3> _triple{};
    Outer _outer;
    // The object held may be a MoveModule, so its concrete type matters as well as its fields. The
    // owning pointer also makes AllKinds non-copyable, which rules out cloning it by copy
    // constructor.
    std::unique_ptr<Module> _module;
    std::vector<std::unique_ptr<Module>> _modules;
    Ref<DataAsset> _asset;
};

class Mover : public Component {
  public:
    // Picked up when the registry creates a Mover: executionOrder() then returns -100.
    static constexpr int kExecutionOrder = -100;
    float _speed = 0;
    Ref<SceneObject> _target;
    Ref<Mover> _peer;
    Ref<Transform> _anchor;
    Ref<RateAsset> _rate;
    float speedSeenOnCreate = -1;
    // Samples the link once, in OnCreate. A peer connected later leaves this false.
    bool peerSetOnCreate = false;
    int updates = 0;
    void OnCreate() override {
        speedSeenOnCreate = _speed;
        peerSetOnCreate = static_cast<bool>(_peer);
    }
    void Update() override { ++updates; }
};

// Reads its leader every frame; the leader is marked Required, the spare is not.
class Follower : public Component {
  public:
    Ref<Mover> _leader;
    Ref<Mover> _spare;
    int updates = 0;
    // _leader is dereferenced without a check, so it must be set before the first Update. The
    // count grows by one in each frame where the leader has already updated at least once,
    // whatever the leader's own total is.
    void Update() override { updates += _leader->updates > 0 ? 1 : 0; }
};

class Holder : public Component {
  public:
    // Typed on the base class, so one list can mix Movers, Followers and other components.
    std::vector<Ref<Component>> _items;
    Outer _outer;
};

// Repeated calls are expected, since fixtures call this for each test. Bases come before the types
// derived from them, whereas Follower precedes Mover although its fields refer to it.
inline void RegisterTestTypes(TypeRegistry& reg = TypeRegistry::Instance()) {
    reg.Register<Follower, Component>("test.Follower", "test")
        .Field("_leader", &Follower::_leader, {kRequiredAttribute})
        .Field("_spare", &Follower::_spare);
    // Names and numbers are paired by hand and have to be kept in step with Lane.
    reg.Enum<Lane>("test.Lane", "test", {{"Left", 0}, {"Middle", 1}, {"Right", 2}});
    reg.Register<Inner>("test.Inner", "test").Field("a", &Inner::a).Field("b", &Inner::b);
    reg.Register<Outer>("test.Outer", "test")
        .Field("inner", &Outer::inner)
        .Field("list", &Outer::list)
        .Field("label", &Outer::label);
    reg.Register<Module>("test.Module", "test").Field("weight", &Module::weight);
    // Only the added field is listed. weight is reached through the Module base.
    reg.Register<MoveModule, Module>("test.MoveModule", "test").Field("to", &MoveModule::to);
    reg.Register<BaseAsset, DataAsset>("test.BaseAsset", "test")
        .Field("_baseValue", &BaseAsset::_baseValue, {"BindMember"});
    // loadedCalls, rateSeenOnLoad and clonedFromSeen are left unregistered, so they are not among
    // the fields and remain plain test probes. With the inherited _baseValue, the type has five
    // fields.
    reg.Register<RateAsset, BaseAsset>("test.RateAsset", "test")
        .Field("_rate", &RateAsset::_rate,
               {Attribute("BindBlackboardField",
                          {{"FieldPath", "transformTarget"}, {"DisplayIf", "graphic_validator"}}),
                Attribute::WithValue("AdaptedValue", 5)})
        .Field("_other", &RateAsset::_other)
        .Field("_raw", &RateAsset::_raw)
        .Field("_list", &RateAsset::_list)
        .Property("Doubled", &RateAsset::Doubled, {"BindMember"})
        .Method("Reset", &RateAsset::Reset)
        .StaticMethod("Answer", &RateAsset::Answer, {"DebugPanelButton"});
    reg.Register<AllKinds, DataAsset>("test.AllKinds", "test")
        .Field("_int", &AllKinds::_int)
        .Field("_long", &AllKinds::_long)
        .Field("_uint", &AllKinds::_uint)
        .Field("_byte", &AllKinds::_byte)
        .Field("_float", &AllKinds::_float)
        .Field("_double", &AllKinds::_double)
        .Field("_bool", &AllKinds::_bool)
        .Field("_string", &AllKinds::_string)
        .Field("_v2", &AllKinds::_v2)
        .Field("_v3", &AllKinds::_v3)
        .Field("_v4", &AllKinds::_v4)
        .Field("_v2i", &AllKinds::_v2i)
        .Field("_v3i", &AllKinds::_v3i)
        .Field("_rotation", &AllKinds::_rotation)
        .Field("_color", &AllKinds::_color)
        .Field("_mask", &AllKinds::_mask)
        .Field("_lane", &AllKinds::_lane)
        .Field("_curve", &AllKinds::_curve)
        .Field("_gradient", &AllKinds::_gradient)
        .Field("_ints", &AllKinds::_ints)
        .Field("_flags", &AllKinds::_flags)
        .Field("_triple", &AllKinds::_triple)
        .Field("_outer", &AllKinds::_outer)
        .Field("_module", &AllKinds::_module)
        .Field("_modules", &AllKinds::_modules)
        .Field("_asset", &AllKinds::_asset);
    // The members that record creation and updates are left out here too, so content has no
    // registered field with which to set them.
    reg.Register<Mover, Component>("test.Mover", "test")
        .Field("_speed", &Mover::_speed)
        .Field("_target", &Mover::_target)
        .Field("_peer", &Mover::_peer)
        .Field("_anchor", &Mover::_anchor)
        .Field("_rate", &Mover::_rate);
    reg.Register<Holder, Component>("test.Holder", "test")
        .Field("_items", &Holder::_items)
        .Field("_outer", &Holder::_outer);
}

}  // namespace engine::testing
