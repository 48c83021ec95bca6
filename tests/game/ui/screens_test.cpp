// The secondary screens in a headless runtime with the tween engines running: shown and hidden
// around level loads and on model events, the award pop-up, the black fade, the safe area, the
// switches with the haptics service and the mixer, and the frame counter.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/harness.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/race/character.h"
#include "game/race/race_cues.h"
#include "game/race/tap_tic.h"
#include "game/ui/audio_controller.h"
#include "game/ui/black_screen_anim.h"
#include "game/ui/frame_rate.h"
#include "game/ui/race_sounds.h"
#include "game/ui/rate_ui.h"
#include "game/ui/reload_ui.h"
#include "game/ui/reward_ui.h"
#include "game/ui/safe_area_fitter.h"
#include "game/ui/tap_tic_toggle.h"
#include "game/ui/tutorial_ui.h"
#include "game/ui/world_ui.h"
#include "mvvm/member_kinds.h"
#include "packages/haptics.h"
#include "scenes/world_graph_manager.h"
#include "support/tween_builders.h"
#include "tweening/easing.h"
#include "tweening/tween_engines.h"

namespace gravelrun {
namespace {

using brindle::WorldGraphManager;
using engine::packages::Haptics;

// Fixture for all the screen tests. The level graph, mixer, haptics and screen are reached through
// static calls, so their state outlives a test. SetUp and TearDown put it back, and a test that
// changes other static state must do the same.
class ScreensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetStderrEnabled(false);
        engine::RuntimeConfig cfg;
        cfg.fixedFrameStep = 1.0f / 64;  // binary fractions: timings compare exactly
        // Two tests below replace this harness with one of their own configuration. They do not
        // start the tween engines again, so nothing in them may depend on a tween.
        harness = std::make_unique<engine::Harness>(std::string{}, cfg);
        harness->runtime().CreateScene("ui");
        test_support::StartTweenEngines();
        WorldGraphManager::ResetState();
        engine::AudioMixer::Close();
        engine::AudioMixer::OpenSilent();
        Haptics::desktop().Reset();
    }
    void TearDown() override {
        // The harness goes first, because the scene's components are bound to members owned by
        // members_. Those members live until the fixture itself is destroyed, so no component
        // outlives what it refers to.
        harness.reset();
        WorldGraphManager::ResetState();
        engine::AudioMixer::Close();
        engine::Screen::SetSafeArea({});
    }
    // Creates a model member that the fixture owns and returns it with its own type. The vector
    // may grow freely: it moves the owning pointers, not the members, so pointers returned earlier
    // stay valid.
    template <class M>
    M* Member() {
        members_.push_back(std::make_unique<M>());
        return static_cast<M*>(members_.back().get());
    }
    // A component added to an inactive object, configured, then brought to life (as a scene file).
    template <class T, class F>
    T* Make(const char* name, F configure) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        // The object must be inactive before T is added. Otherwise the component would come to
        // life with its fields still unset, and configure would run too late for anything it reads
        // on being enabled.
        o->SetActive(false);
        o->AddComponent<engine::RectTransform>();
        T* t = o->AddComponent<T>();
        configure(t, o);
        o->SetActive(true);
        return t;
    }
    // Both notifications arrive back to back with no frame between them, as for an instant load.
    // The black screen test sends them separately, because it needs time to pass in between.
    static void LevelLoad() {
        WorldGraphManager::Level().NotifyBeforeLoad(nullptr, nullptr);
        WorldGraphManager::Level().NotifyAfterLoad(nullptr, nullptr);
    }
    // At 1/64 s a frame, 0.25 s is exactly 16 frames and 0.5 s is 32. Lengths such as 0.3 or 0.6 s
    // are no whole number of frames, so they are used only to run well past an end.
    void Seconds(float s) { harness->StepSeconds(s); }

    std::unique_ptr<engine::Harness> harness;

  private:
    std::vector<std::unique_ptr<brindle::mvvm::DataModelMember>> members_;
};

