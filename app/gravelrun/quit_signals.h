#pragma once
// SIGINT, SIGTERM and SIGHUP ask the game to quit the normal way (the quit save included) instead
// of ending the process where it stands. A second signal of the same kind ends it at once.
namespace gravelrun {

void InstallQuitSignals();
// The signal that asked to quit, or 0.
int QuitSignal();

}  // namespace gravelrun
