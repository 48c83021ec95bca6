/*
 * One handler is attached to the member behind each watched property, and any change of them
 * invokes the save event.
 */
#include "game/ui/save_when_changed.h"

namespace gravelrun {

void SaveWhenChanged::OnEnable() {
    for (brindle::mvvm::Property<>& p : _watched) {
        brindle::mvvm::DataModelProperty<>* member = p.Member();
        if (!member) continue;
        member->VoidValueChanged().Add(this, &SaveWhenChanged::OnWatchedChanged);
        // Remembers the member itself, so OnDisable detaches from the same object even if the
        // property resolves differently by then.
        _listening.emplace_back(member);
    }
}

void SaveWhenChanged::OnDisable() {
    for (const auto& held : _listening)
        if (brindle::mvvm::DataModelProperty<>* member = held.get())
            member->VoidValueChanged().Remove(this, &SaveWhenChanged::OnWatchedChanged);
    _listening.clear();
}

void SaveWhenChanged::OnWatchedChanged() {
    if (_save.HasReference()) _save.Invoke();
}

}  // namespace gravelrun