TEST_F(ScreensTest, TutorialReloadAndSwitchesShowAfterLoadsAndHideOnTheirEvents) {
    // This one event hides the tutorial and the haptics switch and also shows the reload button,
    // so a single Invoke has to move all three screens.
    auto* start = Member<brindle::mvvm::VoidEvent>();
    auto* end = Member<brindle::mvvm::BoolEvent>();
    auto* haptics = Member<brindle::mvvm::BoolProperty>();
    auto* tutorial = Make<TutorialUI>("Tutorial", [&](TutorialUI* t, engine::SceneObject* o) {
        t->_canvasGroup = engine::Ref<engine::CanvasGroup>(o->AddComponent<engine::CanvasGroup>());
        t->_hideTutorial = brindle::mvvm::Event<>(start);
    });
    auto* reload = Make<ReloadUI>("Reload", [&](ReloadUI* r, engine::SceneObject* o) {
        r->_canvasGroup = engine::Ref<engine::CanvasGroup>(o->AddComponent<engine::CanvasGroup>());
        r->_showReload = brindle::mvvm::Event<>(start);
        r->_hideReload = brindle::mvvm::Event<>(end);  // a payload event reaches plain listeners
    });
    auto* toggle = Make<TapTicToggle>("Haptics", [&](TapTicToggle* t, engine::SceneObject* o) {
        t->_canvasGroup = engine::Ref<engine::CanvasGroup>(o->AddComponent<engine::CanvasGroup>());
        t->_hideVibro = brindle::mvvm::Event<>(start);
        t->_tapTic = brindle::mvvm::Property<bool>(haptics);
    });
    auto alpha = [](engine::Component* c) {
        return c->GetComponent<engine::CanvasGroup>()->alpha();
    };

    // None of the three bindings has fired yet, so these states come from the load alone. The
    // hidden reload button must also let touches through to what lies behind it, hence the raycast
    // check.
    LevelLoad();
    EXPECT_EQ(alpha(tutorial), 1);
    EXPECT_EQ(alpha(reload), 0);
    EXPECT_FALSE(reload->GetComponent<engine::CanvasGroup>()->blocksRaycasts());
    EXPECT_EQ(alpha(toggle), 1);

    start->Invoke();  // the first touch
    EXPECT_EQ(alpha(tutorial), 0);
    EXPECT_EQ(alpha(reload), 1);
    EXPECT_TRUE(reload->GetComponent<engine::CanvasGroup>()->interactable());
    EXPECT_EQ(alpha(toggle), 0);
    EXPECT_FALSE(toggle->GetComponent<engine::CanvasGroup>()->interactable());

    end->Invoke(true);  // the race end
    EXPECT_EQ(alpha(reload), 0);

    // The haptics button keeps its listeners while disabled: it is back after the next load.
    toggle->set_enabled(false);
    // The start event left the switch at alpha 0, so reading 1 afterwards proves that this load
    // reached the disabled component. The tutorial was hidden by the same event and returns too.
    LevelLoad();
    EXPECT_EQ(alpha(toggle), 1);
    EXPECT_EQ(alpha(tutorial), 1);
}

