/*
 * Gives each test the registered data model types, a list of the errors logged while it runs, and
 * short ways to build members and models. The fixture owns what it builds, so the raw pointers it
 * returns are valid until the test ends. A derived fixture that overrides SetUp or TearDown has to
 * call the base versions.
 */
#pragma once
// Models built in code for the data model tests, with the log's errors collected.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "mvvm/collection_property.h"
#include "mvvm/data_model.h"
#include "mvvm/member_kinds.h"
#include "mvvm/mvvm_module.h"
#include "support/model_builders.h"

namespace brindle::mvvm::testing {

class MvvmTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterTypes(engine::TypeRegistry::Instance());
        engine::Log::SetStderrEnabled(false);
        token_ = engine::Log::MessageReceived().Add(
            [this](const std::string& text, const std::string&, engine::LogType type) {
                if (type == engine::LogType::Error) errors.push_back(text);
            });
    }
    // The listener captures this, so it must leave the global log before the fixture is destroyed.
    void TearDown() override { engine::Log::MessageReceived().Remove(token_); }

    // A member owned by the test, added to `model` when given.
    template <class M>
    M* Member(const std::string& guid, DataModel* model = nullptr, const std::string& name = "") {
        std::unique_ptr<M> m = test_support::NewMember<M>(guid, name);
        M* raw = m.get();
        members_.push_back(std::move(m));
        if (model) model->AddMember(raw);
        return raw;
    }
    DataModel* Model(const std::string& name = "model") {
        models_.push_back(std::make_unique<DataModel>());
        models_.back()->set_name(name);
        return models_.back().get();
    }

    std::vector<std::string> errors;

  private:
    engine::ListenerToken token_;
    std::vector<std::unique_ptr<DataModel>> models_;
    // Declared after models_, so the members are destroyed before the models.
    std::vector<std::unique_ptr<DataModelMember>> members_;
};

}  // namespace brindle::mvvm::testing
