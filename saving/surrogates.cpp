/*
 * Turns engine vectors and quaternions into class records of named members and back. Write asks
 * the concrete surrogate for its named values and pairs them with a layout that is built once and
 * reused. Read copies a record's members into a SerializationInfo, from which the surrogate picks
 * each one by name and exact type. FindSurrogate selects the surrogate by C++ type or by class
 * name, out of one list shared by the whole program.
 */
#include "saving/surrogates.h"

#include "engine/core/math.h"
#include "saving/nrbf/reader.h"

namespace brindle::saving {

void SerializationInfo::AddValue(std::string name, float value) {
    values_.emplace_back(std::move(name), value);
}
void SerializationInfo::AddValue(std::string name, int32_t value) {
    values_.emplace_back(std::move(name), value);
}

void SerializationInfo::AddMember(std::string name, nrbf::Value value) {
    values_.emplace_back(std::move(name), std::move(value));
}

// Searches in insertion order, so the first of two members with the same name wins. The returned
// reference points into values_ and must not be kept across a later AddValue or AddMember.
const nrbf::Value& SerializationInfo::Get(std::string_view name) const {
    for (const auto& [n, v] : values_)
        if (n == name) return v;
    throw nrbf::FormatError("save: member '" + std::string(name) + "' is missing");
}

// Accepts only a stored float: an int32_t 3 is refused, not converted to 3.0f.
float SerializationInfo::GetSingle(std::string_view name) const {
    if (const float* f = std::get_if<float>(&Get(name))) return *f;
    throw nrbf::FormatError("save: member '" + std::string(name) + "' is not a System.Single");
}

int32_t SerializationInfo::GetInt32(std::string_view name) const {
    if (const int32_t* i = std::get_if<int32_t>(&Get(name))) return *i;
    throw nrbf::FormatError("save: member '" + std::string(name) + "' is not a System.Int32");
}

// Pairs names and values by position and stops at the shorter list: three names with two values
// give two members, and asking for the third then fails in Get. A record without a layout gives an
// empty info, which fails the same way.
SerializationInfo SerializationInfo::From(const nrbf::ClassObject& record) {
    SerializationInfo info;
    if (!record.layout) return info;
    for (size_t i = 0; i < record.layout->member_names.size() && i < record.values.size(); ++i)
        info.values_.emplace_back(record.layout->member_names[i], record.values[i]);
    return info;
}

nrbf::ClassPtr SurrogateBase::Write(const std::any& obj) const {
    SerializationInfo info;
    GetObjectData(obj, info);
    // The first value written fixes the layout for later records of this surrogate. GetObjectData
    // therefore has to add the same members, with the same types and in the same order, on each
    // call, because values are matched to the layout by position.
    if (!layout_) {
        auto layout = std::make_shared<nrbf::ClassLayout>();
        layout->name = ClassName();
        layout->library = kEngineLibrary;
        for (const auto& [name, value] : info.values()) {
            layout->member_names.push_back(name);
            // Needs primitive members, since the result of PrimitiveOf is dereferenced directly.
            // The surrogates below add only float and int32_t.
            layout->member_types.push_back(nrbf::MemberType::Of(*nrbf::PrimitiveOf(value)));
        }
        layout_ = std::move(layout);
    }
    std::vector<nrbf::Value> values;
    values.reserve(info.values().size());
    for (const auto& nv : info.values()) values.push_back(nv.second);
    return nrbf::MakeClass(layout_, std::move(values), true);
}

std::any SurrogateBase::Read(const nrbf::ClassObject& record) const {
    return SetObjectData(SerializationInfo::From(record));
}

std::type_index Vector3Surrogate::TargetType() const {
    return typeid(engine::Vector3);
}
const std::string& Vector3Surrogate::ClassName() const {
    static const std::string name = "engine.Vector3";
    return name;
}
void Vector3Surrogate::GetObjectData(const std::any& obj, SerializationInfo& info) const {
    // Throws std::bad_any_cast when obj holds another type, so the surrogate has to be chosen by
    // TargetType first.
    const auto& v = std::any_cast<const engine::Vector3&>(obj);
    info.AddValue("x", v.x);
    info.AddValue("y", v.y);
    info.AddValue("z", v.z);
}
std::any Vector3Surrogate::SetObjectData(const SerializationInfo& info) const {
    // Lookup is by name, so a record that lists z before x gives the same vector.
    return engine::Vector3(info.GetSingle("x"), info.GetSingle("y"), info.GetSingle("z"));
}

std::type_index Vector3IntSurrogate::TargetType() const {
    return typeid(engine::Vector3Int);
}
const std::string& Vector3IntSurrogate::ClassName() const {
    // This text is written into the record and is what FindSurrogate matches on reading; changing
    // it would make existing records unknown.
    static const std::string name = "engine.Vector3Int";
    return name;
}
void Vector3IntSurrogate::GetObjectData(const std::any& obj, SerializationInfo& info) const {
    const auto& v = std::any_cast<const engine::Vector3Int&>(obj);
    // The cast selects the int32_t overload, the one type GetInt32 accepts when the record is read
    // back.
    info.AddValue("x", static_cast<int32_t>(v.x));
    info.AddValue("y", static_cast<int32_t>(v.y));
    info.AddValue("z", static_cast<int32_t>(v.z));
}
std::any Vector3IntSurrogate::SetObjectData(const SerializationInfo& info) const {
    return engine::Vector3Int(info.GetInt32("x"), info.GetInt32("y"), info.GetInt32("z"));
}

std::type_index QuaternionSurrogate::TargetType() const {
    return typeid(engine::Quaternion);
}
const std::string& QuaternionSurrogate::ClassName() const {
    static const std::string name = "engine.Quaternion";
    return name;
}
void QuaternionSurrogate::GetObjectData(const std::any& obj, SerializationInfo& info) const {
    const auto& q = std::any_cast<const engine::Quaternion&>(obj);
    info.AddValue("x", q.x);
    info.AddValue("y", q.y);
    info.AddValue("z", q.z);
    info.AddValue("w", q.w);
}
std::any QuaternionSurrogate::SetObjectData(const SerializationInfo& info) const {
    // glm's constructor takes w first.
    return engine::Quaternion(info.GetSingle("w"), info.GetSingle("x"), info.GetSingle("y"),
                              info.GetSingle("z"));
}

// Built on the first call and kept until the program exits, so the plain pointers that
// FindSurrogate returns stay valid and are not owned by the caller.
const std::vector<std::unique_ptr<SurrogateBase>>& Surrogates() {
    static const std::vector<std::unique_ptr<SurrogateBase>> all = [] {
        std::vector<std::unique_ptr<SurrogateBase>> v;
        v.push_back(std::make_unique<Vector3Surrogate>());
        v.push_back(std::make_unique<Vector3IntSurrogate>());
        v.push_back(std::make_unique<QuaternionSurrogate>());
        return v;
    }();
    return all;
}

const SurrogateBase* FindSurrogate(std::type_index type) {
    for (const auto& s : Surrogates())
        if (s->TargetType() == type) return s.get();
    return nullptr;
}

// Matches the full name exactly, including case: "engine.Vector3" is found, "Vector3" gives null.
const SurrogateBase* FindSurrogate(std::string_view className) {
    for (const auto& s : Surrogates())
        if (s->ClassName() == className) return s.get();
    return nullptr;
}

}  // namespace brindle::saving