TEST_F(ScreensTest, PlaceShowsItsOrdinalAndTheFirstPlaceIconForTheTopTen) {
    auto* place = Member<brindle::mvvm::IntProperty>();
    auto* show = Member<brindle::mvvm::VoidEvent>();
    auto* hide = Member<brindle::mvvm::VoidEvent>();
    engine::Sprite first, other;
    engine::Image* icon = nullptr;
    engine::Text* label = nullptr;
    // Set before the component exists, so the label can only get "3rd" from reading the property
    // on being enabled, not from a change notification.
    place->SetValue(3);
    auto* rate = Make<RateUI>("Place", [&](RateUI* r, engine::SceneObject* o) {
        icon = o->AddComponent<engine::Image>();
        label = o->AddComponent<engine::Text>();
        r->_canvasGroup = engine::Ref<engine::CanvasGroup>(o->AddComponent<engine::CanvasGroup>());
        r->_showRate = brindle::mvvm::Event<>(show);
        r->_hideRate = brindle::mvvm::Event<>(hide);
        r->_rate = brindle::mvvm::Property<int32_t>(place);
        r->_rateText = engine::Ref<engine::Text>(label);
        r->_icon = engine::Ref<engine::Image>(icon);
        r->_defaultIcon = engine::Ref<engine::Sprite>(&other);
        r->_1stPlaceIcon = engine::Ref<engine::Sprite>(&first);
    });
    EXPECT_EQ(label->text(), "3rd");  // shown at once when enabled
    // The cases sit on two borders. The icon changes between 10 and 11. For the suffix, 11 and 12
    // take "th" although they end in 1 and 2, while 21 goes back to "st".
    struct Case {
        int32_t place;
        const char* text;
        bool firstIcon;
    } cases[] = {{1, "1st", true},    {2, "2nd", true},    {10, "10th", true},
                 {11, "11th", false}, {12, "12th", false}, {21, "21st", false}};
    for (const Case& c : cases) {
        // Label and icon must follow inside SetValue itself, since no frame is stepped before they
        // are read.
        place->SetValue(c.place);
        EXPECT_EQ(label->text(), c.text);
        EXPECT_EQ(icon->sprite(), c.firstIcon ? &first : &other) << c.place;
    }
    // A load hides the place until the show event comes. Here that event and its opposite are
    // separate members, so each direction is tested alone.
    LevelLoad();
    EXPECT_EQ(rate->GetComponent<engine::CanvasGroup>()->alpha(), 0);
    show->Invoke();
    EXPECT_EQ(rate->GetComponent<engine::CanvasGroup>()->alpha(), 1);
    hide->Invoke();
    EXPECT_EQ(rate->GetComponent<engine::CanvasGroup>()->alpha(), 0);
}

TEST_F(ScreensTest, TwoAwardsRestartThePopUpFromItsScaleAndShowTheLatestCount) {
    auto* reward = Member<brindle::mvvm::VoidEvent>();
    auto* count = Member<brindle::mvvm::IntProperty>();
    engine::Text* label = nullptr;
    auto* ui = Make<RewardUI>("Reward", [&](RewardUI* r, engine::SceneObject* o) {
        label = o->AddComponent<engine::Text>();
        r->_onReward = brindle::mvvm::Event<>(reward);
        r->_punchedCount = brindle::mvvm::Property<int32_t>(count);
        r->_punchedCountText = engine::Ref<engine::Text>(label);
        // The scaled transform is that of the object carrying the component, so the test can read
        // the animation from ui->transform().
        r->_reward = engine::Ref<engine::Transform>(o->transform());
        r->_scaleTime = 1;  // linear 0 -> 1
    });
    engine::Transform* popUp = ui->transform();
    // Enabling the component already brings the scale to 0, so the pop-up is invisible before the
    // first award.
    EXPECT_EQ(popUp->localScale().x, 0);

    count->SetValue(1);
    reward->Invoke();
    EXPECT_EQ(label->text(), "1");
    Seconds(0.5f);
    EXPECT_NEAR(popUp->localScale().x, 0.5f, 0.02f);

    count->SetValue(2);
    // Half of the new one-second run covers half of the remaining 0.5, giving 0.5 + 0.25 = 0.75. A
    // restart from zero would read 0.5 here, and the first run left to finish would read 1.
    reward->Invoke();  // from 0.5 towards 1 again, over the whole time
    EXPECT_EQ(label->text(), "2");
    Seconds(0.5f);
    EXPECT_NEAR(popUp->localScale().x, 0.75f, 0.02f);
    // The second run has now had 1.1 s of its 1 s, so it is over and the scale has dropped from 1
    // straight back to 0.
    Seconds(0.6f);
    EXPECT_EQ(popUp->localScale().x, 0);  // done: gone until the next award
}

