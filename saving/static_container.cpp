/*
 * Gives the container its fixed identifier and filters its entries on saving, working on the list
 * ToSave returns so that rejected values stay in the container.
 */
#include "saving/static_container.h"

#include <stdexcept>

#include "saving/save_stream.h"

namespace brindle::saving {

const std::string& StaticContainer::ID() const {
    static const std::string id = kID;
    return id;
}

AdaptableSave::Entries StaticContainer::Serialize() {
    Entries entries = _runtimeData.ToSave();
    std::erase_if(entries, [](const Entry& e) {
        try {
            // A normal return means the value can be written. Catching per entry keeps one
            // unsupported value from stopping the whole save.
            CheckSaveValue(e.value, 2);
            return false;
        } catch (const std::invalid_argument& error) {
            SaveSystemCore::Log(
                "the value of key \"" + e.key + "\" in " + kID + " is not saved: " + error.what(),
                engine::LogType::Error);
            return true;
        }
    });
    return entries;
}

}  // namespace brindle::saving
