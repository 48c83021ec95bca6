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
    Sequence seq;
    seq.Append(
           Tweens::Fade(_blackScreenImage.get(), 1, _timeToDoBlackScreen).SetEase(EaseType::Linear))
        .AppendCallback([self = engine::Ref<BlackScreenAnim>(this)] {
            if (BlackScreenAnim* s = self.get()) s->_showSeq = {};
        });
    _showSeq = seq.Play();
}

void BlackScreenAnim::Hide() {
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
