/*
 * Runs the idle bounce and answers purchases with a part bounce and particles. Start subscribes
 * through Listen, which sorts the shop items into those whose buy event exists and those still
 * waiting for an interface. When an awaited interface changes, Listen runs again and rebuilds both
 * lists. OnDisable undoes the subscriptions.
 */
#include "game/ui/buy_animation.h"

#include "engine/core/transform.h"
#include "engine/render/particle_system.h"

namespace gravelrun {

using engine::packages::LoopMode;
using engine::packages::Tweens;

void BuyAnimation::Start() {
    Listen();
    if (engine::Transform* visual = _visual.get())
        visualBounce_ = Tweens::Scale(visual, _visualBounceMaxScale, _visualBounceTime)
                            .SetEase(_visualBounceTweenCurve)
                            .SetLoops(-1, LoopMode::Restart);
}

void BuyAnimation::OnDisable() {
    StopListening();
}

void BuyAnimation::Listen() {
    // Clearing first lets Listen run repeatedly without adding a handler twice.
    StopListening();
    listening_ = true;
    if (_startGame.HasReference()) _startGame.Invoked().Add(this, &BuyAnimation::OnStartGame);
    const std::pair<ShopData*, void (BuyAnimation::*)()> items[] = {
        {_speed.get(), &BuyAnimation::OnSpeedBought},
        {_money.get(), &BuyAnimation::OnMoneyBought},
        {_control.get(), &BuyAnimation::OnControlBought},
    };
    for (const auto& [data, handler] : items) {
        if (!data) continue;
        ShopInterface* i = data->Interface();
        brindle::mvvm::DataModelEvent<>* bought = i ? i->BuyEvent.Member() : nullptr;
        // If speed is ready but money is not, speed goes into listened_ and money into
        // waitingFor_; once money's interface arrives, the whole set is rebuilt.
        if (!bought) {
            // Not initialised yet: listen once it is.
            data->_interface.ValueChanged().Add(this, &BuyAnimation::OnInterfaceChanged);
            waitingFor_.emplace_back(data);
            continue;
        }
        bought->Invoked().Add(this, handler);
        listened_.push_back({engine::Ref<brindle::mvvm::DataModelEvent<>>(bought), handler});
    }
}

void BuyAnimation::StopListening() {
    if (!listening_) return;
    listening_ = false;
    if (_startGame.HasReference()) _startGame.Invoked().Remove(this, &BuyAnimation::OnStartGame);
    // Removal uses the stored event, not the item's present interface, which may have changed
    // since. An event that no longer exists reads as null and is skipped.
    for (const Listened& l : listened_)
        if (brindle::mvvm::DataModelEvent<>* e = l.event.get())
            e->Invoked().Remove(this, l.handler);
    listened_.clear();
    for (const auto& w : waitingFor_)
        if (ShopData* data = w.get())
            data->_interface.ValueChanged().Remove(this, &BuyAnimation::OnInterfaceChanged);
    waitingFor_.clear();
}

void BuyAnimation::OnStartGame() {
    // The endless loop must stop first, or it would compete with the tween that brings the scale
    // back to 1 from wherever it was.
    visualBounce_.Kill();
    if (engine::Transform* visual = _visual.get()) Tweens::Scale(visual, 1.0f, 0.2f);
}

void BuyAnimation::Bounce(engine::Transform* part) {
    if (!part) return;
    // A purchase during a bounce starts again from normal size instead of growing from the
    // enlarged one.
    part->set_localScale(engine::Vector3{1, 1, 1});
    _bounce = Tweens::Scale(part, _bounceMaxScale, _bounceTime).SetEase(_bounceTweenCurve);
}

void BuyAnimation::PlayParticle() {
    if (engine::ParticleSystem* p = _particle.get()) p->Play();
}

void BuyAnimation::OnSpeedBought() {
    for (const auto& wheel : _wheels) Bounce(wheel.get());
    PlayParticle();
}

void BuyAnimation::OnMoneyBought() {
    Bounce(_player.get());
    PlayParticle();
}

void BuyAnimation::OnControlBought() {
    engine::Transform* fork = _fork.get();
    engine::Transform* wheel = _forkWheel.get();
    if (fork) {
        // The wheel leaves the fork while it bounces, so it keeps its own size.
        if (wheel) wheel->SetParent(nullptr, true);
        fork->set_localScale(engine::Vector3{1, 1, 1});
        // After a second purchase mid-bounce the wheel is already detached; the new tween's
        // completion puts it back on the fork.
        _forkBounce.Kill();
        // The callback holds handles because either object may be destroyed before the tween
        // completes.
        engine::Ref<engine::Transform> forkRef(fork), wheelRef(wheel);
        _forkBounce = Tweens::Scale(fork, _bounceMaxScale, _bounceTime)
                          .SetEase(_bounceTweenCurve)
                          .OnComplete([forkRef, wheelRef] {
                              engine::Transform* f = forkRef.get();
                              engine::Transform* w = wheelRef.get();
                              if (f && w) w->SetParent(f, true);
                          });
    }
    PlayParticle();
}

}  // namespace gravelrun
