// gravelrun-save: look into save files.
//   gravelrun-save dump FILE                 the file's object graph as JSON
//   gravelrun-save check FILE [--assets DIR] exit 0 when the game would load the file as it is, 1
//                                            with the reason (the failing model named), 2 when the
//                                            game's content cannot be read
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "core/core_module.h"
#include "core/sub_systems_project_settings.h"
#include "engine/core/asset_database.h"
#include "engine/core/harness.h"
#include "engine/core/type_registry.h"
#include "saving/nrbf/reader.h"
#include "saving/nrbf/value.h"
#include "saving/save_file_json.h"
#include "saving/save_id.h"
#include "saving/save_package.h"
#include "saving/save_system.h"
#include "saving/save_system_core.h"
#include "saving/saving_module.h"
#include "saving/static_container.h"

namespace {

// Loads the whole file into `out`. On false, `error` holds the message and `out` may already be
// resized or partly filled, so it must not be used.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    in.seekg(0, std::ios::end);
    // The end position serves as the size, and tellg gives -1 on failure. Checking it before the
    // resize keeps an oversized file from claiming memory.
    const auto size = static_cast<std::streamoff>(in.tellg());
    if (size < 0 ||
        static_cast<std::size_t>(size) > brindle::saving::SaveSystemCore::kMaxFileBytes) {
        error = path + " is not a save file: it is larger than the save system reads";
        return false;
    }
    in.seekg(0);
    out.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), size);
    // A read that comes up short sets the fail state, so a file that shrank after it was measured
    // is refused. An empty file succeeds with no bytes.
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

// The save of the game's content that `id` names: the static container, a top-level save or a
// sub-save of a package (whose own file it never has, but a copy may be checked).
brindle::saving::SaveableBase* FindSave(brindle::saving::SaveableBase* save,
                                        const std::string& id) {
    // Depth-first, a package before its sub-saves, and packages inside packages are followed. Null
    // entries are passed over, and the result still belongs to whoever owns the tree.
    if (!save) return nullptr;
    if (save->ID() == id) return save;
    if (auto* package = dynamic_cast<brindle::saving::SavePackage*>(save))
        for (const auto& sub : package->SubSaves())
            if (auto* found = FindSave(sub.get(), id)) return found;
    return nullptr;
}

