#include "edit_command.h"

namespace gravelrun::edit {

const std::vector<CommandEntry>& AllCommands() {
    static const std::vector<CommandEntry> commands = {
        {"generate-interface",
         "Write the C++ interface class (one member reference per member) of a data model",
         &MakeGenerateInterfaceCommand},
        // Content generators join here, each in a file of its own: finish-generate,
        // finish-clear, placement-generate, placement-clear, level-generate.
    };
    return commands;
}

}  // namespace gravelrun::edit
