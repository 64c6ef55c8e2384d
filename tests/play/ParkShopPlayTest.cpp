// The park and the shop, through the driver: which rooms the sub-level opens, locked rooms answering with
// the alert, the arcade rooms in target mode and what a win or a loss does on return, the congratulation
// and the upgrade cards, the race behind its card, and the paging with its parallax.
#include <string>

#include "App/GameDataService.h"
#include "App/MakeupDataService.h"
#include "Extension/RewardLayouts.h"
#include "GamePlay/ParkourScene.h"
#include "Map/ParkScene.h"
#include "Map/ShopScene.h"
#include "MiniGames/MiniGameData.h"
#include "MiniGames/MiniGameReminder.h"
#include "MiniGames/MiniGameService.h"
#include "PlaceScenePlay.h"
#include "UICommon/CommonInstructionScene.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/UpgradeScene.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Widget.h"

namespace {


// Drives the park and the shop from a set day: a test calls stand to fix the sub-level and its
// flags, then open, whose scene entry reads them and decides which rooms are open and whether a
// card comes up. From there the tests tap by button name, give the scrolling time to settle and
// compare the layer, the scene count and the game data. Scenes are pushed, popped and replaced on
// the way, so a layer pointer taken earlier is fetched again through rooms() after a return to the
// place.
class Places : public PlaceScenePlay {
protected:
    /// The day stands at `place` with its sub-level `s`, unlocked or not, and no new game announced.
    static void stand(SCENE place, int s, bool unlocked) {
        gameData()->setMainLevel(place);
        gameData()->setCurrentPlace(place);
        gameData()->setSubLevel(place, s);
        // The game data is shared by the tests and by the rows of a table, so the unlock flag is
        // written even when it is false. An arcade win in an earlier row would otherwise leave the
        // next room open.
        gameData()->setSubLevelUnlock(place, unlocked);
        // With this flag set, the entry would put the upgrade card over the place, and rooms()
        // would not find the layer on top.
        gameData()->setNewMiniGame(place, false);
    }
    /// The place's scene replaces whatever runs; its entry has run.
    PlaceRoomsLayer* open(SCENE place) {
        engine::Director* director = engine::Director::getInstance();
        // Popping first leaves a single scene to replace, so a freshly opened place has a scene
        // count of 1. The tests rely on that number to tell whether a card was pushed.
        director->popToRootScene();
        director->replaceScene(place == GameDataService::PRK ? ParkScene::scene() : ShopScene::scene());
        driver->step(2);
        // When the entry brings up a card, the top scene is not the place, so callers check the
        // result for null before using it.
        return rooms();
    }
    PlaceRoomsLayer* rooms() const { return top<PlaceRoomsLayer>(); }
    /// Scrolls to room `i` by its bottom button and lets the page settle.
    void showRoom(PlaceRoomsLayer* layer, const char* bottomButton) {
        ASSERT_TRUE(driver->tap(bottomButton));
        // The page scrolls over time, and the room's own enter button is tapped next, so the
        // scroll has to end first.
        driver->advance(1.0);
        (void)layer;
    }
    /// The arcade answers the running target game with `reached` and returns to the place.
    void answerTargetGame(bool reached) {
        ASSERT_NE(top<MiniGameReminder>(), nullptr) << "the game's pre-game page was pushed";
        ASSERT_TRUE(MiniGameService::getInstance()->isTargetMode());
        // The result is handed in before the pop, because the place consumes the pending unlock as
        // it is entered again. The other way round, the entry would run without a result to act
        // on.
        MiniGameService::getInstance()->finishTargetMode(reached);
        engine::Director::getInstance()->popToRootScene();
        driver->step(2);
    }
    static bool guideShown(PlaceRoomsLayer* layer, int room) {
        GameGuideLayer* guides = layer->getGuideLayer(room);
        // A room without a guide layer or without this guide counts as not shown, so the callers
        // need no null checks of their own.
        GameGuideNode* guide = guides ? guides->getGuide(PlaceRoomsLayer::kGuideName) : nullptr;
        return guide && guide->isVisible();
    }
    static bool coloured(PlaceRoomsLayer* layer, int room) {
        // An open room is both out of greyscale and playing the room animation on track 0. A
        // missing skeleton also gives false, which is why the table test asserts the skeleton
        // before it expects a locked room not to be coloured.
        engine::skeleton::SkeletonNode* skeleton = layer->getRoomSkeleton(room);
        return skeleton && !skeleton->isGreyscale() && skeleton->getCurrent(0) &&
               skeleton->getCurrent(0)->getAnimationName() == PlaceRoomsLayer::kSkeletonAnimation;
    }
    // Searches below the holder, not the holder itself: first its direct children, then each
    // child's subtree. Pictures are matched by texture pointer, which works as long as the cache
    // hands out the same texture for the same path.
    static bool holdsPicture(engine::Node* holder, const std::string& path) {
        if (!holder) return false;
        for (engine::Node* child : holder->getChildren())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
                if (sprite->getTexture() == engine::TextureCache::getInstance()->addImage(path)) return true;
        for (engine::Node* child : holder->getChildren())
            if (holdsPicture(child, path)) return true;
        return false;
    }
    int sceneCount() const { return static_cast<int>(engine::Director::getInstance()->getSceneCount()); }
};

}  // namespace

