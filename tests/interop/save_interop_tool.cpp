// The C++ side of the save file interop check (scripts/save-interop.sh drives both sides):
//   save_interop_tool write DIR   writes a static container, a save package and a data model save
//                                 through the save system's own saveables and serializer, and
//                                 prints the dump of each (the same graphs SavePeer.cs writes)
//   save_interop_tool read FILE   loads FILE as the save system does and prints the dump of the
//                                 values it got, so that a changed type shows as a difference
#include <any>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "mvvm/collection_property.h"
#include "mvvm/data_model.h"
#include "mvvm/member_kinds.h"
#include "saving/data_model_save.h"
#include "saving/nrbf/dump.h"
#include "saving/save_package.h"
#include "saving/save_system_core.h"
#include "saving/save_values.h"
#include "saving/saving_module.h"
#include "saving/static_container.h"

using namespace brindle;
using Core = saving::SaveSystemCore;

namespace {

// Creates saves with known contents, serializes them to files and prints their values as dumps, or
// loads one file and prints what came out. The helpers build models, members and saves from the
// inside out, and both modes end in Print, so their output can be compared as text. This list owns
// the objects made along the way until the program ends, because saves and models refer to each
// other without owning.
std::vector<std::unique_ptr<engine::Object>> g_owned;

// Hands over ownership and returns the plain pointer for wiring. T must derive from
// engine::Object, or the move into the list doesn't compile.
template <class T>
T* Own(std::unique_ptr<T> p) {
    T* raw = p.get();
    g_owned.push_back(std::move(p));
    return raw;
}

// Sets the identifier, the save flag and the value before the member joins the model. V is deduced
// from the argument, so callers spell out types such as int32_t{42}. The value is set without
// raising change events.
template <class M, class V>
void AddMember(mvvm::DataModel* model, const std::string& guid, V value) {
    auto* m = Own(std::make_unique<M>());
    m->_guid = GUIDField(guid, "NO_ID", false);
    m->_saveState = true;
    m->SetValueWithoutNotify(value);
    model->AddMember(m);
}

// The member identifiers take the model's as a prefix, for example "a-bool" and "m1-bool", so
// models in one save don't clash. The empty list at the end covers a collection without elements.
mvvm::DataModel* EveryKindModel(const std::string& guid) {
    auto* model = Own(std::make_unique<mvvm::DataModel>());
    model->_guid = GUIDField(guid, "NO_ID", false);
    AddMember<mvvm::BoolProperty>(model, guid + "-bool", true);
    AddMember<mvvm::IntProperty>(model, guid + "-int", int32_t{42});
    AddMember<mvvm::LongProperty>(model, guid + "-long", int64_t{1234567890123});
    AddMember<mvvm::FloatProperty>(model, guid + "-float", 0.25f);
    AddMember<mvvm::DoubleProperty>(model, guid + "-double", 2.5);
    AddMember<mvvm::StringProperty>(model, guid + "-string", std::string("ace"));
    AddMember<mvvm::IntCollectionProperty>(model, guid + "-ints", std::vector<int32_t>{3, 1, 2});
    AddMember<mvvm::BoolCollectionProperty>(model, guid + "-bools", std::vector<bool>{true, false});
    AddMember<mvvm::StringCollectionProperty>(model, guid + "-strings",
                                              std::vector<std::string>{"x", "y"});
    AddMember<mvvm::IntCollectionProperty>(model, guid + "-empty", std::vector<int32_t>{});
    return model;
}

saving::DataModelSave* ModelSave(const std::string& id, std::vector<mvvm::DataModel*> models) {
    auto* save = Own(std::make_unique<saving::DataModelSave>());
    save->_saveID = saving::SaveID(id);
    for (auto* m : models) save->_models.emplace_back(m);
    return save;
}

// Wraps the entries in std::any, as Print's callers do, so the file and the dump start from the
// same value.
void Write(const std::string& path, const saving::AdaptableSave::Entries& root) {
    const auto bytes = Core::Serialize(Core::SerializationType::Binary, std::any(root));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// Dumps values by converting them to a graph first, so a loaded value of another type gives
// different text.
void Print(const std::any& value) {
    saving::nrbf::Value graph = saving::ToNrbf(value);
    std::cout << saving::nrbf::Dump(graph);
    saving::nrbf::Dismantle(graph);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc != 3 || (mode != "write" && mode != "read")) {
        std::cerr << "usage: save_interop_tool write DIR | read FILE\n";
        return 2;
    }
    engine::Log::SetStderrEnabled(false);
    // Done before either mode runs, so that the save types are known to the registry when values
    // are read or written.
    saving::RegisterTypes(engine::TypeRegistry::Instance());
    try {
        if (mode == "read") {
            std::ifstream in(argv[2], std::ios::binary);
            if (!in) throw std::runtime_error(std::string("cannot open ") + argv[2]);
            // Prints the values after loading rather than the raw file contents, so the conversion
            // on load is tested too.
            Print(Core::Deserialize(Core::SerializationType::Binary, in));
            return 0;
        }
        const std::string dir = argv[2];
        saving::StaticContainer container;
        container.SetBool("sound", true);
        container.SetInt("level", 3);
        container.SetFloat("volume", 0.75f);
        container.SetString("name", "ace");
        // 9000000000 is beyond the 32-bit range, so it would be damaged if stored as an int.
        container.SetValue("coins", int64_t{9000000000});
        const auto containerRoot = container.Serialize();

        // Holds one sub-save with a full model and one with no models at all, which covers the
        // empty case.
        auto* package = Own(std::make_unique<saving::SavePackage>());
        package->_saveID = saving::SaveID("progress");
        package->_subSaves.emplace_back(ModelSave("models_a", {EveryKindModel("a")}));
        package->_subSaves.emplace_back(ModelSave("models_b", {}));
        const auto packageRoot = package->Serialize();

        const auto modelRoot =
            ModelSave("game_models", {EveryKindModel("m1"), EveryKindModel("m2")})->Serialize();

        Write(dir + "/static_container.save", containerRoot);
        Write(dir + "/save_package.save", packageRoot);
        Write(dir + "/data_model_save.save", modelRoot);
        // Runs after all three files are written, so a failed write leaves no partial set of
        // dumps. The list holds pointers, which avoids copying the roots; "--" marks the end of
        // each dump.
        for (const auto* root : {&containerRoot, &packageRoot, &modelRoot}) {
            Print(std::any(*root));
            std::cout << "--\n";
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