TEST_F(ScreensTest, BlackScreenFadesOverLoadsAndALoadDuringTheFadeOutFadesBackIn) {
    auto* hidePanels = Member<brindle::mvvm::VoidEvent>();
    int panelsHidden = 0;
    hidePanels->Invoked().Add([&] { ++panelsHidden; });
    engine::Image* image = nullptr;
    Make<BlackScreenAnim>("Black", [&](BlackScreenAnim* b, engine::SceneObject* o) {
        engine::SceneObject* screen = engine::SceneObject::CreateChild("Screen", o);
        // The cover starts inactive and fully transparent. The check after Make shows that
        // enabling the component switches it on, so later fades only have to change its alpha.
        screen->SetActive(false);
        image = screen->AddComponent<engine::Image>();
        image->set_color({0, 0, 0, 0});
        b->_blackScreen = engine::Ref<engine::SceneObject>(screen);
        b->_blackScreenImage = engine::Ref<engine::Image>(image);
        b->_hideLastPanels = brindle::mvvm::Event<>(hidePanels);
    });
    EXPECT_TRUE(image->sceneObject()->activeSelf());

    // The fade to black takes half a second: alpha is 0.5 after 0.25 s. After 0.55 s it must be
    // exactly 1, because a nearly black cover would let the level change show through.
    WorldGraphManager::Level().NotifyBeforeLoad(nullptr, nullptr);
    Seconds(0.25f);
    EXPECT_NEAR(image->color().a, 0.5f, 0.02f);  // linear
    Seconds(0.3f);
    EXPECT_EQ(image->color().a, 1);

    // The cover is already black, so the panels are told to hide within this call, before any
    // frame is stepped.
    WorldGraphManager::Level().NotifyAfterLoad(nullptr, nullptr);
    EXPECT_EQ(panelsHidden, 1);
    Seconds(0.25f);
    // The value is kept for comparison with the next fade-in. The bounds are wide on purpose: they
    // only require the fade-out to be under way, neither barely begun nor nearly done.
    const float midway = image->color().a;
    EXPECT_GT(midway, 0.05f);
    EXPECT_LT(midway, 0.95f);

    WorldGraphManager::Level().NotifyBeforeLoad(nullptr, nullptr);  // the next load, mid-fade
    // One frame is enough to tell the direction. A fade-in that started again from transparent
    // would fall below midway here.
    Seconds(1.0f / 64);
    EXPECT_GE(image->color().a, midway);  // fading in again, from where it was
    // A level that is there within a few frames still waits for the full black.
    Seconds(2.0f / 64);
    // Only three frames, about 0.05 s, have passed since the load began, so the cover is not black
    // yet. The panel count must stay at 1, as hiding the panels now would be visible.
    WorldGraphManager::Level().NotifyAfterLoad(nullptr, nullptr);
    EXPECT_EQ(panelsHidden, 1);
    float darkest = 0;
    // Steps until the second hide event arrives. The limit of 40 frames is 0.625 s, longer than a
    // whole fade, so a lost event fails the checks below instead of looping forever. Alpha is
    // sampled after every frame, including the one that raises the event.
    for (int i = 0; i < 40 && panelsHidden == 1; ++i) {
        harness->Step();
        darkest = std::max(darkest, image->color().a);
    }
    EXPECT_EQ(darkest, 1);
    EXPECT_EQ(panelsHidden, 2);  // the cover lifts once it is black
    Seconds(0.6f);
    EXPECT_EQ(image->color().a, 0);
}

TEST_F(ScreensTest, SafeAreaAnchorsFollowTheScreen) {
    engine::Screen::SetSize(1000, 2000);
    engine::Screen::SetSafeArea({});
    auto* fitter = Make<SafeAreaFitter>("Safe", [](SafeAreaFitter*, engine::SceneObject*) {});
    auto* rect = fitter->GetComponent<engine::RectTransform>();
    EXPECT_EQ(rect->anchorMin(), engine::Vector2(0, 0));  // no notch: the whole screen
    EXPECT_EQ(rect->anchorMax(), engine::Vector2(1, 1));

    // Anchors are the area's edges as fractions of the screen: 100 / 2000 = 0.05 at the bottom and
    // (100 + 1800) / 2000 = 0.95 at the top. The full width gives 0 and 1. The fitter has one
    // frame to notice the change.
    engine::Screen::SetSafeArea({0, 100, 1000, 1800});  // a notch and a home bar
    harness->Step();
    EXPECT_EQ(rect->anchorMin(), engine::Vector2(0, 0.05f));
    EXPECT_EQ(rect->anchorMax(), engine::Vector2(1, 0.95f));

    // Size and area are set by two calls with no frame between them, so the fitter sees only the
    // finished pair. The fractions move to the x axis: 100 / 2000 = 0.05 and 1900 / 2000 = 0.95.
    engine::Screen::SetSize(2000, 1000);  // turned: the area is now wider than the screen is
    engine::Screen::SetSafeArea({100, 0, 1800, 1000});
    harness->Step();
    EXPECT_EQ(rect->anchorMin(), engine::Vector2(0.05f, 0));
    EXPECT_EQ(rect->anchorMax(), engine::Vector2(0.95f, 1));
}