TEST_F(Places, TheSubLevelOpensTheRoomsAndTheFingerPointsIntoTheLastOpenOne) {
    struct Row {
        SCENE place;
        int s;
        bool unlocked;
        // May lie past the last room: the park has rooms 0 to 4, and sub-level 3 gives 5, meaning
        // that the whole park is done.
        int open;  // the highest open room
    };
    // From sub-level 1 on, the highest open room is 2 * s - 1, plus one when the sub-level is
    // unlocked. Park sub-level 2 gives 3 locked and 4 unlocked; sub-level 0 opens just room 0.
    const Row rows[] = {
        {GameDataService::PRK, 0, false, 0}, {GameDataService::PRK, 1, false, 1}, {GameDataService::PRK, 1, true, 2},
        {GameDataService::PRK, 2, false, 3}, {GameDataService::PRK, 2, true, 4},  {GameDataService::PRK, 3, false, 5},
        {GameDataService::SHP, 0, false, 0}, {GameDataService::SHP, 1, false, 1}, {GameDataService::SHP, 1, true, 2},
        {GameDataService::SHP, 2, false, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "place " << row.place << " sub-level " << row.s << " unlocked " << row.unlocked);
        stand(row.place, row.s, row.unlocked);
        PlaceRoomsLayer* layer = open(row.place);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getOpenRoomIndex(), row.open);
        EXPECT_EQ(sceneCount(), 1) << "no card";
        for (int i = 0; i < layer->getRoomCount(); ++i) {
            ASSERT_NE(layer->getRoomSkeleton(i), nullptr);
            EXPECT_EQ(layer->getRoomSkeleton(i)->isGreyscale(), i > row.open) << "room " << i;
            EXPECT_EQ(coloured(layer, i), i <= row.open) << "room " << i;
            // With row.open at 5 in the park no index matches, so the finger is expected in none
            // of the rooms.
            EXPECT_EQ(guideShown(layer, i), i == row.open) << "room " << i;
        }
        driver->advance(1.0);
        const int last = layer->getRoomCount() - 1;
        // The page cannot go beyond the last room, so the finished park, open at 5, is expected to
        // stand on page 4.
        const int shown = row.open < last ? row.open : last;
        EXPECT_EQ(layer->getPageView()->getCurrentPageIndex(), shown);
        EXPECT_EQ(layer->getPageIndex(), shown);
    }
}

