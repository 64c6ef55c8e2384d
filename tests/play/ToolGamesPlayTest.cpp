// The clinic's tool games played through the driver with the recording opener: the nose sucker, the mouth
// and nose lasers, the nose x-ray and the x-ray; each reports once at its win and pops a second later.
#include <string>

#include "GamePlay/MouthLaserScene.h"
#include "GamePlay/NoseLaserScene.h"
#include "GamePlay/NoseSuckerScene.h"
#include "GamePlay/NoseXRayScene.h"
#include "GamePlay/XRayScene.h"
#include "MiniGamePlay.h"
#include "UICommon/GameGuideLayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

namespace {

class ToolGames : public MiniGamePlay {
protected:
    void SetUp() override {
        MiniGamePlay::SetUp();
        opener->ownState = 5;
    }
    /// Holds the touch still for `seconds`.
    void hold(double seconds) { driver->advance(seconds); }
    /// Completion heard within `within` seconds, once; the opener runs again 1 s (plus the fade) later
    /// with its state.
    void expectReportThenPop(const std::string& completion, double within = 0.1) {
        for (int frame = 0; opener->calls() == 0 && frame < within * 60; ++frame) driver->step();
        EXPECT_EQ(opener->heard(), completion + "(covered)");
        driver->advance(1.2);
        EXPECT_EQ(opener->heard(), completion + "(covered)");
        driver->advance(0.3);
        EXPECT_EQ(opener->heard(), completion + "(covered) enter");
        EXPECT_TRUE(opener->isRunningScene());
        EXPECT_EQ(opener->ownState, 5);
        driver->advance(1.0);
        EXPECT_EQ(opener->calls(), 1);
    }
};

TEST_F(ToolGames, TheNoseSuckerDrawsInEachItemHeldOnFor1_5s) {
    auto* game = open<NoseSuckerScene>();
    ASSERT_NE(game, nullptr);
    engine::Node* tool = node("tool");
    driver->touchDown(at("tool"));
    driver->step();
    engine::Vec2 finger = at("tool");
    auto moveTo = [&](const engine::Vec2& target) {
        driver->touchMove(target);
        finger = target;
        driver->step();
    };
    // Let go over an item before 1.5 s: nothing is sucked, and the next hold needs a full 1.5 s again.
    moveTo(at("item1"));
    EXPECT_EQ(game->getSuckingTag(), 1);
    hold(1.0);
    driver->touchUp(finger);
    driver->step();
    EXPECT_EQ(game->getSuckingTag(), 0);
    EXPECT_EQ(game->getItems().size(), 4u);
    driver->advance(0.5);  // the tool slides home

    driver->touchDown(driver->centreOf(tool));
    driver->step();
    for (int k = 1; k <= 4; ++k) {
        const std::string item = "item" + std::to_string(k);
        moveTo(at(item));
        EXPECT_EQ(game->getSuckingTag(), k) << item;
        // Drawn in after 1.5 s held still, gone into the tool 0.4 s later.
        EXPECT_NEAR(waitUntil([&] { return game->getItems().size() == static_cast<size_t>(4 - k); }, 2.0), 1.5, 0.05) << item;
        if (k == 4) break;
        EXPECT_NEAR(waitUntil([&] { return !node(item)->isVisible(); }, 1.0), 0.4, 0.05) << item;
    }
    EXPECT_EQ(opener->calls(), 0);
    expectReportThenPop("noseSuckerComplete", 0.5);
    EXPECT_EQ(played("sound/level_completed.mp3"), 1);
    driver->touchUp(finger);
}

TEST_F(ToolGames, TheNoseSuckerBackgroundFollowsThePeopleType) {
    for (int type : {0, 1, 7}) {
        auto* game = open<NoseSuckerScene>([type](NoseSuckerScene* g) { g->setPeopleType(type); });
        ASSERT_NE(game, nullptr) << type;
        auto* bg = dynamic_cast<engine::Sprite*>(node("bg"));
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(bg->getTexture(), engine::TextureCache::getInstance()->addImage(
                                        type == 0 ? "Images/gameplay/game/xcq/xcq_bg_2.jpg" : "Images/gameplay/game/xcq/xcq_bg_1.jpg"))
            << type;
        ASSERT_TRUE(game->leaveGame());
        driver->advance(0.7);
    }
}

TEST_F(ToolGames, TheMouthLaserIsWonByTappingTheThreeGerms) {
    auto* game = open<MouthLaserScene>();
    ASSERT_NE(game, nullptr);
    // A tap beside every germ is taken by none, but the eyes look and stay turned.
    const engine::Vec2 home = game->getEyes()->getPosition();
    driver->tap(engine::Vec2(300, 150));
    EXPECT_NE(game->getEyes()->getPosition(), home);
    EXPECT_EQ(game->getViruses().size(), 3u);

    for (int k = 1; k <= 3; ++k) {
        ASSERT_TRUE(driver->tap("virus" + std::to_string(k)));
        EXPECT_EQ(game->getViruses().size(), static_cast<size_t>(3 - k));
        EXPECT_EQ(played("sound/virusDead" + std::to_string(k) + ".mp3"), 1);
    }
    // A germ is tapped once only: its listener is gone.
    driver->tap(at("virus3"));
    EXPECT_EQ(played("sound/virusDead3.mp3"), 1);
    EXPECT_EQ(opener->calls(), 0);
    hold(1.3);
    EXPECT_EQ(opener->calls(), 0);
    expectReportThenPop("MouthLaserComplete", 0.3);  // at the end of the last germ's fade, 1.5 s after its tap
}

class NoseLaser : public ToolGames {
protected:
    /// Moves the held gun so that its beam stands on the middle of spot k's area.
    void aimAt(int k) {
        const engine::Vec2 beam = minigame::worldPosition(node("laser"));
        const engine::Vec2 target = at("rect" + std::to_string(k));
        finger = finger + (target - beam);
        driver->touchMove(finger);
        driver->step();
    }
    void pickGun() {
        finger = at("gun");
        driver->touchDown(finger);
        driver->step();
    }
    void moveAway() {
        finger = finger + engine::Vec2(0, -150);
        driver->touchMove(finger);
        driver->step();
    }
    engine::Vec2 finger;
};

TEST_F(NoseLaser, EachSpotBurstsAfter2_2sUnderTheBeam) {
    auto* game = open<NoseLaserScene>();
    ASSERT_NE(game, nullptr);
    pickGun();
    EXPECT_TRUE(node("laser")->isVisible());
    for (int k = 1; k <= 3; ++k) {
        aimAt(k);
        EXPECT_EQ(game->getSpotUnderLaser(), k);
        hold(2.1);
        EXPECT_TRUE(node("spot" + std::to_string(k))->isVisible()) << k;
        hold(0.2);
        EXPECT_FALSE(node("spot" + std::to_string(k))->isVisible()) << k;
    }
    EXPECT_EQ(opener->calls(), 0);
    hold(0.4);
    const unsigned holding = game->getHoldingSound();  // it started again after the last burst
    EXPECT_TRUE(driver->audio().isEffectPlaying(holding));
    expectReportThenPop("NoseLaserComplete", 0.2);  // the last burst's check, 0.5 s after it
    EXPECT_FALSE(driver->audio().isEffectPlaying(holding));
    driver->touchUp(finger);
}

TEST_F(NoseLaser, TimeHeldIsLostWhenTheBeamLeavesOrTheGunIsDropped) {
    auto* game = open<NoseLaserScene>();
    ASSERT_NE(game, nullptr);
    pickGun();
    const unsigned holding = game->getHoldingSound();
    EXPECT_TRUE(driver->audio().isEffectPlaying(holding));

    // Away after 1.5 s: the next stay needs the full 2.2 s again.
    aimAt(1);
    hold(1.5);
    moveAway();
    EXPECT_EQ(game->getSpotUnderLaser(), 0);
    EXPECT_FALSE(node("flash1")->isVisible());
    aimAt(1);
    hold(1.5);
    EXPECT_TRUE(node("spot1")->isVisible());
    // Straight from spot 1's area into spot 2's: spot 2 needs its own 2.2 s.
    aimAt(2);
    EXPECT_EQ(game->getSpotUnderLaser(), 2);
    hold(1.5);
    EXPECT_TRUE(node("spot1")->isVisible());
    EXPECT_TRUE(node("spot2")->isVisible());
    // Dropped while charging: both sounds stop and nothing bursts.
    const unsigned charging = game->getChargingSound();
    driver->touchUp(finger);
    driver->step();
    EXPECT_FALSE(driver->audio().isEffectPlaying(charging));
    EXPECT_FALSE(driver->audio().isEffectPlaying(game->getHoldingSound()));
    hold(1.0);
    EXPECT_EQ(game->getSpots().size(), 3u);
    EXPECT_EQ(opener->calls(), 0);
}

TEST_F(NoseLaser, EveryDirectionButTwoMirrorsThePicture) {
    for (int direction : {0, 1, 2, 3}) {
        auto* game = open<NoseLaserScene>([direction](NoseLaserScene* g) { g->setDirection(direction); });
        ASSERT_NE(game, nullptr) << direction;
        EXPECT_EQ(game->getDirection(), direction == 2 ? 2 : 1);
        auto* bg = dynamic_cast<engine::Sprite*>(node("bg"));
        EXPECT_EQ(bg->isFlippedX(), direction != 2) << direction;
        EXPECT_EQ(node("frame")->getScaleX() < 0, direction != 2) << direction;
        ASSERT_TRUE(game->leaveGame());
        driver->advance(0.7);
    }
}

TEST_F(ToolGames, TheNoseXRayTakesFiveBonesThenFiveSpotsOfGlue) {
    auto* game = open<NoseXRayScene>();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->getBoneTools().size(), 5u);
    // The hint, armed once the tools are in place, points bone 1 to its place.
    auto* guides = dynamic_cast<GameGuideLayer*>(node("GameGuideLayer"));
    ASSERT_NE(guides, nullptr);
    hold(1.1);
    ASSERT_NE(guides->getGuide("bone1"), nullptr);
    ASSERT_NE(guides->getGuide("bone1")->getFinger(), nullptr);
    EXPECT_TRUE(guides->getGuide("bone1")->getFinger()->isVisible());