// What the game does with the file at start-up, on the game's own saves from `assets`: every
// model it resets, every error it logs, makes the file invalid. Returns the exit status.
int CheckWithGameRules(const std::string& file, const std::vector<std::uint8_t>& bytes,
                       const std::string& assets) {
    namespace saving = brindle::saving;
    engine::TypeRegistry& types = engine::TypeRegistry::Instance();
    brindle::core::RegisterTypes(types);
    saving::RegisterTypes(types);
    engine::Harness harness(assets);
    auto* settings = harness.runtime().assets().Load<brindle::SubSystemsProjectSettings>(
        "settings/SubSystems.json");
    saving::SaveSystem* system = nullptr;
    // The loop does not stop at a match, so the last save system in the settings is the one used.
    // Settings that fail to load leave `system` null and end in status 2, which blames the content
    // and not the save file.
    if (settings)
        for (const auto& s : *settings)
            if (auto* found = dynamic_cast<saving::SaveSystem*>(s.get())) system = found;
    if (!system) {
        std::fprintf(stderr, "gravelrun-save: the content in %s has no save system\n",
                     assets.c_str());
        return 2;
    }
    std::string name = std::filesystem::path(file).filename().string();
    const std::string& extension = system->_directorySettings.extension;
    // The extension is compared as a plain suffix, dot included if the setting has one: with
    // ".sav", "profile.sav" is cut from 11 characters to the 7 of "profile". A name without the
    // suffix goes on whole.
    if (!extension.empty() && name.ends_with(extension))
        name.resize(name.size() - extension.size());
    const std::optional<std::string> id = saving::SaveNameFromFileName(name);
    // The static container is created here instead of being looked up in _saves. Its owner is
    // declared outside the branch so that `save` stays valid until the function returns.
    std::unique_ptr<saving::StaticContainer> container;
    saving::SaveableBase* save = nullptr;
    if (id == saving::StaticContainer::kID) {
        container = std::make_unique<saving::StaticContainer>();
        save = container.get();
    } else if (id) {
        // The first match in list order wins; later saves are no longer searched.
        for (const auto& s : system->_saves)
            if (!save) save = FindSave(s.get(), *id);
    }
    if (!save) {
        std::printf("%s: invalid: the file name names none of the game's saves in %s\n",
                    file.c_str(), assets.c_str());
        return 1;
    }
    // Drops what loading the content has logged so far, so that only messages caused by this file
    // count against it.
    harness.ClearLogs();
    std::vector<std::string> problems;
    try {
        // Two steps can throw: decoding the bytes into a graph and filling the save from it.
        // Either exception becomes a problem line, and the log is still examined afterwards, so
        // one run can report both kinds.
        save->DeserializeWithoutType(saving::SaveSystemCore::Deserialize(
            saving::SaveSystemCore::SerializationType::Binary, bytes));
    } catch (const std::exception& e) {
        problems.push_back(std::string("the game cannot load it: ") + e.what());
    }
    // Only errors and exceptions condemn the file; lines of other types, such as warnings, do not.
    for (const engine::LogLine& line : harness.logs())
        if (line.type == engine::LogType::Error || line.type == engine::LogType::Exception)
            problems.push_back(line.text);
    for (const std::string& p : problems) std::printf("%s: invalid: %s\n", file.c_str(), p.c_str());
    if (!problems.empty()) return 1;
    std::printf("%s: valid save %s of the game in %s\n", file.c_str(), save->ID().c_str(),
                assets.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Look into gravelrun save files"};
    // Exactly one subcommand must be given, so further down anything that is not `dump` is
    // `check`. This also lets both share the `file` variable.
    app.require_subcommand(1);
    std::string file;
    CLI::App* dump = app.add_subcommand("dump", "Print the save file as JSON");
    dump->add_option("FILE", file, "the save file")->required();
    CLI::App* check = app.add_subcommand(
        "check", "Exit 0 when the game would load the save file as it is, 1 if not");
    check->add_option("FILE", file, "the save file")->required();
    std::string assets = GRAVELRUN_ASSETS_DIR;
    check->add_option("--assets", assets,
                      "the game's content, whose saves and models the file must fit (default: "
                      "the repository's)");
    // On a usage error or --help this macro returns from main with the parser's own exit code.
    CLI11_PARSE(app, argc, argv);

    brindle::saving::RegisterTypes(engine::TypeRegistry::Instance());
    std::vector<std::uint8_t> bytes;
    std::string error;
    // An unreadable file gives status 1 for both subcommands.
    if (!ReadFile(file, bytes, error)) {
        std::fprintf(stderr, "gravelrun-save: %s\n", error.c_str());
        return 1;
    }
    if (dump->parsed()) {
        namespace nrbf = brindle::saving::nrbf;
        // The dump needs neither the game's content nor the checks below. Output starts only after
        // reading and conversion have both succeeded, so a file that fails there prints nothing on
        // stdout.
        try {
            nrbf::Value root = nrbf::Read(bytes);
            const auto json = brindle::saving::GraphToJson(root);
            nrbf::Dismantle(root);
            std::cout << json.dump(2) << "\n";
        } catch (const std::exception& e) {
            std::fprintf(stderr, "gravelrun-save: %s: %s\n", file.c_str(), e.what());
            return 1;
        }
        return 0;
    }
    // The check on the bytes alone comes first, so a malformed file is reported with status 1 even
    // when the assets could not be read. Only a file that passes has the game's content loaded for
    // it.
    const brindle::saving::SaveFileCheck result = brindle::saving::CheckSaveFile(bytes);
    if (!result.valid) {
        std::printf("%s: invalid: %s\n", file.c_str(), result.reason.c_str());
        return 1;
    }
    return CheckWithGameRules(file, bytes, assets);
}
