#pragma once
// The key-value family of saveables (static container, save package, data model save): each one
// serializes to an array of Entry records, and keeps a working map between its file and the
// objects it serves.
#include <any>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "saving/saveable.h"

namespace brindle::saving {

struct AdaptableSaveEntry {
    AdaptableSaveEntry() = default;
    AdaptableSaveEntry(std::string entryKey, std::any entryValue)
        : key(std::move(entryKey)), value(std::move(entryValue)) {}
    std::string key;
    std::any value;
};

class AdaptableSave : public Saveable<std::vector<AdaptableSaveEntry>> {
  public:
    using Entry = AdaptableSaveEntry;
    using Entries = std::vector<Entry>;

    // Instance, public and non-public members.
    static constexpr int BINDING_FLAGS = 52;

    // Key -> value in insertion order.
    class RuntimeData {
      public:
        Entries ToSave() const;
        // Clears the map and adds every record in order; a repeated key is an argument error and
        // leaves the records before it.
        void FromSave(const Entries& entries);

        bool Contains(const std::string& key) const { return index_.count(key) != 0; }
        const std::any* Find(const std::string& key) const;
        // Replaces the value of `key` or appends it.
        void Set(const std::string& key, std::any value);
        // False (nothing added) when the key is present.
        bool TryAdd(const std::string& key, std::any value);
        bool Remove(const std::string& key);
        void Clear() {
            entries_.clear();
            index_.clear();
        }
        size_t Count() const { return entries_.size(); }

      private:
        std::vector<std::pair<std::string, std::any>> entries_;
        std::unordered_map<std::string, size_t> index_;
    };

    template <class T>
    static bool IsValueDefault(const T& value) {
        return value == T{};
    }

    const RuntimeData& runtimeData() const { return _runtimeData; }

  protected:
    RuntimeData _runtimeData;
};

}  // namespace brindle::saving
