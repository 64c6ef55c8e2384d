// The evening at home: the spa's eight bath tools through the driver, home with sleep refused until the
// spa is done, sleep passing the day, the night over the town and the next day's calendar on the map.
#include "EveningPlay.h"
#include "Extension/HandBookScene.h"
#include "Map/CalendarLayer.h"
#include "Map/MapNightScene.h"
#include "Map/MapScene.h"
#include "UICommon/CommonInstructionScene.h"
#include "platform/java/RecordingJavaBridge.h"

namespace {

TEST_F(Evening, TheWholeEveningFromTheSpaToTheNextDaysCalendar) {
    openEvening(0, HomeScene::scene);
    ASSERT_NE(home(), nullptr);
    driver->advance(2.0);
    // The spa is due: sleep is refused, the finger is on the spa.
    auto* sleep = dynamic_cast<engine::ui::Widget*>(driver->find("ButtonSleep"));
    ASSERT_NE(sleep, nullptr);
    EXPECT_FALSE(sleep->isEnabled());
    EXPECT_TRUE(guideShown("spaGuide"));
    EXPECT_FALSE(guideShown("sleepGuide"));
    ASSERT_TRUE(driver->tap("ButtonSleep"));
    driver->step();
    EXPECT_EQ(home()->isSleeping(), false);
    EXPECT_EQ(data()->getCurrentDay(), 3);

    // Through the spa's card to the spa.
    ASSERT_TRUE(driver->tap("ButtonSpa"));
    driver->step();
    ASSERT_NE(top<CommonInstructionScene>(), nullptr);
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap("Button_play"));
    driver->advance(1.0);
    ASSERT_NE(spa(), nullptr);
    driver->advance(2.5);  // the opening
    EXPECT_TRUE(guideShown("salt_brushguide"));
    bathe();
    EXPECT_TRUE(driver->find("DisplayUILayer") != nullptr);
    driver->advance(1.6);  // next takes touches 1.5 s after the result shows
    ASSERT_TRUE(driver->tap("Button_next"));
    driver->step(2);
    ASSERT_NE(home(), nullptr);
    EXPECT_EQ(data()->getCurrentSubLevel(GameDataService::HOM), 1);
    HandBookService* book = qp::Singleton<HandBookService>::getInstance();
    EXPECT_TRUE(book->isHandBookNodeUnlockAtNo(book->getDataByTitle("Spa").no));
    const auto completed = driver->analytics().callsOf("onCompleted");
    ASSERT_FALSE(completed.empty());
    EXPECT_EQ(completed.back().name.rfind("Main_Day03_5HOM", 0), 0u) << completed.back().name;

    // Home again: sleep is open and pointed at; two presses change the day once.
    driver->advance(2.0);
    sleep = dynamic_cast<engine::ui::Widget*>(driver->find("ButtonSleep"));
    ASSERT_NE(sleep, nullptr);
    EXPECT_TRUE(sleep->isEnabled());
    EXPECT_TRUE(guideShown("sleepGuide"));
    HomeScene* evening = home();
    evening->sleepCallback(nullptr);
    evening->sleepCallback(nullptr);
    EXPECT_EQ(data()->getCurrentDay(), 4);
    EXPECT_EQ(data()->getCurrentMainLevel(), 0);
    EXPECT_TRUE(data()->isMainLevelDirty());
    EXPECT_EQ(data()->getCurrentPlace(), 0);
    for (int place = 0; place < GameDataService::kSceneCount; ++place) {
        const auto p = static_cast<GameDataService::SCENE>(place);
        EXPECT_EQ(data()->getCurrentSubLevel(p), 0) << place;
        EXPECT_FALSE(data()->hasNewMiniGame(p)) << place;
    }

    // The night: 2 s of fading in, 2 s of panning, 2 s of fading out, then the map pops the calendar.
    driver->advance(2.1);
    EXPECT_NE(top<MapNightScene>(), nullptr);
    driver->advance(4.1);
    MapScene* map = top<MapScene>();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->getCalendar(), nullptr);
    EXPECT_TRUE(map->getCalendar()->isPopped());
}

