#pragma once
// Starting the programs the balance tool drives (the game, its --help, the report script) from an
// argument vector: no shell ever sees a path, so a quote or a space in one changes nothing.
#include <sys/types.h>

#include <string>
#include <vector>

namespace gravelrun::balance {

struct Spawned {
    pid_t pid = -1;
    int output = -1;    // read end of the child's stdout (close it when done)
    std::string error;  // why it did not start
};

// Starts args[0] (a path, not looked up on PATH) with the child's stdout on a pipe and its stderr
// in `stderrPath` ("/dev/null" to drop it), in a process group of its own.
Spawned Spawn(const std::vector<std::string>& args, const std::string& stderrPath);

// Waits for the child; its exit status, or -1 when a signal ended it.
int Wait(pid_t pid);

struct Finished {
    int status = -1;  // exit status; -1 when it did not start or a signal ended it
    std::string output;
    std::string error;
};

// Runs a child to its end and gathers its stdout.
Finished Run(const std::vector<std::string>& args, const std::string& stderrPath);

}  // namespace gravelrun::balance
