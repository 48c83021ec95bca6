#pragma once
// The tester's page of the debug panel: money on demand and a step to the previous or next level.
// A player's build has no such page: it is filled only when the game runs with --debug.
#include "debug/content_provider.h"
#include "mvvm/member_references.h"

namespace gravelrun::ui {

class CheatPanel : public brindle::debug::ContentProvider {
  public:
    brindle::mvvm::Property<int> _money;
    brindle::mvvm::Event<bool> _onLevelEnd;
    bool _isWin = true;

    void PopulateContent(brindle::debug::DebugPanel& panel) override;
    void MoneyBoost();
    void NextLevel();
    void PrevLevel();
    void OnLevelEnd();
    void ChangeEndResult(bool isWin) { _isWin = isWin; }

    // Whether this run offers the page (the --debug switch of the game).
    static bool Enabled();
    static void SetEnabled(bool on);
};

}  // namespace gravelrun::ui
