// The evening at home: the spa's eight bath tools through the driver, home with sleep refused until the
// spa is done, sleep passing the day, the night over the town and the next day's calendar on the map.
#include <string>
#include <vector>

#include "App/GameDataService.h"
#include "App/GirlCharactor.h"
#include "Extension/DailyBonusService.h"
#include "Extension/HandBookScene.h"
#include "Extension/HandBookService.h"
#include "Framework/GameTool.h"
#include "Framework/QPSkeletonAnimation.h"
#include "Home/HomeScene.h"
#include "Home/SpaScene.h"
#include "Map/CalendarLayer.h"
#include "Map/MapNightScene.h"
#include "Map/MapScene.h"
#include "ScenePlay.h"
#include "UICommon/CommonInstructionScene.h"
#include "UICommon/GameGuideLayer.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "platform/analytics/AnalyticsRecord.h"
#include "platform/java/RecordingJavaBridge.h"

namespace {

GameDataService* data() { return qp::Singleton<GameDataService>::getInstance(); }

class Evening : public ScenePlay {
protected:
    /// Day 3's evening: main level 5 at home, the evening's sub-level as given; `first` makes the scene.
    void openEvening(int eveningSubLevel, std::function<engine::Scene*()> first) {
        launch([eveningSubLevel, first] {
            DailyBonusServiceAux::setGotDailyBonus();
            data()->setCurrentDay(3);
            data()->setMainLevel(GameDataService::HOM);
            data()->setMainLevelDirty(false);
            data()->setCurrentPlace(GameDataService::HOM);
            data()->resetAllSubLevel();
            for (int place : {1, 2, 3}) data()->setSubLevel(static_cast<GameDataService::SCENE>(place), 2);
            data()->setSubLevel(GameDataService::HOM, eveningSubLevel);
            data()->setEnterFromHandBook(false);
            return first();
        });
    }
    SpaScene* spa() const { return top<SpaScene>(); }
    HomeScene* home() const { return top<HomeScene>(); }
    bool guideShown(const std::string& name) const {
        auto* layer = dynamic_cast<GameGuideLayer*>(driver->findIncludingHidden("GameGuideLayer"));
        GameGuideNode* g = layer ? layer->getGuide(name) : nullptr;
        return g && g->getFinger() && g->getFinger()->isVisible();
    }
    /// The world point of a node (its position through its parent).
    engine::Vec2 pointOf(const std::string& name) const {
        engine::Node* node = driver->findIncludingHidden(name);
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    /// Presses on the tool's node and moves it so that its point visits every target, a frame each; then
    /// holds for `hold` seconds and lets go.
    void dragTool(const std::string& name, const std::vector<engine::Vec2>& targets, double hold = 0) {
        engine::Node* node = driver->findIncludingHidden(name);
        ASSERT_NE(node, nullptr) << name;
        const engine::Vec2 grip = host::Driver::centreOf(node);
        const engine::Vec2 offset = grip - pointOf(name);
        driver->touchDown(grip);
        driver->step();
        engine::Vec2 last = grip;
        // A tool hears a move before it follows it: the last point is moved to twice.
        std::vector<engine::Vec2> path = targets;
        if (!path.empty()) path.push_back(path.back());
        for (const engine::Vec2& target : path) {
            last = target + offset;
            driver->touchMove(last);
            driver->step();
        }
        driver->advance(hold);
        driver->touchUp(last);
        driver->step();
    }
    /// Lifts a tool straight up by `height` in small moves.
    void lift(const std::string& name, float height) {
        const engine::Vec2 from = pointOf(name);
        std::vector<engine::Vec2> path;
        for (float y = 10; y <= height; y += 10) path.push_back(from + engine::Vec2(0, y));
        dragTool(name, path);
    }
    /// The world centres of a foam group's slots on the girl.
    std::vector<engine::Vec2> foam(int group) const {
        std::vector<engine::Vec2> points;
        QPSkeletonAnimation* skeleton = spa()->getGirl()->getSkeleton();
        for (const GirlCharactor::FoamSlot& slot : GirlCharactor::foamSlots(group)) {
            const engine::Rect box = skeleton->getSlotRect(slot.slot);
            points.push_back(skeleton->convertToWorldSpace(engine::Vec2(box.getMidX(), box.getMidY())));
        }
        return points;
    }
    std::vector<engine::Vec2> foam(std::initializer_list<int> groups) const {
        std::vector<engine::Vec2> all;
        for (int g : groups)
            for (const engine::Vec2& p : foam(g)) all.push_back(p);
        return all;
    }
    /// The whole routine from the end of the opening to the result layer.
    void bathe() {
        lift("salt_brush", 110);
        ASSERT_TRUE(spa()->isStepDone(1));
        driver->advance(2.0);  // the salt is poured, the flower comes
        lift("flower", 90);
        ASSERT_TRUE(spa()->isStepDone(2));
        driver->advance(2.5);  // the petals, then the shampoo comes up
        dragTool("Sprite_shampoo", foam(0));
        ASSERT_TRUE(spa()->isStepDone(3));
        driver->advance(0.5);
        dragTool("Sprite_lotion", foam(1));
        ASSERT_TRUE(spa()->isStepDone(4));
        driver->advance(0.5);
        dragTool("pp_shower", foam({0, 1}));
        ASSERT_TRUE(spa()->isStepDone(5));
        driver->advance(1.0);
        dragTool("spa_brush", foam(2));
        ASSERT_TRUE(spa()->isStepDone(6));
        driver->advance(0.5);
        dragTool("spa_shower", foam(2));
        ASSERT_TRUE(spa()->isStepDone(7));
        driver->advance(0.5);
        dragTool("hair_dryer", {pointOf("Panel_2")}, 1.1);
        ASSERT_TRUE(spa()->isStepDone(8));
        driver->advance(0.5);
    }
};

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
