// The pharmacy through the driver: goods dragged to the customers' boards (a board's second good only
// after its first, anything else slides home), the hint on the first undelivered want, the result layer
// after the eighth, and next ending the hospital's day, or changing nothing when played from the book.
#include "DrugStorePlay.h"
#include "Extension/HandBookScene.h"
#include "Extension/HandBookService.h"
#include "WorkPlace/WorkPlaceMapScene.h"

TEST_F(DrugStore, EightDistinctGoodsAreWantedWhateverTheRandomNumbers) {
    const std::vector<std::vector<long>> sequences{{0, 0, 0, 0, 0, 0, 0, 0}, {17, 16, 15, 14, 13, 12, 11, 10},
                                                   {-5, 1000003, 7, -1, 42, 99, 3, 8}};
    for (const auto& sequence : sequences) {
        size_t at = 0;
        const std::vector<int> wanted = DrugStoreScene::chooseWanted([&] { return sequence[at++ % sequence.size()]; });
        ASSERT_EQ(wanted.size(), 8u);
        EXPECT_EQ(std::set<int>(wanted.begin(), wanted.end()).size(), 8u);
        for (int w : wanted) EXPECT_TRUE(w >= 1 && w <= 18) << w;
    }
    // Drawing position 0 each time takes the pool's first numbers in order.
    size_t at = 0;
    EXPECT_EQ(DrugStoreScene::chooseWanted([&] { return sequences[0][at++]; }), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(DrugStore, ABoardsSecondGoodWaitsForItsFirstAndAnythingElseSlidesHome) {
    ASSERT_NE(enter(), nullptr);
    ASSERT_EQ(shop->getWanted().size(), 8u);
    // The boards show the wanted pictures, each board's second one hidden.
    EXPECT_TRUE(node("need_0")->isVisible());
    EXPECT_FALSE(node("need_1")->isVisible());

    // A wanted good on another board, an unwanted one on a board: home again.
    const std::set<int> wanted(shop->getWanted().begin(), shop->getWanted().end());
    int unwanted = 1;
    while (wanted.count(unwanted)) ++unwanted;
    const int releases = played("sound/sub_button.mp3");
    const engine::Vec2 home = good(wantOf(0))->getPosition();
    deliver(wantOf(0), 1);
    EXPECT_EQ(good(wantOf(0))->getPosition(), home);
    deliver(unwanted, 0);
    EXPECT_TRUE(good(unwanted)->isVisible());
    // The second good of board 0 before its first.
    deliver(wantOf(1), 0);
    EXPECT_TRUE(good(wantOf(1))->isVisible());
    EXPECT_FALSE(shop->isBoardServed(0));
    EXPECT_EQ(played("sound/sub_button.mp3"), releases + 3);

    deliver(wantOf(0), 0);
    EXPECT_FALSE(good(wantOf(0))->isVisible());
    EXPECT_TRUE(shop->isBoardServed(0));
    EXPECT_TRUE(node("star_0")->isVisible());
    EXPECT_FALSE(node("need_0")->isVisible());
    EXPECT_TRUE(node("need_1")->isVisible()) << "the board shows its second want";
    EXPECT_FALSE(node("gou_0")->isVisible());
    deliver(wantOf(1), 0);
    EXPECT_FALSE(good(wantOf(1))->isVisible());
    EXPECT_TRUE(node("gou_0")->isVisible()) << "the board is done";
    EXPECT_TRUE(node("star_1")->isVisible());
    EXPECT_FALSE(shop->isAllDelivered());
    EXPECT_TRUE(driver->saveScreenshot((ndtest::testFolder() / "first-board-served.png").string()));
}

TEST_F(DrugStore, TheHintShowsTheFirstUndeliveredWant2_5sAfterTheLastTouch) {
    ASSERT_NE(enter(), nullptr);
    driver->advance(2.0);
    EXPECT_TRUE(guideShown("guide_" + std::to_string(wantOf(0))));
    // Held, no hint; 2.5 s after letting go it comes back.
    driver->touchDown(centre(good(wantOf(3))));
    driver->step();
    EXPECT_FALSE(guideShown("guide_" + std::to_string(wantOf(0))));
    driver->advance(3.0);
    EXPECT_FALSE(guideShown("guide_" + std::to_string(wantOf(0))));
    driver->touchUp(centre(good(wantOf(3))));
    driver->advance(2.3);
    EXPECT_FALSE(guideShown("guide_" + std::to_string(wantOf(0))));
    driver->advance(0.4);
    EXPECT_TRUE(guideShown("guide_" + std::to_string(wantOf(0))));
    // After the first want the hint moves on to the next.
    deliver(wantOf(0), 0);
    driver->advance(2.6);
    EXPECT_TRUE(guideShown("guide_" + std::to_string(wantOf(1))));
    EXPECT_FALSE(guideShown("guide_" + std::to_string(wantOf(0))));
}

TEST_F(DrugStore, TheEighthDeliveryBringsTheResultAndNextEndsTheHospitalsDay) {
    ASSERT_NE(enter(), nullptr);
    const int userLevel = data()->getUserLevel();
    deliverAll();
    EXPECT_TRUE(node("DisplayUILayer")->isVisible());
    EXPECT_FALSE(node("CommonUILayer")->isVisible());
    for (int i = 1; i <= 18; ++i) EXPECT_FALSE(shop->getTool(i)->isEnabled()) << i;
    ASSERT_TRUE(driver->tap("Button_next"));
    driver->step(2);
    EXPECT_EQ(data()->getCurrentSubLevel(kHospital), 6);
    EXPECT_EQ(data()->getCurrentMainLevel(), GameDataService::SHP);
    EXPECT_EQ(data()->getUserLevel(), userLevel + 1);
    HandBookService* book = qp::Singleton<HandBookService>::getInstance();
    EXPECT_TRUE(book->isHandBookNodeUnlockAtNo(book->getDataByTitle("Pharmacy").no));
    EXPECT_EQ(driver->scene()->getName(), "MapScene");
    EXPECT_TRUE(platform::analytics::AnalyticsRecord::instance().callsOf("onCompleted").empty());

    // Finished again later that day: nothing moves.
    play::clearOverlay();  // the map's daily bonus
    ASSERT_NE(enter(), nullptr);
    deliverAll();
    ASSERT_TRUE(driver->tap("Button_next"));
    driver->step(2);
    EXPECT_EQ(data()->getCurrentSubLevel(kHospital), 6);
    EXPECT_EQ(data()->getCurrentMainLevel(), GameDataService::SHP);
}

TEST_F(DrugStore, PlayedFromTheBookNextReturnsToItAndTheGameStateStaysAsItWas) {
    data()->setEnterFromHandBook(true);
    ASSERT_NE(enter(), nullptr);
    deliverAll();
    store().flush();
    const std::string before = driver->readWrittenFile("UserDefault.xml");
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(driver->tap("Button_next"));
    driver->step(2);
    EXPECT_NE(top<HandBookScene>(), nullptr);
    store().flush();
    EXPECT_EQ(driver->readWrittenFile("UserDefault.xml"), before);
    EXPECT_EQ(data()->getCurrentSubLevel(kHospital), 5);
}

TEST_F(DrugStore, BackGoesToTheFloorWithoutAReport) {
    ASSERT_NE(enter(), nullptr);
    ASSERT_TRUE(driver->tap("backButton"));
    driver->step(2);
    EXPECT_NE(top<WorkPlaceMapScene>(), nullptr);
    EXPECT_TRUE(platform::analytics::AnalyticsRecord::instance().callsOf("onFailed").empty());
}
