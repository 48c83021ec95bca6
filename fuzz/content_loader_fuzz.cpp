// libFuzzer target for reading content: the scene-file reader (the bytes as the first scene of a
// build) and the data asset reader (the same bytes as an asset file, a scene-form one as a template
// that is then built into the scene), followed by a few frames of whatever they made, physics
// included. The bytes sit beside a copy of the game's own content, so they can name its templates,
// models and materials. Whatever a file holds, loading it must end in objects or errors: no crash,
// hang, leak or unbounded allocation.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/asset_database.h"
#include "engine/core/harness.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/type_registry.h"
#include "game/modules/game_modules.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kInput = "fuzz/input.json";

// A copy of the game's content whose build list starts with the input.
std::string MakeContent() {
    engine::Log::SetStderrEnabled(false);
    gravelrun::RegisterGameTypes(engine::TypeRegistry::Instance());
    const fs::path root = fs::temp_directory_path() / "gravelrun-content-fuzz";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::copy(GRAVELRUN_ASSETS_DIR, root, fs::copy_options::recursive);
    nlohmann::json build;
    std::ifstream(root / "build.json") >> build;
    build["scenes"] = nlohmann::json::array({kInput});
    std::ofstream(root / "build.json") << build.dump();
    fs::create_directories(root / "fuzz");
    return root.string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string root = MakeContent();
    {
        std::ofstream out(fs::path(root) / kInput, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        engine::Harness harness(root);
        // As the first scene of the build.
        if (harness.Boot()) harness.Step(3);
        // As an asset file; a scene-form file is a template, built into the scene.
        engine::DataAsset* asset = harness.runtime().assets().Load(kInput);
        if (auto* tmpl = dynamic_cast<engine::Template*>(asset)) {
            engine::Instantiate(tmpl);
            harness.Step(3);
        }
    } catch (const std::exception&) {
        // Refused with an error: that is an outcome too.
    }
    return 0;
}
