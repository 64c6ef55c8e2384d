// The arcade's pages around a game, through the driver: the main page, the pre-game page, the count-down,
// the head-up layer and its pause page, the game-over panel and the result page, in free play and in
// target mode, with a test game standing in for a real one.
#include <string>
#include <vector>

#include "App/AppConfigAux.h"
#include "App/GameApplication.h"
#include "ArcadePlay.h"
#include "ArcadeTestGame.h"
#include "MiniGames/MiniGameImageLabelSprite.h"
#include "MiniGames/MiniGameMainPage.h"
#include "MiniGames/MiniGameReminder.h"
#include "ScenePlay.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "platform/analytics/AnalyticsRecord.h"
#include "platform/java/RecordingJavaBridge.h"

namespace {

// The expected sums rest on this id's table row: a score of 30 pays 6 diamonds and a score of 50
// pays 10. The same id gives the cell name and the saved keys checked below.
constexpr int kGame = 1;  // the table pays 10 diamonds from a score of 50

// Puts a test game behind the real arcade pages, so a test sets the score and the end of a game
// directly while the pages, payouts and saved values stay the arcade's own.
class Arcade : public ArcadePlay {
protected:
    void SetUp() override {
        // Registering hands back the factory it displaces. It is kept because the registration is
        // static and would otherwise carry over into later tests.
        oldFactory = MiniGameService::registerGameScene(kGame, [] { return ArcadeTestGame::scene(); });
        // The counter is static too, so it starts from zero here for the test that counts how many
        // games were made.
        ArcadeTestGame::made() = 0;
        ArcadePlay::SetUp();
    }
    void TearDown() override {
        // The base class pops the arcade's scenes first, so the test game's pages are gone before
        // the real factory returns.
        ArcadePlay::TearDown();
        MiniGameService::registerGameScene(kGame, oldFactory);
    }

    // Null whenever another page is on top, which is how the tests tell that the game is covered
    // or gone.
    ArcadeTestGame* game() const { return top<ArcadeTestGame>(); }

    /// From the main page: the game's cell, the start button and the count-down; the game then runs.
    void startFromMainPage() {
        openPreGamePage(kGame);
        startFromPreGamePage();
    }
    // Separate from the main page's path because target mode reaches the pre-game page without
    // tapping a cell.
    void startFromPreGamePage() {
        startGameAndCountDown<ArcadeTestGame>();
        // The test game's state is -1 until the count-down has run out, 0 while it plays and 1
        // once it has ended.
        ASSERT_EQ(game()->state, 0) << "the count-down let it start";
    }
    /// The game ends with `score`; OK on the game-over panel shows the result page.
    void endAndShowResult(int score) {
        game()->endWith(score);
        driver->advance(0.5);
        ASSERT_TRUE(driver->tap("okButton"));
        // A single step leaves the result page at the very start of its animation, so callers time
        // the bar, the trophy and Quit from here. The panel may still be hidden, hence the lookup
        // that includes hidden nodes.
        driver->step();
        ASSERT_NE(driver->findIncludingHidden("resultPanel"), nullptr);
    }
    MiniGameService::GameSceneFactory oldFactory;
};

}  // namespace

TEST_F(Arcade, FreePlayPaysOnceOnQuitAndTheWalletCountsUpOnTheMainPage) {
    openMainPage();
    EXPECT_EQ(labelText("walletLabel"), "20") << "a fresh wallet";
    startFromMainPage();
    endAndShowResult(30);  // 10 / 50 x 30 = 6
    EXPECT_EQ(labelText("payoutLabel"), "6");

    driver->step(5);
    ASSERT_TRUE(driver->tap("quitButton"));  // still locked and not yet shown
    // The tap finds the button but changes nothing: the game's scene is still on top, with the
    // result page shown over it.
    EXPECT_NE(game(), nullptr);
    driver->advance(2.0);
    ASSERT_TRUE(driver->tap("quitButton"));
    driver->step(2);
    EXPECT_EQ(wallet(), 26);
    EXPECT_EQ(driver->userDefaults().getIntegerForKey("GAME_ONE_HIGHSCORE"), 30);
    EXPECT_EQ(driver->userDefaults().getIntegerForKey("GAME_ONE_HIGHSCORE_PLAY_NUM"), 1);
    // Experience grows by the diamonds paid, not by the score: 6 for a score of 30.
    EXPECT_EQ(driver->userDefaults().getIntegerForKey("game1nowexp"), 6);
    ASSERT_NE(top<MiniGameMainPage>(), nullptr) << "back on the main page";
    EXPECT_EQ(game(), nullptr);

    driver->advance(2.0);  // the gem flies and the wallet counts up by 1 a tick
    EXPECT_EQ(labelText("walletLabel"), "26");
    // The wallet was already paid at Quit; the main page only plays the count from 20 to 26 and
    // uses up the pending coins. Reading the wallet again shows that the animation adds nothing.
    EXPECT_EQ(MiniGameService::getInstance()->getGetCoin(), 0);
    EXPECT_EQ(wallet(), 26) << "paid once";
    EXPECT_TRUE(missionReported("onBegin", "Mini_FindDiff"));
    EXPECT_TRUE(missionReported("onCompleted", "Mini_FindDiff"));
}

