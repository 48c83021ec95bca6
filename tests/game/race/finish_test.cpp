// The finish line and its bonus blocks in headless race scenes with physics: the frozen place,
// the braking riders, the first block only, the win four seconds later; the blocks' kinds and the
// authoring of the block grid.
#include "finish_fixture.h"

namespace race_test {
namespace {

struct Crossing {
    Rider player, bot;
    Finish* finish = nullptr;
    gravelrun::Rate* rate = nullptr;
    std::vector<float> botBrakings, playerBrakings;
    int takeRates = 0;
};

class FinishRaceTest : public FinishTest {
  protected:
    // The player rides lane `playerX` toward a finish at z = 20; a slower bot starts ahead in
    // lane -6 and reaches the line first.
    void Race(Crossing& c, float playerX) {
        Ground();
        Haptics(true);
        Member<mvvm::IntProperty>("maxSpeedEnemy")->SetValue(7);
        c.player = MakeRider("Player", {playerX, 0.95f, 0}, true);
        c.bot = MakeRider("Bot", {-6, 0.95f, 14}, false);
        c.bot.root->AddComponent<EnemyEntity>()->EnemyCharacterController =
            Ref<CharacterController>(c.bot.controller);
        c.finish = MakeFinish(20);
        blockA = Block(c.finish->sceneObject(), "A", {0, 1, 4});
        blockB = Block(c.finish->sceneObject(), "B", {0, 1, 7});
        blockC = Block(c.finish->sceneObject(), "C", {-6, 1, 4});
        c.finish->sceneObject()->SetActive(true);
        PublishPlayer(c.player);
        c.rate = MakeRate(5);  // few fake racers
        c.bot.character->OnBraking.Add([&c](float t) { c.botBrakings.push_back(t); });
        c.player.character->OnBraking.Add([&c](float t) { c.playerBrakings.push_back(t); });
        takeRateToken = Member<mvvm::VoidEvent>("takeRate")->Invoked().Add([&c] { ++c.takeRates; });
        harness->Step(1);
        c.bot.bot()->_speedTimer = 1000;  // no speed jitter: the timings stay as planned
        c.player.script()->v = 1;         // the first touch
        Member<mvvm::VoidEvent>("gameCamera")->Invoke();
    }
    void TearDown() override {
        Member<mvvm::VoidEvent>("takeRate")->Invoked().Remove(takeRateToken);
        FinishTest::TearDown();
    }

