// gravelrun-edit: authoring operations that write content files (and the code generated from
// content). Each operation is a sub-command; see commands.cpp for the list.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "content_project.h"
#include "edit_command.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
    using namespace gravelrun::edit;
    CLI::App app{"gravelrun-edit: authoring tool for gravelrun content"};
    app.set_version_flag("--version", std::string("gravelrun-edit ") + GRAVELRUN_VERSION);
    EditContext context;
    std::string project = ".";
    app.add_option("--project", project,
                   "Project folder: paths are relative to it, content is in its assets folder");
    app.require_subcommand(1);

    struct Entry {
        CLI::App* sub;
        // Held by pointer so that the command keeps its address when entries grows, and anything
        // Configure bound to it stays valid.
        std::unique_ptr<EditCommand> command;
    };
    std::vector<Entry> entries;
    for (const CommandEntry& c : AllCommands()) {
        Entry e{app.add_subcommand(c.name, c.description), c.create()};
        // Options have to be registered before app.parse, so every command is created although one
        // runs.
        e.command->Configure(*e.sub);
        entries.push_back(std::move(e));
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests arrive here too; exit prints the text and returns 0 for them.
        return app.exit(e);
    }
    // project holds the user's value only once parsing is done.
    context.projectRoot = project;
    engine::Log::SetStderrLevel(engine::LogType::Warning);
    try {
        for (Entry& e : entries)
            if (e.sub->parsed()) return e.command->Run(context);
    } catch (const std::exception& e) {
        ReportError(e.what());
        return 1;
    }
    // Reached only when no entry was parsed; a normal run returns from the loop.
    return 1;
}
