/*
 * Gives each test its own headless runtime and fills it with assets. SetUp registers the types
 * before the test body runs. The Make helpers then build an object, set its fields and move it
 * into the asset database, so tests hold plain pointers they must not delete. Systems and saves
 * get their paths from one shared counter, while models and members are filed by GUID.
 */
#pragma once
// A headless runtime with the saving module registered, and helpers to build save systems, saves
// and models as the asset database holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset_database.h"
#include "engine/core/harness.h"
#include "engine/core/type_registry.h"
#include "mvvm/collection_property.h"
#include "mvvm/data_model.h"
#include "mvvm/member_kinds.h"
#include "saving/data_model_save.h"
#include "saving/save_package.h"
#include "saving/save_system.h"
#include "saving/saving_module.h"
#include "saving/static_container.h"
#include "support/model_builders.h"

namespace brindle::saving::testing {

class SaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterTypes(engine::TypeRegistry::Instance());
        SaveSystem::Core::SetDurableWrites(true);
    }

    engine::Runtime& rt() { return harness.runtime(); }

    // The cast relies on the database returning the very object it was given.
    template <class T>
    T* Add(const std::string& ref, std::unique_ptr<T> asset) {
        return static_cast<T*>(rt().assets().Add(ref, std::move(asset)));
    }
    SaveSystem* MakeSystem() {
        auto s = std::make_unique<SaveSystem>();
        s->set_name("save_system");
        return Add("saves/system" + std::to_string(counter_++) + ".json", std::move(s));
    }
    template <class T>
    T* MakeSave(const std::string& id) {
        auto s = std::make_unique<T>();
        s->_saveID = SaveID(id);
        s->set_name(id);
        return Add("saves/save" + std::to_string(counter_++) + ".json", std::move(s));
    }
    mvvm::DataModel* MakeModel(const std::string& guid) {
        return Add("models/" + guid + ".json", test_support::NewModel(guid));
    }
    // A member is filed as a sub-asset of its model, e.g. "models/ma.json#level". The database
    // takes ownership first; the model then gets only the raw pointer.
    template <class M>
    M* MakeMember(mvvm::DataModel* model, const std::string& guid, bool saved = true) {
        std::unique_ptr<M> m = test_support::NewMember<M>(guid);
        m->_saveState = saved;
        M* raw = Add("models/" + model->GUID() + ".json#" + guid, std::move(m));
        model->AddMember(raw);
        return raw;
    }

    std::string SaveDir() const { return harness.dataDir() + "/saves/save/"; }
    // File names in the save folder, sorted.
    std::vector<std::string> Files(const std::string& dir = {}) const {
        std::vector<std::string> out;
        std::error_code ec;
        // With the error code, a folder that does not exist gives an empty list instead of an
        // exception.
        for (const auto& e : std::filesystem::directory_iterator(dir.empty() ? SaveDir() : dir, ec))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void WriteBytes(const std::string& path, const std::string& bytes) {
        // Opening an output stream does not create folders, so they are made first.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    engine::Harness harness;

  private:
    // Systems and saves draw from the same count: a system made first is system0.json, the save
    // after it save1.json.
    int counter_ = 0;
};

}  // namespace brindle::saving::testing