TEST_F(Arcade, PassingAMedalLevelShowsTheTrophyAndPaysFiftyMoreOnce) {
    driver->userDefaults().setIntegerForKey("game1nowexp", 95);
    openMainPage();
    startFromMainPage();
    endAndShowResult(30);  // 6 diamonds of experience: 101, past the first total of 100
    driver->advance(0.4 + 6 / 60.0 + 0.6);
    auto* trophy = dynamic_cast<engine::Sprite*>(driver->findIncludingHidden("trophy"));
    ASSERT_NE(trophy, nullptr);
    const std::string path = trophy->getTexture()->getPath();
    EXPECT_EQ(path.substr(path.find_last_of('/') + 1), "ui_jbb_1.png");
    driver->advance(1.0);
    // Here the 6 diamonds reach the wallet together with the bonus, before Quit is tapped, unlike
    // in a run without a trophy. The check after Quit guards against paying them twice.
    EXPECT_EQ(wallet(), 20 + 6 + 50) << "paid when the trophy's text shows";
    ASSERT_TRUE(driver->tap("trophyButton"));
    driver->advance(1.5);
    EXPECT_EQ(driver->findIncludingHidden("trophyPopup"), nullptr);
    ASSERT_TRUE(driver->tap("quitButton"));
    driver->step(2);
    EXPECT_NE(top<MiniGameMainPage>(), nullptr);
    EXPECT_EQ(wallet(), 76) << "Quit pays nothing more";
}

TEST_F(Arcade, TargetModeAnswersTheOpenerOnceAndReturnsToIt) {
    struct Case { int score; bool reached; const char* button; };
    // The two scores sit on either side of the target of 20: reaching it exactly counts, one less
    // does not. Each outcome has its own button on the result page.
    const Case cases[] = {{20, true, "doneButton"}, {19, false, "quitButton"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        std::vector<bool> heard;
        MiniGamePropInfo* request = MiniGamePropInfo::create();
        request->setCallbackEvent([&heard](engine::Ref*, bool reached) {
            heard.push_back(reached);
            // The opener drops its request once it is answered; the null check further down relies
            // on this.
            MiniGameService::getInstance()->setPropInfo(nullptr);
        });
        // This string, prefixed with "Main_", becomes the mission name in the analytics checks
        // after the loop.
        MiniGameService::getInstance()->setTargetModelLevelString("Day01_1WPL_S2_M");
        auto* dialogue = engine::Node::create();
        dialogue->setName("targetDialogue");
        MiniGameService::getInstance()->openTargetGame(kGame, 20, request, dialogue);
        driver->step(2);
        ASSERT_NE(driver->find("targetDialogue"), nullptr);
        EXPECT_EQ(driver->find("bestScoreStrip"), nullptr) << "no best score in target mode";
        startFromPreGamePage();
        EXPECT_EQ(labelText("targetLabel"), "20");
        // Reaching the target makes the game end by itself, so only the score is set. A miss has
        // to be ended by hand.
        if (c.reached) {
            game()->setScore(c.score);
            driver->step(2);
            EXPECT_EQ(game()->state, 1) << "the game ends at its target";
            driver->advance(2.5);  // the confetti come first
            ASSERT_TRUE(driver->tap("okButton"));
            driver->step();
        } else {
            endAndShowResult(c.score);
        }
        driver->advance(1.0);
        ASSERT_TRUE(driver->tap(c.button));
        driver->step(2);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0], c.reached);
        EXPECT_EQ(running(), opener) << "back at the opener";
        EXPECT_EQ(MiniGameService::getInstance()->propInfo, nullptr);
        EXPECT_EQ(wallet(), 20) << "target play pays nothing";
    }
    // Checked after both rounds: the completion comes from the score of 20, the failure from 19.
    EXPECT_TRUE(missionReported("onBegin", "Main_Day01_1WPL_S2_M"));
    EXPECT_TRUE(missionReported("onCompleted", "Main_Day01_1WPL_S2_M"));
    EXPECT_TRUE(missionReported("onFailed", "Main_Day01_1WPL_S2_M"));
}

