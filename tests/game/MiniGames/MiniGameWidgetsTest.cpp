/*
 * Checks what the arcade's icons, pop layers and image labels put on screen. The icon tests first
 * set the shared game data and the stored keys, then let the service build an icon and look for
 * its parts among the children by picture name. The pop layer tests send taps at a layer with a
 * counting layer beneath it, which shows the touches that get through, and follow its callbacks
 * and its background. The label test compares glyph positions for the three alignments.
 */
#include <gtest/gtest.h>

#include <string>

#include "ArcadeFixture.h"
#include "MiniGames/MiniGameImageLabelSprite.h"
#include "MiniGames/MiniGamePopLayer.h"
#include "MiniGames/MiniGameUtil.h"
#include "PictureSupport.h"
#include "engine/ext/Menu.h"

namespace {

using arcadetest::ArcadeTest;
using arcadetest::pictureOf;

// The sprites among `node`'s children, by picture.
int countPictures(engine::Node* node, const std::string& picture) {
    int n = 0;
    // Looks at direct children only, so a picture nested inside a badge or a reward is not
    // counted.
    for (engine::Node* child : node->getChildren())
        if (pictureOf(dynamic_cast<engine::Sprite*>(child)) == picture) ++n;
    return n;
}

// Returns the first match among the direct children, or null when there is none; the reward test
// uses the null to tell an absent badge from a hidden one.
engine::Sprite* findPicture(engine::Node* node, const std::string& picture) {
    for (engine::Node* child : node->getChildren())
        if (auto* s = dynamic_cast<engine::Sprite*>(child); s && pictureOf(s) == picture) return s;
    return nullptr;
}

// The settings live in a singleton and so outlast one icon. The icon tests call this before
// building, because createIcon and createMainIcon take no settings of their own.
void useSetting(bool firstReward, bool dayFirst, bool levelLock) {
    qp::Singleton<MiniGameData>::getInstance()->setSetting({firstReward, dayFirst, levelLock, kCalculationTypeDiamond});
}

}  // namespace

TEST_F(ArcadeTest, AMainIconForTheCardIsTheCellWithTheGamesPictureOnly) {
    useSetting(true, true, true);
    engine::Sprite* icon = service()->createMainIcon(5, true);
    EXPECT_EQ(pictureOf(icon), "gbar1.png");
    EXPECT_EQ(icon->getTag(), 5);
    // All three settings are on, yet there is a single child. With the game's picture found, no
    // room is left for a level, new or reward badge, and front() must be that picture.
    ASSERT_EQ(icon->getChildrenCount(), 1u);
    EXPECT_EQ(countPictures(icon, "game5.png"), 1);
    EXPECT_EQ(icon->getChildren().front()->getLocalZOrder(), 9998);
}

TEST_F(ArcadeTest, ALockedGameShowsItsLevelAndTheCellIsGreyAndOff) {
    useSetting(true, false, true);
    qp::Singleton<MiniGameData>::getInstance()->setCurrentLevel(1);  // game 3 needs level 2
    // A menu item is needed here because the test asks for isEnabled and getNormalImage; further
    // down createIcon is given a plain sprite.
    auto* cell = engine::ext::MenuItemSprite::create(engine::Sprite::create(MiniGameUtil::getUICommonPath("gbar1.png")),
                                                     engine::Sprite::create(MiniGameUtil::getUICommonPath("gbar2.png")));
    service()->createIcon(cell, 3, false);
    engine::Sprite* badge = findPicture(cell, "mini_ui_lvdx.png");
    // Asserted rather than expected, because the next line reads through the pointer.
    ASSERT_NE(badge, nullptr);
    auto* level = dynamic_cast<MiniGameImageLabelSprite*>(badge->getChildren().front());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getText(), "2");
    EXPECT_FALSE(cell->isEnabled());
    EXPECT_EQ(cell->getNormalImage()->getColor(), engine::Color3B(140, 140, 140));
    EXPECT_EQ(findPicture(cell, "game3.png")->getColor(), engine::Color3B(140, 140, 140));
    // The first reward is switched on, but a locked game shows no new badge.
    EXPECT_EQ(countPictures(cell, "mini_ui_newbq.png"), 0);

    // Level 25 is past the 2 that game 3 needs, so a newly built icon must come without the level
    // badge.
    qp::Singleton<MiniGameData>::getInstance()->setCurrentLevel(25);
    auto* open = engine::Sprite::create(MiniGameUtil::getUICommonPath("gbar1.png"));
    service()->createIcon(open, 3, false);
    EXPECT_EQ(countPictures(open, "mini_ui_lvdx.png"), 0);
}

