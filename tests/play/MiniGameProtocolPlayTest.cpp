// How the small games are opened and give control back: pushed behind white with the opener as delegate,
// one completion call in the game's order, one pop, the opener entered again with its state.
#include "MiniGameOpener.h"
// The arcade's own tables (namespace MiniGame) sit beside the small games' frame in one source.
#include "MiniGames/MiniGameCSV.h"
#include "MiniGames/MiniGameValue.h"
#include "ScenePlay.h"
#include "UICommon/SceneLayout.h"
#include "UICommon/TransitionFadeWithWhite.h"

namespace {

// A game with nothing to play: the test wins it or leaves it by hand.
class ProbeGame : public DelegatedMiniGame<EyesFocusSceneDelegate, &EyesFocusSceneDelegate::EyesFocusComplete> {
public:
    ENGINE_CREATE_FUNC(ProbeGame)
    static engine::Scene* scene() { return scenelayout::sceneWith(create(), 0, minigame::kGameLayerTag); }

    using DelegatedMiniGame::reportAndPop;
    using DelegatedMiniGame::winPopThenReport;
    using DelegatedMiniGame::winReportThenPop;
};

// A scene whose layer has no tag: nobody can be its delegate.
class UntaggedGame : public ProbeGame {
public:
    ENGINE_CREATE_FUNC(UntaggedGame)
    static engine::Scene* scene() { return scenelayout::sceneWith(create()); }
};

class MiniGameProtocol : public ScenePlay {
protected:
    void SetUp() override { launch([this] { return MiniGameOpener::scene(&opener); }); }
    static TransitionFadeWithWhite* fade() { return qp::Singleton<TransitionFadeWithWhite>::getInstance(); }
    static size_t scenes() { return engine::Director::getInstance()->getSceneCount(); }
    /// Opens the probe and waits until the fade is over.
    ProbeGame* openProbe() {
        ProbeGame* game = opener->open<ProbeGame>();
        driver->advance(0.7);
        return game;
    }
    MiniGameOpener* opener = nullptr;
};

TEST_F(MiniGameProtocol, EachOrderReportsOnceBeforeTheOpenerIsEnteredAgain) {
    struct Row {
        const char* order;
        void (ProbeGame::*win)();
        double reportedAfter;  // seconds from the win to the completion call
    };
    const Row rows[] = {
        {"report, then pop", &ProbeGame::winReportThenPop, 0.0},
        {"pop, then report", &ProbeGame::winPopThenReport, 1.0},
        {"report and pop at once", &ProbeGame::reportAndPop, 0.0},
    };
    for (const Row& row : rows) {
        opener->clear();
        opener->ownState = 42;
        ProbeGame* game = openProbe();
        ASSERT_NE(game, nullptr) << row.order;
        ASSERT_EQ(driver->scene(), game->getParent()) << row.order;
        EXPECT_EQ(game->getDelegate(), opener) << row.order;
        EXPECT_EQ(scenes(), 2u);

        (game->*row.win)();
        driver->advance(row.reportedAfter + 0.05);
        EXPECT_EQ(opener->heard(), "EyesFocusComplete(covered)") << row.order;
        driver->advance(1.7);
        EXPECT_EQ(opener->heard(), "EyesFocusComplete(covered) enter") << row.order;
        EXPECT_TRUE(opener->isRunningScene()) << row.order;
        EXPECT_EQ(scenes(), 1u) << row.order;
        EXPECT_EQ(opener->ownState, 42) << row.order;
        EXPECT_FALSE(fade()->isFading());
    }
}

TEST_F(MiniGameProtocol, BackPopsOnceWithoutAReportAndWinsAfterItCountForNothing) {
    ProbeGame* game = openProbe();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->leaveGame());
    driver->advance(0.1);
    EXPECT_FALSE(game->leaveGame());           // a second tap on back during the fade
    EXPECT_FALSE(fade()->pushOrPopScene(nullptr));  // and the white fade itself takes no second request
    game->winReportThenPop();                  // a win while it goes
    driver->advance(2.0);
    EXPECT_EQ(opener->heard(), "enter");
    EXPECT_EQ(scenes(), 1u);
    EXPECT_TRUE(opener->isRunningScene());
}

TEST_F(MiniGameProtocol, BackAfterTheWinIsRefusedSoTheOpenerIsNeverPopped) {
    ProbeGame* game = openProbe();
    ASSERT_NE(game, nullptr);
    game->winReportThenPop();
    EXPECT_FALSE(game->leaveGame());
    game->winReportThenPop();  // a second win
    driver->advance(2.0);
    EXPECT_EQ(opener->heard(), "EyesFocusComplete(covered) enter");
    EXPECT_EQ(scenes(), 1u);
    driver->advance(2.0);
    EXPECT_TRUE(opener->isRunningScene());
}

TEST_F(MiniGameProtocol, AGameWithoutADelegatePopsAndTellsNobody) {
    ProbeGame* game = openProbe();
    ASSERT_NE(game, nullptr);
    game->setDelegate(nullptr);
    game->winPopThenReport();
    driver->advance(2.0);
    EXPECT_EQ(opener->heard(), "enter");
    EXPECT_TRUE(driver->logContains("mini-game: won with no delegate to tell"));
}

TEST_F(MiniGameProtocol, AGameNeverPushedNeverPops) {
    // Run as the only scene (as a developer's menu would): the win pops nothing.
    engine::Scene* scene = ProbeGame::scene();
    auto* game = minigame::gameLayerOf<ProbeGame>(scene);
    engine::Director::getInstance()->replaceScene(scene);
    driver->step();
    game->winReportThenPop();
    driver->advance(2.0);
    EXPECT_EQ(driver->scene(), scene);
    EXPECT_EQ(scenes(), 1u);
    EXPECT_FALSE(fade()->isFading());
    EXPECT_TRUE(driver->logContains("mini-game: its scene was not pushed over another; no pop"));
    EXPECT_FALSE(game->leaveGame());
}

TEST_F(MiniGameProtocol, AGameIsNotOpenedWhileAFadeRunsOrWithoutItsLayer) {
    ASSERT_TRUE(fade()->pushOrPopScene(engine::Scene::create()));
    EXPECT_EQ(opener->open<ProbeGame>(), nullptr);
    driver->advance(0.7);
    EXPECT_EQ(scenes(), 2u);  // only the first push
    engine::Director::getInstance()->popScene();
    driver->step();

    EXPECT_EQ(opener->open<UntaggedGame>(), nullptr);
    EXPECT_TRUE(driver->logContains("mini-game: the scene has no game layer at tag 1; not opened"));
    EXPECT_FALSE(minigame::pushGameScene(engine::Scene::create()));
    driver->advance(0.7);
    EXPECT_EQ(scenes(), 1u);
    EXPECT_TRUE(opener->isRunningScene());
}

TEST_F(MiniGameProtocol, TheIdleCountdownFiresOncePerRun) {
    minigame::IdleCountdown hint(2.0f);
    EXPECT_FALSE(hint.tick(0.5f));  // stopped: waits at its full delay
    EXPECT_FLOAT_EQ(hint.getLeft(), 2.0f);
    hint.resume();
    int fired = 0;
    for (int i = 0; i < 150; ++i) fired += hint.tick(0.02f);  // 3 s
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(hint.isRunning());
    hint.run(0);
    EXPECT_TRUE(hint.tick(0.02f));  // at once
}

}  // namespace
