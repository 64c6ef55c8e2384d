// Every game the arcade's main page lists, opened from its cell on the main page (the list scrolled to
// it where it lies below the screen), started from its pre-game page, played to its game-over panel and
// on to the result page, whose quit brings the main page back.
#include <string>
#include <vector>

#include "ArcadePlay.h"
#include "CatalogueEntry.h"
#include "MiniGames/MiniGameCommomBgLayer.h"
#include "MiniGames/MiniGameResult.h"
#include "MiniGames/MiniGameStartLayers.h"

namespace {

using EveryArcadeGame = ArcadePlay;

}  // namespace

TEST_F(EveryArcadeGame, EachListedGameOpensFromTheMainPageAndPlaysToItsResultPage) {
    const std::vector<int> listed = qp::Singleton<MiniGameData>::getInstance()->getGameSortList();
    ASSERT_EQ(listed, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 11})) << "the table's visible games, in order";
    openMainPage();
    for (int id : listed) {
        SCOPED_TRACE("game " + std::to_string(id));
        play::CatalogueEntry entry(*driver, "arcade free play: game " + std::to_string(id));
        ASSERT_TRUE(MiniGameService::getInstance()->hasGameScene(id)) << "the game has a scene";
        openFromMainPage(id);
        ASSERT_TRUE(driver->tap("startButton"));
        driver->advance(0.6);
        ASSERT_EQ(top<MiniGameReminder>(), nullptr) << "the game replaced the pre-game page";
        EXPECT_EQ(MiniGameService::getInstance()->getGlobleGameId(), id);
        EXPECT_NE(top<MiniGameCommomBgLayer>(), nullptr) << "the game's head-up layer";
        ASSERT_TRUE(playToGameOver()) << "the game ended";
        driver->advance(2.5);
        ASSERT_TRUE(driver->tap("okButton"));
        driver->advance(2.0);  // with a friend game's poster, Quit grows in only after the poster's badge
        ASSERT_NE(driver->find("resultPanel"), nullptr) << "the result page";
        ASSERT_TRUE(driver->tap("quitButton"));
        driver->step(2);
        ASSERT_NE(top<MiniGameMainPage>(), nullptr) << "back on the main page";
    }
}
