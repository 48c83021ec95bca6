// Binders, bindables, generated interfaces, value providers, component references, the events hub
// and the reference markers, in a headless runtime.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "mvvm/binding_util.h"
#include "mvvm/component_reference.h"
#include "mvvm/data_model_applicator.h"
#include "mvvm/data_model_binder.h"
#include "mvvm/data_model_event_preset.h"
#include "mvvm/data_model_interface.h"
#include "mvvm/events_hub.h"
#include "mvvm/markers.h"
#include "mvvm/mvvm_extensions.h"
#include "mvvm/value_provider.h"
#include "mvvm_fixture.h"

namespace brindle::mvvm::testing {
namespace {

// Exercises how views get connected to data models: a binder picks the definition or a copy of it,
// finds the bindables below it and points their references at the members of that model. Bindable
// is the sample view, with fields found by their registered marker and an event reported by
// GetUsedMembers, and it counts the callbacks. Panel and the fixture supply the other pieces, and
// BinderWithBindable builds the usual pair. Binders act on their first frame, so a test sets its
// options, runs a frame and then looks at the references.
struct Bindable : engine::Component, IDataModelBindable {
    bool UseReflectionsBinding() const override { return true; }
    DataModelBinder* Binder() const override { return binder; }
    void SetBinder(DataModelBinder* b) override { binder = b; }
    void BeforeModelBinded() override { ++before; }
    DataModel::MemberReferences GetUsedMembers() override {
        DataModel::MemberReferences out;
        out.push_back(MVVMExtensions::GetReference(ended));
        return out;
    }
    void AfterModelBinded() override { ++after; }

    Property<int32_t> level;               // marked BindMember
    std::vector<Property<int32_t>> extra;  // marked BindMember
    ValueProvider<int32_t> provider;       // marked BindMember
    // Registered without the marker, so binding reaches it through GetUsedMembers and not through
    // reflection.
    Event<> ended;
    DataModelBinder* binder = nullptr;
    int before = 0, after = 0;
};

// Serves as a component with a model field that can be looked up by name, and as the target of a
// component reference.
struct Panel : engine::Component {
    engine::Ref<DataModel> CurrentDataModel;
};

class BindingTest : public MvvmTest {
  protected:
    // The base fixture comes first, since Model and Member come from it. The component types are
    // registered before a scene object uses them. The registry is shared by the whole process, so
    // this registration runs again for each test.
    void SetUp() override {
        MvvmTest::SetUp();
        auto& reg = engine::TypeRegistry::Instance();
        // The marker strings decide what reflection finds. Three fields carry "BindMember", which
        // is the count that the reflection test expects.
        reg.Register<Bindable, engine::Component>("tests.Bindable", "tests")
            .Field("level", &Bindable::level, {"BindMember"})
            .Field("extra", &Bindable::extra, {"BindMember"})
            .Field("provider", &Bindable::provider, {"BindMember"})
            .Field("ended", &Bindable::ended);
        reg.Register<Panel, engine::Component>("tests.Panel", "tests")
            .Field("CurrentDataModel", &Panel::CurrentDataModel);
        runtime = std::make_unique<engine::Runtime>();
        runtime->CreateScene("test");
        definition = Model("definition");
        level = Member<IntProperty>("level", definition);
        ended = Member<VoidEvent>("ended", definition);
    }
    // The runtime is dropped before the base fixture cleans up, so components are gone before the
    // members they refer to.
    void TearDown() override {
        runtime.reset();
        MvvmTest::TearDown();
    }
    // A binder on `parent` (or at the root) with a bindable under it.
    DataModelBinder* BinderWithBindable(engine::SceneObject* parent, Bindable** bindable) {
        auto* o = parent ? engine::SceneObject::CreateChild("binder", parent)
                         : engine::SceneObject::Create("binder");
        // The definition may be assigned after adding the component because the binder doesn't
        // bind before its first frame. For the same reason callers can still set _cloneDefinition
        // or link binders on the returned object.
        auto* binder = o->AddComponent<DataModelBinder>();
        binder->_modelDefinition = engine::Ref<DataModel>(definition);
        // Placed on a child object, as the binder looks for bindables in the tree below it. The
        // references start out on the definition's own members, and binding moves them to the copy
        // where there is one.
        auto* child = engine::SceneObject::CreateChild("view", o);
        *bindable = child->AddComponent<Bindable>();
        (*bindable)->level = Property<int32_t>(level);
        (*bindable)->ended = Event<>(ended);
        (*bindable)->provider = ValueProvider<int32_t>(0);
        return binder;
    }

