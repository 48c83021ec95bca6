/*
 * Describes the screen components to the type registry, so that content files can refer to a type,
 * its fields and its methods by string. Each registration ties a registered name and a base class
 * to a C++ class, then chains on the member names with pointers to the members. Bases and enums
 * come before the types that use them. The function creates no components and keeps no state of
 * its own: its result is what it writes into the registry it is given.
 */
#include "game/ui/screens_module.h"

#include <string>

#include "engine/audio/audio.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/audio_controller.h"
#include "game/ui/black_screen_anim.h"
#include "game/ui/frame_rate.h"
#include "game/ui/interface_sounds.h"
#include "game/ui/race_sounds.h"
#include "game/ui/race_view.h"
#include "game/ui/rate_ui.h"
#include "game/ui/reload_ui.h"
#include "game/ui/reward_ui.h"
#include "game/ui/safe_area_fitter.h"
#include "game/ui/tap_tic_toggle.h"
#include "game/ui/tutorial_ui.h"
#include "game/ui/ui_module.h"
#include "game/ui/world_ui.h"

namespace gravelrun::ui {
namespace {

// Builds the full name content uses: Name("RateUI") gives "gravelrun.UI.RateUI". The prefix is
// fixed text and does not follow the C++ namespace; TutorialUI, for one, is gravelrun::TutorialUI
// in code.
std::string Name(const char* shortName) {
    return std::string("gravelrun.UI.") + shortName;
}

}  // namespace

void RegisterScreenTypes(engine::TypeRegistry& reg) {
    using engine::Component;
    // Equal to the prefix in Name without its last dot, but the two are separate literals, so
    // changing one does not change the other.
    const char* a = kGameUiAssembly;
    // Registered first because TutorialUI and other types below give it as their base. It exposes
    // no fields or methods of its own here.
    reg.Register<LevelFlowListener, Component>(Name("LevelFlowListener"), a);
    // The strings are independent of the C++ identifiers. After renaming a member, keep its old
    // string, or content that uses the old name no longer matches.
    reg.Register<TutorialUI, LevelFlowListener>(Name("TutorialUI"), a)
        .Field("_canvasGroup", &TutorialUI::_canvasGroup)
        .Field("_hideTutorial", &TutorialUI::_hideTutorial);
    reg.Register<RewardUI, Component>(Name("RewardUI"), a)
        .Field("_onReward", &RewardUI::_onReward)
        .Field("_punchedCount", &RewardUI::_punchedCount)
        .Field("_punchedCountText", &RewardUI::_punchedCountText)
        .Field("_reward", &RewardUI::_reward)
        .Field("_scaleTime", &RewardUI::_scaleTime)
        .Field("_scaleCurve", &RewardUI::_scaleCurve);
    // Method publishes a member function by name, so Reload can be reached from content as well as
    // from C++.
    reg.Register<ReloadUI, LevelFlowListener>(Name("ReloadUI"), a)
        .Field("_canvasGroup", &ReloadUI::_canvasGroup)
        .Field("_showReload", &ReloadUI::_showReload)
        .Field("_hideReload", &ReloadUI::_hideReload)
        .Method("Reload", &ReloadUI::Reload);
    reg.Register<RateUI, LevelFlowListener>(Name("RateUI"), a)
        .Field("_canvasGroup", &RateUI::_canvasGroup)
        .Field("_showRate", &RateUI::_showRate)
        .Field("_hideRate", &RateUI::_hideRate)
        .Field("_rate", &RateUI::_rate)
        .Field("_rateText", &RateUI::_rateText)
        .Field("_text", &RateUI::_text)
        .Field("_icon", &RateUI::_icon)
        .Field("_defaultIcon", &RateUI::_defaultIcon)
        .Field("_1stPlaceIcon", &RateUI::_1stPlaceIcon);
    reg.Register<BlackScreenAnim, LevelFlowListener>(Name("BlackScreenAnim"), a)
        .Field("_hideLastPanels", &BlackScreenAnim::_hideLastPanels)
        .Field("_blackScreen", &BlackScreenAnim::_blackScreen)
        .Field("_blackScreenImage", &BlackScreenAnim::_blackScreenImage)
        .Field("_timeToDoBlackScreen", &BlackScreenAnim::_timeToDoBlackScreen);
    // Registered before WorldUI, whose _mode has this type. The plus sign joins a nested type to
    // its owner, giving "gravelrun.UI.WorldUI+Mode". The numbers are written out by hand and have
    // to stay equal to the enumerators in world_ui.h.
    reg.Enum<WorldUI::Mode>(Name("WorldUI+Mode"), a,
                            {{"LookAtCamera", 0}, {"LookAtClosestPointAtCameraPlane", 1}});
    // A label whose _mode is not set keeps the class default, LookAtClosestPointAtCameraPlane,
    // which is value 1.
    reg.Register<WorldUI, Component>(Name("WorldUI"), a)
        .Field("_mode", &WorldUI::_mode)
        .Field("_camera", &WorldUI::_camera);
    reg.Register<SafeAreaFitter, Component>(Name("SafeAreaFitter"), a)
        .Field("m_target", &SafeAreaFitter::m_target);
    // ShowState picks the _on or _off sprite from the value of _tapTic, and Toggle flips that
    // value. The member hideListened_ is left out because it is run-time state: it keeps OnEnable
    // from adding the Hide listener twice.
    reg.Register<TapTicToggle, LevelFlowListener>(Name("TapTicToggle"), a)
        .Field("_tapTicImage", &TapTicToggle::_tapTicImage)
        .Field("_on", &TapTicToggle::_on)
        .Field("_off", &TapTicToggle::_off)
        .Field("_tapTic", &TapTicToggle::_tapTic)
        .Field("_canvasGroup", &TapTicToggle::_canvasGroup)
        .Field("_hideVibro", &TapTicToggle::_hideVibro)
        .Method("Toggle", &TapTicToggle::Toggle);
    // Based directly on Component, unlike TapTicToggle, so it gets no level-load hooks from
    // LevelFlowListener.
    reg.Register<AudioController, Component>(Name("AudioController"), a)
        .Field("_audio", &AudioController::_audio)
        .Field("_audioImage", &AudioController::_audioImage)
        .Field("_on", &AudioController::_on)
        .Field("_off", &AudioController::_off)
        .Field("_audioSource", &AudioController::_audioSource)
        .Field("_minPitch", &AudioController::_minPitch)
        .Field("_maxPitch", &AudioController::_maxPitch)
        .Method("Toggle", &AudioController::Toggle);
    // The compiler checks that each member exists, not that the string beside it matches. Pairing
    // "_winClip" with the wrong clip member could still compile, so check both halves of a line
    // when editing.
    reg.Register<RaceSounds, LevelFlowListener>(Name("RaceSounds"), a)
        .Field("_player", &RaceSounds::_player)
        .Field("_raceStart", &RaceSounds::_raceStart)
        .Field("_levelEnd", &RaceSounds::_levelEnd)
        .Field("_engine", &RaceSounds::_engine)
        .Field("_surface", &RaceSounds::_surface)
        .Field("_idlePitch", &RaceSounds::_idlePitch)
        .Field("_topPitch", &RaceSounds::_topPitch)
        .Field("_idleVolume", &RaceSounds::_idleVolume)
        .Field("_topVolume", &RaceSounds::_topVolume)
        .Field("_gravelClip", &RaceSounds::_gravelClip)
        .Field("_woodClip", &RaceSounds::_woodClip)
        .Field("_trampolineClip", &RaceSounds::_trampolineClip)
        .Field("_crashClip", &RaceSounds::_crashClip)
        .Field("_knockOverClip", &RaceSounds::_knockOverClip)
        .Field("_bonusBlockClip", &RaceSounds::_bonusBlockClip)
        .Field("_wallClip", &RaceSounds::_wallClip)
        .Field("_winClip", &RaceSounds::_winClip)
        .Field("_loseClip", &RaceSounds::_loseClip);
    reg.Register<RaceView, LevelFlowListener>(Name("RaceView"), a)
        .Field("_player", &RaceView::_player)
        .Field("_progress", &RaceView::_progress)
        .Field("_boostFieldOfView", &RaceView::_boostFieldOfView);
    reg.Register<ButtonClickSounds, Component>(Name("ButtonClickSounds"), a)
        .Field("_root", &ButtonClickSounds::_root)
        .Field("_clip", &ButtonClickSounds::_clip);
    reg.Register<TickOnTextChange, Component>(Name("TickOnTextChange"), a)
        .Field("_text", &TickOnTextChange::_text)
        .Field("_clip", &TickOnTextChange::_clip)
        .Field("_minInterval", &TickOnTextChange::_minInterval);
    reg.Register<FrameRate, Component>(Name("FrameRate"), a)
        .Field("_frameRate", &FrameRate::_frameRate)
        .Field("_frequency", &FrameRate::_frequency)
        .Field("_fpsText", &FrameRate::_fpsText);
}

}  // namespace gravelrun::ui
