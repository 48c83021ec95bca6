#include "game/ui/black_screen_anim.h"

#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"

namespace gravelrun {

using engine::packages::EaseType;
using engine::packages::Sequence;
using engine::packages::Tweens;

void BlackScreenAnim::OnEnable() {
    ListenToLevelLoads(true);
    _blackScreen->SetActive(true);
}

void BlackScreenAnim::OnDisable() {
    ListenToLevelLoads(false);
}

void BlackScreenAnim::Show() {
    _showSeq.Kill();
    _hideSeq.Kill();
    hideAfterShow_ = false;
    Sequence seq;
    seq.Append(
           Tweens::Fade(_blackScreenImage.get(), 1, _timeToDoBlackScreen).SetEase(EaseType::Linear))
        .AppendCallback([self = engine::Ref<BlackScreenAnim>(this)] {
            BlackScreenAnim* s = self.get();
            if (!s) return;
            s->_showSeq = {};
            if (s->hideAfterShow_) s->Hide();
        });
    _showSeq = seq.Play();
}

void BlackScreenAnim::Hide() {
    // Our loads take a few frames, far less than the fade: a level that is there before the
    // screen is black waits for the black, so every load passes through it.
    if (_showSeq.IsActive()) {
        hideAfterShow_ = true;
        return;
    }
    hideAfterShow_ = false;
    _showSeq.Kill();
    _hideSeq.Kill();
    // The panels of the finished level close under the cover, before it lifts.
    if (_hideLastPanels.HasReference()) _hideLastPanels.Invoke();
    Sequence seq;
    seq.Append(Tweens::Fade(_blackScreenImage.get(), 0, _timeToDoBlackScreen))
        .AppendCallback([self = engine::Ref<BlackScreenAnim>(this)] {
            if (BlackScreenAnim* s = self.get()) s->_hideSeq = {};
        });
    _hideSeq = seq.Play();
}

}  // namespace gravelrun
