/*
 * Holds the table that ties each sub-command's name and help text to the function that makes it.
 * No command object is created here; a caller picks an entry and calls its create pointer. A new
 * command needs an entry here as well as its factory declared in edit_command.h.
 */
#include "edit_command.h"

namespace gravelrun::edit {

const std::vector<CommandEntry>& AllCommands() {
    // Built on the first call and kept for the life of the program, so callers may hold on to the
    // reference.
    static const std::vector<CommandEntry> commands = {
        {"generate-interface",
         "Write the C++ interface class (one member reference per member) of a data model",
         &MakeGenerateInterfaceCommand},
        {"level-generate",
         "Write a level scene (track, obstacles, riders, way points, finish, camera rig, "
         "decorations) from a level description",
         &MakeLevelGenerateCommand},
        {"finish-generate",
         "Lay out a scene's finish block grid (Finish.Generate, after Finish.Clear) and write the "
         "scene back",
         &MakeFinishGenerateCommand},
        {"finish-clear", "Remove a scene's finish block grid (Finish.Clear)",
         &MakeFinishClearCommand},
        {"placement-generate",
         "Scatter a placement generator's decorations over the scene (PlacementGenerator.Generate "
         "with a seed, after Clear) and write the scene back",
         &MakePlacementGenerateCommand},
        {"placement-clear", "Remove a placement generator's decorations (PlacementGenerator.Clear)",
         &MakePlacementClearCommand},
        {"debug-bindings",
         "Write the static methods marked as debug panel buttons into the DebugPanel settings",
         &MakeDebugBindingsCommand},
    };
    return commands;
}

}  // namespace gravelrun::edit
