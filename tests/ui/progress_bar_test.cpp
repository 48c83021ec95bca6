// The progress bar applicator: fractions from value and bounds, the animation towards a new
// target, the slider and image writes, the gradient tint, and binding to a runtime model.
#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "mvvm/data_model_binder.h"
#include "mvvm/mvvm_fixture.h"
#include "ui/progress_bar_applicator.h"
#include "ui/ui_module.h"

namespace brindle::mvvm::testing {
namespace {

// Results are held to 0..1, so 15 of 0..10 gives 1 and -3 gives 0. Equal bounds give 0 whatever
// the value, which avoids a division by zero. NaN counts as the value 0, not as the fraction 0: in
// -10..10 it lands halfway, at 0.5.
TEST(ProgressBarFraction, ValueBetweenBounds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float min, max, value, fraction;
    } cases[] = {
        {0, 10, 5, 0.5f}, {0, 10, 15, 1},  {0, 10, -3, 0},       {4, 4, 9, 0},
        {4, 4, 4, 0},     {0, 10, nan, 0}, {-10, 10, nan, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ProgressBarApplicator::Fraction(c.min, c.max, c.value), c.fraction)
            << c.min << ".." << c.max << " at " << c.value;
}

// Provides a model with a value of 5 and a maximum of 10, so a new bar starts at 0.5. Tests move
// the bar by writing to these properties instead of calling it.
class ProgressBarTest : public MvvmTest {
  protected:
    void SetUp() override {
        MvvmTest::SetUp();
        brindle::ui::RegisterTypes(engine::TypeRegistry::Instance());
        runtime = std::make_unique<engine::Runtime>();
        runtime->CreateScene("test");
        model = Model("progress");
        value = Member<FloatProperty>("value", model);
        max = Member<FloatProperty>("max", model);
        value->SetValue(5);
        max->SetValue(10);
    }
    void TearDown() override {
        // Bars observe the model's properties, so the scene holding them goes before the base
        // fixture cleans up.
        runtime.reset();
        MvvmTest::TearDown();
    }
    // A bar on a new object, configured before it is created (as a scene file would).
    ProgressBarApplicator* Bar(ProgressBarApplicator::Mode mode, float smoothTime,
                               engine::SceneObject* parent = nullptr) {
        engine::SceneObject* o = parent ? engine::SceneObject::CreateChild("bar", parent)
                                        : engine::SceneObject::Create("bar");
        // Kept inactive while the components are added and filled in, so the bar is first enabled
        // with its mode, references and bounds complete.
        o->SetActive(false);
        // The image and slider members are overwritten by each call and refer to the latest bar.
        // Both targets are always assigned, so the mode alone decides which one is written.
        image = o->AddComponent<engine::Image>();
        slider = o->AddComponent<engine::Slider>();
        auto* bar = o->AddComponent<ProgressBarApplicator>();
        bar->_mode = mode;
        bar->_image = engine::Ref<engine::Image>(image);
        bar->_slider = engine::Ref<engine::Slider>(slider);
        bar->_value = Property<float>(value);
        // The maximum is bound to the property, not copied as a number, so later changes to it
        // move the bar as well.
        bar->_maxValue = ValueProvider<float>::FromProperty(Property<float>(max));
        bar->_lerpSettings.smoothTime = smoothTime;
        o->SetActive(true);
        return bar;
    }
    std::unique_ptr<engine::Runtime> runtime;
    DataModel* model = nullptr;
    FloatProperty* value = nullptr;
    FloatProperty* max = nullptr;
    engine::Image* image = nullptr;
    engine::Slider* slider = nullptr;
};

TEST(ProgressBarLerper, EasesToTheTargetOverSmoothTimeRaisingChangedEveryStep) {
    DataModelApplicator::LerpSettings settings;  // 0.5 s, linear
    ProgressBarApplicator::Lerper lerper(settings);
    // Set before the listener is added, so this jump is not part of the count below.
    lerper.SetValueImmediate(0.2f);
    int changed = 0;
    lerper.Changed.Add([&] { ++changed; });
    lerper.SetTargetValue(0.6f);
    EXPECT_FLOAT_EQ(lerper.Current, 0.2f);
    // Five steps of 0.05 s are half of the 0.5 s, so the value is halfway from 0.2 to 0.6, at 0.4;
    // five more finish it.
    for (int i = 0; i < 5; ++i) lerper.Update(0.05f);
    EXPECT_NEAR(lerper.Current, 0.4f, 1e-5f);
    for (int i = 0; i < 5; ++i) lerper.Update(0.05f);
    EXPECT_NEAR(lerper.Current, 0.6f, 1e-5f);
    EXPECT_EQ(changed, 11);  // the step at 0 when the target was set, then every update
    lerper.Update(0.05f);    // done: nothing more
    EXPECT_EQ(changed, 11);

    settings.smoothTime = 0;
    ProgressBarApplicator::Lerper instant(settings);
    // With no smoothing time the target is reached inside this call, without an Update.
    instant.SetTargetValue(0.7f);
    EXPECT_FLOAT_EQ(instant.Current, 0.7f);
}

TEST_F(ProgressBarTest, EnablingShowsTheFractionAtOnceAndLaterChangesAnimate) {
    ProgressBarApplicator* bar = Bar(ProgressBarApplicator::Mode::Slider, 0.5f);
    EXPECT_FLOAT_EQ(bar->Progress(), 0.5f);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    EXPECT_FLOAT_EQ(slider->maxValue(), 1);

    value->SetValue(1);  // 0.5 -> 0.1
    // Only the target has moved so far; the shown progress waits for the next frame.
    EXPECT_FLOAT_EQ(bar->Progress(), 0.5f);
    // Halfway from 0.5 to 0.1 is 0.3. The tolerance of 0.02 leaves room for about one frame, as
    // each moves the bar by roughly 0.013. The 20 frames after that run past the end, where the
    // value must settle exactly on 0.1.
    for (int i = 0; i < 15; ++i) runtime->Frame();
    EXPECT_NEAR(bar->Progress(), 0.3f, 0.02f);
    for (int i = 0; i < 20; ++i) runtime->Frame();
    EXPECT_FLOAT_EQ(bar->Progress(), 0.1f);
    EXPECT_FLOAT_EQ(slider->value(), 0.1f);

    max->SetValue(2);  // the bound is observed too: 1 of 0..2
    for (int i = 0; i < 40; ++i) runtime->Frame();
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
}

TEST_F(ProgressBarTest, ImageFillWithoutSmoothingAndTheGradientTint) {
    ProgressBarApplicator* bar = Bar(ProgressBarApplicator::Mode::ImageFill, 0);
    auto* tinted = bar->sceneObject()->AddComponent<engine::Image>();
    // The tint is set up after the bar was enabled, so it first shows with the next value change.
    bar->_targetGraphic = engine::Ref<engine::Graphic>(tinted);
    bar->_lerpColor = true;
    const engine::Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    struct Case {
        float value;
        float fill;
        // The tint follows the fraction, not the raw value: it is red at 0 and already fully green
        // at 0.2. The value -3 is held to 0 and is therefore red again.
        engine::Color color;
    } cases[] = {{0, 0, red}, {2, 0.2f, green}, {10, 1, green}, {-3, 0, red}};
    for (const Case& c : cases) {
        // No frame is needed before the checks, because a smoothing time of 0 writes the image
        // during SetValue.
        value->SetValue(c.value);
        EXPECT_FLOAT_EQ(image->fillAmount(), c.fill) << c.value;
        EXPECT_EQ(tinted->color(), c.color) << c.value;
    }
    value->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(image->fillAmount(), 0);
    max->SetValue(0);  // min = max
    value->SetValue(5);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0);
}

TEST_F(ProgressBarTest, AMissingTargetOfTheModeIsNamed) {
    ProgressBarApplicator* bar = Bar(ProgressBarApplicator::Mode::ImageFill, 0);
    // Dropped only once the bar is enabled, so the failure comes from the change below and travels
    // out through SetValue to the caller.
    bar->_image = {};
    try {
        value->SetValue(7);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // Only the field name is required in the message; the rest of the wording may change.
        EXPECT_NE(std::string(e.what()).find("_image"), std::string::npos);
    }
}

// The bar is given the definition's properties but sits under a binder that clones the definition,
// so it has to switch to the matching properties of the copy.
TEST_F(ProgressBarTest, FollowsTheRuntimeCopyItsBinderGives) {
    auto* root = engine::SceneObject::Create("binder");
    auto* binder = root->AddComponent<DataModelBinder>();
    binder->_modelDefinition = engine::Ref<DataModel>(model);
    binder->_cloneDefinition = true;
    ProgressBarApplicator* bar = Bar(ProgressBarApplicator::Mode::ImageFill, 0, root);
    runtime->Frame();
    ASSERT_TRUE(bar->HasBinder());
    DataModel* copy = bar->CurrentDataModel();
    ASSERT_NE(copy, model);
    // Following the definition would show 0.9; the copy still holds 5 of 10, so the fill stays at
    // 0.5.
    value->SetValue(9);  // the definition no longer drives the bar
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.5f);
    // The copy's property is a different object from the fixture's value member, so it is looked
    // up by name. Writing 8 against the copied maximum of 10 gives 0.8.
    for (const auto& m : *copy)
        if (m->name() == "value") dynamic_cast<FloatProperty*>(m.get())->SetValue(8);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.8f);
}

}  // namespace
}  // namespace brindle::mvvm::testing