TEST_F(Evening, TheSaltPouredBeforeTheOpeningEndsStillLeadsThroughTheWholeRoutine) {
    openEvening(0, SpaScene::scene);
    ASSERT_NE(spa(), nullptr);
    // At once: the salt is poured while "startAct" still runs; the flower waits for its end.
    lift("salt_brush", 110);
    ASSERT_TRUE(spa()->isStepDone(1));
    driver->advance(1.7);
    EXPECT_FALSE(spa()->getTool(SpaScene::Flower)->isTouchEnabled());
    EXPECT_FALSE(guideShown("salt_brushguide"));
    driver->advance(0.7);
    EXPECT_TRUE(spa()->getTool(SpaScene::Flower)->isTouchEnabled());
    lift("flower", 90);
    ASSERT_TRUE(spa()->isStepDone(2));
    driver->advance(2.5);
    dragTool("Sprite_shampoo", foam(0));
    EXPECT_TRUE(spa()->isStepDone(3));
}

TEST_F(Evening, ToolsKeepTheirOrderGuidesComeBackAndBackLeavesTheSubLevel) {
    openEvening(0, SpaScene::scene);
    driver->advance(2.5);
    // Only the salt brush takes touches; a sideways or downward drag never pours.
    for (int tag = 0; tag < SpaScene::kTools; ++tag)
        EXPECT_EQ(spa()->getTool(tag)->isTouchEnabled(), tag == SpaScene::SaltBrush) << tag;
    const engine::Vec2 salt = pointOf("salt_brush");
    dragTool("salt_brush", {salt + engine::Vec2(60, 0), salt + engine::Vec2(60, -40)});
    EXPECT_FALSE(spa()->isStepDone(1));
    EXPECT_FALSE(guideShown("salt_brushguide"));
    driver->advance(0.85);
    EXPECT_TRUE(guideShown("salt_brushguide"));
    // A touch calls off a guide still waiting.
    dragTool("salt_brush", {salt + engine::Vec2(0, -10)});
    driver->advance(0.3);
    dragTool("salt_brush", {salt + engine::Vec2(0, -10)});
    driver->advance(0.6);
    EXPECT_FALSE(guideShown("salt_brushguide"));
    driver->advance(0.3);
    EXPECT_TRUE(guideShown("salt_brushguide"));

    // Back from a first visit: the book's entry opens, the evening stays at 0, the mission is quit.
    ASSERT_TRUE(driver->tap("backButton"));
    driver->step(2);
    ASSERT_NE(home(), nullptr);
    EXPECT_EQ(data()->getCurrentSubLevel(GameDataService::HOM), 0);
    HandBookService* book = qp::Singleton<HandBookService>::getInstance();
    EXPECT_TRUE(book->isHandBookNodeUnlockAtNo(book->getDataByTitle("Spa").no));
    const auto failed = driver->analytics().callsOf("onFailed");
    ASSERT_FALSE(failed.empty());
    EXPECT_EQ(failed.back().detail, "quit");
    driver->advance(2.0);
    EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(driver->find("ButtonSleep"))->isEnabled());
}

TEST_F(Evening, OpenedFromTheBookTheSpaReturnsToTheBookAndChangesNothing) {
    openEvening(0, [] {
        data()->setEnterFromHandBook(true);
        return SpaScene::scene();
    });
    driver->advance(2.5);
    bathe();
    driver->advance(1.6);
    // Share hands the bathroom and the girl on white to the Java part.
    ASSERT_TRUE(driver->tap("Button_post"));
    driver->step(2);
    EXPECT_EQ(driver->java().callsTo("shareImage").size(), 1u);
    ASSERT_TRUE(driver->tap("Button_next"));
    driver->step(2);
    EXPECT_NE(top<HandBookScene>(), nullptr);
    EXPECT_EQ(data()->getCurrentSubLevel(GameDataService::HOM), 0);
    HandBookService* book = qp::Singleton<HandBookService>::getInstance();
    EXPECT_FALSE(book->isHandBookNodeUnlockAtNo(book->getDataByTitle("Spa").no));
    data()->setEnterFromHandBook(false);
}

TEST_F(Evening, TheNightCoversTheScreenAtLeastOneAndAHalfScreensTall) {
    EXPECT_FLOAT_EQ(MapNightScene::coverScale({320, 480}, {1000, 1000}), 0.672f);
    EXPECT_FLOAT_EQ(MapNightScene::coverScale({320, 480}, {200, 1000}), 1.6f);
    // The back button of home leaves for the map without touching the day.
    openEvening(1, HomeScene::scene);
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap("backButton"));
    driver->step(2);
    EXPECT_NE(top<MapScene>(), nullptr);
    EXPECT_EQ(data()->getCurrentDay(), 3);
    EXPECT_EQ(data()->getCurrentSubLevel(GameDataService::HOM), 1);
}

}  // namespace
