#pragma once
// Data models and members built in code the way model files make them: a GUID, a name, and for
// members whether they are saved. The caller decides who owns them (the test, or the asset
// database through Add).
#include <memory>
#include <string>

#include "core/guid_field.h"
#include "mvvm/data_model.h"

namespace test_support {

template <class M>
std::unique_ptr<M> NewMember(const std::string& guid, const std::string& name = "") {
    auto m = std::make_unique<M>();
    m->_guid = brindle::GUIDField(guid, "NO_ID", false);
    m->set_name(name.empty() ? guid : name);
    return m;
}

inline std::unique_ptr<brindle::mvvm::DataModel> NewModel(const std::string& guid) {
    auto m = std::make_unique<brindle::mvvm::DataModel>();
    m->_guid = brindle::GUIDField(guid, "NO_ID", false);
    m->set_name(guid);
    return m;
}

}  // namespace test_support
