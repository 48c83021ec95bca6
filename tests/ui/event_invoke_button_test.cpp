// The invoke button in a headless canvas: a click injected through the input layer and found by
// the interface's hit testing raises the configured model events.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/presentation.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "mvvm/data_model_event_preset.h"
#include "mvvm/mvvm_fixture.h"
#include "ui/event_invoke_button.h"
#include "ui/ui_module.h"

namespace brindle::mvvm::testing {
namespace {

// An int event with a stored payload. Raising it reaches the listeners that take the value and
// those that take nothing.
class IntEventPreset final : public DataModelEventPreset<int32_t> {};

// Sets up a button in the middle of a portrait screen and two model events that write to one list.
// No invoker is attached here, so each test decides when to add it and which events it gets.
class EventInvokeButtonTest : public MvvmTest {
  protected:
    void SetUp() override {
        MvvmTest::SetUp();
        brindle::ui::RegisterTypes(engine::TypeRegistry::Instance());
        // Input state is static, so it is reset before and after each test; otherwise a press left
        // over from one could reach the next.
        engine::Input::Reset();
        runtime = std::make_unique<engine::Runtime>();
        runtime->CreateScene("ui");
        engine::PresentationConfig pc;
        pc.window.width = 1080;
        pc.window.height = 1920;
        presentation = engine::Presentation::Create(*runtime, pc);
        // A fatal failure in SetUp skips the test body, so no test runs with the button and events
        // still null.
        ASSERT_NE(presentation, nullptr);
        engine::SceneObject* canvas = engine::SceneObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>();
        buttonObject = engine::SceneObject::CreateChild("Buy", canvas);
        auto* rect = buttonObject->AddComponent<engine::RectTransform>();
        // On the 1080 by 1920 screen this covers x 390 to 690 and y 910 to 1010, which contains
        // kCentre and leaves (10, 10) well outside.
        rect->_sizeDelta = {300, 100};  // centred on the screen
        buttonObject->AddComponent<engine::Image>();
        button = buttonObject->AddComponent<engine::Button>();

        model = Model("shop");
        buy = Member<VoidEvent>("buy", model);
        reward = Member<IntEventPreset>("reward", model);
        reward->Preset = 7;
        buy->Invoked().Add([this] { heard.push_back("buy"); });
        reward->GenericInvoked().Add([this](int v) { heard.push_back(std::to_string(v)); });
        reward->Invoked().Add([this] { heard.push_back("reward"); });
    }
    void TearDown() override {
        // Released before the runtime it was created on.
        presentation.reset();
        runtime.reset();
        engine::Input::Reset();
        MvvmTest::TearDown();
    }
    // Press and release each get their own frame, so the interface sees two separate changes. The
    // events have been raised by the time this returns.
    void Click() {
        engine::InputInjector::PointerDown(kCentre);
        runtime->Frame();
        engine::InputInjector::PointerUp(kCentre);
        runtime->Frame();
    }

    static constexpr engine::Vector2 kCentre{540, 960};
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::Presentation> presentation;
    engine::SceneObject* buttonObject = nullptr;
    engine::Button* button = nullptr;
    DataModel* model = nullptr;
    VoidEvent* buy = nullptr;
    IntEventPreset* reward = nullptr;
    std::vector<std::string> heard;
};

TEST_F(EventInvokeButtonTest, AClickRaisesEveryEventInOrderAndPresetsWithTheirPayload) {
    auto* invoker = buttonObject->AddComponent<MVVMEventInvokeButton>();
    // The preset is listed twice on purpose: entries are raised one by one, without removing
    // duplicates. Each preset entry adds two lines, its payload 7 and then "reward", so three
    // entries give five lines.
    invoker->_events = {Event<>(reward), Event<>(buy), Event<>(reward)};
    Click();
    EXPECT_EQ(heard, (std::vector<std::string>{"7", "reward", "buy", "7", "reward"}));

    // Pressed and released elsewhere: no click, no events.
    heard.clear();
    engine::InputInjector::PointerDown(kCentre);
    runtime->Frame();
    engine::InputInjector::PointerUp({10, 10});
    runtime->Frame();
    EXPECT_TRUE(heard.empty());
}

TEST_F(EventInvokeButtonTest, AnEmptyListOrAnObjectWithoutAButtonDoesNothing) {
    // The event list is left empty, so the click reaches the invoker and finds nothing to raise.
    buttonObject->AddComponent<MVVMEventInvokeButton>();
    Click();
    EXPECT_TRUE(heard.empty());

    // Without a button there is nothing to listen to; Invoke still raises the events.
    auto* alone = engine::SceneObject::Create("Plain")->AddComponent<MVVMEventInvokeButton>();
    alone->_events = {Event<>(buy)};
    Click();
    EXPECT_TRUE(heard.empty());
    alone->Invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"buy"}));
}

TEST_F(EventInvokeButtonTest, AButtonThatOutlivesTheInvokerNoLongerCallsIt) {
    auto* invoker = buttonObject->AddComponent<MVVMEventInvokeButton>();
    invoker->_events = {Event<>(buy)};
    // Takes effect at once, without waiting for a frame, so the invoker is already gone when the
    // click arrives. Its event was set beforehand so that a leftover listener would be heard.
    engine::Object::DestroyImmediate(invoker);
    Click();
    EXPECT_TRUE(heard.empty());
    // The listener itself has to be gone from the button; one that stayed and did nothing would
    // pass the check above but fail here.
    EXPECT_EQ(button->onClick().Count(), 0u);
}

// The type, field, attribute and method are found by string, as content refers to them, so a
// change to a registered name fails here even though the C++ still compiles.
TEST_F(EventInvokeButtonTest, RegisteredForContentWithItsMarkedEventList) {
    const engine::TypeInfo* type =
        engine::TypeRegistry::Instance().Find("brindle.MVVM.Runtime.MVVMEventInvokeButton");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->isComponent());
    const engine::FieldInfo* events = type->FindField("_events");
    ASSERT_NE(events, nullptr);
    EXPECT_TRUE(events->HasAttribute("AcceptAllEvents"));
    EXPECT_NE(type->FindMethod("Invoke"), nullptr);
}

}  // namespace
}  // namespace brindle::mvvm::testing
