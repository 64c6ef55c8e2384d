// The medicine maker played through the driver: the recipe's three ingredients into the bottle, the stick,
// the bottle lifted over the cup; the opener hears the completion once, before the pop, and runs again.
#include <algorithm>
#include <string>

#include "GamePlay/MakeMedicineScene.h"
#include "MiniGameOpener.h"
#include "ScenePlay.h"
#include "UICommon/GameGuideLayer.h"
#include "engine/audio/AudioEngine.h"

namespace {

class MakeMedicine : public ScenePlay {
protected:
    /// A pour and the ingredient's slide home.
    static constexpr double kPourSeconds = 1.4;
    void SetUp() override {
        launch([this] { return MiniGameOpener::scene(&opener); });
        opener->ownState = 7;
        game = opener->open<MakeMedicineScene>();
        ASSERT_NE(game, nullptr);
        driver->advance(0.35);  // the game enters under full white
        ASSERT_EQ(driver->scene(), game->getParent());
    }
    /// Past the fade and the entering animation: the ingredients can be dragged.
    void ready() {
        driver->advance(0.8);
        ASSERT_EQ(game->getTools().size(), 8u);
    }
    static std::string ingredient(int kind) { return "ingredient" + std::to_string(kind); }
    engine::Node* node(const std::string& name) const { return driver->findIncludingHidden(name); }
    /// The first kind not on the recipe.
    int wrongKind() const {
        for (int k = 1; k <= 8; ++k)
            if (std::find(game->getRecipe(), game->getRecipe() + 3, k) == game->getRecipe() + 3) return k;
        return 0;
    }
    /// Pours the three recipe ingredients, each to the end of its pour.
    void pourRecipe() {
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(driver->drag(ingredient(game->getRecipe()[i]), "endBox", 0.3));
            driver->advance(kPourSeconds);
        }
    }
    MiniGameOpener* opener = nullptr;
    MakeMedicineScene* game = nullptr;
};

TEST_F(MakeMedicine, PlayedToItsWinTheOpenerHearsOnceBeforeThePop) {
    const int* recipe = game->getRecipe();
    EXPECT_TRUE(recipe[0] != recipe[1] && recipe[0] != recipe[2] && recipe[1] != recipe[2]);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(recipe[i] >= 1 && recipe[i] <= 8);
    ready();

    for (int i = 0; i < 3; ++i) {
        const int kind = recipe[i];
        ASSERT_TRUE(driver->drag(ingredient(kind), "endBox", 0.3));
        EXPECT_TRUE(game->isPoured(i + 1));
        EXPECT_EQ(node("fruit" + std::to_string(i + 1))->getOpacity(), 50);
        driver->advance(kPourSeconds);
        EXPECT_EQ(game->getPouredCount(), i + 1);
        EXPECT_EQ(played(MakeMedicineScene::isLiquid(kind) ? "sound/drop.mp3" : "sound/solidDrops.mp3") > 0, true);
    }
    EXPECT_EQ(game->getStage(), MakeMedicineScene::kStir);
    EXPECT_EQ(node("addFruit")->getChildrenCount(), 3u);
    driver->advance(1.1);  // the ready animation, then the stick
    ASSERT_NE(game->getTool(MakeMedicineScene::kStick), nullptr);

    ASSERT_TRUE(driver->drag("stick", "endBox", 0.3));
    EXPECT_EQ(game->getStage(), MakeMedicineScene::kStir);
    driver->advance(2.2);  // stirring, then the cup comes
    EXPECT_EQ(game->getStage(), MakeMedicineScene::kPour);
    EXPECT_GT(played("sound/stirringDrink.mp3"), 0);

    // Lifted to -170 and let go: the bottle goes back and nothing pours.
    engine::Node* bottle = node("bottle");
    const engine::Vec2 rest = bottle->getPosition();
    ASSERT_TRUE(driver->dragBy("pztj_ys_1_22", {0, 30}, 0.2));
    driver->advance(0.35);
    EXPECT_EQ(bottle->getPosition(), rest);
    EXPECT_EQ(opener->calls(), 0);

    // Lifted above -150: it pours into the cup, the medicine is made; the opener hears of it when the
    // closing animation ends, while the game still runs, and is entered again after the fade.
    ASSERT_TRUE(driver->dragBy("pztj_ys_1_22", {0, 100}, 0.3));
    int frames = 0;
    while (opener->calls() == 0 && frames++ < 300) driver->step();
    EXPECT_EQ(opener->heard(), "makeMedicineComplete(covered)");
    EXPECT_EQ(played("sound/level_completed.mp3"), 1);
    EXPECT_GT(frames, 60);  // the pour and the closing animation come first
    EXPECT_EQ(driver->scene(), game->getParent());
    driver->advance(0.4);
    EXPECT_EQ(opener->heard(), "makeMedicineComplete(covered) enter");
    EXPECT_TRUE(opener->isRunningScene());
    EXPECT_EQ(opener->ownState, 7);
    driver->advance(2.0);
    EXPECT_EQ(opener->calls(), 1);
}

