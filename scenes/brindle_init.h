#pragma once
// How the scene manager's init sequence gets started. Outside the editor the world graph settings'
// flag is switched off before the first scene loads, so that the sequence does not run by itself;
// a build starts it from the ExecuteBrindleInitSequence component of whichever scene holds it.
#include "engine/core/component.h"

namespace brindle {

class BrindleInitBuildInterrupter {
  public:
    BrindleInitBuildInterrupter() = delete;
    // Start-up hook, before the first scene loads. The program has no editor, so it always runs.
    static void ModifySettings();
};

class ExecuteBrindleInitSequence : public engine::Component {
  public:
    void OnCreate() override;
};

}  // namespace brindle
