// The puzzle games (ear pieces, keys) and the games of joining broken ends (throat strings, link wire),
// played through the driver with the recording opener (the key puzzle through the wake-up scene's flag).
#include <string>

#include "GamePlay/JoinTheEndsGames.h"
#include "GamePlay/PuzzleGames.h"
#include "Home/WakeUpScene.h"
#include "MiniGamePlay.h"
#include "UICommon/GameGuideLayer.h"
#include "engine/audio/AudioEngine.h"

namespace {

class PuzzleAndLineGames : public MiniGamePlay {
protected:
    void SetUp() override {
        MiniGamePlay::SetUp();
        WakeUpScene::setBKeyComplete(false);
    }
    void TearDown() override { WakeUpScene::setBKeyComplete(false); }
    /// A drag from the centre of one half to the centre of the other.
    void join(int line) {
        const std::string n = std::to_string(line);
        driver->drag(at("brokenLine" + n + "_1"), at("brokenLine" + n + "_2"), 0.3);
        driver->advance(0.35);
    }
};

TEST_F(PuzzleAndLineGames, TheEarPuzzleReportsAfterItsPopStarts) {
    auto* game = open<EarPuzzleGameScene>();
    ASSERT_NE(game, nullptr);
    // Piece 2 over outline 3 never snaps, and slides home shrinking back to its size.
    engine::Node* two = node("button2");
    const engine::Vec2 home = two->getPosition();
    driver->touchDown(at("button2"));
    driver->step();
    EXPECT_GT(two->getScaleX(), 1.0f);  // held, it takes its outline's size
    driver->touchMove(at("endNode3"));
    driver->step();
    driver->touchUp(at("endNode3"));
    driver->advance(0.4);
    EXPECT_EQ(two->getPosition(), home);
    EXPECT_FLOAT_EQ(two->getScaleX(), 1.0f);
    EXPECT_EQ(game->getPiecesLeft(), 4);

    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        driver->drag(at("button" + n), at("endNode" + n), 0.3);
        driver->advance(0.5);
        EXPECT_FALSE(node("button" + n)->isVisible()) << i;
    }
    // A placed piece cannot be taken again.
    EXPECT_TRUE(game->getPieces()[0]->getBCompleted());
    EXPECT_FALSE(game->getPieces()[0]->onTouchBegan(nullptr, nullptr));
    EXPECT_EQ(opener->calls(), 0);
    // 0.7 s after the last piece the closing effects; 1 s later the pop, and then the report.
    // (the last piece snapped within 50 units of its outline, a little before the drag ended)
    const double waited = waitUntil([&] { return opener->calls() > 0; }, 3.0);
    EXPECT_GT(waited, 0.9);
    EXPECT_LT(waited, 1.25);
    EXPECT_EQ(played("sound/level_completed.mp3"), 1);
    EXPECT_EQ(opener->heard(), "earPuzzleGameSceneComplete(covered)");
    driver->advance(0.35);
    EXPECT_EQ(opener->heard(), "earPuzzleGameSceneComplete(covered) enter");
    EXPECT_TRUE(opener->isRunningScene());
}

TEST_F(PuzzleAndLineGames, TheKeyPuzzleSetsTheKeyFlagAtTheLastKeyEvenWhenLeftAtOnce) {
    for (bool leaveEarly : {false, true}) {
        WakeUpScene::setBKeyComplete(false);
        opener->clear();
        engine::Scene* scene = KeyPuzzleGameScene::scene();
        EXPECT_EQ(minigame::gameLayer(scene), nullptr);  // no tag: nobody is its delegate
        ASSERT_TRUE(push(scene));
        KeyPuzzleGameScene* game = nullptr;
        for (engine::Node* child : scene->getChildren())
            if ((game = dynamic_cast<KeyPuzzleGameScene*>(child))) break;
        ASSERT_NE(game, nullptr);

        // A key below its hook turns part of the way to the hook's angle.
        engine::Node* key2 = node("key2");
        driver->touchDown(at("key2"));
        driver->step();
        driver->touchMove(at("key2") + engine::Vec2(0, 120));
        driver->step();
        const float r = node("key2_0")->getRotation();
        EXPECT_GT(key2->getRotation() * r, 0.0f);
        EXPECT_LT(std::abs(key2->getRotation()), std::abs(r));
        driver->touchUp(at("key2"));
        driver->advance(0.4);

        for (int i = 1; i <= 6; ++i) {
            const std::string n = std::to_string(i);
            EXPECT_FALSE(WakeUpScene::m_bKeyComplete) << i;
            driver->drag(at("key" + n), at("key" + n + "_0"), 0.3);
            if (i == 6) break;
            driver->advance(0.7);
            EXPECT_TRUE(node("key" + n + "_0")->isVisible()) << i;
        }
        EXPECT_TRUE(WakeUpScene::m_bKeyComplete);  // the moment the last key matched
        if (leaveEarly) {
            ASSERT_TRUE(driver->tap("backButton"));
        }
        driver->advance(2.5);
        EXPECT_TRUE(WakeUpScene::m_bKeyComplete);
        // Left during the 0.7 s before the closing effects: they never come, the flag stays.
        EXPECT_EQ(played("sound/level_completed.mp3"), 1) << leaveEarly;
        EXPECT_EQ(opener->heard(), "enter");
        EXPECT_TRUE(opener->isRunningScene());
    }
}