TEST_F(MakeMedicine, AnIngredientThatIsNotTakenSlidesBackAndAPouredOneStaysPut) {
    ready();
    const int right = game->getRecipe()[0];
    struct Row {
        const char* what;
        int kind;
        bool onBottle;  // dropped on the bottle's opening, or beside it
        bool pours;
    };
    const Row rows[] = {
        {"not on the recipe, on the bottle", wrongKind(), true, false},
        {"on the recipe, beside the bottle", right, false, false},
        {"on the recipe, on the bottle", right, true, true},
    };
    for (const Row& row : rows) {
        engine::Node* base = node(ingredient(row.kind));
        const engine::Vec2 home = base->getPosition();
        const int subs = played("sound/sub_button.mp3");
        if (row.onBottle)
            ASSERT_TRUE(driver->drag(ingredient(row.kind), "endBox", 0.3)) << row.what;
        else
            ASSERT_TRUE(driver->dragBy(ingredient(row.kind), {0, 110}, 0.3)) << row.what;
        driver->advance(kPourSeconds);
        EXPECT_EQ(base->getPosition(), home) << row.what;
        EXPECT_EQ(game->getPouredCount(), row.pours ? 1 : 0) << row.what;
        EXPECT_EQ(played("sound/sub_button.mp3"), subs + (row.pours ? 0 : 1)) << row.what;
    }
    // The poured one cannot be picked up again.
    engine::Node* poured = node(ingredient(right));
    const engine::Vec2 home = poured->getPosition();
    const int touches = played("sound/touch.mp3");
    driver->touchDown(driver->centreOf(poured));
    driver->step();
    driver->touchMove(driver->centreOf(poured) + engine::Vec2(0, 80));
    driver->step();
    EXPECT_EQ(poured->getPosition(), home);
    driver->touchUp(driver->centreOf(poured));
    driver->step();
    EXPECT_EQ(played("sound/touch.mp3"), touches);
    EXPECT_FALSE(game->isPoured(2));
}

TEST_F(MakeMedicine, MixingStartsWhenTheThirdPourEnds) {
    ready();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(driver->drag(ingredient(game->getRecipe()[i]), "endBox", 0.3));
        driver->advance(kPourSeconds);
    }
    ASSERT_TRUE(driver->drag(ingredient(game->getRecipe()[2]), "endBox", 0.3));
    EXPECT_EQ(game->getStage(), MakeMedicineScene::kChoose);
    driver->advance(0.5);
    EXPECT_EQ(game->getStage(), MakeMedicineScene::kChoose);
    driver->advance(0.7);
    EXPECT_EQ(game->getStage(), MakeMedicineScene::kStir);
    // Every ingredient is locked now, the wrong ones too.
    for (DragToRectTool* tool : game->getTools()) EXPECT_TRUE(tool->bLocked) << tool->getNo();
}

TEST_F(MakeMedicine, TheFirstHintPointsAtTheFirstIngredientAbout4sAfterEntry) {
    auto* guides = dynamic_cast<GameGuideLayer*>(node("GameGuideLayer"));
    ASSERT_NE(guides, nullptr);
    driver->advance(3.6);
    EXPECT_EQ(guides->getGuide("selectFruitGuide0"), nullptr);
    driver->advance(0.5);
    auto* guide = dynamic_cast<GameMoveGuideNode*>(guides->getGuide("selectFruitGuide0"));
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getStartWorldPos(), driver->centreOf(node(ingredient(game->getRecipe()[0]))));
    EXPECT_EQ(guide->getEndWorldPos(), driver->centreOf(node("endBox")));
    // Once per idle period: it does not come back by itself.
    driver->advance(5.0);
    EXPECT_EQ(guides->getChildrenCount(), 1u);
}

TEST_F(MakeMedicine, BackLeavesWithoutAReportAndPopsOnce) {
    ready();
    ASSERT_TRUE(driver->tap("backButton"));
    EXPECT_FALSE(game->leaveGame());  // a second press during the fade
    driver->advance(1.0);
    EXPECT_EQ(opener->heard(), "enter");
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 1u);
    EXPECT_TRUE(opener->isRunningScene());
}

TEST_F(MakeMedicine, BackToMenuLeavesWithoutAReport) {
    auto click = game->onLocateClickCallback("backToMenu");
    ASSERT_TRUE(click);
    click(game);
    driver->advance(1.0);
    EXPECT_EQ(opener->heard(), "enter");
    EXPECT_TRUE(opener->isRunningScene());
}

}  // namespace
