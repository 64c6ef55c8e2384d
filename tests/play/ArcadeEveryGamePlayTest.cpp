// Every game the arcade's main page lists, opened from its cell on the main page (the list scrolled to
// it where it lies below the screen), started from its pre-game page, played to its game-over panel and
// on to the result page, whose quit brings the main page back.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ArcadePlay.h"
#include "MiniGames/BreakOut/MiniGameBreakOutScene.h"
#include "MiniGames/CardMemory/MiniGameCardMemoryLayer.h"
#include "MiniGames/MiniGameCommomBgLayer.h"
#include "MiniGames/MiniGameResult.h"
#include "MiniGames/MiniGameStartLayers.h"

namespace {

class EveryArcadeGame : public ArcadePlay {
protected:
    /// The cell of game `id` tapped on the main page, the list dragged up first while the cell lies
    /// below the screen's lower part.
    void openFromMainPage(int id) {
        const std::string cell = "gameCell" + std::to_string(id);
        engine::Node* node = driver->find(cell);
        ASSERT_NE(node, nullptr) << cell;
        const float low = 0.2f * kMiniGameSizeDevice.height;
        for (int i = 0; i < 8 && host::Driver::centreOf(node).y < low; ++i) {
            const engine::Vec2 from(kMiniGameSizeDevice.width / 2, 0.3f * kMiniGameSizeDevice.height);
            driver->drag(from, from + engine::Vec2(0, 0.3f * kMiniGameSizeDevice.height), 0.3);
            driver->advance(1.0);  // the list comes to rest
        }
        ASSERT_GE(host::Driver::centreOf(node).y, low) << cell << " scrolled into sight";
        openPreGamePage(id);
    }

    /// What a player does in a game that does not end by itself soon, once a second: card memory turns
    /// two cards that differ, break-out keeps the paddle away from the ball. The timed games run out their
    /// clocks; the jump falls once its tap layer is tapped.
    void nudge() {
        if (auto* cards = top<MiniGameCardMemoryLayer>()) {
            std::map<int, int> firstOfValue;
            for (const auto& card : cards->getCards())
                if (card->getCardState() == MiniGameCardItem::kFaceDown) firstOfValue.emplace(card->getCardPicType(), card->getTag());
            if (firstOfValue.size() >= 2) {
                driver->tap("card" + std::to_string(firstOfValue.begin()->second));
                driver->tap("card" + std::to_string(std::next(firstOfValue.begin())->second));
            }
        } else if (auto* breakOut = top<MiniGameBreakOutScene>()) {
            const float ballX = breakOut->getBalls().front()->getPositionX();
            const float mid = (breakOut->getLeftX() + breakOut->getRightX()) / 2;
            const engine::Vec2 paddle = host::Driver::centreOf(breakOut->getPlate());
            driver->drag(paddle, engine::Vec2(ballX < mid ? breakOut->getRightX() : breakOut->getLeftX(), paddle.y), 0.1);
        }
    }

    /// Plays the running game until its game-over panel offers OK (at most five minutes of play).
    bool playToGameOver() {
        for (int second = 0; second < 300; ++second) {
            if (driver->find("okButton")) return true;
            if (driver->find("finger")) driver->tap(engine::Vec2(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2));
            nudge();
            driver->advance(1.0);
        }
        return driver->find("okButton") != nullptr;
    }
};

}  // namespace

TEST_F(EveryArcadeGame, EachListedGameOpensFromTheMainPageAndPlaysToItsResultPage) {
    const std::vector<int> listed = qp::Singleton<MiniGameData>::getInstance()->getGameSortList();
    ASSERT_EQ(listed, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 11})) << "the table's visible games, in order";
    openMainPage();
    for (int id : listed) {
        SCOPED_TRACE("game " + std::to_string(id));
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