    std::unique_ptr<engine::Runtime> runtime;
    DataModel* definition = nullptr;
    IntProperty* level = nullptr;
    VoidEvent* ended = nullptr;
};

TEST_F(BindingTest, BinderWithoutDefinitionFailsOnItsFirstFrame) {
    std::vector<std::string> exceptions;
    // The failure inside a frame arrives as a log message of type Exception and isn't thrown to
    // the caller, so the test listens to the log.
    auto t = engine::Log::MessageReceived().Add(
        [&](const std::string& text, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Exception) exceptions.push_back(text);
        });
    engine::SceneObject::Create("b")->AddComponent<DataModelBinder>();
    runtime->Frame();
    // The listener writes to a local vector, so it must be removed before the test returns.
    engine::Log::MessageReceived().Remove(t);
    // The text is compared letter by letter, including its spelling, so changing the message
    // breaks this check.
    EXPECT_EQ(exceptions, (std::vector<std::string>{"Model defenition not defined"}));
}

TEST_F(BindingTest, BinderUsesTheDefinitionOrACopyAndLinkedBindersShareIt) {
    Bindable* plain = nullptr;
    auto* usesDefinition = BinderWithBindable(nullptr, &plain);
    Bindable* copied = nullptr;
    auto* cloning = BinderWithBindable(nullptr, &copied);
    // Set before the first frame; the choice between the definition and a copy is made when the
    // binder first binds.
    cloning->_cloneDefinition = true;
    Bindable* linkedView = nullptr;
    auto* linked = BinderWithBindable(nullptr, &linkedView);
    cloning->_linkedBinders.emplace_back(linked);
    int binds = 0;
    // Adds up the bindables reported by the cloning binder. A total of 1 means its own view was
    // reported once and the linked binder's view wasn't included.
    cloning->ModelBinded.Add([&](DataModel*, const std::vector<IDataModelBindable*>& b) {
        binds += static_cast<int>(b.size());
    });
    runtime->Frame();

    EXPECT_EQ(usesDefinition->CurrentModel(), definition);
    EXPECT_EQ(plain->level.Member(), level);
    DataModel* copy = cloning->CurrentModel();
    ASSERT_NE(copy, definition);
    EXPECT_TRUE(copy->ClonedFrom(definition));
    // The references were moved from the definition to the copy, while the GUID stays the same,
    // since it is how a member is matched between the two.
    EXPECT_EQ(copied->level.Member()->Model(), copy);
    EXPECT_EQ(copied->ended.Member()->Model(), copy);
    EXPECT_EQ(copied->level.Member()->GUID(), "level");
    EXPECT_EQ(linked->CurrentModel(), copy);
    EXPECT_EQ(linkedView->level.Member()->Model(), copy);
    EXPECT_EQ(binds, 1);
    EXPECT_EQ(copied->before, 1);
    EXPECT_EQ(copied->after, 1);
}

TEST_F(BindingTest, ALinkedBinderKeepsTheCopyWhenTheBinderThatMadeItGoes) {
    Bindable* copiedView = nullptr;
    auto* cloning = BinderWithBindable(nullptr, &copiedView);
    cloning->_cloneDefinition = true;
    Bindable* linkedView = nullptr;
    auto* linked = BinderWithBindable(nullptr, &linkedView);
    cloning->_linkedBinders.emplace_back(linked);
    runtime->Frame();
    // A Ref that doesn't keep its object alive: at the end of the test it turns null when the copy
    // is destroyed. It can therefore watch the copy's lifetime without changing it.
    const engine::Ref<DataModel> copy(cloning->CurrentModel());
    ASSERT_NE(copy.get(), definition);
    engine::Object::Destroy(cloning->sceneObject());
    // Destruction takes effect during a frame, so the checks have to come after one.
    runtime->Frame();
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_EQ(linked->CurrentModel(), copy.get());
    ASSERT_NE(linkedView->level.Member(), nullptr);
    EXPECT_EQ(linkedView->level.Member()->Model(), copy.get());
    // Writes through the linked view to prove that the copy still works and isn't just an address
    // that happens to match.
    linkedView->level.SetValue(7);
    EXPECT_EQ(linkedView->level.Value(), 7);
    EXPECT_EQ(level->Value(), 0);  // the definition is untouched
    engine::Object::Destroy(linked->sceneObject());
    runtime->Frame();
    EXPECT_EQ(copy.get(), nullptr);  // its last binder gone, the copy goes too
}

// An applicator that shows nothing: the base's binder search is what is looked at.
struct Shown : DataModelApplicator {
    void BeforeModelBinded() override {}
    DataModel::MemberReferences GetUsedMembers() override { return {}; }
    void AfterModelBinded() override {}
};

TEST_F(BindingTest, BindablesMovedAroundRunningBindersLearnTheirBinder) {
    Bindable* firstView = nullptr;
    auto* first = BinderWithBindable(nullptr, &firstView);
    Bindable* secondView = nullptr;
    auto* second = BinderWithBindable(nullptr, &secondView);
    runtime->Frame();

    // A plain bindable two levels down a tree moved under a binder's child.
    auto* loose = engine::SceneObject::Create("loose");
    auto* deep = engine::SceneObject::CreateChild("deep", loose)->AddComponent<Bindable>();
    // Not below a binder yet, so there is none to learn.
    EXPECT_EQ(deep->binder, nullptr);
    // The running binder is told to the view as part of the move, without another frame. The view
    // sits one level below the object that moved.
    loose->SetParent(firstView->sceneObject());
    EXPECT_EQ(deep->binder, first);
    loose->SetParent(secondView->sceneObject());
    EXPECT_EQ(deep->binder, second);

    // An applicator follows its tree: moved under another binder, and out of every binder.
    auto* holder = engine::SceneObject::CreateChild("holder", firstView->sceneObject());
    auto* shown = engine::SceneObject::CreateChild("shown", holder)->AddComponent<Shown>();
    EXPECT_EQ(shown->Binder(), first);
    // The parent of the applicator's own object doesn't change here, just that of the object above
    // it, so the applicator has to notice moves further up.
    holder->SetParent(second->sceneObject());
    EXPECT_EQ(shown->Binder(), second);
    holder->SetParent(nullptr);
    EXPECT_EQ(shown->Binder(), nullptr);
    // Destroyed, it leaves no listener behind on its object.
    engine::SceneObject* shownObject = shown->sceneObject();
    engine::Object::Destroy(shown);
    runtime->Frame();
    EXPECT_TRUE(shownObject->ParentChanged().Empty());
    // Moves the tree once more after the applicator is gone, which would call into a destroyed
    // object if a listener had stayed.
    holder->SetParent(first->sceneObject());
}

TEST_F(BindingTest, NestedBinderTakesOverItsSubtree) {
    Bindable* outerView = nullptr;
    auto* outer = BinderWithBindable(nullptr, &outerView);
    Bindable* innerView = nullptr;
    auto* inner = BinderWithBindable(outer->sceneObject(), &innerView);
    // Gives the inner binder a model of its own, so the model found in the inner view tells which
    // binder bound it.
    inner->_cloneDefinition = true;
    runtime->Frame();
    // The outer binder is refreshed while the inner one exists, so it must stop at the nested
    // binder and not claim the view below it.
    outer->Refresh();
    inner->Refresh();
    EXPECT_EQ(outer->GetControlledBindables(), (std::vector<IDataModelBindable*>{outerView}));
    EXPECT_EQ(innerView->level.Member()->Model(), inner->CurrentModel());
    EXPECT_EQ(innerView->binder, inner);
    EXPECT_EQ(outerView->binder, outer);
}

TEST_F(BindingTest, CurrentModelAcceptsOnlyTheDefinitionAndItsCopies) {
    Bindable* view = nullptr;
    auto* binder = BinderWithBindable(nullptr, &view);
    runtime->Frame();
    DataModel* stranger = Model("stranger");
    // Written as a try block because the exact message is checked as well; ADD_FAILURE covers the
    // case where nothing is thrown.
    try {
        binder->SetCurrentModel(stranger);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "stranger (brindle.MVVM.Runtime.DataModel) in not cloned from defenition model "
                  "definition (brindle.MVVM.Runtime.DataModel)");
    }
    // The rejected model leaves the current one in place.
    EXPECT_EQ(binder->CurrentModel(), definition);
    auto copy = definition->Clone();
    DataModel* oldSeen = nullptr;
    binder->ModelChanged.Add([&](DataModel* o, DataModel*) { oldSeen = o; });
    // The change takes effect in the call itself: the listener gets the old model and the view
    // already points to the copy, without a frame in between.
    binder->SetCurrentModel(copy.get());
    EXPECT_EQ(oldSeen, definition);
    EXPECT_EQ(view->level.Member()->Model(), copy.get());
}

