#pragma once
// One sub-command of the authoring tool. A command declares its options on its own CLI11
// sub-command and runs once the command line is parsed; it returns the process exit status.
#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
}  // namespace CLI

namespace gravelrun::edit {

struct EditContext;

class EditCommand {
  public:
    virtual ~EditCommand() = default;
    virtual void Configure(CLI::App& command) = 0;
    virtual int Run(const EditContext& context) = 0;
};

struct CommandEntry {
    const char* name;
    const char* description;
    std::unique_ptr<EditCommand> (*create)();
};

// Every sub-command, in the order the help lists them.
const std::vector<CommandEntry>& AllCommands();

std::unique_ptr<EditCommand> MakeGenerateInterfaceCommand();
std::unique_ptr<EditCommand> MakeLevelGenerateCommand();
std::unique_ptr<EditCommand> MakeFinishGenerateCommand();
std::unique_ptr<EditCommand> MakeFinishClearCommand();
std::unique_ptr<EditCommand> MakePlacementGenerateCommand();
std::unique_ptr<EditCommand> MakePlacementClearCommand();
std::unique_ptr<EditCommand> MakeDebugBindingsCommand();

}  // namespace gravelrun::edit