TEST_F(Places, ALockedRoomAnswersWithTheAlertWhoseOkReturnsToTheLastOpenRoom) {
    // Rooms 0 and 1 are open here, which makes page 2 the first locked one.
    stand(GameDataService::PRK, 1, false);
    PlaceRoomsLayer* park = open(GameDataService::PRK);
    ASSERT_NE(park, nullptr);
    showRoom(park, "roomcolorinButton");
    EXPECT_EQ(park->getPageIndex(), 2) << "a locked room can be looked at";
    ASSERT_TRUE(driver->tap("roomColorinIntoButton"));
    driver->advance(0.5);
    EXPECT_EQ(rewards::getText(driver->find("Text_1")), PlaceRoomsLayer::kNeedAlertText);
    EXPECT_EQ(sceneCount(), 1) << "no card for a locked room";
    ASSERT_TRUE(driver->tap("okButton"));
    driver->advance(1.0);
    // OK scrolls back from page 2 to page 1. The layer's own index and the page view's are both
    // checked, as they are held separately.
    EXPECT_EQ(park->getPageIndex(), 1);
    EXPECT_EQ(park->getPageView()->getCurrentPageIndex(), 1);
    EXPECT_EQ(gameData()->getCurrentSubLevel(GameDataService::PRK), 1) << "nothing changed";

    // The shop's dress-up room at sub-level 1 is locked the same way.
    stand(GameDataService::SHP, 1, false);
    PlaceRoomsLayer* shop = open(GameDataService::SHP);
    ASSERT_NE(shop, nullptr);
    showRoom(shop, "DressUpButton");
    ASSERT_TRUE(driver->tap("dressupinto"));
    driver->advance(0.5);
    EXPECT_EQ(rewards::getText(driver->find("Text_1")), PlaceRoomsLayer::kNeedAlertText);
    EXPECT_EQ(sceneCount(), 1);
}

TEST_F(Places, AnArcadeRoomWonInTargetModeOpensTheNextRoomWithTheUpgradeCardAndLostStaysClosed) {
    struct Case {
        SCENE place;
        int s;
        const char* bottomButton;
        const char* enterButton;
        bool reached;
        bool opens;
        // Null in the rows that open nothing. Those rows leave the loop body before the picture is
        // turned into a string, which must not be done with a null pointer.
        const char* picture;  // of the room just opened
    };
    const Case cases[] = {
        {GameDataService::PRK, 1, "miniGame1", "miniGameRoom1IntoButton", false, false, nullptr},
        {GameDataService::PRK, 1, "miniGame1", "miniGameRoom1IntoButton", true, true, "Images/uicommon/ui_js_4.png"},
        {GameDataService::PRK, 2, "miniGame2", "miniGameRoom2IntoButton", true, true, "Images/uicommon/ui_js_3.png"},
        {GameDataService::SHP, 1, "miniGame", "miniGameInto", false, false, nullptr},
        {GameDataService::SHP, 1, "miniGame", "miniGameInto", true, true, "Images/uicommon/ui_js_2.png"},
        {GameDataService::SHP, 2, "miniGame", "miniGameInto", true, false, nullptr},  // the shop is done
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "place " << c.place << " sub-level " << c.s << " reached " << c.reached);
        stand(c.place, c.s, false);
        // Read before the place is opened, so that the level gained by the win shows up as a
        // difference of exactly one.
        const int userLevel = gameData()->getUserLevel();
        PlaceRoomsLayer* layer = open(c.place);
        ASSERT_NE(layer, nullptr);
        // The expectations below are relative to this. Park sub-level 1 starts at room 1; a win
        // sets the unlock flag and room 2 opens.
        const int before = layer->getOpenRoomIndex();
        const bool shop = c.place == GameDataService::SHP;
        showRoom(layer, c.bottomButton);
        ASSERT_TRUE(driver->tap(c.enterButton));
        driver->step(2);
        // The park has two arcade rooms, and sub-level 2 belongs to the second. The shop has one,
        // so it uses slot 1 at sub-level 2 as well.
        const int slot = c.place == GameDataService::PRK && c.s == 2 ? 2 : 1;
        EXPECT_EQ(MiniGameService::getInstance()->getGlobleGameId(),
                  MiniGameService::getInstance()->getMiniGameIdByLevel(gameData()->getMiniGameLevel(c.place, slot)));
        answerTargetGame(c.reached);
        // The place was entered again on the return, so the layer is looked up afresh.
        layer = rooms();
        ASSERT_NE(layer, nullptr);
        EXPECT_FALSE(gameData()->pendingUnlock) << "consumed on entry";
        EXPECT_EQ(gameData()->isSubLevelUnlock(c.place, c.s), c.opens);
        EXPECT_EQ(gameData()->getUserLevel(), userLevel + (c.opens ? 1 : 0));
        engine::Node* dialogue = layer->getChildByTag(PlaceRoomsLayer::kDialogueTag);
        // Covers a lost game and also the shop's win at sub-level 2, where reaching the target
        // unlocks nothing and raises no level.
        if (!c.opens) {
            EXPECT_EQ(dialogue, nullptr);
            EXPECT_EQ(layer->getOpenRoomIndex(), before);
            continue;
        }
        ASSERT_NE(dialogue, nullptr) << "the congratulation";
        // The shop shows the opened room at once, under the dialogue; the park on the next entry.
        EXPECT_EQ(layer->getOpenRoomIndex(), shop ? before + 1 : before);
        EXPECT_EQ(coloured(layer, before + 1), shop);
        driver->advance(1.0);
        ASSERT_TRUE(driver->tap("secenButton"));
        driver->step(2);
        EXPECT_EQ(layer->getChildByTag(PlaceRoomsLayer::kDialogueTag), nullptr);
        UpgradeScene* card = top<UpgradeScene>();
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(holdsPicture(rewards::seek(card, "node"), c.picture));
        driver->advance(1.0);
        ASSERT_TRUE(driver->tap("playButton"));
        driver->step(2);
        // Closing the card enters the place once more. This is the entry at which the park, too,
        // shows the new room coloured and with the finger.
        layer = rooms();
        ASSERT_NE(layer, nullptr) << "back at the place";
        EXPECT_EQ(layer->getOpenRoomIndex(), before + 1);
        EXPECT_TRUE(coloured(layer, before + 1));
        EXPECT_TRUE(guideShown(layer, before + 1));
        EXPECT_EQ(layer->getChildByTag(PlaceRoomsLayer::kDialogueTag), nullptr) << "congratulated once";
    }
}

