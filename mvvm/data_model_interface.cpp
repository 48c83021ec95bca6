/*
 * Resolves one reference of a typed view from a member's hash. The reference is written on every
 * path, so after a failed lookup it is cleared and does not keep pointing into the previous model.
 */
#include "mvvm/data_model_interface.h"

#include "engine/core/log.h"

namespace brindle::mvvm {

void DataModelInterface::CacheMemberOf(DataModelMemberReference& reference, int32_t guidHash,
                                       const std::string& referenceText) {
    DataModelMember* found = nullptr;
    // Having no model is a normal state: the reference is cleared without a log entry.
    if (DataModel* model = _model.get()) {
        if (!DataModel::TryGetMember(model, guidHash, found))
            engine::Log::Error(
                "<b>DataModelInterface</b>: Can't restore reference to member with "
                "guid hash " +
                std::to_string(guidHash) + " (" + referenceText + ")");
    }
    reference.SetReference(found);
}

std::string DataModelInterface::ValueTypeNameOfReference(const std::type_info& type) {
    return EngineTypeName(type);
}

}  // namespace brindle::mvvm