    // The glue does nothing yet; a bone dropped beside its place slides back.
    driver->drag(at("toolGlue") + engine::Vec2(0, 160), at("glue1"), 0.3);
    ASSERT_TRUE(driver->dragBy("tool2", {0, 120}, 0.3));
    hold(0.5);
    EXPECT_EQ(game->getBonesLeft(), 5);
    EXPECT_EQ(played("sound/sub_button.mp3"), 2);  // the glue's release and the bone's

    for (int i = 1; i <= 5; ++i) {
        driver->drag(at("tool" + std::to_string(i)), at("bone" + std::to_string(i)), 0.3);
        hold(0.7);
        EXPECT_TRUE(node("bone" + std::to_string(i))->isVisible()) << i;
    }
    EXPECT_EQ(game->getStage(), NoseXRayScene::kGlue);
    hold(0.6);  // the glue's tray comes up

    engine::Vec2 finger = at("toolGlue");
    driver->touchDown(finger);
    driver->step();
    for (int j = 1; j <= 5; ++j) {
        finger = at("glue" + std::to_string(j));
        driver->touchMove(finger);
        driver->step();
    }
    EXPECT_EQ(game->getGlueLeft(), 5);  // each spot takes a second to set
    hold(1.05);
    expectReportThenPop("NoseXRayComplete");
    driver->touchUp(finger);
}

