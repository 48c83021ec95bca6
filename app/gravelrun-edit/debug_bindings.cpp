// debug-bindings: the list of static methods marked as debug panel buttons, collected from the
// type registry and written into the "DebugPanel" settings asset that the game binds at start-up.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "content_project.h"
#include "debug/debug_panel_binding.h"
#include "edit_command.h"
#include "engine/core/files.h"
#include "engine/core/type_registry.h"

namespace gravelrun::edit {
namespace {

// Builds the settings text from the marked methods, then either compares it with the file or
// writes it. Both modes use the same text, so a file just written passes the check.
class DebugBindingsCommand final : public EditCommand {
  public:
    // The options are bound to the members themselves, so this object must outlive parsing, and
    // Run sees the defaults for options not given.
    void Configure(CLI::App& command) override {
        command.add_option("--out", out_, "Settings file to write")->capture_default_str();
        command.add_flag("--check", check_,
                         "Write nothing; fail when the file differs from what the code marks");
    }

    int Run(const EditContext& context) override {
        // Has to come before the collection, which can find only methods of types already in the
        // registry.
        RegisterContentTypes();
        // Made an array explicitly, so that no marked methods gives [] and not null.
        nlohmann::ordered_json methods = nlohmann::ordered_json::array();
        for (const brindle::debug::SerializableMethodInfo& m :
             brindle::debug::DebugPanelStaticBinder::CollectMarkedMethods(
                 engine::TypeRegistry::Instance()))
            methods.push_back({{"assembly", m.assembly}, {"type", m.type}, {"method", m.method}});
        nlohmann::ordered_json settings = {
            {"type", "brindle.DebugPanel.Runtime.DebugPanelProjectSettings"},
            {"name", "DebugPanel"},
            {"fields", {{"_staticBindedMethods", methods}}}};
        // Keys keep their insertion order, so equal method lists give equal text, on which the
        // check and the unchanged test rely.
        const std::string text = settings.dump(2) + "\n";

        const std::filesystem::path outPath = context.Resolve(out_);
        const std::string shown = context.ProjectRelative(outPath);
        if (check_) {
            const std::optional<std::string> current = engine::ReadTextFile(outPath.string());
            // A file that cannot be read counts as different, so the check fails for a missing
            // file too.
            if (current && *current == text) return 0;
            ReportError(shown + " does not list the marked methods; run without --check");
            return 1;
        }
        switch (WriteContentFile(outPath, text)) {
            case WriteResult::Written:
                std::printf("wrote %s (%zu methods)\n", shown.c_str(), methods.size());
                return 0;
            case WriteResult::Unchanged:
                std::printf("%s is up to date\n", shown.c_str());
                return 0;
            // WriteContentFile has already printed the reason, so only the exit status is left to
            // set.
            case WriteResult::Failed:
                break;
        }
        return 1;
    }

  private:
    std::string out_ = "assets/settings/DebugPanel.json";
    bool check_ = false;
};

}  // namespace

std::unique_ptr<EditCommand> MakeDebugBindingsCommand() {
    return std::make_unique<DebugBindingsCommand>();
}

}  // namespace gravelrun::edit
