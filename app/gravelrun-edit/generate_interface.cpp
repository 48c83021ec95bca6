// generate-interface: the typed interface class of a data model asset, written as a C++ header.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "content_project.h"
#include "edit_command.h"
#include "engine/core/asset_database.h"
#include "engine/core/files.h"
#include "mvvm/data_model.h"
#include "mvvm/interface_generator.h"

namespace gravelrun::edit {
namespace {

// Configure binds the options to the member fields by reference, so this object must stay alive
// while CLI11 parses; Run then reads the fields the parse has filled. Every failure returns 1, and
// neither a failed load nor a failed generation reaches the step that writes.
class GenerateInterfaceCommand final : public EditCommand {
  public:
    void Configure(CLI::App& command) override {
        command.add_option("--model", model_, "Data model asset file (under assets/)")->required();
        command.add_option("--class", className_, "Name of the generated class")->required();
        command.add_option("--namespace", nameSpace_, "Namespace of the class (a::b)");
        command.add_option("--out", out_, "Header file to write")->required();
        command.add_flag("--check", check_,
                         "Write nothing; fail when the header differs from the model");
    }

    int Run(const EditContext& context) override {
        const std::filesystem::path modelPath = context.Resolve(model_);
        const std::string reference = context.AssetReference(modelPath);
        if (reference.empty()) {
            ReportError(model_ + " is not inside the assets folder " +
                        context.assetsRoot().string());
            return 1;
        }
        // Created before the asset database is opened, so that the check on lines() below covers
        // both the opening and the load.
        LogErrors errors;
        std::unique_ptr<engine::AssetDatabase> assets = OpenAssets(context);
        engine::DataAsset* asset = assets->Load(reference);
        // The cast gives null for a null asset as well as for an asset of another type; asset
        // itself is kept so that the message can tell the two apart.
        auto* model = dynamic_cast<brindle::mvvm::DataModel*>(asset);
        // Tested before the null check: a load that logged errors is refused even when it did
        // return a model.
        if (!errors.lines().empty()) {
            ReportError(reference + " did not load cleanly; nothing written");
            return 1;
        }
        if (!model) {
            ReportError(reference + (asset ? " is not a data model" : " could not be loaded"));
            return 1;
        }

        const std::filesystem::path outPath = context.Resolve(out_);
        brindle::mvvm::InterfaceGeneratorOptions options;
        options.className = className_;
        options.nameSpace = nameSpace_;
        options.command = CommandText(context, modelPath, outPath);
        std::string header;
        // Generation refuses a model by throwing; this one exception type becomes a reported
        // error, and others pass through to the caller.
        try {
            header = brindle::mvvm::GenerateInterfaceHeader(*model, options);
        } catch (const brindle::mvvm::InterfaceGenerationError& e) {
            ReportError(reference + ": " + e.what());
            return 1;
        }

        const std::string shown = context.ProjectRelative(outPath);
        if (check_) {
            // A header that cannot be read leaves current empty and so counts as different. The
            // comparison is exact, so a change in whitespace alone also fails the check.
            const std::optional<std::string> current = engine::ReadTextFile(outPath.string());
            if (current && *current == header) return 0;
            ReportError(shown + " is not what " + reference + " generates; run without --check");
            return 1;
        }
        // An unchanged header is a success too, with exit code 0; a failed write leaves the switch
        // and ends at the return of 1 below.
        switch (WriteContentFile(outPath, header)) {
            case WriteResult::Written:
                std::printf("wrote %s\n", shown.c_str());
                return 0;
            case WriteResult::Unchanged:
                std::printf("%s is up to date\n", shown.c_str());
                return 0;
            case WriteResult::Failed:
                break;
        }
        return 1;
    }

  private:
    // The command that regenerates the header, with project-relative paths so that the text is
    // the same wherever the project is checked out.
    std::string CommandText(const EditContext& context, const std::filesystem::path& modelPath,
                            const std::filesystem::path& outPath) const {
        std::string text = "gravelrun-edit generate-interface --model " +
                           context.ProjectRelative(modelPath) + " --class " + className_;
        // The option is left out when no namespace was given. The --check flag is not part of the
        // text either, so a checking run and a writing run hand the generator the same command;
        // otherwise the two headers could differ through that text alone.
        if (!nameSpace_.empty()) text += " --namespace " + nameSpace_;
        return text + " --out " + context.ProjectRelative(outPath);
    }

    std::string model_;
    std::string className_;
    std::string nameSpace_;
    std::string out_;
    bool check_ = false;
};

}  // namespace

std::unique_ptr<EditCommand> MakeGenerateInterfaceCommand() {
    return std::make_unique<GenerateInterfaceCommand>();
}

}  // namespace gravelrun::edit
