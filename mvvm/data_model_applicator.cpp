/*
 * Keeps an applicator attached to the binder above it. Enabling, disabling and parent moves lead
 * to RefreshBinder, which first settles whether to listen for moves, then looks up the tree; a
 * binder found there answers through its own Refresh, which calls SetBinder back on the bindables
 * it controls.
 */
#include "mvvm/data_model_applicator.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "mvvm/data_model_binder.h"

namespace brindle::mvvm {

DataModelBinder* DataModelApplicator::Binder() const {
    return static_cast<DataModelBinder*>(binder_.get());
}

void DataModelApplicator::SetBinder(DataModelBinder* binder) {
    binder_ = engine::Ref<engine::Component>(binder);
}

DataModel* DataModelApplicator::CurrentDataModel() const {
    DataModelBinder* b = Binder();
    return b ? b->CurrentModel() : nullptr;
}

DataModelApplicator::~DataModelApplicator() {
    ListenForMoves(false);
}

void DataModelApplicator::ListenForMoves(bool on) {
    engine::SceneObject* listened = listenedObject_.getEvenIfDestroying();
    // The remembered object doubles as the "listening" flag, so repeated calls neither add the
    // handler twice nor remove it twice. It also means removal goes to the object that was
    // subscribed to, without asking for the owner again.
    if (on == (listened != nullptr)) return;
    if (on) {
        engine::SceneObject* owner = sceneObject();
        if (!owner) return;
        owner->ParentChanged().Add(this, &DataModelApplicator::OnParentChanged);
        listenedObject_ = owner;
    } else {
        listened->ParentChanged().Remove(this, &DataModelApplicator::OnParentChanged);
        listenedObject_ = nullptr;
    }
}

void DataModelApplicator::OnParentChanged(engine::SceneObject*) {
    RefreshBinder();
}

void DataModelApplicator::RefreshBinder() {
    ListenForMoves(isActiveAndEnabled() && !destroyRequested());
    if (DataModelBinder* binder = GetComponentInParent<DataModelBinder>())
        binder->Refresh();
    else
        SetBinder(nullptr);
}

float DataModelApplicator::SmoothingDelta(const LerpSettings& settings) {
    return settings.ignoreTimescale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
}

}  // namespace brindle::mvvm
