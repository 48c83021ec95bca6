/*
 * Keeps keyed values in insertion order with fast lookup: entries_ holds the pairs and index_ maps
 * each key to its position there. Adding and removing update both, so the two stay the same size
 * and every index points at its own key.
 */
#include "saving/adaptable_save.h"

#include <stdexcept>

namespace brindle::saving {

AdaptableSave::Entries AdaptableSave::RuntimeData::ToSave() const {
    Entries out;
    out.reserve(entries_.size());
    for (const auto& [key, value] : entries_) out.emplace_back(key, value);
    return out;
}

void AdaptableSave::RuntimeData::FromSave(const Entries& entries) {
    Clear();
    entries_.reserve(entries.size());
    for (const Entry& e : entries)
        if (!TryAdd(e.key, e.value))
            throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                        e.key);
}

// The pointer leads into entries_, so adding or removing a key can invalidate it.
const std::any* AdaptableSave::RuntimeData::Find(const std::string& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

void AdaptableSave::RuntimeData::Set(const std::string& key, std::any value) {
    auto it = index_.find(key);
    if (it != index_.end()) {
        entries_[it->second].second = std::move(value);
        return;
    }
    // The position is the size before the append: with two entries held, the new key gets 2.
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
}

bool AdaptableSave::RuntimeData::TryAdd(const std::string& key, std::any value) {
    if (!index_.emplace(key, entries_.size()).second) return false;
    entries_.emplace_back(key, std::move(value));
    return true;
}

bool AdaptableSave::RuntimeData::Remove(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const size_t at = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    // Later entries moved down one place: removing b from a, b, c turns the index of c from 2 into
    // 1. This makes removal linear in the number of keys.
    for (auto& [k, i] : index_)
        if (i > at) --i;
    return true;
}

}  // namespace brindle::saving
