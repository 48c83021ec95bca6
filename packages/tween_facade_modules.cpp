#include "packages/tween_facade_modules.h"

#include <exception>
#include <string>

#include "engine/core/log.h"

namespace engine::packages {

namespace tw = brindle::tweening;

LateBoundModule::LateBoundModule(const LateBoundModule& o) : TweenModule<LateBoundModule>(o) {
    o.CopyValuesTo(*this);
}

LateBoundModule* LateBoundModule::Get(tw::ITweenModule* inner, const Object* link,
                                      bool incremental) {
    LateBoundModule* m = GetInstance();
    m->inner_ = inner;
    m->link_ = link ? link->id() : ObjectId{};
    m->incremental_ = incremental;
    m->innerActive_ = false;
    return m;
}

bool LateBoundModule::LinkAlive() {
    if (!link_) return true;
    const Object* o = Object::Resolve(link_);
    if (o && !o->destroyRequested()) return true;
    if (tween()) tween()->Stop(false);
    return false;
}

void LateBoundModule::Activate() {
    // Called when the module joins its tween: the inner module waits for the tween's first update.
}

void LateBoundModule::OnUpdate(float p) {
    if (!inner_ || !LinkAlive()) return;
    try {
        if (!innerActive_) {
            innerActive_ = true;
            inner_->Activate(tween());
        }
        // An incremental pass k runs the inner module from k to k + 1 of its own span: the
        // framework's modules interpolate without clamping, so each pass continues the last.
        const tw::Tween* t = tween();
        const int passesDone = incremental_ && t ? t->_currentLoopCount - 1 : 0;
        inner_->OnUpdate(static_cast<float>(passesDone) + p);
    } catch (const std::exception& e) {
        // A tween whose target was never set must not take the frame down with it.
        Log::Error(std::string("Tweens: ") + e.what());
        if (tween()) tween()->Stop(false);
    }
}

void LateBoundModule::OnLoopCompleted() {
    if (inner_ && innerActive_) inner_->OnLoopCompleted();
}

void LateBoundModule::Dispose() {
    tw::ITweenModule* inner = inner_;
    inner_ = nullptr;
    innerActive_ = false;
    if (inner) inner->Dispose();
    TweenModule<LateBoundModule>::Dispose();
}

void LateBoundModule::CopyValuesTo(LateBoundModule& to) const {
    to.inner_ = inner_ ? inner_->CopyPooled() : nullptr;
    to.link_ = link_;
    to.incremental_ = incremental_;
    to.innerActive_ = false;
}

// ---------------------------------------------------------------------------------------------

JoinedTweensModule::JoinedTweensModule(const JoinedTweensModule& o)
    : TweenModule<JoinedTweensModule>(o) {
    o.CopyValuesTo(*this);
}

JoinedTweensModule* JoinedTweensModule::Get(std::vector<std::shared_ptr<tw::Tween>> members) {
    JoinedTweensModule* m = GetInstance();
    m->members_ = std::move(members);
    m->elapsed_ = 0;
    return m;
}

void JoinedTweensModule::OnUpdate(float) {
    const tw::Tween* step = tween();
    if (!step) return;
    const float raw = step->RawProgress();
    const float now = raw * step->Duration;
    const float delta = now - elapsed_;
    if (delta > 0) {
        elapsed_ = now;
        for (size_t i = 0; i < members_.size(); ++i)
            if (!members_[i]->Stopped()) members_[i]->Update(delta, delta);
    }
    if (raw >= 1) {
        for (size_t i = 0; i < members_.size(); ++i) {
            tw::Tween* m = members_[i].get();
            if (m->Stopped()) continue;
            m->Complete();
            if (!m->Stopped()) m->Stop(true);
        }
    }
}

void JoinedTweensModule::Dispose() {
    std::vector<std::shared_ptr<tw::Tween>> members = std::move(members_);
    members_.clear();
    for (auto& m : members)
        if (!m->IsDisposed()) m->Dispose();
    elapsed_ = 0;
    TweenModule<JoinedTweensModule>::Dispose();
}

void JoinedTweensModule::CopyValuesTo(JoinedTweensModule& to) const {
    // Members are running tweens, not authored settings: a copy starts empty.
    to.members_.clear();
    to.elapsed_ = 0;
}

}  // namespace engine::packages