TEST_F(Arcade, PauseHoldsTheGameAndItsRestartKeepsTheMainPageUnderTheNewGame) {
    openMainPage();
    startFromMainPage();
    driver->advance(1.0);
    ArcadeTestGame* first = game();
    // The game is stepped about 60 times a second; 55 leaves some slack.
    EXPECT_GE(first->steps, 55);

    ASSERT_TRUE(driver->tap("pauseButton"));
    driver->step(2);
    EXPECT_EQ(game(), nullptr) << "the pause page is over the game";
    // The paused game stays alive beneath the pause page, so its counter can still be read through
    // the kept pointer. After the restart below, that pointer is no longer used.
    const int before = first->steps;
    driver->advance(1.0);
    EXPECT_EQ(first->steps, before) << "the game's clock stands still";
    ASSERT_TRUE(driver->tap("closeButton"));
    driver->advance(0.6);
    ASSERT_EQ(game(), first);
    driver->advance(0.5);
    EXPECT_GT(first->steps, before) << "and goes on after the pause";

    ASSERT_TRUE(driver->tap("pauseButton"));
    driver->step(2);
    ASSERT_TRUE(driver->tap("restartButton"));
    driver->step(2);
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(ArcadeTestGame::made(), 2) << "a fresh game";
    // The restart skips the pre-game page but not the count-down, so the new game is still
    // waiting.
    EXPECT_EQ(game()->state, -1);

    driver->advance(4.1);
    ASSERT_TRUE(driver->tap("pauseButton"));
    driver->step(2);
    ASSERT_TRUE(driver->tap("quitButton"));
    driver->step(2);
    EXPECT_NE(top<MiniGameMainPage>(), nullptr) << "quitting returns to the main page";
    EXPECT_EQ(wallet(), 20);
    ASSERT_TRUE(driver->tap("closeButton"));
    driver->step(2);
    // One quit and one close lead back to the opener, so the restarted game took the old one's
    // place instead of piling up on it.
    EXPECT_EQ(running(), opener);
}

TEST_F(Arcade, AFriendGamesPosterComesUpBeforeQuitAndOpensTheOffer) {
    // The configuration lives in a singleton shared between tests, so the previous one is put back
    // at the end.
    const AppConfigData saved = AppConfigAux::getInstance()->getLocalAppConfigData();
    AppConfigData config = saved;
    config.loaded = true;
    config.friendGame = true;
    AppConfigAux::getInstance()->setLocalAppConfigData(config, "{}");
    // The scripted answer 1 is the friend game type that must come back as the argument when the
    // poster is tapped.
    driver->java().answer("", "getCurrentFriendGamesType", platform::JavaValue{1});

    openMainPage();
    startFromMainPage();
    endAndShowResult(50);
    driver->advance(0.4 + 0.3);  // the bar has nothing to fill from 0 % to 10 %... and more
    driver->advance(1.0);
    ASSERT_NE(driver->findIncludingHidden("posterButton"), nullptr) << "the poster follows the bar";
    driver->advance(1.0);  // its badge, then Quit
    ASSERT_TRUE(driver->tap("posterButton"));
    driver->step();
    ASSERT_EQ(driver->java().countCalls("openFriendGamesAdType"), 1u);
    EXPECT_EQ(driver->java().callsTo("openFriendGamesAdType")[0].arguments,
              std::vector<platform::JavaValue>{platform::JavaValue{1}});
    ASSERT_TRUE(driver->tap("quitButton"));
    driver->step(2);
    EXPECT_NE(top<MiniGameMainPage>(), nullptr);
    // A score of 50 pays the full 10, so 20 becomes 30; opening the offer neither adds to the
    // payout nor blocks Quit.
    EXPECT_EQ(wallet(), 30);
    AppConfigAux::getInstance()->setLocalAppConfigData(saved, "{}");
}
