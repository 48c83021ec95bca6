// The upgrades' effects on a real rider, through the value providers content binds to the
// upgrades model: with the same input, a speed bonus covers more ground and a steering bonus
// turns to the same heading sooner; left at their constants, nothing changes.
#include <cmath>

#include "race_fixture.h"

namespace race_test {
namespace {

class UpgradeEffectsTest : public RaceTest {
  protected:
    // A player started with the same held, straight input at `x`, its bonuses bound to `bonus`.
    Rider Player(float x, mvvm::DoubleProperty* speedBonus, mvvm::DoubleProperty* steeringBonus) {
        Rider r = MakeRider("Player", {x, 0.95f, 0}, true);
        if (speedBonus)
            r.character->SpeedUpgrade =
                mvvm::ValueProvider<double>::FromProperty(mvvm::Property<double>(speedBonus));
        if (steeringBonus)
            r.movement->_steeringUpgrade =
                mvvm::ValueProvider<double>::FromProperty(mvvm::Property<double>(steeringBonus));
        return r;
    }
    // The game's upgrades model, which the shop's effects write.
    mvvm::DoubleProperty* Bonus(const std::string& id) {
        if (!written_)
            harness->WriteFile("models/upgrades.json", SourceFile("assets/models/upgrades.json"));
        written_ = true;
        auto* p = rt().assets().Load<mvvm::DoubleProperty>("models/upgrades.json#" + id);
        EXPECT_NE(p, nullptr) << id;
        return p;
    }
    static void Go(Rider& r, float h) {
        r.script()->holding = true;
        r.script()->v = 1;
        r.script()->h = h;
    }

  private:
    bool written_ = false;
};

TEST_F(UpgradeEffectsTest, ASpeedBonusCoversMoreGroundInTheSameTime) {
    Ground();
    auto* bonus = Bonus("speedBonus");
    bonus->SetValue(5);
    Rider plain = Player(-8, nullptr, nullptr);
    Rider upgraded = Player(8, bonus, nullptr);
    harness->Step(2);
    Go(plain, 0);
    Go(upgraded, 0);
    harness->StepSeconds(3);
    const float plainZ = plain.position().z, upgradedZ = upgraded.position().z;
    EXPECT_GT(plainZ, 10);
    // Held at 10 + 5 + 7 instead of 10 + 7 (after the same acceleration): about 30 % further.
    EXPECT_GT(upgradedZ, plainZ * 1.2f) << plainZ << " vs " << upgradedZ;
    EXPECT_FLOAT_EQ(upgraded.character->SpeedLimit(), plain.character->SpeedLimit() + 5);
}

TEST_F(UpgradeEffectsTest, ASteeringBonusReachesTheSameHeadingSooner) {
    Ground();
    auto* bonus = Bonus("steeringBonus");
    bonus->SetValue(0.5);
    Rider plain = Player(-8, nullptr, nullptr);
    Rider upgraded = Player(8, nullptr, bonus);
    harness->Step(2);
    Go(plain, 0.5f);
    Go(upgraded, 0.5f);
    auto framesTo = [&](Rider& r, float degrees) {
        for (int frame = 0; frame < 600; ++frame) {
            if (r.movement->_yEuler >= degrees) return frame;
            harness->Step();
        }
        return -1;
    };
    const int upgradedFrames = framesTo(upgraded, 20);
    const float plainAtThatMoment = plain.movement->_yEuler;
    ASSERT_GT(upgradedFrames, 0);
    EXPECT_LT(plainAtThatMoment, 20 / 1.4f);  // 1.5 times the rate: two thirds of the way
    EXPECT_GT(plainAtThatMoment, 0);
}

}  // namespace
}  // namespace race_test