TEST_F(Places, ANewArcadeGameIsAnnouncedOnceByTheUpgradeCard) {
    stand(GameDataService::PRK, 1, false);
    // Has to follow stand, which clears the flag.
    gameData()->setNewMiniGame(GameDataService::PRK, true);
    // The returned layer is not used, because the upgrade card is expected on top instead of the
    // park.
    open(GameDataService::PRK);
    UpgradeScene* card = top<UpgradeScene>();
    ASSERT_NE(card, nullptr);
    const int game = MiniGameService::getInstance()->getMiniGameIdByLevel(gameData()->getMiniGameLevel());
    engine::Node* holder = rewards::seek(card, "node");
    ASSERT_NE(holder, nullptr);
    ASSERT_FALSE(holder->getChildren().empty());
    EXPECT_EQ(holder->getChildren().front()->getTag(), game) << "the icon of the place's due game";
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap("playButton"));
    driver->step(2);
    // Closing the card must leave the flag cleared, or the park's next entry would bring the card
    // up again.
    EXPECT_FALSE(gameData()->hasNewMiniGame(GameDataService::PRK));
    ASSERT_NE(rooms(), nullptr);
    EXPECT_EQ(sceneCount(), 1) << "not announced again";
}

TEST_F(Places, TheRaceRoomPushesTheRaceThroughItsCardAndItsEndRaisesTheParkOnce) {
    stand(GameDataService::PRK, 0, false);
    PlaceRoomsLayer* park = open(GameDataService::PRK);
    ASSERT_NE(park, nullptr);
    ASSERT_TRUE(driver->tap("gameRoomIntoButton"));
    driver->step(2);
    auto* card = top<CommonInstructionScene>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getTitle(), ParkourScene::kHandBookTitle);
    // A pushing card leaves the park on the stack. The race then takes the card's place, which
    // gives two scenes, park and race, and not three.
    EXPECT_TRUE(card->getBPush());
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap("Button_play"));
    driver->advance(1.0);
    auto* race = top<ParkourScene>();
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(sceneCount(), 2) << "the race sits over the park";
    race->GameOver(0);
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap("next"));
    // A second tap on the same button, its result left unchecked since the button may be gone by
    // then. The sub-level must still go from 0 to 1 and not to 2.
    driver->tap("next");
    driver->advance(1.0);
    EXPECT_EQ(gameData()->getCurrentSubLevel(GameDataService::PRK), 1);
    // Back at the park, whose entry announces the new arcade game; behind the card, room 1 is open.
    ASSERT_NE(top<UpgradeScene>(), nullptr);
    // The park and the upgrade card; the race has left the stack.
    EXPECT_EQ(sceneCount(), 2);
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap("playButton"));
    driver->step(2);
    park = rooms();
    ASSERT_NE(park, nullptr);
    EXPECT_EQ(park->getOpenRoomIndex(), 1);
    EXPECT_EQ(gameData()->getCurrentSubLevel(GameDataService::PRK), 1) << "raised once";
}

