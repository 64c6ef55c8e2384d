// The wake-up routine through the driver: from the map's home button and its intro on day 2, the five
// tools in order with the key puzzle and the juice maker won and resumed, the result, next back to the map
// with the day moved past the morning; the puzzles left unsolved; a restart and a new entry start a fresh
// run; opened from the collection book the day stays where it is.
#include <functional>
#include <string>
#include <vector>

#include "App/GameDataService.h"
#include "App/GirlCharactor.h"
#include "Extension/DailyBonusService.h"
#include "Extension/HandBookScene.h"
#include "Extension/HandBookService.h"
#include "GamePlay/JuiceMakerGameScene.h"
#include "GamePlay/PuzzleGames.h"
#include "Home/WakeUpScene.h"
#include "Map/AnimationIntroductionScene.h"
#include "Map/MapScene.h"
#include "ScenePlay.h"
#include "UICommon/GameGuideLayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "platform/analytics/AnalyticsRecord.h"
#include "platform/java/RecordingJavaBridge.h"

namespace {

GameDataService* data() { return qp::Singleton<GameDataService>::getInstance(); }

class WakeUp : public ScenePlay {
protected:
    void TearDown() override {
        WakeUpScene::setBKeyComplete(false);
        WakeUpScene::m_bJuiceComplete = false;
    }
    static void storeMorning(int day, int mainLevel, bool fromBook) {
        DailyBonusServiceAux::setGotDailyBonus();
        data()->setCurrentDay(day);
        data()->setMainLevel(mainLevel);
        data()->setMainLevelDirty(false);
        data()->setCurrentPlace(GameDataService::HND);
        data()->resetAllSubLevel();
        data()->setEnterFromHandBook(fromBook);
    }
    void openRoutine(int mainLevel = 0, bool fromBook = false) {
        launch([mainLevel, fromBook] {
            storeMorning(2, mainLevel, fromBook);
            return WakeUpScene::scene();
        });
        ASSERT_NE(routine(), nullptr);
    }
    WakeUpScene* routine() const { return top<WakeUpScene>(); }
    engine::Node* node(const std::string& name) const { return driver->findIncludingHidden(name); }
    bool guideShown(const std::string& name) const {
        auto* layer = dynamic_cast<GameGuideLayer*>(node("GameGuideLayer"));
        GameGuideNode* g = layer ? layer->getGuide(name) : nullptr;
        return g && g->isVisible() && g->getFinger() && g->getFinger()->isVisible();
    }
    int played(const std::string& file) const {
        int n = 0;
        for (const std::string& f : driver->audio().getPlayedEffects()) n += f == file;
        return n;
    }
    /// Presses the tool and moves it so that its node's point lands on `to` (world), then lets go.
    void dragToolTo(const std::string& name, const engine::Vec2& to) {
        engine::Node* tool = node(name);
        ASSERT_NE(tool, nullptr) << name;
        const engine::Vec2 grip = host::Driver::centreOf(tool);
        const engine::Vec2 point = tool->getParent()->convertToWorldSpace(tool->getPosition());
        driver->touchDown(grip);
        driver->step();
        for (int i = 1; i <= 6; ++i) {
            driver->touchMove(grip + (to - point) * (i / 6.0f));
            driver->step();
        }
        driver->touchMove(grip + (to - point));
        driver->step();
        driver->touchUp(grip + (to - point));
        driver->step();
    }
    engine::Vec2 targetCentre(const std::string& name) const {
        const engine::Rect r = routine()->getTool(name)->getEndRect();
        return engine::Vec2(r.getMidX(), r.getMidY());
    }
    bool grey(const std::string& name) const { return node(name)->getColor() == engine::Color3B(128, 128, 128); }
    bool toolOn(const std::string& name) const {
        DragToRectTool* tool = routine()->getTool(name);
        return tool && tool->isEnabled() && !grey(name);
    }
    std::string cupPicture() const {
        auto* cup = dynamic_cast<engine::Sprite*>(node("cup"));
        const std::string path = cup && cup->getTexture() ? cup->getTexture()->getPath() : "";
        return path.substr(path.rfind('/') + 1);
    }
    /// The key puzzle on top: every key onto its hook; back in the routine once it has popped.
    void winKeyPuzzle() {
        for (int i = 1; i <= KeyPuzzleGameScene::kKeys; ++i) {
            const std::string n = std::to_string(i);
            driver->drag(host::Driver::centreOf(node("key" + n)), host::Driver::centreOf(node("key" + n + "_0")), 0.3);
            driver->advance(0.7);
        }
        ASSERT_TRUE(WakeUpScene::m_bKeyComplete);
        driver->advance(2.5);
    }
    /// The juice maker on top: the recipe's fruits, the lid, the switch, the jug over the cup; back in the
    /// routine once it has popped.
    void winJuiceMaker() {
        JuiceMakerGameScene* game = nullptr;
        for (engine::Node* child : driver->scene()->getChildren())
            if ((game = dynamic_cast<JuiceMakerGameScene*>(child))) break;
        ASSERT_NE(game, nullptr);
        const int* recipe = game->getRecipe();
        for (int e = 0; e < 3; ++e) {
            driver->drag(host::Driver::centreOf(game->tableFruit(recipe[e])), host::Driver::centreOf(node("gz_zzj_4_2")), 0.3);
            driver->advance(0.7);
        }
        driver->drag(host::Driver::centreOf(node("cover")), host::Driver::centreOf(node("gz_zzj_4_2")) + engine::Vec2(0, 30), 0.3);
        driver->advance(1.7);
        ASSERT_TRUE(driver->tap("switch"));
        driver->advance(2.55);
        const engine::Vec2 rest = node("upNode")->getPosition();
        driver->dragBy("zorder1", engine::Vec2(0, -150 - rest.y), 0.2);
        driver->advance(0.35);
        driver->dragBy("zorder1", engine::Vec2(0, 90), 0.3);
        driver->advance(2.0);
        ASSERT_TRUE(WakeUpScene::m_bJuiceComplete);
        driver->advance(2.0);
    }
    void playUntilTheTorch() {
        driver->advance(0.6);  // the girl walks in; the brush is unlocked
        dragToolTo("brush", targetCentre("brush"));
        driver->advance(routine()->getGirl()->getEndTime() + 0.7);
        ASSERT_TRUE(toolOn("torch"));
    }
};

}  // namespace

