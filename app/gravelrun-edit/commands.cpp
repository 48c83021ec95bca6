#include "edit_command.h"

namespace gravelrun::edit {

const std::vector<CommandEntry>& AllCommands() {
    static const std::vector<CommandEntry> commands = {
        {"generate-interface",
         "Write the C++ interface class (one member reference per member) of a data model",
         &MakeGenerateInterfaceCommand},
        {"level-generate",
         "Write a level scene (track, obstacles, riders, way points, finish, camera rig, "
         "decorations) from a level description",
         &MakeLevelGenerateCommand},
        // Content generators join here, each in a file of its own: finish-generate,
        // finish-clear, placement-generate, placement-clear, level-generate.
    };
    return commands;
}

}  // namespace gravelrun::edit
