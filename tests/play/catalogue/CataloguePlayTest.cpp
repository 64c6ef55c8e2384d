// The game's catalogue walked through the driver, one test to an area: every activity of the collection
// book reopened from its row, and an arcade game played in target mode from the shop's arcade room. (The
// arcade's every game in free play is ArcadeEveryGamePlayTest; the clinic's nose, ear and single-scene
// cases are played to their ends by their own play tests under clinic/.) Each activity prints its frames and
// its slowest frame.
#include <algorithm>
#include <string>
#include <vector>

#include "App/GameDataService.h"
#include "../ArcadePlay.h"
#include "../CatalogueEntry.h"
#include "Extension/HandBookNode.h"
#include "Extension/HandBookScene.h"
#include "Extension/HandBookService.h"
#include "Framework/QPUIHelper.h"
#include "Map/PlaceRoomsLayer.h"
#include "Map/ShopScene.h"
#include "UICommon/CommonInstructionScene.h"
#include "UICommon/StartScene.h"
#include "engine/core/Director.h"

namespace {

HandBookService* book() { return qp::Singleton<HandBookService>::getInstance(); }
GameDataService* gameData() { return qp::Singleton<GameDataService>::getInstance(); }

class Catalogue : public ArcadePlay {
protected:
    void TearDown() override {
        gameData()->setEnterFromHandBook(false);
        gameData()->pendingUnlock = false;
        ArcadePlay::TearDown();
    }

    /// The book alone on the director, its list built.
    HandBookScene* openBook() {
        engine::Director* director = engine::Director::getInstance();
        director->popToRootScene();
        director->replaceScene(HandBookScene::scene());
        driver->step(2);
        return top<HandBookScene>();
    }
    /// Row `index` of the book scrolled into the list's middle (as far as the list goes) and its button tapped.
    void tapRow(HandBookScene* bookLayer, int index) {
        engine::ext::TableView* table = bookLayer->getTableView();
        const float view = table->getViewSize().height, content = table->getContainer()->getContentSize().height;
        const float cell = bookLayer->cellSizeForTable(table).height;
        const float y = view / 2 - table->offsetFromIndex(index).y - cell / 2;
        table->setContentOffset(engine::Vec2(0, std::clamp(y, std::min(0.0f, view - content), 0.0f)));
        driver->step();
        auto* row = dynamic_cast<HandBookNode*>(table->cellAtIndex(index));
        ASSERT_NE(row, nullptr) << "row " << index << " shown";
        engine::Node* button = qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(row, "button");
        ASSERT_NE(button, nullptr);
        driver->tap(row->convertToWorldSpace(button->getPosition()));
        driver->step();
    }
};

TEST_F(Catalogue, EveryActivityOfTheBookReopensFromItsRowThroughItsCard) {
    StartScene::pushSceneFuns();
    const std::vector<std::string> titles = book()->getSceneFunTitles();
    ASSERT_EQ(titles.size(), 14u);
    for (int no = 1; no <= 14; ++no) book()->setHandBookNodeUnlockAtNo(no, true);
    for (int index = 0; index < static_cast<int>(titles.size()); ++index) {
        const std::string& title = titles[static_cast<size_t>(index)];
        SCOPED_TRACE(title);
        play::CatalogueEntry entry(*driver, "book: " + title);
        HandBookScene* bookLayer = openBook();
        ASSERT_NE(bookLayer, nullptr);
        engine::Node* bookScene = driver->scene();
        tapRow(bookLayer, index);
        auto* card = top<CommonInstructionScene>();
        ASSERT_NE(card, nullptr) << "the row pushed its card";
        EXPECT_EQ(card->getTitle(), title);
        driver->advance(1.2);  // the card and its play button have grown in
        ASSERT_TRUE(driver->tap("Button_play"));
        driver->advance(CommonInstructionScene::kPlayDelay + 0.1);
        engine::Node* activity = driver->scene();
        ASSERT_NE(activity, nullptr);
        EXPECT_NE(activity, bookScene);
        EXPECT_EQ(top<CommonInstructionScene>(), nullptr) << "the activity replaced the card";
        const bool pushed = book()->getNextSceneDataByTitle(title).push;
        EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), pushed ? 2u : 1u)
            << (pushed ? "pushed over the book" : "in the book's place");
        EXPECT_TRUE(gameData()->isEnterFromHandBook());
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