TEST_F(WakeUp, OnDayTwoFromTheMapTheRoutinePlaysThroughBothPuzzlesToTheResultAndBackToTheMap) {
    launch([] {
        storeMorning(2, 0, false);
        return MapScene::scene();
    });
    ASSERT_TRUE(driver->tap("placeHome"));
    driver->step();
    ASSERT_NE(top<AnimationIntroductionScene>(), nullptr);
    EXPECT_EQ(top<AnimationIntroductionScene>()->getNum(), 0);
    driver->advance(4.5);
    ASSERT_TRUE(driver->tap("playButton"));
    driver->advance(0.7);
    ASSERT_NE(routine(), nullptr);
    EXPECT_FLOAT_EQ(driver->audio().getMusicVolume(), 0.3f);
    EXPECT_FALSE(WakeUpScene::m_bKeyComplete);
    EXPECT_FALSE(WakeUpScene::m_bJuiceComplete);

    // Before the girl has arrived there is no tool and no guide.
    EXPECT_EQ(routine()->getTool("brush"), nullptr);
    driver->advance(0.6);
    for (const char* tool : WakeUpScene::kToolOrder) ASSERT_NE(routine()->getTool(tool), nullptr) << tool;
    EXPECT_TRUE(toolOn("brush"));
    for (const char* tool : {"torch", "comb", "cloth", "cup"}) EXPECT_TRUE(grey(tool)) << tool;
    EXPECT_FALSE(guideShown("brush"));
    driver->advance(1.05);
    EXPECT_TRUE(guideShown("brush"));
    EXPECT_TRUE(driver->saveScreenshot((ndtest::testFolder() / "wakeup-brush.png").string()));

    // The brush: picked it zooms the room and hides the guide; at the mouth the girl brushes.
    dragToolTo("brush", targetCentre("brush"));
    EXPECT_FALSE(guideShown("brush"));
    EXPECT_EQ(played("sound/brushTeeth.mp3"), 1);
    EXPECT_FALSE(node("brush")->isVisible());
    driver->advance(routine()->getGirl()->getEndTime() + 0.7);
    EXPECT_TRUE(node("brush")->isVisible());
    EXPECT_TRUE(toolOn("torch"));
    EXPECT_EQ(routine()->getUnlockedCount(), 2);
    driver->advance(1.4);
    EXPECT_FLOAT_EQ(node("BgPanel")->getScale(), routine()->getPanelScale());
    EXPECT_TRUE(guideShown("torch"));

    // The torch finds the key and opens the key puzzle; solved, the key is gone and the comb comes.
    dragToolTo("torch", targetCentre("torch"));
    EXPECT_TRUE(node("light")->isVisible());
    driver->advance(1.2);
    ASSERT_EQ(top<WakeUpScene>(), nullptr);
    winKeyPuzzle();
    ASSERT_NE(routine(), nullptr);
    EXPECT_FALSE(routine()->isKeyResultPending());
    EXPECT_FALSE(node("key")->isVisible());
    driver->advance(routine()->getGirl()->getEndTime());
    EXPECT_TRUE(toolOn("comb"));
    EXPECT_FALSE(node("light")->isVisible());

    // The comb strokes the hair, then the shirt.
    driver->advance(1.2);
    dragToolTo("comb", targetCentre("comb"));
    EXPECT_EQ(played("sound/comb.mp3"), 1);
    driver->advance(3.6 + 1.1);
    EXPECT_TRUE(toolOn("cloth"));
    dragToolTo("cloth", targetCentre("cloth"));
    EXPECT_FALSE(node("cloth")->isVisible());
    driver->advance(routine()->getGirl()->getEndTime() + 0.1);
    EXPECT_TRUE(toolOn("cup"));

    // The empty cup: the idle finger taps it; a tap opens the juice maker without a touch sound.
    driver->advance(1.1);
    EXPECT_TRUE(guideShown("cupClick"));
    driver->audio().clearCalls();
    ASSERT_TRUE(driver->tap("cup"));
    EXPECT_EQ(played("sound/touch.mp3"), 0);
    driver->advance(0.8);
    winJuiceMaker();
    ASSERT_NE(routine(), nullptr);
    EXPECT_EQ(cupPicture(), "tools_gz_2.png");
    driver->advance(1.1);
    EXPECT_TRUE(guideShown("cup"));

    // The full cup to her mouth: she drinks, the result shows, the day moves on.
    driver->analytics().clear();
    dragToolTo("cup", targetCentre("cup"));
    EXPECT_FALSE(node("cup")->isVisible());
    driver->advance(routine()->getGirl()->getEndTime() + 0.1);
    EXPECT_EQ(cupPicture(), "tools_gz_1.png");
    EXPECT_TRUE(node("DisplayUILayer")->isVisible());
    EXPECT_FALSE(node("CommonUILayer")->isVisible());
    EXPECT_EQ(data()->getCurrentMainLevel(), 1);
    HandBookService* book = qp::Singleton<HandBookService>::getInstance();
    EXPECT_TRUE(book->isHandBookNodeUnlockAtNo(book->getDataByTitle("Wake Up").no));
    const auto completed = driver->analytics().callsOf("onCompleted");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].name.rfind("Main_Day02", 0), 0u) << completed[0].name;
    EXPECT_TRUE(driver->saveScreenshot((ndtest::testFolder() / "wakeup-result.png").string()));

    driver->advance(1.6);
    ASSERT_TRUE(driver->tap("Button_next"));
    driver->step(2);
    EXPECT_NE(top<MapScene>(), nullptr);
    EXPECT_EQ(data()->getCurrentMainLevel(), 1);
    EXPECT_TRUE(driver->analytics().callsOf("onFailed").empty());
}