TEST_F(ArcadeTest, RewardBadgesFollowTheFirstRewardAndTheDailyFirstGame) {
    // With an offset of 0 the time below falls on 1 January 2027, so a stored day of 20270101
    // means today and 20261231 means yesterday.
    engine::Clock::setTimeZoneOffset(0);
    engine::Clock::setTime(1798761600);  // 2027-01-01
    const std::string key = "GAME_ONE_HIGHSCORE";
    struct Case {
        const char* what;
        bool firstReward, dayFirst;
        bool rewardPaid;
        int played;
        int lastDay;
        // badges counts the new badge whether it shows or not, shownBadges only a visible one, and
        // rewards the children that are not sprites.
        int badges, shownBadges, rewards;
    };
    // In the second row two plays hide the badge without removing it, so badges is 1 and
    // shownBadges 0, while the reward is still offered. In the daily rows only the last day
    // differs: yesterday's date gives a reward, today's gives none.
    const Case cases[] = {
        {"first reward still to win, never played", true, false, false, 0, 0, 1, 1, 1},
        {"first reward still to win, played", true, false, false, 2, 0, 1, 0, 1},
        {"first reward won: no badge", true, false, true, 2, 0, 0, 0, 0},
        {"daily first game due", false, true, false, 0, 20261231, 0, 0, 1},
        {"daily first game played today", false, true, false, 0, 20270101, 0, 0, 0},
        {"no bonuses", false, false, false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useSetting(c.firstReward, c.dayFirst, false);
        // All three keys are written for each row, even when false or 0, so nothing carries over
        // from the row before.
        store()->setBoolForKey(key + "_FIRST_REWARD", c.rewardPaid);
        store()->setIntegerForKey(key + "_PLAY_NUM", c.played);
        store()->setIntegerForKey(key + "_FIRST_DAY", c.lastDay);
        auto* icon = engine::Sprite::create(MiniGameUtil::getUICommonPath("gbar1.png"));
        service()->createIcon(icon, 1, false);
        EXPECT_EQ(countPictures(icon, "mini_ui_newbq.png"), c.badges);
        engine::Sprite* badge = findPicture(icon, "mini_ui_newbq.png");
        EXPECT_EQ(badge && badge->isVisible() ? 1 : 0, c.shownBadges);
        int rewards = 0;
        for (engine::Node* child : icon->getChildren())
            if (!dynamic_cast<engine::Sprite*>(child)) {
                ++rewards;
                EXPECT_EQ(countPictures(child, "mg_ui_zs_1.png"), 1);  // the diamond beside the amount
            }
        EXPECT_EQ(rewards, c.rewards);
    }
}

TEST_F(ArcadeTest, APopLayerTakesTheTouchesWhileItShows) {
    // Lies at order 0, under the pop layers at order 1, so it counts just the touches they let
    // through.
    auto* floor = ndtest::CountingLayer::create();
    scene->addChild(floor, 0);

    // Self-dismissing: gone at the first touch, which it still records.
    auto* pop = MINIGAMEUI::MiniGamePopLayer::create();
    // The scene gives up its reference when the layer dismisses itself. This one keeps the layer
    // alive, so that it can still be questioned after the tap.
    engine::RefPtr<MINIGAMEUI::MiniGamePopLayer> keep(pop);
    scene->addChild(pop, 1);
    tick();
    ndtest::tapAt({100, 100});
    EXPECT_TRUE(pop->isTouched());
    EXPECT_EQ(pop->getParent(), nullptr);
    EXPECT_EQ(floor->touches, 0);

    // Staying up: it keeps taking touches.
    auto* modal = MINIGAMEUI::MiniGamePopLayer::create();
    modal->setIsSelfDismiss(false);
    scene->addChild(modal, 1);
    tick();
    ndtest::tapAt({100, 100});
    // The second tap shows that the layer outlived the first: had it dismissed itself, this touch
    // would reach the floor.
    ndtest::tapAt({200, 300});
    EXPECT_TRUE(modal->isTouched());
    EXPECT_EQ(modal->getParent(), scene);
    EXPECT_EQ(floor->touches, 0);

    // Inside an invisible parent: the touch goes through.
    modal->removeFromParent();
    auto* hidden = engine::Node::create();
    hidden->setVisible(false);
    auto* under = MINIGAMEUI::MiniGamePopLayer::create();
    hidden->addChild(under);
    scene->addChild(hidden, 1);
    tick();
    ndtest::tapAt({100, 100});
    // The layer itself was never hidden; an invisible parent is enough to keep it from taking
    // touches.
    EXPECT_FALSE(under->isTouched());
    EXPECT_EQ(under->getParent(), hidden);
    EXPECT_EQ(floor->touches, 1);
}

TEST_F(ArcadeTest, APopLayerTakesItsBackgroundAlongAndTellsItsTarget) {
    auto* pop = MINIGAMEUI::MiniGamePopLayer::create(MiniGameUtil::getUICommonPath("pbar.png").c_str(), scene,
                                                     MiniGameUtil::getUICommonPath("bar1.png").c_str(),
                                                     MiniGameUtil::getUICommonPath("x1.png").c_str(), nullptr, nullptr,
                                                     nullptr, MiniGameUtil::getUICommonPath("pause.png").c_str());
    ASSERT_NE(pop, nullptr);
    engine::RefPtr<MINIGAMEUI::MiniGamePopLayer> keep(pop);
    // create has already put the background into the scene, although pop is added only later. The
    // two are siblings, so closing has to remove both, and the references keep them readable
    // afterwards.
    engine::RefPtr<engine::Sprite> background(pop->getBackgroundSprite());
    ASSERT_TRUE(background);
    EXPECT_EQ(background->getParent(), scene);
    EXPECT_FALSE(pop->getIsSelfDismiss());  // its button closes it
    std::vector<std::string> heard;
    pop->setTarget(scene);
    // Set before addChild, so that the layer's own entering is heard; exit then follows from
    // closeView.
    pop->setOnEnterSelector([&heard](engine::Ref*, engine::Node*) { heard.push_back("enter"); });
    pop->setOnExitSelector([&heard](engine::Ref*, engine::Node*) { heard.push_back("exit"); });
    scene->addChild(pop);
    tick();
    pop->closeView(pop);
    EXPECT_EQ(pop->getParent(), nullptr);
    EXPECT_EQ(background->getParent(), nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"enter", "exit"}));
}