TEST_F(BindingTest, ReflectionFindsMarkedFieldsListsAndValueProviders) {
    // No binder is involved here. References are collected from the view and handed straight to
    // the copy's Bind, which isolates the search from the binder's timing.
    auto* view = engine::SceneObject::Create("v")->AddComponent<Bindable>();
    view->level = Property<int32_t>(level);
    view->extra = {Property<int32_t>(level), Property<int32_t>(level)};
    view->provider = ValueProvider<int32_t>::FromProperty(Property<int32_t>(level));
    view->ended = Event<>(ended);
    auto copy = definition->Clone();
    copy->Bind(BindingUtil::GetAllReferences(*view));
    EXPECT_EQ(view->level.Member()->Model(), copy.get());
    EXPECT_EQ(view->extra[1].Member()->Model(), copy.get());
    EXPECT_EQ(view->provider._property.Member()->Model(), copy.get());
    EXPECT_EQ(view->ended.Member()->Model(), copy.get());
    // Counts the marked fields level, extra and provider. The list counts as one field whatever
    // its length, and the event isn't marked.
    EXPECT_EQ(BindingUtil::MembersOf(engine::TypeOf(view)).size(), 3u);

    view->provider = ValueProvider<int32_t>(5);  // a constant needs no member
    copy->Bind(BindingUtil::GetAllReferences(*view));
}

