// The nurse's dressing room through the driver: the comb (with the zoom while it is held), one of four
// shirts, one of four caps, each put on and saved as the workplace outfit, the result layer, and next
// opening the woman's room, or changing nothing when played from the book.
#include "NurseDressupPlay.h"
#include "Extension/HandBookScene.h"
#include "WorkPlace/DrugStoreScene.h"
#include "WorkPlace/WorkPlaceMapScene.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/SkeletonNode.h"

// Each of the four passes plays the room from the comb to next; the checks after the loop rely on
// what the last pass left behind, so the order of picks matters.
TEST_F(NurseDressup, EachShirtAndCapPutsOnItsCatalogueItemAndTheWomansRoomOpens) {
    for (int pick = 0; pick < 4; ++pick) {
        SCOPED_TRACE(pick);
        // Every pass goes back to task 0 with the room locked, because next moves the day on to
        // task 1 and unlocks it. Without this reset the second pass would start from the first
        // one's result and the checks below would prove nothing.
        store().setIntegerForKey(GameDataService::subLevelKey(kHospital), 0);
        store().setBoolForKey(GameDataService::newMiniGameKey(kHospital), false);
        store().setBoolForKey(GameDataService::subLevelUnlockKey(kHospital), false);
        store().flush();
        const int userLevel = data()->getUserLevel();
        ASSERT_NE(enter(), nullptr);
        ASSERT_NE(room->getGirl(), nullptr);
        // The pick is an offset among the shirts and the caps alike: pick 2 drags item 3 as the
        // shirt and expects index 2 of the shirt category.
        dress(NurseDressupScene::kFirstShirt + pick, NurseDressupScene::kFirstHat + pick);
        // Categories here are 0 for shirts, 1 for caps and 2 for hair. The comb gives the same
        // hair whatever the pick, so its index stays 0.
        EXPECT_EQ(wearing("DressUpTypeHair"), itemNo(2, 0));
        EXPECT_EQ(wearing("DressUpTypeShirt"), itemNo(0, pick));
        EXPECT_EQ(wearing("DressUpTypeHat"), itemNo(1, pick));
        EXPECT_TRUE(room->find("DisplayUILayer")->isVisible());
        EXPECT_FALSE(room->find("CommonUILayer")->isVisible());

        ASSERT_TRUE(driver->tap("Button_next"));
        driver->step(2);
        EXPECT_NE(top<WorkPlaceMapScene>(), nullptr);
        EXPECT_EQ(data()->getCurrentSubLevel(kHospital), 1);
        EXPECT_FALSE(data()->hasNewMiniGame(kHospital));
        EXPECT_TRUE(data()->isSubLevelUnlock(kHospital, 1)) << "the woman's room is open";
        EXPECT_EQ(data()->getUserLevel(), userLevel + 1);
    }
    HandBookService* book = qp::Singleton<HandBookService>::getInstance();
    EXPECT_TRUE(book->isHandBookNodeUnlockAtNo(book->getDataByTitle("Dressing Room").no));

    // The next clinic scene shows her in the last shirt and cap chosen.
    play::clearOverlay();
    showScene(DrugStoreScene::scene());
    auto* pharmacy = top<DrugStoreScene>();
    ASSERT_NE(pharmacy, nullptr);
    ASSERT_NE(pharmacy->getGirl(), nullptr);
    QPSkeletonAnimation* skeleton = pharmacy->getGirl()->getSkeleton();
    ASSERT_NE(skeleton, nullptr);
    const auto types = wardrobe()->getAllDressUpTypes("WorkPlace");
    // Index 3 below is the item of the loop's last pick. Hair is left out, as only the shirt and
    // the cap vary.
    for (int category : {0, 1}) {
        const DressUpItem worn = wardrobe()->getAllDressUpItemsByType(types[static_cast<size_t>(category)], "WorkPlace")[3];
        engine::skeleton::Slot* slot = skeleton->findSlot(GirlCharactor::slotsOfCategory(worn.type)[0].slot);
        // The attachment is dereferenced on the next line, so an empty slot has to end the test
        // here.
        ASSERT_TRUE(slot && slot->getAttachment()) << worn.type;
        const engine::skeleton::AtlasRegion* region = skeleton->getSkeleton().findRegion(*slot->getAttachment());
        ASSERT_NE(region, nullptr);
        // The way from item to picture is slot, attachment, atlas region, page; the texture on
        // that page must be the very one the cache gives for the item's own image.
        EXPECT_EQ(skeleton->getPageTexture(region->page), engine::TextureCache::getInstance()->addImage(worn.resource1))
            << worn.type;
    }
    // The record is not cleared between passes, so one completion for each pass adds up to four.
    EXPECT_EQ(platform::analytics::AnalyticsRecord::instance().callsOf("onCompleted").size(), 4u);
}

