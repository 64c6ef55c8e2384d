#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArcadeFixture.h"
#include "MiniGames/MiniGameCommomBgLayer.h"
#include "MiniGames/MiniGameImageLabelSprite.h"
#include "MiniGames/MiniGameResult.h"
#include "MiniGames/MiniGameStartLayers.h"
#include "engine/audio/AudioEngine.h"

namespace {

using arcadetest::ArcadeTest;

int played(const std::string& file) {
    int n = 0;
    for (const std::string& f : engine::AudioEngine::getInstance()->getPlayedEffects())
        if (f == "sound/MiniGames/Common/" + file) ++n;
    return n;
}

struct Starter : MiniGameCountDownFinishedDelegate {
    int starts = 0;
    void goStart() override { ++starts; }
};

}  // namespace

TEST(MiniGameResult, PayoutsGrowWithTheScoreUpToTheFullMoney) {
    qp::Singleton<MiniGameData>::getInstance()->setSetting(MiniGameSetting{});
    MiniGameBean game;
    game.setMaxDiamond(10);
    game.setMaxGold(500);
    struct Case { int maxScore; int score; int payout; };
    const Case cases[] = {{50, 0, 0}, {50, -5, 0}, {50, 1, 0}, {50, 25, 5}, {50, 49, 9}, {50, 50, 10}, {50, 80, 10},
                          {0, 0, 0},  {0, 7, 10},  {-3, 7, 10}, {-3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "max score " << c.maxScore << ", score " << c.score);
        game.setMaxScore(c.maxScore);
        EXPECT_EQ(MiniGameResult::payoutFor(game, c.score), c.payout);
    }
}

TEST_F(ArcadeTest, TheClockTicksOnceForEachSecondFromTenDown) {
    struct Case { std::vector<int> seconds; int ticks; };
    const Case cases[] = {{{12, 11, 10, 10, 9}, 2}, {{5, 5, 4}, 2}, {{20, -1, 19}, 0}};
    for (const Case& c : cases) {
        engine::AudioEngine::getInstance()->clearCalls();
        MiniGameCommomBgLayer* hud = MiniGameCommomBgLayer::creatUILayer(true, c.seconds.front());
        scene->addChild(hud);
        for (int s : c.seconds) {
            hud->getScoreAndTimer(s, 3);
            tick();
        }
        EXPECT_EQ(played("counter.mp3"), c.ticks);
        EXPECT_EQ(hud->getScoreLabel()->getText(), "3");
        EXPECT_EQ(hud->getTargetLabel(), nullptr) << "free play shows no target";
        hud->removeFromParent();
    }
}

TEST_F(ArcadeTest, TheCountDownReportsAfterGoHasFadedAndSwallowsTouchesUntilThen) {
    auto* floor = ndtest::CountingLayer::create();
    scene->addChild(floor);
    Starter starter;
    scene->addChild(MiniGameCountDownLayer::scene(&starter), 10);
    tick();
    ndtest::tapAt({160, 240});
    tick(60 * 4 - 4);
    EXPECT_EQ(starter.starts, 0);
    tick(6);
    EXPECT_EQ(starter.starts, 1);
    EXPECT_EQ(floor->touches, 0);
    ndtest::tapAt({160, 240});
    EXPECT_EQ(floor->touches, 1) << "gone after GO";
}
