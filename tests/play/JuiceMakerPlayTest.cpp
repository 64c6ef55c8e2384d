// The wake-up routine's juice maker played through the driver: the recipe's fruits into the juicer, the lid,
// the switch, the jug lifted over the cup; the wake-up scene's juice flag is set before the game pops.
#include <algorithm>
#include <string>

#include "GamePlay/JuiceMakerGameScene.h"
#include "Home/WakeUpScene.h"
#include "MiniGamePlay.h"

namespace {

class JuiceMaker : public MiniGamePlay {
protected:
    void SetUp() override {
        MiniGamePlay::SetUp();
        WakeUpScene::m_bJuiceComplete = false;
        engine::Scene* scene = JuiceMakerGameScene::scene();
        EXPECT_EQ(minigame::gameLayer(scene), nullptr);  // no tag: nobody is its delegate
        for (engine::Node* child : scene->getChildren())
            if ((game = dynamic_cast<JuiceMakerGameScene*>(child))) break;
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(push(scene));
    }
    void TearDown() override { WakeUpScene::m_bJuiceComplete = false; }
    engine::Vec2 fruitAt(int kind) { return driver->centreOf(game->tableFruit(kind)); }
    /// Drags a table fruit onto the juicer's opening and lets go.
    void dropFruit(int kind) {
        driver->drag(fruitAt(kind), at("gz_zzj_4_2"), 0.3);
        driver->advance(0.7);
    }
    int wrongKind() const {
        for (int k = 1; k <= 6; ++k)
            if (std::find(game->getRecipe(), game->getRecipe() + 3, k) == game->getRecipe() + 3) return k;
        return 0;
    }
    JuiceMakerGameScene* game = nullptr;
};

TEST_F(JuiceMaker, TheJuiceIsMadeAndTheFlagSetBeforeThePop) {
    const int* recipe = game->getRecipe();
    EXPECT_TRUE(recipe[0] != recipe[1] && recipe[1] != recipe[2] && recipe[0] != recipe[2]);

    // A wrong fruit on the opening slides back with the release sound.
    const int wrong = wrongKind();
    const engine::Vec2 home = game->tableFruit(wrong)->getPosition();
    const int subs = played("sound/sub_button.mp3");
    dropFruit(wrong);
    EXPECT_EQ(game->tableFruit(wrong)->getPosition(), home);
    EXPECT_EQ(played("sound/sub_button.mp3"), subs + 1);
    EXPECT_EQ(game->getFruitCount(), 0);

    for (int e = 0; e < 3; ++e) {
        dropFruit(recipe[e]);
        EXPECT_TRUE(game->isInJuicer(e + 1)) << e;
        EXPECT_EQ(node("plate" + std::to_string(e + 1))->getOpacity(), 50);
    }
    EXPECT_EQ(played("sound/throwFruit.mp3"), 3);
    EXPECT_TRUE(game->isLidStage());
    // No fruit can be picked in the lid stage.
    driver->drag(fruitAt(wrong), at("gz_zzj_4_2"), 0.3);
    EXPECT_EQ(game->tableFruit(wrong)->getPosition(), home);

    // The lid let go too far from its place goes back; within 75 units it closes.
    engine::Node* lid = node("cover");
    const engine::Vec2 lidHome = lid->getPosition();
    driver->drag(at("cover"), at("cover") + engine::Vec2(-40, 60), 0.2);
    driver->advance(0.4);
    EXPECT_EQ(lid->getPosition(), lidHome);
    driver->drag(at("cover"), at("gz_zzj_4_2") + engine::Vec2(0, 30), 0.3);
    driver->advance(0.6);  // "cover", then the ready animation
    EXPECT_EQ(played("sound/closeLid.mp3"), 1);
    EXPECT_FALSE(game->tableFruit(wrong)->isVisible());  // the fruits left on the table are gone
    driver->advance(1.1);
    JuicerNode* juicer = game->getJuicer();
    ASSERT_NE(juicer, nullptr);
    EXPECT_TRUE(juicer->getBSwitchEnable());

    ASSERT_TRUE(driver->tap("switch"));
    EXPECT_FALSE(juicer->getBSwitchEnable());
    EXPECT_EQ(played("sound/Juicer.mp3"), 1);
    driver->advance(1.5 + 0.5 + 0.55);  // juicing, the layer's closing animation, the jug comes
    ASSERT_TRUE(juicer->getJug().isAttached());

    // At -150 exactly nothing pours; above it, the jug pours into the cup.
    engine::Node* jug = node("upNode");
    const engine::Vec2 rest = jug->getPosition();
    driver->dragBy("zorder1", engine::Vec2(0, -150 - rest.y), 0.2);
    driver->advance(0.35);
    EXPECT_EQ(jug->getPosition(), rest);
    EXPECT_EQ(played("sound/pouringDrink.mp3"), 0);
    driver->dragBy("zorder1", engine::Vec2(0, 90), 0.3);
    EXPECT_EQ(played("sound/pouringDrink.mp3"), 1);
    EXPECT_FALSE(WakeUpScene::m_bJuiceComplete);
    EXPECT_LT(waitUntil([] { return WakeUpScene::m_bJuiceComplete; }, 2.0), 1.6);  // "dropJuice", then "finish"
    EXPECT_EQ(driver->scene(), game->getParent());  // still running: the pop comes 1 s later
    driver->advance(1.4);
    EXPECT_EQ(opener->heard(), "enter");
    EXPECT_TRUE(opener->isRunningScene());
}

TEST_F(JuiceMaker, BackLeavesWithoutTheFlag) {
    ASSERT_TRUE(driver->tap("backButton"));
    driver->advance(1.0);
    EXPECT_EQ(opener->heard(), "enter");
    EXPECT_FALSE(WakeUpScene::m_bJuiceComplete);
}

}  // namespace
