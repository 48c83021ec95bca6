#pragma once
// Surrogates write the engine's vector and rotation values as class records of named members, and
// rebuild them from such records.
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "saving/nrbf/value.h"

namespace brindle::saving {

// Library recorded for the engine's value types.
inline constexpr std::string_view kEngineLibrary =
    "engine.CoreModule, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The named values of one record, in order.
class SerializationInfo {
  public:
    void AddValue(std::string name, float value);
    void AddValue(std::string name, int32_t value);
    // A member of any kind, as a record read from a file holds it.
    void AddMember(std::string name, nrbf::Value value);
    float GetSingle(std::string_view name) const;
    int32_t GetInt32(std::string_view name) const;

    const std::vector<std::pair<std::string, nrbf::Value>>& values() const { return values_; }
    // The members of a record read from a file.
    static SerializationInfo From(const nrbf::ClassObject& record);

  private:
    const nrbf::Value& Get(std::string_view name) const;
    std::vector<std::pair<std::string, nrbf::Value>> values_;
};

class SurrogateBase {
  public:
    virtual ~SurrogateBase() = default;
    virtual std::type_index TargetType() const = 0;
    // The class name the record carries.
    virtual const std::string& ClassName() const = 0;
    virtual void GetObjectData(const std::any& obj, SerializationInfo& info) const = 0;
    virtual std::any SetObjectData(const SerializationInfo& info) const = 0;

    // The record of `obj` (a value of TargetType()).
    nrbf::ClassPtr Write(const std::any& obj) const;
    // The value of a record of ClassName(); a FormatError when a member is missing or mistyped.
    std::any Read(const nrbf::ClassObject& record) const;

  private:
    mutable std::shared_ptr<const nrbf::ClassLayout> layout_;
};

class Vector3Surrogate final : public SurrogateBase {
  public:
    std::type_index TargetType() const override;
    const std::string& ClassName() const override;
    void GetObjectData(const std::any& obj, SerializationInfo& info) const override;
    std::any SetObjectData(const SerializationInfo& info) const override;
};

class Vector3IntSurrogate final : public SurrogateBase {
  public:
    std::type_index TargetType() const override;
    const std::string& ClassName() const override;
    void GetObjectData(const std::any& obj, SerializationInfo& info) const override;
    std::any SetObjectData(const SerializationInfo& info) const override;
};

class QuaternionSurrogate final : public SurrogateBase {
  public:
    std::type_index TargetType() const override;
    const std::string& ClassName() const override;
    void GetObjectData(const std::any& obj, SerializationInfo& info) const override;
    std::any SetObjectData(const SerializationInfo& info) const override;
};

// The surrogates of every streaming context, in this order: Vector3, Vector3Int, Quaternion.
const std::vector<std::unique_ptr<SurrogateBase>>& Surrogates();
const SurrogateBase* FindSurrogate(std::type_index type);
const SurrogateBase* FindSurrogate(std::string_view className);

}  // namespace brindle::saving