struct RaceInterface : DataModelInterface {
    RaceInterface() = default;
    // SetModel is called in this constructor's body, when both properties exist and the override
    // of CacheMembers is in effect. Called from the base constructor, the override wouldn't be
    // reached.
    explicit RaceInterface(DataModel* model) { SetModel(model); }
    std::string GetSourceGUID() const override { return "race-model"; }
    // Connects properties to members by the hash of their GUID, so renaming a C++ field is
    // harmless while changing a string here cuts the link.
    void CacheMembers() override {
        CacheMember(Level, GUIDField::StringToHash(std::string_view("level")));
        CacheMember(Money, GUIDField::StringToHash(std::string_view("money")));
    }
    Property<int32_t> Level;
    Property<int64_t> Money;
};

TEST_F(BindingTest, InterfaceFillsWhatTheModelHasAndLogsTheRest) {
    RaceInterface view(definition);
    EXPECT_EQ(view.Level.Member(), level);
    // The definition has no member "money", so this property stays empty and one error is logged.
    // The other property is filled all the same.
    EXPECT_FALSE(view.Money.HasReference());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "<b>DataModelInterface</b>: Can't restore reference to member with guid "
              "hash " +
                  std::to_string(GUIDField::StringToHash(std::string_view("money"))) +
                  " (brindle.MVVM.Runtime.Property`1[System.Int64])");
}

