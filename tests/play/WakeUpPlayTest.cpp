// The wake-up routine through the driver: from the map's home button and its intro on day 2, the five
// tools in order with the key puzzle and the juice maker won and resumed, the result, next back to the map
// with the day moved past the morning; the puzzles left unsolved; a restart and a new entry start a fresh
// run; opened from the collection book the day stays where it is.
#include "WakeUpPlay.h"
#include "Extension/HandBookScene.h"
#include "Map/AnimationIntroductionScene.h"
#include "Map/MapScene.h"
#include "platform/java/RecordingJavaBridge.h"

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
    brushTeeth([this] {
        EXPECT_FALSE(guideShown("brush"));
        EXPECT_EQ(played("sound/brushTeeth.mp3"), 1);
        EXPECT_FALSE(node("brush")->isVisible());
    });
    EXPECT_TRUE(node("brush")->isVisible());
    EXPECT_TRUE(toolOn("torch"));
    EXPECT_EQ(routine()->getUnlockedCount(), 2);
    driver->advance(1.4);
    EXPECT_FLOAT_EQ(node("BgPanel")->getScale(), routine()->getPanelScale());
    EXPECT_TRUE(guideShown("torch"));

    // The torch finds the key and opens the key puzzle; solved, the key is gone and the comb comes.
    findTheKey([this] { EXPECT_TRUE(node("light")->isVisible()); });
    EXPECT_FALSE(routine()->isKeyResultPending());
    EXPECT_FALSE(node("key")->isVisible());
    EXPECT_TRUE(toolOn("comb"));
    EXPECT_FALSE(node("light")->isVisible());

    // The comb strokes the hair, then the shirt.
    driver->advance(1.2);
    combHair();
    EXPECT_EQ(played("sound/comb.mp3"), 1);
    EXPECT_TRUE(toolOn("cloth"));
    putOnTheShirt([this] { EXPECT_FALSE(node("cloth")->isVisible()); });
    EXPECT_TRUE(toolOn("cup"));

    // The empty cup: the idle finger taps it; a tap opens the juice maker without a touch sound.
    driver->advance(1.1);
    EXPECT_TRUE(guideShown("cupClick"));
    driver->audio().clearCalls();
    openTheJuiceMaker([this] { EXPECT_EQ(played("sound/touch.mp3"), 0); });
    winJuiceMaker();
    ASSERT_NE(routine(), nullptr);
    EXPECT_EQ(cupPicture(), "tools_gz_2.png");
    driver->advance(1.1);
    EXPECT_TRUE(guideShown("cup"));

    // The full cup to her mouth: she drinks, the result shows, the day moves on.
    driver->analytics().clear();
    drink([this] { EXPECT_FALSE(node("cup")->isVisible()); });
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

    leaveTheResult();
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