TEST_F(PuzzleAndLineGames, TheThroatIsWonByJoiningThenTuningBothStrings) {
    auto* game = open<CureThroatScene>();
    ASSERT_NE(game, nullptr);
    // A touch far from a half is refused, though it clicks.
    const int clicks = played("sound/touch.mp3");
    driver->tap(at("brokenLine1_1") + engine::Vec2(0, 70));
    EXPECT_GT(played("sound/touch.mp3"), clicks);
    EXPECT_FALSE(game->isDragging());
    // A knob of a broken string does nothing.
    ASSERT_TRUE(driver->tap("Button_1"));
    EXPECT_EQ(game->getStringState(1), CureThroatScene::kBroken);

    join(1);
    EXPECT_EQ(game->getStringState(1), CureThroatScene::kJoined);
    EXPECT_TRUE(node("line1")->isVisible());
    // Dragging from the second half joins the other string too.
    driver->drag(at("brokenLine2_2"), at("brokenLine2_1"), 0.3);
    driver->advance(0.35);
    EXPECT_EQ(game->getStringState(2), CureThroatScene::kJoined);

    ASSERT_TRUE(driver->tap("Button_1"));
    EXPECT_EQ(game->getStringState(1), CureThroatScene::kTuned);
    driver->advance(0.5);
    ASSERT_TRUE(driver->tap("Button_1"));  // tuned already: nothing
    EXPECT_EQ(game->getStringsToTune(), 1);
    ASSERT_TRUE(driver->tap("Button_2"));
    driver->advance(0.4);  // the string's vibration (0.3 s)
    EXPECT_EQ(played("sound/level_completed.mp3"), 1);
    EXPECT_EQ(opener->calls(), 0);
    // 1 s after the vibration the pop is asked for, then the report.
    EXPECT_NEAR(waitUntil([&] { return opener->calls() > 0; }, 2.0), 0.9, 0.05);
    EXPECT_EQ(opener->heard(), "CureThroatComplete(covered)");
    driver->advance(0.35);
    EXPECT_EQ(opener->heard(), "CureThroatComplete(covered) enter");
}

TEST_F(PuzzleAndLineGames, TheLinkWireShakesTheDraggedWireAndWinsAtTheFourthJoin) {
    auto* game = open<LinkWireScene>();
    ASSERT_NE(game, nullptr);
    auto* guides = dynamic_cast<GameGuideLayer*>(node("GameGuideLayer"));
    ASSERT_NE(guides, nullptr);
    driver->advance(0.5);
    ASSERT_NE(guides->getGuide("linkGuide1"), nullptr);  // 1 s after entry: wire 1

    // A drag from the second half shakes the first half; sparkles follow the finger.
    driver->touchDown(at("brokenLine1_2"));
    driver->step();
    engine::Node* first = node("brokenLine1_1");
    EXPECT_NE(first->getActionByTag(LinkWireScene::kShakeTag), nullptr);
    const size_t children = game->getChildrenCount();
    driver->advance(0.25);
    EXPECT_GT(game->getChildrenCount(), children);
    driver->touchUp(at("brokenLine1_2"));
    driver->step();
    EXPECT_EQ(first->getActionByTag(LinkWireScene::kShakeTag), nullptr);
    EXPECT_FALSE(game->isDragging());

    for (int k = 1; k <= 4; ++k) {
        join(k);
        EXPECT_TRUE(game->isJoined(k)) << k;
    }
    // No closing particles or sound in this game; the pop 1 s after the fourth join, then the report.
    EXPECT_EQ(played("sound/level_completed.mp3"), 0);
    // (the fourth wire joined as the finger came within 25 units, a little before the drag ended)
    const double waited = waitUntil([&] { return opener->calls() > 0; }, 2.0);
    EXPECT_GT(waited, 0.4);
    EXPECT_LT(waited, 0.7);
    EXPECT_EQ(opener->heard(), "LinkWireComplete(covered)");
    driver->advance(0.35);
    EXPECT_EQ(opener->heard(), "LinkWireComplete(covered) enter");
}

TEST_F(PuzzleAndLineGames, BackFromEachReportsNothing) {
    const std::function<MiniGameLayer*()> games[] = {
        [this] { return open<EarPuzzleGameScene>(); },
        [this] { return open<CureThroatScene>(); },
        [this] { return open<LinkWireScene>(); },
    };
    for (const auto& openGame : games) {
        opener->clear();
        ASSERT_NE(openGame(), nullptr);
        ASSERT_TRUE(driver->tap("backButton"));
        driver->advance(1.0);
        EXPECT_EQ(opener->heard(), "enter");
        EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 1u);
    }
}

}  // namespace