TEST_F(NurseDressup, TheCombZoomsWhileHeldAndATakenShirtPutsTheOthersAway) {
    ASSERT_NE(enter(), nullptr);
    engine::Node* panel = room->find("BgPanel");
    DragToRectTool* comb = room->getItemTool(NurseDressupScene::kComb);
    // Sounds are counted from here, so earlier plays of the same effect do not matter.
    const int releases = played("sound/sub_button.mp3");
    driver->touchDown(host::Driver::centreOf(comb->getBaseNode()));
    driver->advance(0.4);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.5f * room->getBgScale());
    // The comb is let go where it was picked up, short of its target, so it only zooms back and
    // the hair stays undone.
    driver->touchUp(host::Driver::centreOf(comb->getBaseNode()));
    driver->advance(0.4);
    EXPECT_FLOAT_EQ(panel->getScale(), room->getBgScale());
    EXPECT_EQ(played("sound/sub_button.mp3"), releases + 1);
    EXPECT_FALSE(room->getItemTool(1)->getBaseNode()->isVisible()) << "no shirt before the hair";

    use(NurseDressupScene::kComb, 6.0);
    EXPECT_GE(played("sound/comb.mp3"), 1);
    EXPECT_EQ(room->getGuideStep(), NurseDressupScene::kFirstShirt);
    EXPECT_TRUE(driver->saveScreenshot((ndtest::testFolder() / "shirts-on-the-table.png").string()));
    // Half a second is enough for the table to empty, well before the 3 s that a shirt is
    // otherwise given. The loop below includes shirt 3 itself.
    use(3, 0.5);
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(room->getItemTool(i)->isVisible()) << "shirt " << i;
    // A second shirt cannot be taken.
    const int shirt = wearing("DressUpTypeShirt");
    driver->drag(host::Driver::centreOf(room->getItemTool(1)->getBaseNode()), middle(room->getItemTool(1)->getEndRect()), 0.3);
    driver->advance(3.0);
    EXPECT_EQ(wearing("DressUpTypeShirt"), shirt);
    // Item 3 is the third shirt, hence index 2; this also shows that the outfit was already saved
    // when it was read after half a second.
    EXPECT_EQ(shirt, itemNo(0, 2));
}

TEST_F(NurseDressup, PlayedFromTheBookNextReturnsToItAndLeavesTheDayAsItWas) {
    store().setIntegerForKey(GameDataService::subLevelKey(kHospital), 0);
    store().flush();
    data()->setEnterFromHandBook(true);
    ASSERT_NE(enter(), nullptr);
    dress(2, 6);
    // The outfit is kept as it is put on; what next does is compared.
    const std::string before = gameState();
    ASSERT_TRUE(driver->tap("Button_next"));
    driver->step(2);
    EXPECT_NE(top<HandBookScene>(), nullptr);
    // Comparing the whole written store catches a change to any key, not just the day's task; both
    // readings flush first, so pending writes count too.
    EXPECT_EQ(gameState(), before);
    EXPECT_EQ(data()->getCurrentSubLevel(kHospital), 0);
}

TEST_F(NurseDressup, PlayedAgainLaterInTheDayItOpensTheDueRoomWithoutItsTask) {
    // The day already stands at task 2 with its game waiting and its room locked, so each effect
    // of next can be told apart.
    store().setIntegerForKey(GameDataService::subLevelKey(kHospital), 2);
    store().setBoolForKey(GameDataService::newMiniGameKey(kHospital), true);
    store().setBoolForKey(GameDataService::subLevelUnlockKey(kHospital), false);
    store().flush();
    const int userLevel = data()->getUserLevel();
    ASSERT_NE(enter(), nullptr);
    dress(1, 5);
    ASSERT_TRUE(driver->tap("Button_next"));
    driver->step(2);
    // Unlike a first play at task 0, neither the task number nor the user level rises; only the
    // waiting game is cleared and room 2 unlocked.
    EXPECT_EQ(data()->getCurrentSubLevel(kHospital), 2);
    EXPECT_FALSE(data()->hasNewMiniGame(kHospital));
    EXPECT_TRUE(data()->isSubLevelUnlock(kHospital, 2));
    EXPECT_EQ(data()->getUserLevel(), userLevel);
}

TEST_F(NurseDressup, BackReportsTheMissionQuit) {
    ASSERT_NE(enter(), nullptr);
    ASSERT_TRUE(driver->tap("backButton"));
    driver->step(2);
    EXPECT_NE(top<WorkPlaceMapScene>(), nullptr);
    const auto failed = platform::analytics::AnalyticsRecord::instance().callsOf("onFailed");
    // Exactly one report is required, which also guards the index below.
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].detail, "quit");
}
