// The upgrade card: the cheer, the icon growing in its holder, the title of the room just opened from the
// collection book, and closing once by either button.
#include <gtest/gtest.h>

#include <algorithm>

#include "App/GameDataService.h"
#include "App/JSBCommonFunctions.h"
#include "Extension/HandBookService.h"
#include "Extension/RewardLayouts.h"
#include "RewardsPlay.h"
#include "UICommon/UpgradeScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Sprite.h"

namespace {

using SCENE = GameDataService::SCENE;

class UpgradeCard : public RewardsPlay {
protected:
    static GameDataService* data() { return qp::Singleton<GameDataService>::getInstance(); }
    /// The day's place `level` with its room `subLevel` just opened, and the flag that says so.
    static void roomOpened(int level, SCENE place, int subLevel) {
        data()->setMainLevel(level);
        data()->setCurrentPlace(place);
        data()->setSubLevel(place, subLevel);
        data()->setSubLevelUnlock(place, true);
        data()->setNewMiniGame(place, true);
    }
    UpgradeScene* push(engine::Node* icon = nullptr) {
        engine::Director::getInstance()->pushScene(UpgradeScene::scene(icon));
        driver->step();
        return top<UpgradeScene>();
    }
    int touchSounds() const {
        const auto effects = driver->audio().getPlayedEffects();
        return static_cast<int>(std::count(effects.begin(), effects.end(), "sound/touch.mp3"));
    }
};

}  // namespace

TEST_F(UpgradeCard, ShowsItsIconAndTheTitleOfTheRoomJustOpened) {
    roomOpened(2, GameDataService::SHP, 1);
    engine::Sprite* icon = engine::Sprite::create("Images/UICommon/Upgrade/upgrade_play.png");
    ASSERT_NE(icon, nullptr);
    UpgradeScene* card = push(icon);
    ASSERT_NE(card, nullptr);
    engine::Node* holder = rewards::seek(card, "node");
    engine::Node* title = rewards::seek(card, "Text_1");
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(icon->getParent(), holder);
    EXPECT_FLOAT_EQ(holder->getScale(), 0.001f);
    EXPECT_FALSE(title->isVisible());
    EXPECT_EQ(driver->audio().getPlayedEffects().back(), "sound/crowd_happy.mp3");

    // The cheer ("animation1", half a second), then the title and the icon growing in 0.2 s.
    driver->advance(0.55);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->getLocalZOrder(), 3);
    const std::string expected = qp::Singleton<HandBookService>::getInstance()->getDataAtIndex(1 + 6).title;
    EXPECT_EQ(rewards::getText(title), expected);
    EXPECT_EQ(expected, "Makeup");
    driver->advance(0.25);
    EXPECT_FLOAT_EQ(holder->getScale(), 1.0f);
    // Then it wiggles: 10 degrees a quarter of a cycle in.
    driver->advance(0.1);
    EXPECT_NEAR(holder->getRotation(), 10.0f, 2.0f);
}

TEST_F(UpgradeCard, AnyRoomBeyondItsPlacesRangeShowsNoTitle) {
    struct Row {
        int level;
        SCENE place;
        int subLevel;
        int index;  // -1: no title
    };
    const Row rows[] = {
        {1, GameDataService::WPL, 5, 5}, {1, GameDataService::WPL, 6, -1}, {2, GameDataService::SHP, 2, 8},
        {2, GameDataService::SHP, 3, -1}, {3, GameDataService::PRK, 3, 11}, {3, GameDataService::PRK, 4, -1},
        {4, GameDataService::PHS, 1, -1},
    };
    for (const Row& row : rows) {
        roomOpened(row.level, row.place, row.subLevel);
        EXPECT_EQ(UpgradeScene::openedEntryIndex(), row.index) << row.level << " " << row.subLevel;
    }
    // A room not open yet shows none either.
    roomOpened(3, GameDataService::PRK, 2);
    data()->setSubLevelUnlock(GameDataService::PRK, false);
    EXPECT_EQ(UpgradeScene::openedEntryIndex(), -1);

    roomOpened(1, GameDataService::WPL, 6);
    UpgradeScene* card = push();
    ASSERT_NE(card, nullptr);
    driver->advance(1.0);
    EXPECT_FALSE(rewards::seek(card, "Text_1")->isVisible());
}

TEST_F(UpgradeCard, BothButtonsCloseTheCardOnce) {
    roomOpened(3, GameDataService::PRK, 2);
    UpgradeScene* card = push();
    ASSERT_NE(card, nullptr);
    engine::RefPtr<UpgradeScene> hold(card);
    driver->advance(1.0);

    // The close button closes 0.6 s after its press; play at once.
    ASSERT_TRUE(driver->tap("outButton"));
    EXPECT_EQ(top<UpgradeScene>(), card);
    ASSERT_TRUE(driver->tap("playButton"));
    driver->step();
    EXPECT_EQ(touchSounds(), 1);
    EXPECT_TRUE(card->isOnItsWayOut());
    EXPECT_EQ(top<LXIAPScene>(), base) << "popped back to the scene below";
    EXPECT_FALSE(data()->hasNewMiniGame(GameDataService::PRK));

    // The late close belonged to the card, which has gone: nothing more happens.
    data()->setNewMiniGame(GameDataService::PRK, true);
    driver->advance(0.7);
    EXPECT_EQ(touchSounds(), 1);
    EXPECT_EQ(top<LXIAPScene>(), base);
    EXPECT_TRUE(data()->hasNewMiniGame(GameDataService::PRK));

    // A second run of the close clicks and changes nothing: the scene below is not popped.
    card->outCallBack(nullptr);
    driver->step();
    EXPECT_EQ(touchSounds(), 2);
    EXPECT_EQ(top<LXIAPScene>(), base);
    EXPECT_TRUE(data()->hasNewMiniGame(GameDataService::PRK)) << "the flag is cleared once";
}

TEST_F(UpgradeCard, TheCloseButtonAloneClosesAfter0_6s) {
    roomOpened(2, GameDataService::SHP, 1);
    UpgradeScene* card = push();
    ASSERT_NE(card, nullptr);
    engine::RefPtr<UpgradeScene> hold(card);
    driver->advance(1.0);
    JSBCommonFunctions::getInstance()->setMopubBanner(false);
    ASSERT_TRUE(driver->tap("outButton"));
    driver->advance(0.5);
    EXPECT_EQ(top<UpgradeScene>(), card);
    driver->advance(0.15);
    EXPECT_EQ(top<LXIAPScene>(), base);
    EXPECT_TRUE(JSBCommonFunctions::getInstance()->getMopubBanner());
    EXPECT_FALSE(data()->hasNewMiniGame(GameDataService::SHP));
}