TEST_F(Places, TheMakeupRoomHandsTheShopToItsCatalogueAndComesInTheShopsPlace) {
    stand(GameDataService::SHP, 0, false);
    ASSERT_NE(open(GameDataService::SHP), nullptr);
    ASSERT_TRUE(driver->tap("makeupinto"));
    driver->step(2);
    auto* card = top<CommonInstructionScene>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getTitle(), "Makeup");
    // Unlike the race's card, this one does not push: the makeup room replaces the shop, so the
    // way back has to come from the scene creator checked below.
    EXPECT_FALSE(card->getBPush());
    EXPECT_TRUE(static_cast<bool>(qp::Singleton<MakeupDataService>::getInstance()->getNextSceneCreator()));
}

TEST_F(Places, TheArrowsAndBottomButtonsPageTheRoomsOverTheParallax) {
    stand(GameDataService::PRK, 3, false);
    PlaceRoomsLayer* park = open(GameDataService::PRK);
    ASSERT_NE(park, nullptr);
    // With the park done, the entry lands on the last page, so the test first goes back to page 0,
    // where the left arrow is hidden and the far layer stands at 0.
    showRoom(park, "gameroomButton");
    engine::Node* farLayer = rewards::seek(park, "longShotLayout");
    engine::Node* midLayer = rewards::seek(park, "midShotLayout");
    ASSERT_NE(farLayer, nullptr);
    ASSERT_NE(midLayer, nullptr);
    EXPECT_FLOAT_EQ(farLayer->getPositionX(), 0);
    EXPECT_FALSE(driver->find("leftButton"));
    // Four taps lead from page 0 to page 4, the last of the five rooms.
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(driver->tap("rightButton"));
        driver->advance(1.0);
        EXPECT_EQ(park->getPageIndex(), i);
    }
    EXPECT_EQ(driver->find("rightButton"), nullptr) << "hidden at the last room";
    EXPECT_NE(driver->find("leftButton"), nullptr);
    const float width = park->getContentSize().width;
    // At the last page a layer's right edge meets the screen's. With a width of 320 and a layer of
    // 480, for example, x is 320 - 480 = -160. The layers differ in how far they travel, yet both
    // arrive together.
    EXPECT_NEAR(farLayer->getPositionX(), width - farLayer->getContentSize().width, 0.01);
    EXPECT_NEAR(midLayer->getPositionX(), width - midLayer->getContentSize().width, 0.01);
    auto* current = dynamic_cast<engine::ui::Widget*>(driver->find("doodleroomButton"));
    auto* other = dynamic_cast<engine::ui::Widget*>(driver->find("miniGame2"));
    ASSERT_NE(current, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(current->isEnabled()) << "the current room's button marks it";
    EXPECT_TRUE(other->isEnabled());
    // Jumps from page 4 to page 3 by the bottom button. The disabled state has to move along with
    // the page, so both buttons are checked again.
    ASSERT_TRUE(driver->tap("miniGame2"));
    driver->advance(1.0);
    EXPECT_EQ(park->getPageIndex(), 3);
    EXPECT_FALSE(other->isEnabled());
    EXPECT_TRUE(current->isEnabled());
}