TEST_F(BindingTest, ValueProviderModes) {
    ValueProvider<int32_t> constant(4);
    EXPECT_EQ(constant.Value(), 4);
    constant.SetValue(6);
    // Reading through the conversion gives the same value as Value.
    EXPECT_EQ(static_cast<const int&>(constant), 6);
    // A constant has no member behind it that could report changes, so asking for the event
    // throws.
    EXPECT_THROW(constant.ValueChanged(), NotSupportedError);
    EXPECT_FALSE(constant.InPropertyMode());

    auto bound = ValueProvider<int32_t>::FromProperty(Property<int32_t>(level));
    int seen = 0;
    bound.ValueChanged().Add([&](int, int n) { seen = n; });
    // In property mode the write goes to the member itself and its listeners hear of it.
    bound.SetValue(9);
    EXPECT_EQ(level->Value(), 9);
    EXPECT_EQ(seen, 9);
    bound.SetValueWithoutNotify(1);
    // The member keeps 9 after the silent write of 1.
    EXPECT_EQ(level->Value(), 9);
}

TEST_F(BindingTest, ClampWritesOnlyWhenOutOfRange) {
    struct Case {
        int32_t start;
        int32_t expected;
        int notes;
    };
    // -5 is below zero, so it becomes 0 with one notification. 7 is in range, so nothing is
    // written and no listener runs.
    for (const Case c : {Case{-5, 0, 1}, Case{7, 7, 0}}) {
        level->SetValueWithoutNotify(c.start);
        int notes = 0;
        auto t = level->VoidValueChanged().Add([&] { ++notes; });
        Property<int32_t> ref(level);
        MVVMExtensions::Clamp0(ref);
        EXPECT_EQ(level->Value(), c.expected);
        EXPECT_EQ(notes, c.notes);
        // The listener refers to a counter that ends with this pass of the loop, so it has to go
        // before the next one starts.
        level->VoidValueChanged().Remove(t);
    }
    Property<int32_t> ref(level);
    // A lower bound of 5 above an upper bound of 1 is refused with an exception.
    EXPECT_THROW(MVVMExtensions::Clamp(ref, 5, 1), std::invalid_argument);
    auto* f = Member<FloatProperty>("f");
    // NaN compares false with both bounds, so it counts as neither too low nor too high and stays
    // as it is.
    f->SetValueWithoutNotify(std::numeric_limits<float>::quiet_NaN());
    Property<float> fr(f);
    MVVMExtensions::Clamp01(fr);
    EXPECT_TRUE(std::isnan(f->Value()));
}

TEST_F(BindingTest, ComponentReferenceThroughAComponentProperty) {
    auto* panel = engine::SceneObject::Create("p")->AddComponent<Panel>();
    auto* holder = Member<ComponentProperty>("component");
    holder->SetValue(ComponentRef(panel));
    ComponentReference<Panel> byProperty;
    byProperty._refrenceType = RefrenceType::MVVMComponentReference;
    byProperty._mvvmComponentProperty = Property<ComponentRef>(holder);
    EXPECT_EQ(byProperty.Reference(), panel);
    // The property holds a Panel, so a reference that asks for a Bindable gives null instead of a
    // wrongly cast pointer.
    ComponentReference<Bindable> wrongType;
    wrongType._refrenceType = RefrenceType::MVVMComponentReference;
    wrongType._mvvmComponentProperty = Property<ComponentRef>(holder);
    EXPECT_EQ(wrongType.Reference(), nullptr);
    // Switching to the direct link ignores the property. No link was set, so the result is null
    // again.
    wrongType._refrenceType = RefrenceType::LinkReference;
    EXPECT_EQ(wrongType.Reference(), nullptr);
}