TEST_F(WakeUp, PuzzlesLeftUnsolvedChangeNothingButTheReturn) {
    openRoutine();
    playUntilTheTorch();
    const engine::Vec2 home = node("torch")->getPosition();
    dragToolTo("torch", targetCentre("torch"));
    driver->advance(1.2);
    ASSERT_EQ(routine(), nullptr);
    ASSERT_TRUE(driver->tap("backButton"));
    driver->advance(0.8);
    ASSERT_NE(routine(), nullptr);
    EXPECT_TRUE(routine()->isKeyResultPending());
    driver->advance(0.6);
    EXPECT_EQ(node("torch")->getPosition(), home);
    EXPECT_FALSE(node("light")->isVisible());
    EXPECT_TRUE(node("key")->isVisible());
    EXPECT_TRUE(guideShown("torch"));
    // The torch opens the puzzle again.
    dragToolTo("torch", targetCentre("torch"));
    driver->advance(1.2);
    EXPECT_EQ(routine(), nullptr);
    ASSERT_TRUE(driver->tap("backButton"));
    driver->advance(0.8);
    ASSERT_NE(routine(), nullptr);

    // The bar's back leaves for the map and reports the quit.
    driver->analytics().clear();
    ASSERT_TRUE(driver->tap("backButton"));
    driver->step(2);
    EXPECT_NE(top<MapScene>(), nullptr);
    const auto failed = driver->analytics().callsOf("onFailed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].detail, "quit");
    EXPECT_EQ(data()->getCurrentMainLevel(), 0);
}

TEST_F(WakeUp, ANewEntryAndARestartStartAFreshRunAndTheBookKeepsTheDay) {
    WakeUpScene::setBKeyComplete(true);
    WakeUpScene::m_bJuiceComplete = true;
    openRoutine(2, true);
    EXPECT_FALSE(WakeUpScene::m_bKeyComplete);
    EXPECT_FALSE(WakeUpScene::m_bJuiceComplete);
    driver->advance(0.6);
    EXPECT_TRUE(grey("cup"));

    // Finished from the book with the day further on: "Wake Up" opens, the main level stays.
    routine()->nextCallback(nullptr);
    EXPECT_EQ(data()->getCurrentMainLevel(), 2);
    HandBookService* book = qp::Singleton<HandBookService>::getInstance();
    EXPECT_TRUE(book->isHandBookNodeUnlockAtNo(book->getDataByTitle("Wake Up").no));

    // Share hands the room and the girl on white to the Java part.
    driver->advance(1.6);
    ASSERT_TRUE(driver->tap("Button_post"));
    driver->step(2);
    EXPECT_EQ(driver->java().callsTo("shareImage").size(), 1u);

    // Restart: a new routine, every tool grey again.
    WakeUpScene::m_bJuiceComplete = true;
    ASSERT_TRUE(driver->tap("Button_restart"));
    driver->step(2);
    ASSERT_NE(routine(), nullptr);
    EXPECT_FALSE(WakeUpScene::m_bJuiceComplete);
    driver->advance(0.6);
    EXPECT_TRUE(toolOn("brush"));
    for (const char* tool : {"torch", "comb", "cloth", "cup"}) EXPECT_TRUE(grey(tool)) << tool;
    // A grey tool takes no touches: the torch neither lights nor opens the puzzle.
    const engine::Vec2 torchHome = node("torch")->getPosition();
    dragToolTo("torch", targetCentre("torch"));
    EXPECT_FALSE(node("light")->isVisible());
    driver->advance(1.2);
    ASSERT_NE(routine(), nullptr);
    EXPECT_EQ(node("torch")->getPosition(), torchHome);

    // The result's next returns to the book, with nothing reported failed.
    driver->analytics().clear();
    routine()->nextCallback(nullptr);
    driver->advance(1.6);
    ASSERT_TRUE(driver->tap("Button_next"));
    driver->step(2);
    EXPECT_NE(top<HandBookScene>(), nullptr);
    EXPECT_TRUE(driver->analytics().callsOf("onFailed").empty());
    EXPECT_EQ(data()->getCurrentMainLevel(), 2);
}
