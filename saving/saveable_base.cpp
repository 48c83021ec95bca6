/*
 * Stores the save system before registering, so the pointer is set even when AddSavedItem refuses.
 */
#include "saving/saveable_base.h"

#include "saving/save_system.h"

namespace brindle::saving {

bool SaveableBase::Register(SaveSystem* saveSystem) {
    _saveSystem = saveSystem;
    return saveSystem->AddSavedItem(this);
}

}  // namespace brindle::saving