TEST_F(BindingTest, EventsHubRespondsOncePerEventWhileEnabled) {
    auto* other = Member<IntEvent>("other", definition);
    auto* hub = engine::SceneObject::Create("hub")->AddComponent<EventsHub>();
    // Disabled while its entry is added, because the hub subscribes when it is enabled.
    hub->set_enabled(false);
    EventsHub::Entry entry;
    entry.events = {Event<>(ended), Event<>(other)};
    int responses = 0;
    entry.response.runtime->Add([&] { ++responses; });
    hub->_entries.push_back(std::move(entry));
    // Enabling it twice with a disable in between checks that subscriptions don't pile up. The two
    // events must give 2 responses; leftovers from the first round would give 4.
    hub->set_enabled(true);
    hub->set_enabled(false);
    hub->set_enabled(true);
    ended->Invoke();
    // The payload 3 is dropped, since the entry refers to the event without its argument.
    other->Invoke(3);
    EXPECT_EQ(responses, 2);
    hub->set_enabled(false);
    ended->Invoke();
    EXPECT_EQ(responses, 2);
}

struct ValuePreset final : DataModelEventPreset<int32_t> {};

TEST_F(BindingTest, PresetEventRaisesItsPayloadThroughAPlainReference) {
    ValuePreset preset;
    preset.Preset = 12;
    std::vector<std::string> log;
    preset.GenericInvoked().Add([&](int v) { log.push_back("payload " + std::to_string(v)); });
    preset.Invoked().Add([&] { log.push_back("plain"); });
    // The caller passes no value, so the payload comes from Preset. Listeners with a payload run
    // before the plain ones, and the log records that order.
    Event<>(&preset).Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"payload 12", "plain"}));
}

TEST_F(BindingTest, Markers) {
    // A property isn't an event, so it is rejected in all three modes even with an empty type
    // list.
    for (auto mode :
         {AcceptAllEventsAttribute::Mode::All, AcceptAllEventsAttribute::Mode::Whitelist,
          AcceptAllEventsAttribute::Mode::Blacklist})
        EXPECT_FALSE(AcceptAllEventsAttribute(mode, {}).IsValidObject(level));
    const engine::TypeInfo* voidEvent = engine::TypeOf(ended);
    EXPECT_TRUE(AcceptAllEventsAttribute().IsValidObject(ended));
    // The same type list has opposite effects: the whitelist lets the event through and the
    // blacklist keeps it out.
    EXPECT_TRUE(AcceptAllEventsAttribute(AcceptAllEventsAttribute::Mode::Whitelist, {voidEvent})
                    .IsValidObject(ended));
    EXPECT_FALSE(AcceptAllEventsAttribute(AcceptAllEventsAttribute::Mode::Blacklist, {voidEvent})
                     .IsValidObject(ended));

    auto* panel = engine::SceneObject::Create("p")->AddComponent<Panel>();
    panel->CurrentDataModel = engine::Ref<DataModel>(definition);
    // The model is read from the panel's field by its registered name, so the string must match
    // the registration in SetUp. An unknown name throws and doesn't return null.
    EXPECT_EQ(
        ModelConstraintAttribute::GetModel(ModelConstraintAttribute("CurrentDataModel"), panel),
        definition);
    EXPECT_THROW(ModelConstraintAttribute::GetModel(ModelConstraintAttribute("Nothing"), panel),
                 NotSupportedError);
    CustomMemberDisplayName name;
    // The event type has no custom display name, which is reported by the return value and not by
    // an exception.
    EXPECT_FALSE(CustomMemberDisplayName::TryGet(voidEvent, name));
}

}  // namespace
}  // namespace brindle::mvvm::testing