TEST_F(ToolGames, TheXRayTakesTheGlueThenThePlaster) {
    auto* game = open<XRayScene>();
    ASSERT_NE(game, nullptr);
    DragToRectTool* plaster = game->getTool(XRayScene::kPlaster);
    ASSERT_NE(plaster, nullptr);
    EXPECT_EQ(game->getToolStep(), 1);
    EXPECT_EQ(node("jiaobu")->getColor(), engine::Color3B::BLACK);
    EXPECT_EQ(node("jiaoshui")->getColor(), engine::Color3B::WHITE);

    // The plaster cannot be used before the glue.
    const engine::Vec2 plasterHome = node("jiaobu")->getPosition();
    driver->drag(at("jiaobu"), at("hurtRect"), 0.3);
    EXPECT_EQ(node("jiaobu")->getPosition(), plasterHome);

    driver->drag(at("jiaoshui"), at("hurtRect"), 0.3);
    hold(1.5);
    EXPECT_EQ(game->getToolStep(), 2);
    EXPECT_EQ(node("hurt2")->getOpacity(), 255);
    EXPECT_EQ(node("jiaobu")->getColor(), engine::Color3B::WHITE);
    hold(0.4);

    driver->drag(at("jiaobu"), at("hurtRect"), 0.3);
    hold(1.5);
    EXPECT_EQ(opener->calls(), 0);
    EXPECT_EQ(game->getToolStep(), 2);
    expectReportThenPop("XRayComplete", 0.2);  // 1.6 s after the plaster reached the wound
}

TEST_F(ToolGames, BackFromEachGameReportsNothingAndPopsOnce) {
    struct Row {
        const char* game;
        std::function<MiniGameLayer*()> open;
    };
    const Row rows[] = {
        {"nose sucker", [this] { return open<NoseSuckerScene>(); }},
        {"mouth laser", [this] { return open<MouthLaserScene>(); }},
        {"nose laser", [this] { return open<NoseLaserScene>(); }},
        {"nose x-ray", [this] { return open<NoseXRayScene>(); }},
        {"x-ray", [this] { return open<XRayScene>(); }},
    };
    for (const Row& row : rows) {
        opener->clear();
        MiniGameLayer* game = row.open();
        ASSERT_NE(game, nullptr) << row.game;
        ASSERT_TRUE(driver->tap("backButton")) << row.game;
        EXPECT_FALSE(game->leaveGame()) << row.game;
        driver->advance(1.0);
        EXPECT_EQ(opener->heard(), "enter") << row.game;
        EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 1u) << row.game;
    }
}

}  // namespace