TEST_F(ScreensTest, FrameRateIsKeptInRangeAndTheCounterShowsFramesPerSecond) {
    struct Case {
        int value, target;
    } cases[] = {{0, 5}, {-1, 5}, {5, 5}, {30, 30}, {144, 144}, {1000, 144}};
    // The range is 5 to 144, both ends included. Zero and negative values are raised to 5 like
    // other small ones and have no special meaning.
    for (const Case& c : cases) EXPECT_EQ(FrameRate::ClampedFrameRate(c.value), c.target);
    // Frames divided by seconds, rounded to a whole number: 30 / 0.5 = 60. The next two cases are
    // both exact halves, which round to the even neighbour. A zero duration gives 0 instead of a
    // division by zero.
    EXPECT_EQ(FrameRate::FramesPerSecond(30, 0.5), 60);
    EXPECT_EQ(FrameRate::FramesPerSecond(5, 2.0), 2);  // 2.5: ties to even
    EXPECT_EQ(FrameRate::FramesPerSecond(7, 2.0), 4);  // 3.5
    EXPECT_EQ(FrameRate::FramesPerSecond(3, 0), 0);

    // Destroyed before the replacement is built. Assigning over it directly would construct the
    // second harness while the first was still alive.
    harness.reset();
    engine::RuntimeConfig cfg;
    // At 1/60 s a frame the counter has a round answer: 30 frames in half a second read as 60. The
    // fixture's step of 1/64 would give 64.
    cfg.fixedFrameStep = 1.0f / 60;
    harness = std::make_unique<engine::Harness>(std::string{}, cfg);
    harness->runtime().CreateScene("ui");
    engine::Text* text = nullptr;
    auto* limiter = Make<FrameRate>("Fps", [&](FrameRate* f, engine::SceneObject* o) {
        text = o->AddComponent<engine::Text>();
        f->_fpsText = engine::Ref<engine::Text>(text);
        // Out of range on purpose: enabling the component must apply the clamped 144 to the
        // engine, not the stored 500.
        f->_frameRate = 500;
    });
    EXPECT_EQ(engine::Time::targetFrameRate(), 144);
    harness->Step(31);  // 30 frames over half a second, and the frame that sees the wait end
    EXPECT_EQ(text->text(), "60");
    limiter->SetFrameRate(24);
    EXPECT_EQ(engine::Time::targetFrameRate(), 24);
}

