// The game's catalogue walked through the driver: every activity of the collection book reopened from its
// row through its card, and an arcade game played in target mode from the shop's arcade room. (Each book
// activity played to its end from the book is in the Catalogue*PlayTest files beside this one; the arcade's
// every game in free play is ArcadeEveryGamePlayTest; the clinic's nose, ear, cold and body cases are played
// to their ends by their own play tests under clinic/.) Each activity prints its frames and its slowest
// frame.
#include <string>
#include <vector>

#include "App/GameDataService.h"
#include "../ArcadePlay.h"
#include "../BookPlay.h"
#include "../CatalogueEntry.h"
#include "Map/PlaceRoomsLayer.h"
#include "Map/ShopScene.h"
#include "engine/core/Director.h"

namespace {

class Catalogue : public play::FromTheBook<ArcadePlay> {
protected:
    void TearDown() override {
        gameData()->pendingUnlock = false;
        play::FromTheBook<ArcadePlay>::TearDown();
    }
};

TEST_F(Catalogue, EveryActivityOfTheBookReopensFromItsRowThroughItsCard) {
    unlockTheWholeBook();
    const std::vector<std::string> titles = handBook()->getSceneFunTitles();
    ASSERT_EQ(titles.size(), 14u);
    for (const std::string& title : titles) {
        SCOPED_TRACE(title);
        play::CatalogueEntry entry(*driver, "book: " + title);
        engine::Node* activity = openFromTheBook(title);
        ASSERT_NE(activity, nullptr);
        driver->advance(3.0);  // the activity's opening plays
        EXPECT_EQ(driver->scene(), activity) << "the activity is still running";
    }
}

TEST_F(Catalogue, TheShopsArcadeRoomPlaysItsGameInTargetModeAndComesBackToTheShop) {
    gameData()->setMainLevel(GameDataService::SHP);
    gameData()->setCurrentPlace(GameDataService::SHP);
    gameData()->setSubLevel(GameDataService::SHP, 1);
    gameData()->setSubLevelUnlock(GameDataService::SHP, false);
    gameData()->setNewMiniGame(GameDataService::SHP, false);
    engine::Director::getInstance()->replaceScene(ShopScene::scene());
    driver->step(2);
    ASSERT_NE(top<PlaceRoomsLayer>(), nullptr);
    ASSERT_TRUE(driver->tap("miniGame"));
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap("miniGameInto"));
    driver->step(2);
    ASSERT_NE(top<MiniGameReminder>(), nullptr) << "the room's game's pre-game page";
    ASSERT_TRUE(MiniGameService::getInstance()->isTargetMode());
    const int id = MiniGameService::getInstance()->getGlobleGameId();
    {
        play::CatalogueEntry entry(*driver, "arcade target mode (shop): game " + std::to_string(id));
        ASSERT_TRUE(driver->tap("startButton"));
        driver->advance(0.6);
        ASSERT_TRUE(playToGameOver()) << "the game ended";
        driver->advance(2.5);
        ASSERT_TRUE(driver->tap("okButton"));
        driver->advance(1.5);
        // A reached target offers done, a missed one quit; either goes back to the shop.
        ASSERT_TRUE(driver->tap("doneButton") || driver->tap("quitButton")) << "the target result page";
        driver->step(2);
    }
    EXPECT_FALSE(MiniGameService::getInstance()->isTargetMode());
    EXPECT_NE(top<PlaceRoomsLayer>(), nullptr) << "back in the shop";
}

}  // namespace
