// gravelrun-save: look into save files.
//   gravelrun-save dump FILE    the file's object graph as JSON
//   gravelrun-save check FILE   exit 0 when the save system can load the file, 1 with the reason
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/core/type_registry.h"
#include "saving/nrbf/reader.h"
#include "saving/nrbf/value.h"
#include "saving/save_file_json.h"
#include "saving/save_system_core.h"
#include "saving/saving_module.h"

namespace {

bool ReadFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    in.seekg(0, std::ios::end);
    const auto size = static_cast<std::streamoff>(in.tellg());
    if (size < 0 ||
        static_cast<std::size_t>(size) > brindle::saving::SaveSystemCore::kMaxFileBytes) {
        error = path + " is not a save file: it is larger than the save system reads";
        return false;
    }
    in.seekg(0);
    out.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), size);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Look into gravelrun save files"};
    app.require_subcommand(1);
    std::string file;
    CLI::App* dump = app.add_subcommand("dump", "Print the save file as JSON");
    dump->add_option("FILE", file, "the save file")->required();
    CLI::App* check = app.add_subcommand("check", "Exit 0 when the file is a valid save, 1 if not");
    check->add_option("FILE", file, "the save file")->required();
    CLI11_PARSE(app, argc, argv);

    brindle::saving::RegisterTypes(engine::TypeRegistry::Instance());
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadFile(file, bytes, error)) {
        std::fprintf(stderr, "gravelrun-save: %s\n", error.c_str());
        return 1;
    }
    if (dump->parsed()) {
        namespace nrbf = brindle::saving::nrbf;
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
    const brindle::saving::SaveFileCheck result = brindle::saving::CheckSaveFile(bytes);
    if (!result.valid) {
        std::printf("%s: invalid: %s\n", file.c_str(), result.reason.c_str());
        return 1;
    }
    std::printf("%s: valid, %zu entries\n", file.c_str(), result.entries);
    return 0;
}