TEST_F(ScreensTest, SwitchesPulseOnlyWhenComingOnAndTheSoundSwitchMutesTheMixer) {
    auto* hapticsOn = Member<brindle::mvvm::BoolProperty>();
    auto* soundOn = Member<brindle::mvvm::BoolProperty>();
    hapticsOn->SetValue(false);
    soundOn->SetValue(true);
    auto* toggle = Make<TapTicToggle>("Haptics", [&](TapTicToggle* t, engine::SceneObject* o) {
        t->_canvasGroup = engine::Ref<engine::CanvasGroup>(o->AddComponent<engine::CanvasGroup>());
        t->_tapTic = brindle::mvvm::Property<bool>(hapticsOn);
    });
    auto* sound = Make<AudioController>("Sound", [&](AudioController* a, engine::SceneObject* o) {
        a->_audio = brindle::mvvm::Property<bool>(soundOn);
        a->_audioSource = engine::Ref<engine::AudioSource>(o->AddComponent<engine::AudioSource>());
    });
    EXPECT_FALSE(engine::AudioMixer::muted());

    // No haptics service in the scenes: the switches still flip, nothing breaks.
    toggle->Toggle();
    EXPECT_TRUE(hapticsOn->Value());
    toggle->Toggle();
    EXPECT_EQ(Haptics::desktop().pulseCount(), 0);

    // Added after the switch and never handed to it, so the switch has to find the service when it
    // is pressed. Both are bound to the same property.
    Make<TapTic>("Service", [&](TapTic* t, engine::SceneObject*) {
        t->_tapTic = brindle::mvvm::Property<bool>(hapticsOn);
    });
    toggle->Toggle();  // off -> on: one confirming pulse
    EXPECT_EQ(Haptics::desktop().pulseCount(), 1);
    toggle->Toggle();  // on -> off: none
    EXPECT_EQ(Haptics::desktop().pulseCount(), 1);

    sound->Toggle();  // sound off, haptics off: silent both ways
    EXPECT_FALSE(soundOn->Value());
    EXPECT_TRUE(engine::AudioMixer::muted());
    EXPECT_EQ(Haptics::desktop().pulseCount(), 1);
    // Written to the property directly, not through Toggle, so the mixer must follow the model's
    // value and not just the button.
    soundOn->SetValue(true);  // a restored save switches it back too
    EXPECT_FALSE(engine::AudioMixer::muted());

    // The pitch varies within its range and takes nothing from the program's shared generator.
    const auto before = engine::Random::Shared();
    auto clip = engine::AudioClip::FromSamples(std::vector<float>(2 * 480, 0.1f), "tick");
    for (int i = 0; i < 20; ++i) {
        sound->SoundPlay(clip);
        const float pitch = sound->_audioSource->pitch();
        EXPECT_GE(pitch, 0.8f);
        EXPECT_LE(pitch, 1.2f);
    }
    EXPECT_TRUE(before == engine::Random::Shared());
    EXPECT_TRUE(sound->_audioSource->isPlaying());
}