    FinishBlock* blockA = nullptr;
    FinishBlock* blockB = nullptr;
    FinishBlock* blockC = nullptr;
    ListenerToken takeRateToken;
};

TEST_F(FinishRaceTest, CrossingFreezesThePlaceBrakesEveryoneTakesTheFirstBlockOnlyAndWins) {
    Crossing c;
    Race(c, 0);
    EXPECT_EQ(Bonus(), 1);  // set by the finish on its first frame

    // The bot reaches the line first: it brakes over 4 s, and the race goes on.
    ASSERT_TRUE(harness->StepUntil([&] { return !c.botBrakings.empty(); }, 400));
    EXPECT_EQ(c.botBrakings, std::vector<float>{4.0f});
    EXPECT_EQ(c.takeRates, 0);
    EXPECT_FALSE(c.finish->WinStarted());

    ASSERT_TRUE(harness->StepUntil([&] { return c.takeRates > 0; }, 400));
    const float crossedAt = static_cast<float>(Time::time());
    const int frozen = Place();
    EXPECT_GT(c.bot.position().z, c.player.position().z);  // the bot is still ahead
    EXPECT_EQ(frozen, c.rate->_fakeUsers + 2);
    EXPECT_EQ(c.botBrakings, (std::vector<float>{4.0f, 1.0f}));
    EXPECT_EQ(c.playerBrakings, std::vector<float>{4.0f});
    EXPECT_TRUE(celebration->isPlaying());
    const float speedAtLine = c.player.character->CurrentSpeed();
    EXPECT_NEAR(speedAtLine, 10, 0.5f);

    // Sliding over the blocks: A (first in the lane) counts, B behind it does not, the bot's
    // lane block C was never the player's.
    const int pulsesBefore = Pulses();
    const Vector3 aStart = blockA->transform()->position();
    ASSERT_TRUE(harness->StepUntil([&] { return blockA->HasSequence(); }, 200));
    EXPECT_EQ(Pulses(), pulsesBefore + 1);
    EXPECT_EQ(Bonus(), blockA->_booster);
    EXPECT_FALSE(blockB->_isActive);
    EXPECT_FALSE(blockC->_isActive);
    harness->StepSeconds(1.0f);
    EXPECT_GT(c.player.position().z, blockB->transform()->position().z);
    EXPECT_FALSE(blockB->HasSequence());
    EXPECT_FALSE(blockC->HasSequence());
    EXPECT_EQ(Bonus(), blockA->_booster);
    // The taken block went forward by 3, then down by 10.
    const Vector3 aEnd = blockA->transform()->position();
    EXPECT_NEAR(aEnd.z, aStart.z + 3, 1e-3);
    EXPECT_NEAR(aEnd.y, aStart.y - 10, 1e-3);

    // The player brakes over 4 s: about half the speed after 2 s.
    harness->StepUntil([&] { return Time::time() >= crossedAt + 2.0; });
    EXPECT_NEAR(c.player.character->CurrentSpeed(), speedAtLine / 2, 0.6f);
    EXPECT_GT(c.player.position().z, c.bot.position().z);  // passed the braking bot ...
    EXPECT_EQ(Place(), frozen);                            // ... and the place stays frozen

    harness->StepUntil([&] { return Time::time() >= crossedAt + 3.9; });
    EXPECT_EQ(wins, 0);
    harness->StepUntil([&] { return Time::time() >= crossedAt + 4.1; });
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(losses, 0);
    EXPECT_FALSE(c.player.controller->enabled());  // the win stops the rider
    harness->StepSeconds(2);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(c.takeRates, 1);
}

TEST_F(FinishRaceTest, APlayerWhoTouchesNoBlockWinsWithBonusOne) {
    Crossing c;
    Race(c, 10);  // a lane with no blocks
    ASSERT_TRUE(harness->StepUntil([&] { return wins > 0; }, 600));
    EXPECT_EQ(Bonus(), 1);
    EXPECT_TRUE(blockA->_isActive);
    EXPECT_EQ(c.takeRates, 1);
}

TEST_F(FinishTest, EveryBlockIndependentlyGetsOneOfTheKinds) {
    Random::SetProgramSeed(77);
    Finish* finish = MakeFinish(0);
    std::vector<FinishBlock*> blocks;
    for (int i = 0; i < 10; ++i)
        blocks.push_back(Block(finish->sceneObject(), "B" + std::to_string(i),
                               {static_cast<float>(i) * 2, 1, 0}));
    // An inactive block is not the finish's.
    SceneObject* hidden = SceneObject::CreateChild("Hidden", finish->sceneObject());
    hidden->SetActive(false);
    FinishBlock* hiddenBlock = Block(hidden, "H", {0, 0, 0});
    finish->sceneObject()->SetActive(true);
    harness->Step(1);

    ASSERT_EQ(finish->_finishBlocks.size(), 10u);
    std::set<int> kinds;
    for (size_t i = 0; i < blocks.size(); ++i) {
        FinishBlock* b = blocks[i];
        EXPECT_EQ(finish->_finishBlocks[i].get(), b);
        ASSERT_GE(b->MyIndex, 0);
        ASSERT_LT(b->MyIndex, 3);
        const BlockData& kind = finish->_blockDatas[static_cast<size_t>(b->MyIndex)];
        EXPECT_EQ(b->_booster, kind.Booster);
        EXPECT_EQ(b->_text->text(), "x" + std::to_string(kind.Booster));
        engine::MaterialPropertyBlock block;
        b->_meshRenderer->GetPropertyBlock(block);
        EXPECT_EQ(block.GetColor(engine::Shader::ColorId()), kind.BlockColor);
        kinds.insert(b->MyIndex);
    }
    EXPECT_GT(kinds.size(), 1u);
    EXPECT_EQ(hiddenBlock->_booster, 0);
}

TEST_F(FinishTest, FinishTypeShowsOneDecorationAndTheRestHide) {
    Finish* finish = MakeFinish(0);
    std::vector<SceneObject*> decorations;
    for (int i = 0; i < 3; ++i) {
        decorations.push_back(SceneObject::Create("Decoration" + std::to_string(i)));
        finish->_finishTypes.emplace_back(decorations.back());
    }
    finish->_finishType = 1;
    finish->sceneObject()->SetActive(true);
    harness->Step(1);
    EXPECT_FALSE(decorations[0]->activeSelf());
    EXPECT_TRUE(decorations[1]->activeSelf());
    EXPECT_FALSE(decorations[2]->activeSelf());
}

TEST_F(FinishTest, GenerateLaysOutTheGridFromTheCornerAndClearRemovesIt) {
    auto tmpl = std::make_unique<Template>();
    tmpl->set_content(Json::parse(R"({"objects": [{"id": 1, "name": "Block", "scale": [2, 1, 1],
        "rotation": [0, 30, 0], "components": [{"id": 10, "type": "gravelrun.Race.FinishBlock"}]}]})"),
                      "templates/block.json");
    auto* blockTemplate =
        static_cast<Template*>(rt().assets().Add("templates/block.json", std::move(tmpl)));
    Finish* finish = MakeFinish(20);
    finish->transform()->set_position({-4, 0, 20});
    finish->_finishBlock = Ref<Template>(blockTemplate);
    finish->_matrix = {3, 2};
    finish->Generate();

    ASSERT_EQ(finish->_finishBlocks.size(), 6u);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            FinishBlock* b = finish->_finishBlocks[static_cast<size_t>(row * 3 + column)].get();
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->sceneObject()->parent(), finish->sceneObject());
            const Vector3 p = b->transform()->position();
            EXPECT_NEAR(p.x, -4 + 1 + 2 * column, 1e-4);
            EXPECT_NEAR(p.y, 0.5f + row, 1e-4);
            EXPECT_NEAR(p.z, 20.5f, 1e-4);
            EXPECT_NEAR(glm::dot(b->transform()->rotation(), IdentityRotation()), 1, 1e-5);
        }

    finish->Clear();
    EXPECT_TRUE(finish->_finishBlocks.empty());
    EXPECT_TRUE(finish->GetComponentsInChildren<FinishBlock>(true).empty());
}

}  // namespace
}  // namespace race_test
