/*
 * Makes a package act as one saveable by passing each operation on to its sub-saves, skipping
 * empty references. Saving and loading meet in _runtimeData, keyed by sub-save ID: Serialize
 * clears it and refills it from the sub-saves, while Deserialize fills it from the stored entries
 * and then hands each sub-save its value.
 */
#include "saving/save_package.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace brindle::saving {

bool SavePackage::Register(SaveSystem* saveSystem) {
    // The packages being registered, outermost first: a package met again inside itself is a cycle
    // of content, which would never end (and could never be written).
    static thread_local std::vector<const SavePackage*> open;
    if (std::find(open.begin(), open.end(), this) != open.end()) {
        std::string chain;
        // Starts at the repeated package and leaves out those that merely led to it: when A holds
        // B and B holds A, the text reads A contains B contains A.
        for (auto it = std::find(open.begin(), open.end(), this); it != open.end(); ++it)
            chain += (*it)->name() + " (" + (*it)->assetPath() + ") contains ";
        chain += name() + " (" + assetPath() + ")";
        // Emptying the list here is why Close tests for an empty one: the destructors of the outer
        // calls still run during unwinding.
        open.clear();
        throw std::invalid_argument("save packages contain themselves: " + chain);
    }
    open.push_back(this);
    struct Close {
        ~Close() {
            if (!open.empty()) open.pop_back();
        }
    } close;
    bool all = SaveableBase::Register(saveSystem);
    // The call stands before && so that one refusal does not keep later sub-saves from being
    // registered.
    for (const auto& sub : _subSaves)
        if (SaveableBase* s = sub.get()) all = s->Register(saveSystem) && all;
    return all;
}

void SavePackage::SetLoadState(bool state) {
    SaveableBase::SetLoadState(state);
    for (const auto& sub : _subSaves)
        if (SaveableBase* s = sub.get()) s->SetLoadState(state);
}

void SavePackage::LoadDefault() {
    for (const auto& sub : _subSaves)
        if (SaveableBase* s = sub.get()) s->LoadDefault();
}

AdaptableSave::Entries SavePackage::Serialize() {
    _runtimeData.Clear();
    for (const auto& sub : _subSaves) {
        SaveableBase* s = sub.get();
        if (!s) continue;
        // Two sub-saves with one ID would need the same entry, so the second one stops the save.
        if (!_runtimeData.TryAdd(s->ID(), s->SerializeWithoutType()))
            throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                        s->ID());
    }
    return _runtimeData.ToSave();
}

void SavePackage::Deserialize(const Entries& data) {
    SetFile(data);
    _runtimeData.FromSave(data);
    for (const auto& sub : _subSaves) {
        SaveableBase* s = sub.get();
        if (!s) continue;
        if (const std::any* v = _runtimeData.Find(s->ID()))
            s->DeserializeWithoutType(*v);
        else
            s->LoadDefault();
    }
}

}  // namespace brindle::saving
