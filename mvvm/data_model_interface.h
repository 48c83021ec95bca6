#pragma once
// A typed view over a model: a class with one reference field per member, filled by member
// identity hash. Generated classes derive from it and list their fields in CacheMembers().
#include <cstdint>
#include <string>

#include "engine/core/field_codecs.h"
#include "mvvm/data_model.h"

namespace brindle::mvvm {

class DataModelInterface {
  public:
    DataModelInterface() = default;
    virtual ~DataModelInterface() = default;

    DataModel* Model() const { return _model.get(); }
    // Fills every reference from the new model.
    void SetModel(DataModel* model) {
        _model = engine::Ref<DataModel>(model);
        CacheMembers();
    }
    // The identifier of the model asset the class was generated from.
    virtual std::string GetSourceGUID() const = 0;
    virtual void CacheMembers() = 0;

    engine::Ref<DataModel> _model;

  protected:
    // Points `reference` at the model's member with this hash (or at none, logged).
    template <class R>
    void CacheMember(R& reference, int32_t guidHash) {
        CacheMemberOf(reference, guidHash, ValueTypeNameOfReference(typeid(R)));
    }

  private:
    void CacheMemberOf(DataModelMemberReference& reference, int32_t guidHash,
                       const std::string& referenceText);
    static std::string ValueTypeNameOfReference(const std::type_info& type);
};

}  // namespace brindle::mvvm

// A generated interface in a file stores only its model; the references are filled from it once
// it is read, and again before it is written.
namespace engine {
template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_base_of_v<brindle::mvvm::DataModelInterface, F>>> {
    static bool Read(const Json& j, F& v, ReadContext& ctx) {
        if (!codec::ReadValueType(j, std::type_index(typeid(F)), &v, ctx)) return false;
        v.CacheMembers();
        return true;
    }
    static Json Write(const F& v, WriteContext& ctx) {
        const_cast<F&>(v).CacheMembers();
        return codec::WriteValueType(std::type_index(typeid(F)), &v, ctx);
    }
    static void Copy(F& dst, const F& src) { dst = src; }
    static void Remap(F&, const ObjectRemap&) {}
};
}  // namespace engine
