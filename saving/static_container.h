#pragma once
// The run-time key-value store of the save system: one per run, saved to "STATIC_CONTAINER".
#include <any>
#include <string>

#include "mvvm/errors.h"
#include "saving/adaptable_save.h"

namespace brindle::saving {

class StaticContainer final : public AdaptableSave {
  public:
    static constexpr const char* kID = "STATIC_CONTAINER";

    const std::string& ID() const override;

    bool HasValue(const std::string& key) const { return _runtimeData.Contains(key); }
    bool DeleteValue(const std::string& key) { return _runtimeData.Remove(key); }

    // The stored value as T, `defaultValue` when the key is absent; an invalid-cast error when the
    // stored value is of another type. A stored null reads as T's empty value.
    template <class T>
    T GetValue(const std::string& key, T defaultValue) const {
        const std::any* v = _runtimeData.Find(key);
        if (!v) return defaultValue;
        if (!v->has_value()) return T{};
        if (const T* typed = std::any_cast<T>(v)) return *typed;
        throw mvvm::InvalidCastError("the value of '" + key + "' is not of the requested type");
    }
    template <class T>
    void SetValue(const std::string& key, T value) {
        _runtimeData.Set(key, std::any(std::move(value)));
    }
    void SetValue(const std::string& key, const char* value) { SetValue(key, std::string(value)); }

    float GetFloat(const std::string& key, float defaultValue = 0) const {
        return GetValue<float>(key, defaultValue);
    }
    void SetFloat(const std::string& key, float value) { SetValue<float>(key, value); }
    int GetInt(const std::string& key, int defaultValue = 0) const {
        return GetValue<int>(key, defaultValue);
    }
    void SetInt(const std::string& key, int value) { SetValue<int>(key, value); }
    bool GetBool(const std::string& key, bool defaultValue = false) const {
        return GetValue<bool>(key, defaultValue);
    }
    void SetBool(const std::string& key, bool value) { SetValue<bool>(key, value); }
    std::string GetString(const std::string& key, std::string defaultValue = {}) const {
        return GetValue<std::string>(key, std::move(defaultValue));
    }
    void SetString(const std::string& key, std::string value) {
        SetValue<std::string>(key, std::move(value));
    }

    // Every value that can be written; one that cannot (a type the save file has no form for) is
    // left out and logged, and stays in the container for this run.
    Entries Serialize() override;
    void Deserialize(const Entries& data) override { _runtimeData.FromSave(data); }
    // A missing file leaves the container as it is.
    void LoadDefault() override {}
};

}  // namespace brindle::saving