TEST_F(ArcadeTest, AnImageLabelLaysItsGlyphsOutByAlignment) {
    ndtest::makePicture("test/digit1.png", 20, 30);
    ndtest::makePicture("test/digit2.png", 20, 30);
    auto* label = MiniGameImageLabelSprite::node();
    label->mapTextWithImageName("1", "test/digit1.png");
    label->mapTextWithImageName("2", "test/digit9.png");
    label->mapTextWithImageName("2", "test/digit2.png");  // the later mapping wins
    struct Case { MiniGameImageLabelSpriteTextAlignment alignment; float first, second; };
    // Glyphs are 20 wide and the space is -8, so each takes 20 - 8 = 12 and two take 24. Left
    // starts at 0, right at -24, and centre at half of that, -12.
    const Case cases[] = {{kMiniGameImageLabelLeft, 0, 12}, {kMiniGameImageLabelCenter, -12, 0}, {kMiniGameImageLabelRight, -24, -12}};
    for (const Case& c : cases) {
        label->setTextWithSpace("12", -8, kMiniGameImageLabelFile, c.alignment);
        ASSERT_EQ(label->getGlyphs().size(), 2u);
        EXPECT_FLOAT_EQ(label->getGlyphs()[0]->getPosition().x, c.first);
        EXPECT_FLOAT_EQ(label->getGlyphs()[1]->getPosition().x, c.second);
        EXPECT_EQ(pictureOf(label->getGlyphs()[1]), "digit2.png");
    }
    // The label takes the glyphs' height but reports a width of 0, so its extent has to be read
    // from the glyph positions.
    EXPECT_EQ(label->getContentSize().height, 30);
    EXPECT_EQ(label->getContentSize().width, 0);

    ndtest::LogCapture log;
    // A character without a mapping is logged and dropped from the text, and the rest is still
    // laid out.
    label->setTextWithSpace("1x2", 0, kMiniGameImageLabelFile, kMiniGameImageLabelLeft);
    EXPECT_EQ(label->getText(), "12");
    EXPECT_TRUE(log.contains("no picture for 'x'"));
    label->setTextWithSpace("", 0, kMiniGameImageLabelFile, kMiniGameImageLabelLeft);
    EXPECT_TRUE(label->getGlyphs().empty());
    EXPECT_EQ(label->getChildrenCount(), 0u);
}