TEST_F(ScreensTest, TheRaceIsHeardThroughTheCommittedClips) {
    harness.reset();
    // This harness is given the asset folder so that clip paths can be loaded. It uses the default
    // frame step, so the test counts frames and never relies on seconds.
    harness = std::make_unique<engine::Harness>(GRAVELRUN_SOURCE_DIR "/assets");
    harness->runtime().CreateScene("ui");
    auto* soundOn = Member<brindle::mvvm::BoolProperty>();
    soundOn->SetValue(true);
    auto* start = Member<brindle::mvvm::VoidEvent>();
    auto* end = Member<brindle::mvvm::BoolEvent>();
    auto* playerRef = Member<brindle::mvvm::ComponentProperty>();
    auto* controller =
        Make<AudioController>("Sound", [&](AudioController* a, engine::SceneObject* o) {
            a->_audio = brindle::mvvm::Property<bool>(soundOn);
            a->_audioSource =
                engine::Ref<engine::AudioSource>(o->AddComponent<engine::AudioSource>());
        });
    // The player's speed limit is 20 + 10 = 30. The speed of 15 set later is therefore half of it,
    // which puts the hum's pitch midway between idle and top.
    auto* player = Make<Character>("Player", [](Character* c, engine::SceneObject*) {
        c->IsPlayer = true;
        c->Speed = 20;
        c->SpeedBooster = 10;
    });
    playerRef->SetValue(brindle::mvvm::ComponentRef(player));
    auto* sounds = Make<RaceSounds>("RaceSounds", [&](RaceSounds* r, engine::SceneObject* o) {
        auto* hum = o->AddComponent<engine::AudioSource>();
        hum->_clip = "sounds/engine_hum.wav";
        hum->_loop = true;
        r->_engine = engine::Ref<engine::AudioSource>(hum);
        // The surface source gets no clip here. The gravel cue has to supply one, while the hum's
        // clip is fixed from the start.
        r->_surface = engine::Ref<engine::AudioSource>(o->AddComponent<engine::AudioSource>());
        r->_player = brindle::mvvm::Property<brindle::mvvm::ComponentRef>(playerRef);
        r->_raceStart = brindle::mvvm::Event<>(start);
        r->_levelEnd = brindle::mvvm::Event<bool>(end);
        r->_gravelClip = "sounds/gravel_rumble.wav";
        r->_trampolineClip = "sounds/trampoline.wav";
        r->_winClip = "sounds/win.wav";
    });
    engine::AudioSource* hum = sounds->_engine.get();
    EXPECT_FALSE(hum->isPlaying());
    start->Invoke();
    harness->Step();
    EXPECT_TRUE(hum->isPlaying());
    EXPECT_FLOAT_EQ(hum->pitch(), sounds->_idlePitch);
    player->SetCurrentSpeed(15);  // half the limit: the hum rises half way
    harness->Step();
    EXPECT_FLOAT_EQ(hum->pitch(), (sounds->_idlePitch + sounds->_topPitch) / 2);

    RaceCues::Raise(RaceCue::Gravel);
    engine::AudioSource* surface = sounds->_surface.get();
    ASSERT_TRUE(surface->isPlaying());
    // The controller gives the same clip for the same path, so comparing clips shows which sound a
    // source holds.
    EXPECT_EQ(surface->clip(), controller->Clip("sounds/gravel_rumble.wav"));
    // Moves playback away from the beginning. Without these frames a restarted rumble would also
    // read time 0, and the next check could not tell the difference.
    harness->Step(6);
    const float into = surface->time();
    RaceCues::Raise(RaceCue::Gravel);  // every physics step on gravel: the rumble goes on
    EXPECT_FLOAT_EQ(surface->time(), into);

    // A single sound goes through the controller's own source, not the surface source, so it does
    // not replace the looping rumble.
    RaceCues::Raise(RaceCue::Trampoline);
    EXPECT_EQ(controller->_audioSource->clip(), controller->Clip("sounds/trampoline.wav"));
    WorldGraphManager::Level().NotifyBeforeLoad(nullptr, nullptr);  // reloaded mid-race
    EXPECT_FALSE(hum->isPlaying());
    EXPECT_FALSE(surface->isPlaying());
    // The stop caused by the load is not final: the same component must start the hum again for
    // the next race.
    start->Invoke();
    EXPECT_TRUE(hum->isPlaying());
    end->Invoke(true);
    EXPECT_FALSE(hum->isPlaying());
    EXPECT_EQ(controller->_audioSource->clip(), controller->Clip("sounds/win.wav"));
    // A clip path that failed to load and was logged as an error would show up here, even if the
    // checks above had passed.
    EXPECT_EQ(harness->CountLogs(engine::LogType::Error), 0);
}

TEST_F(ScreensTest, WorldLabelsFaceTheCameraOrStayParallelToTheScreen) {
    auto* cameraObject = engine::SceneObject::Create("Camera");
    cameraObject->AddComponent<engine::Camera>();
    // The label stands to the side of a camera at the origin that looks along +z. The two modes
    // therefore give different directions; straight ahead they would agree.
    auto* label = Make<WorldUI>("Label", [](WorldUI*, engine::SceneObject* o) {
        o->transform()->set_position({3, 0, 10});
    });
    harness->Step();
    EXPECT_NEAR(label->transform()->forward().x, 0, 1e-5f);  // parallel to the screen
    EXPECT_NEAR(label->transform()->forward().z, 1, 1e-5f);
    label->_mode = WorldUI::Mode::LookAtCamera;
    harness->Step();
    // Forward points from the camera through the label, so away from the camera: (3, 0, 10) /
    // 10.44 is about (0.287, 0, 0.958).
    const engine::Vector3 expected = glm::normalize(engine::Vector3(3, 0, 10));
    EXPECT_NEAR(label->transform()->forward().x, expected.x, 1e-5f);
    EXPECT_NEAR(label->transform()->forward().z, expected.z, 1e-5f);
}

}  // namespace
}  // namespace gravelrun
