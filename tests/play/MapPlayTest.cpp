// The town map: the first day from the start screen to the finger on the hospital, the figure's walks
// from place to place, the calendar of a new day, the buttons that open the places, the book and the
// arcade; the walking figure on its own; the calendar's week card and the clock's dial.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "App/GameDayService.h"
#include "Extension/DailyBonusService.h"
#include "Extension/HandBookScene.h"
#include "Map/AnimationIntroductionScene.h"
#include "Map/CalendarLayer.h"
#include "Map/ClockLayer.h"
#include "Map/HospitalClinicScene.h"
#include "Map/MapPlayerNode.h"
#include "Map/MapScene.h"
#include "MiniGames/MiniGameMainPage.h"
#include "ScenePlay.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/PreviewScene.h"
#include "UICommon/StartScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"
#include "engine/layout/Timeline.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/analytics/AnalyticsRecord.h"

namespace {

// The service is one shared instance for the process, so what a test writes through it is what the
// map scene finds when it is built, and it outlasts any single scene.
GameDataService* data() { return qp::Singleton<GameDataService>::getInstance(); }

/// The state a visit to the map starts from.
struct MapState {
    // The tests fill this struct by position: {2, 3, 2, true} is day 2, level 3, place 2, dirty.
    // Swapping two of the int fields would still compile and would change the meaning of those
    // openMap calls.
    int day = 1;
    int mainLevel = 0;
    int place = 0;
    // A dirty level is one whose arrival has not been shown yet. With it the tests expect a walk
    // or a calendar first; with false the finger comes straight away.
    bool dirty = true;
};

class MapPlay : public ScenePlay {
protected:
    void TearDown() override {
        // Tables a test wrote are forgotten with it.
        if (!tables.empty()) {
            // The old search paths go back before the reload. In the other order the reload would
            // still find the test's own tables and leave them loaded for the next test.
            engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
            data()->reloadTables();
        }
    }

    /// Stores `state` (and answers today's daily bonus, so no pop-up covers the map), then runs the map.
    void openMap(const MapState& state, std::function<void(MapScene*)> beforeEntry = {}) {
        // The state is stored before the scene is created, because the map is built from it. The
        // hook then gets the finished layer before the scene is handed over to run, which is the
        // one moment to change the map ahead of its entry. Both arguments are captured by copy, so
        // the lambda does not depend on the caller's temporaries.
        launch([this, state, beforeEntry] {
            store(state);
            engine::Scene* scene = MapScene::scene();
            if (beforeEntry) beforeEntry(dynamic_cast<MapScene*>(scene->getChildByTag(MapScene::kLayerTag)));
            return scene;
        });
        // The log lines become the failure message, so a map that did not come up shows what the
        // engine reported on the way.
        ASSERT_NE(map(), nullptr) << logs();
    }
    std::string logs() const {
        std::string out;
        for (const std::string& line : driver->logLines()) out += line + "\n";
        return out;
    }
    static void store(const MapState& state) {
        DailyBonusServiceAux::setGotDailyBonus();
        data()->setCurrentDay(state.day);
        data()->setMainLevel(state.mainLevel);
        // Place 5 is home in the evening. It has no point or button of its own: tests that use it
        // expect the figure at point 0 and the finger on button 0.
        data()->setCurrentPlace(static_cast<GameDataService::SCENE>(state.place));
        data()->setMainLevelDirty(state.dirty);
        // The day service holds its time in memory and outlives a scene, so it is refreshed here,
        // before the map and its clock are built.
        qp::Singleton<GameDayService>::getInstance()->loadTime();
    }
    /// GameData tables of the test's own, found before the asset pack's (call after launching).
    void useTable(const std::string& name, const std::string& text) {
        // An empty path marks the first call of a test. The search paths are saved just that once;
        // saving them again on a later call would record the test's folder too, and TearDown would
        // then restore it.
        if (tables.empty()) {
            savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
            tables = ndtest::testFolder() / "tables";
            std::filesystem::create_directories(tables / "GameData");
            std::vector<std::string> paths = savedPaths;
            // Being first in the list makes the test's table win over one of the same name, while
            // tables the test did not write are still found in the later paths.
            paths.insert(paths.begin(), tables.string() + "/");
            engine::FileUtils::getInstance()->setSearchPaths(paths);
        }
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and the reload below reads it whole. Writing the same name again replaces the
        // earlier text.
        std::ofstream(tables / "GameData" / name) << text;
        data()->reloadTables();
    }

    // Looked up on each call rather than kept, since tests replace and cover the map. Helpers that
    // go through it without a check need the map to be on top.
    MapScene* map() const { return top<MapScene>(); }
    // Gives null both when the layer is not there and when it has no guide of that name, so
    // callers need a single check.
    GameGuideNode* guide(const std::string& name) const {
        auto* layer = dynamic_cast<GameGuideLayer*>(driver->findIncludingHidden("GameGuideLayer"));
        return layer ? layer->getGuide(name) : nullptr;
    }
    // Guides are named after the button number, "0" for home. A guide that exists with its finger
    // hidden counts as not pointing, which is what lets a test tell a finger shown again from one
    // left over.
    bool fingerOn(const std::string& name) const {
        GameGuideNode* g = guide(name);
        return g && g->getFinger() && g->getFinger()->isVisible();
    }
    // Button tags follow the places: 0 home, 1 hospital, 2 shop, 3 park, 4 studio. A node that is
    // not a widget counts as disabled instead of crashing the test.
    bool enabled(int tag) const {
        auto* button = dynamic_cast<engine::ui::Widget*>(map()->getPlaceButton(tag));
        return button && button->isEnabled();
    }
    // The layer that eats touches exists just while it is needed, so its presence by name is the
    // whole test.
    bool swallowing() const { return map()->getChildByName(MapScene::kSwallowLayerName) != nullptr; }
    /// Closes the calendar and waits for its slide and wait.
    void closeCalendar() {
        // A failed assertion here ends this helper, not the test that called it; the failure is
        // still recorded.
        ASSERT_TRUE(driver->tap("calendarCloseButton"));
        // The close callback comes about one second after the tap, so 1.1 seconds is just past it:
        // whatever the map starts on closing has begun but has hardly advanced.
        driver->advance(1.1);
    }
    // Effects are listed in the order they were played. Tests that compare the exact list after
    // earlier sounds call clearCalls() first.
    std::vector<std::string> sounds() const { return driver->audio().getPlayedEffects(); }

    std::filesystem::path tables;
    std::vector<std::string> savedPaths;
};

// ---- a whole first morning ----------------------------------------------------------------------------

TEST_F(MapPlay, FromAFreshStoreTheOpeningLandsOnTheCalendarThenTheFingerPointsAtTheHospital) {
    launchGame();
    driver->advance(1.2);
    ASSERT_TRUE(driver->tap("StartButton"));
    driver->advance(5.4);
    ASSERT_TRUE(driver->tap("SkipButton"));
    driver->advance(0.1);
    ASSERT_NE(map(), nullptr);
    // Day 1 begins at the hospital: stored at once, no walk, the home button off.
    EXPECT_EQ(data()->getCurrentMainLevel(), 1);
    EXPECT_EQ(data()->getCurrentPlace(), 1);
    EXPECT_FALSE(enabled(0));
    EXPECT_TRUE(enabled(1));
    for (int tag : {2, 3, 4}) EXPECT_FALSE(enabled(tag)) << tag;
    EXPECT_FALSE(swallowing());
    ASSERT_NE(map()->getCalendar(), nullptr);
    EXPECT_TRUE(map()->getCalendar()->isPopped());
    EXPECT_EQ(map()->getPlayer()->getFigure()->isVisible(), false);

    // The first run's daily bonus comes over the map; answered, the calendar is there, slid to the middle.
    driver->advance(1.5);
    ASSERT_TRUE(driver->tap("closeButton"));
    driver->advance(1.0);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    CalendarLayer* calendar = map()->getCalendar();
    // Half of the width left over puts the card in the middle: a 400 wide card in a 960 wide
    // window would rest at x = 280.
    EXPECT_FLOAT_EQ(calendar->getPositionX(), (win.width - calendar->getChildByTag(1)->getContentSize().width) / 2);
    // The finger is held back while the calendar is open, and closing the card releases it.
    EXPECT_FALSE(fingerOn("1"));
    closeCalendar();
    EXPECT_TRUE(fingerOn("1"));
    EXPECT_TRUE(map()->getPlaceButton(1)->getChildByTag(MapScene::kMarkerTag)->isVisible());
    // The flag is cleared once the arrival has been shown, so the next visit does not play it
    // again.
    EXPECT_FALSE(data()->isMainLevelDirty());

    // The hospital opens the hospital seen from the street.
    driver->audio().clearCalls();
    ASSERT_TRUE(driver->tap("placeHospital"));
    driver->step();
    EXPECT_NE(top<HospitalClinicScene>(), nullptr);
    // The map's touch, then the first arrival's helicopter.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"sound/touch.mp3", "sound/helicopter.mp3"}));
}

// ---- walks ------------------------------------------------------------------------------------------------

TEST_F(MapPlay, AfterThePharmacyTheFigureWalksToTheShopWhileTouchesAreSwallowed) {
    // The level (2) is ahead of the stored place (1) and dirty, which is what sets off a walk from
    // point 1 to point 2.
    openMap({2, 2, 1, true});
    MapPlayerNode* girl = map()->getPlayer();
    ASSERT_NE(girl, nullptr);
    EXPECT_TRUE(enabled(1));
    EXPECT_TRUE(enabled(2));
    // Places open up to the stored level: at level 2 buttons 1 and 2 are on, 3 and 4 still off.
    EXPECT_FALSE(enabled(3));
    EXPECT_FALSE(enabled(4));
    EXPECT_TRUE(swallowing());
    EXPECT_TRUE(girl->getFigure()->isVisible());
    EXPECT_EQ(girl->getPosition(), map()->getPlacePoint(1)->getPosition());
    EXPECT_EQ(girl->getTimeline()->getPlayingAnimation(), "RightDown");
    // Mid-walk the town, its places and the girl are on the screen.
    driver->advance(0.3);
    EXPECT_TRUE(driver->saveScreenshot((ndtest::testFolder() / "map-walk.png").string()));
    // A tap on the park goes nowhere while she walks.
    ASSERT_TRUE(driver->tap("placeShop"));
    EXPECT_EQ(map(), top<MapScene>());

    // The time comes from the same formula the figure uses, so the test follows a moved place
    // point. The walk has already run for at least 0.3 seconds, so advancing by its full length
    // again ends safely after the arrival.
    const float seconds = MapPlayerNode::segmentSeconds(map()->getPlacePoint(1)->getPosition(),
                                                        map()->getPlacePoint(2)->getPosition(), MapScene::kWalkSpeed);
    driver->advance(seconds);
    EXPECT_EQ(data()->getCurrentPlace(), 2);
    EXPECT_EQ(girl->getPosition(), map()->getPlacePoint(2)->getPosition());
    EXPECT_FALSE(girl->getFigure()->isVisible());
    EXPECT_FALSE(swallowing());
    EXPECT_TRUE(fingerOn("2"));
    EXPECT_FALSE(data()->isMainLevelDirty());

    ASSERT_TRUE(driver->tap("placeShop"));
    driver->step();
    AnimationIntroductionScene* intro = top<AnimationIntroductionScene>();
    ASSERT_NE(intro, nullptr);
    // The number tells which introduction plays: 3 from the shop here, 5 from home in the evening
    // and 0 from home in the morning.
    EXPECT_EQ(intro->getNum(), 3);
}

TEST_F(MapPlay, OnDayOneAtTheEveningTheHomeButtonIsOnAndTheGirlWalksHomeFromTheStudio) {
    openMap({1, 5, 4, true});
    EXPECT_TRUE(enabled(0));
    EXPECT_TRUE(swallowing());
    driver->advance(10);
    // The stored place becomes 5 although the figure ends at point 0: evening and morning share
    // the house but not the place number.
    EXPECT_EQ(data()->getCurrentPlace(), 5);
    EXPECT_EQ(map()->getPlayer()->getPosition(), map()->getPlacePoint(0)->getPosition());
    EXPECT_TRUE(fingerOn("0"));
    EXPECT_TRUE(map()->getPlaceButton(0)->getChildByTag(MapScene::kMarkerTag)->isVisible());
    // Home at the evening opens the evening intro.
    ASSERT_TRUE(driver->tap("placeHome"));
    driver->step();
    ASSERT_NE(top<AnimationIntroductionScene>(), nullptr);
    EXPECT_EQ(top<AnimationIntroductionScene>()->getNum(), 5);
}

TEST_F(MapPlay, ANewDayPopsTheCalendarAndClosingItPointsAtHomeWhichOpensTheMorning) {
    openMap({2, 0, 5, true});
    // Place 5 and level 0 share point 0, so there is no way to go. Even with the level dirty, the
    // calendar comes instead of a walk.
    EXPECT_EQ(map()->getPlayerPointIndex(), 0);
    EXPECT_TRUE(map()->getCalendar()->isPopped());
    EXPECT_FALSE(swallowing());
    driver->advance(0.25);
    EXPECT_EQ(sounds(), std::vector<std::string>{"sound/full_game_in.mp3"});
    driver->advance(1.5);
    EXPECT_FALSE(fingerOn("0"));
    closeCalendar();
    EXPECT_TRUE(fingerOn("0"));
    ASSERT_TRUE(driver->tap("placeHome"));
    driver->step();
    ASSERT_NE(top<AnimationIntroductionScene>(), nullptr);
    EXPECT_EQ(top<AnimationIntroductionScene>()->getNum(), 0);
}

TEST_F(MapPlay, AWalkPendingBehindTheOpeningsCalendarStartsWhenTheCalendarCloses) {
    // The hook pops the calendar before the map enters. The walk from 2 to 3 is then due while the
    // card covers the town, so it has to wait, with the figure hidden and touches free to reach
    // the close button.
    openMap({2, 3, 2, true}, [](MapScene* map) { map->popCalendar(); });
    EXPECT_FALSE(swallowing());
    EXPECT_FALSE(map()->getPlayer()->getFigure()->isVisible());
    driver->advance(1.5);
    ASSERT_TRUE(driver->tap("calendarCloseButton"));
    driver->advance(1.1);
    // The walk from the shop to the park: touches swallowed, no finger until she is there.
    EXPECT_TRUE(swallowing());
    EXPECT_TRUE(map()->getPlayer()->getFigure()->isVisible());
    EXPECT_FALSE(fingerOn("3"));
    driver->advance(5);
    EXPECT_EQ(data()->getCurrentPlace(), 3);
    EXPECT_TRUE(fingerOn("3"));
    EXPECT_FALSE(swallowing());
}

// ---- the book, the arcade and the start screen ----------------------------------------------------------

TEST_F(MapPlay, TheArcadeIsPushedAndItsReturnPointsAgainWithoutAWalk) {
    // Level and place are equal and the level is clean, so neither a walk nor a calendar stands
    // between the entry and the finger.
    openMap({3, 4, 4, false});
    driver->advance(0.5);
    EXPECT_TRUE(fingerOn("4"));
    EXPECT_FALSE(swallowing());
    EXPECT_FALSE(map()->getCalendar()->isPopped());
    MapScene* before = map();
    ASSERT_TRUE(driver->tap("arcadeButton"));
    driver->step();
    EXPECT_NE(top<MiniGameMainPage>(), nullptr);
    const auto events = driver->analytics().callsOf("onEvent");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "Game_MiniGameMain");
    EXPECT_EQ(events.back().values.at("ShowTime"), "FromMapScene");

    auto* guides = dynamic_cast<GameGuideLayer*>(before->getChildByName("GameGuideLayer"));
    ASSERT_NE(guides, nullptr);
    // Hiding the guides first makes the later check mean something: a finger seen after the return
    // must have been shown by the return itself.
    guides->hideAll();
    engine::Director::getInstance()->popScene();
    driver->step(2);
    // The same object comes back, because the arcade was pushed over the map and did not replace
    // it.
    EXPECT_EQ(map(), before);
    EXPECT_TRUE(fingerOn("4"));
    EXPECT_FALSE(swallowing());
    EXPECT_FLOAT_EQ(driver->audio().getMusicVolume(), 0.8f);
}

TEST_F(MapPlay, TheBooksBadgeShowsOnlyWithNewEntriesAndTheBookAndBackButtonsLeave) {
    openMap({2, 1, 1, false});
    EXPECT_EQ(driver->find("new"), nullptr);
    ASSERT_TRUE(driver->tap("bookButton"));
    driver->step();
    EXPECT_NE(top<HandBookScene>(), nullptr);

    // The count is written straight to the store, so the map is built anew to pick it up.
    engine::UserDefault::getInstance()->setIntegerForKey("dirtyHandBookNodeCount", 2);
    engine::Director::getInstance()->replaceScene(MapScene::scene());
    driver->step(2);
    ASSERT_NE(driver->find("new"), nullptr);
    // The bar's back button goes to the start screen.
    driver->audio().clearCalls();
    ASSERT_TRUE(driver->tap("backButton"));
    driver->step();
    EXPECT_NE(top<StartScene>(), nullptr);
    EXPECT_EQ(sounds(), std::vector<std::string>{"sound/touch.mp3"});
}

// ---- the walking figure ---------------------------------------------------------------------------------

class Walker : public ScenePlay, public MapPlayerNodeDelegate {
protected:
    // A bare scene with one holder node is enough, since the figure needs a path and a delegate
    // but no map. The fixture is itself the delegate and collects the reported indices.
    void SetUp() override {
        launch([this] {
            engine::Scene* scene = engine::Scene::create();
            holder = engine::Node::create();
            scene->addChild(holder);
            return scene;
        });
    }
    // sizeScale is a global that one test doubles. Resetting it here covers a test that stops
    // early and would otherwise change the walking times of the next one.
    void TearDown() override { sizeScale = 1.0f; }
    void moveIsFinished(int index) override { reports.push_back(index); }
    // The path must have at least one point, as the figure is placed on the first. Delegate and
    // path are set before any walk can start.
    MapPlayerNode* walker(bool visibleAfterWalk, const std::vector<engine::Vec2>& path, bool nurse = false) {
        MapPlayerNode* w = nurse ? MapPlayerNode::createNurse(visibleAfterWalk, 200) : MapPlayerNode::create(visibleAfterWalk, 200);
        w->setDelegate(this);
        w->path = path;
        w->setPosition(path.front());
        holder->addChild(w);
        return w;
    }
    /// Frames until the walk reports (at most `seconds`), with the animation of each segment in order.
    std::vector<std::string> walk(MapPlayerNode* w, int from, int to, double seconds = 20) {
        // A name is added when it differs from the last one, so two neighbouring segments with the
        // same animation give one entry. The loop stops at the first report, so `reports` must be
        // empty before the call; the frame limit (20 seconds are 1200 frames) keeps a walk that
        // never reports from hanging the test.
        std::vector<std::string> seen;
        w->moveFromTo(from, to, MapPlayerNode::EndFaceNone);
        for (int i = 0; i < seconds * 60 && reports.empty(); ++i) {
            const std::string& now = w->getTimeline()->getPlayingAnimation();
            if (w->getTimeline()->isPlaying() && (seen.empty() || seen.back() != now)) seen.push_back(now);
            driver->step();
        }
        return seen;
    }
    engine::Node* holder = nullptr;
    std::vector<int> reports;
};

TEST_F(Walker, WalksSegmentBySegmentFacingEachSegmentAndReportsOnce) {
    // Right and up, right and down, left and down, left and up.
    MapPlayerNode* w = walker(false, {{0, 0}, {50, 40}, {100, 10}, {60, 0}, {20, 30}});
    EXPECT_FALSE(w->getFigure()->isVisible());
    EXPECT_EQ(walk(w, 0, 4), (std::vector<std::string>{"RightUp", "RightDown", "LeftDown", "LeftUp"}));
    // Half a second more would bring out a second report, if there were one.
    driver->step(30);
    EXPECT_EQ(reports, std::vector<int>{4});
    EXPECT_EQ(w->getPosition(), engine::Vec2(20, 30));
    EXPECT_FALSE(w->getFigure()->isVisible());
    EXPECT_FALSE(w->getTimeline()->isPlaying());

    // Backwards through the middle: 4 → 2 passes 3.
    reports.clear();
    // From (20, 30) to (60, 0) is right and down, then to (100, 10) right and up: the facing
    // follows the direction walked, not the order of the path.
    EXPECT_EQ(walk(w, 4, 2), (std::vector<std::string>{"RightDown", "RightUp"}));
    EXPECT_EQ(reports, std::vector<int>{2});
    EXPECT_EQ(w->getPosition(), engine::Vec2(100, 10));
}

TEST_F(Walker, APathOfOnePointReportsAtOnceAndKeepsItsRestingVisibility) {
    MapPlayerNode* w = walker(true, {{10, 10}, {10, 60}});
    w->moveFromTo(1, 1, MapPlayerNode::EndFaceNone);
    EXPECT_EQ(reports, std::vector<int>{1});
    EXPECT_TRUE(w->getFigure()->isVisible());
    // The figure is not moved to point 1 at (10, 60): a walk with equal ends reports but leaves
    // the position alone.
    EXPECT_EQ(w->getPosition(), engine::Vec2(10, 10));
    // Outside the path nothing walks and nothing is reported.
    reports.clear();
    // With two points the valid indices are 0 and 1. The pair {5, 5} shows that the range is
    // checked before the shortcut for equal ends, which would otherwise report 5.
    for (auto [from, to] : std::vector<std::pair<int, int>>{{0, 2}, {-1, 0}, {5, 5}}) w->moveFromTo(from, to, MapPlayerNode::EndFaceNone);
    driver->step(60);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(w->getPosition(), engine::Vec2(10, 10));
}

TEST_F(Walker, DirectionsOnStraightSegmentsRestingPosesAndSpeed) {
    struct Case {
        engine::Vec2 p, q;
        const char* walk;
    };
    // These are the ties: no horizontal change counts as right and no vertical change as up, so
    // (0, 0) to (0, 10) is "RightUp" and (10, 0) to (0, 0) is "LeftUp".
    for (const Case& c : std::vector<Case>{{{0, 0}, {0, 10}, "RightUp"}, {{0, 10}, {0, 0}, "RightDown"},
                                           {{0, 0}, {10, 0}, "RightUp"}, {{10, 0}, {0, 0}, "LeftUp"}})
        EXPECT_STREQ(MapPlayerNode::walkAnimation(c.p, c.q), c.walk);
    // 100 points a second at speed 200; a doubled screen scale halves the time.
    EXPECT_FLOAT_EQ(MapPlayerNode::segmentSeconds({0, 0}, {30, 40}, 200), 0.5f);
    sizeScale = 2.0f;
    // The distance is 50 points (a 30-40-50 triangle); at 100 points a second doubled by the scale
    // that takes 50 / 200 = 0.25 seconds.
    EXPECT_FLOAT_EQ(MapPlayerNode::segmentSeconds({0, 0}, {30, 40}, 200), 0.25f);
    sizeScale = 1.0f;

    // The nurse rests in the four poses of her timeline.
    MapPlayerNode* nurse = walker(true, {{0, 0}}, true);
    ASSERT_NE(nurse, nullptr);
    struct Pose {
        MapPlayerNode::EndFaceDirection direction;
        int frame;
    };
    for (const Pose& p : std::vector<Pose>{{MapPlayerNode::EndFaceLeftDown, 0}, {MapPlayerNode::EndFaceLeftUp, 50},
                                           {MapPlayerNode::EndFaceRightDown, 100}, {MapPlayerNode::EndFaceRightUp, 150}}) {
        nurse->setStopDirection(p.direction, 0);
        driver->step(3);
        // The timeline comes to rest one frame past the start of the pose: 51 for the pose at 50.
        // Three steps are enough to get there and stop.
        EXPECT_EQ(nurse->getTimeline()->getCurrentFrame(), p.frame + 1) << p.frame;
        EXPECT_FALSE(nurse->getTimeline()->isPlaying());
    }
    // Taking a resting pose reports to the delegate as well, once for each of the four, although
    // nothing walked.
    EXPECT_EQ(reports.size(), 4u);
}

// ---- the calendar and the clock ---------------------------------------------------------------------------

class Calendar : public MapPlay {
protected:
    /// The map of day `day` after its calendar has popped and turned.
    CalendarLayer* calendarOf(int day) {
        // Level 0 is the start of a day, the state in which the map pops the calendar by itself.
        // The calendar belongs to the new scene, so a pointer from an earlier call must not be
        // used after this one.
        data()->setCurrentDay(day);
        data()->setMainLevel(0);
        engine::Director::getInstance()->replaceScene(MapScene::scene());
        driver->step(2);
        return map()->getCalendar();
    }
    // A node that is no sprite, or has no texture, gives an empty string, so a wrong node shows up
    // as a failed comparison and not as a crash.
    static std::string picture(engine::Node* node) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        if (!sprite || !sprite->getTexture()) return "";
        // The path inside the asset pack.
        const std::string& path = sprite->getTexture()->getPath();
        // The last "/sd/" is taken, so a folder of that name higher up does no harm. The 4 skips
        // its own length: ".../sd/map/a.png" becomes "map/a.png".
        const size_t sd = path.rfind("/sd/");
        return sd == std::string::npos ? path : path.substr(sd + 4);
    }
    // Tag 1 of a cell is its background, whose children carry the rest marker (1), the day's
    // picture (2) and the number (3).
    static engine::Node* background(CalendarLayer* c, int d) { return c->getDayCell(d)->getChildByTag(1); }
    /// A new map whose clock shows the stored day part `part` at `time`.
    ClockLayer* clockAt(int part, float time) {
        // The order matters: the keys are stored, the service loads them, and then the new map
        // builds its clock from the service.
        engine::UserDefault::getInstance()->setIntegerForKey("CurrentTimeType", part);
        engine::UserDefault::getInstance()->setFloatForKey("CurrentTime", time);
        qp::Singleton<GameDayService>::getInstance()->loadTime();
        engine::Director::getInstance()->replaceScene(MapScene::scene());
        driver->step(2);
        return dynamic_cast<ClockLayer*>(driver->findIncludingHidden("ClockLayer"));
    }
};

TEST_F(Calendar, WeekNumberRestDaysAndTodaysTurnForATableOfDays) {
    openMap({2, 0, 0, true});
    // Six days a week, day 6 the only rest day (the asset pack's week).
    struct Case {
        int day;
        const char* week;
        int today;
    };
    // With six days a week, the week is (day - 1) / 6 + 1 and the weekday (day - 1) % 6 + 1. Day
    // 12 is thus week 2, cell 6, and day 13 starts week 3 at cell 1.
    for (const Case& c : std::vector<Case>{{1, "1", 1}, {5, "1", 5}, {6, "1", 6}, {7, "2", 1}, {12, "2", 6}, {13, "3", 1}}) {
        SCOPED_TRACE(c.day);
        CalendarLayer* calendar = calendarOf(c.day);
        ASSERT_NE(calendar, nullptr);
        auto* week = dynamic_cast<engine::ui::Text*>(driver->findIncludingHidden("weekNum"));
        ASSERT_NE(week, nullptr);
        EXPECT_EQ(week->getString(), c.week);
        for (int d = 1; d <= 6; ++d) {
            engine::Node* bg = background(calendar, d);
            const bool rest = d == 6;
            EXPECT_EQ(picture(bg), CalendarLayer::kCellBackground);
            EXPECT_EQ(picture(bg->getChildByTag(2)), rest ? CalendarLayer::kRestDayPicture : CalendarLayer::kWorkDayPicture);
            EXPECT_EQ(bg->getChildByTag(1)->isVisible(), rest) << d;
            auto* number = dynamic_cast<engine::ui::Text*>(bg->getChildByTag(3));
            ASSERT_NE(number, nullptr);
            EXPECT_EQ(number->getString(), std::to_string(d));
            EXPECT_EQ(number->getTextColor().r, rest ? 255 : 0);
        }
        // After the slide and the wait today's cell comes to the front and turns, then pulses.
        driver->advance(1.1);
        ASSERT_NE(calendar->getDayTimeline(), nullptr);
        EXPECT_EQ(calendar->getDayTimeline()->getPlayingAnimation(), "turnAround");
        // The other cells stay at order 0, so today's is drawn over its neighbours while it turns.
        EXPECT_EQ(calendar->getDayCell(c.today)->getLocalZOrder(), 1);
        driver->advance(0.6);
        EXPECT_EQ(calendar->getDayTimeline()->getPlayingAnimation(), "scaleLoop");
        EXPECT_TRUE(calendar->getDayTimeline()->isLooping());
    }
}

TEST_F(Calendar, TodaysRestMarkerGoesAtFrameTwentyAndClosingCallsBackAfterOneSecond) {
    openMap({6, 0, 0, true});
    CalendarLayer* calendar = map()->getCalendar();
    engine::Node* marker = background(calendar, 6)->getChildByTag(1);
    EXPECT_TRUE(marker->isVisible());
    // One second of slide and wait, then twenty frames of the turn: the last moment the marker is
    // expected to be there. Three frames later it must be gone.
    driver->advance(1.0 + 20 / 60.0);
    EXPECT_TRUE(marker->isVisible());
    driver->advance(3 / 60.0);
    EXPECT_FALSE(marker->isVisible());

    int closed = 0;
    calendar->setCloseCallback([&closed] { ++closed; });
    driver->audio().clearCalls();
    ASSERT_TRUE(driver->tap("calendarCloseButton"));
    // The checks fall at 0.15, 0.25, 0.95 and 1.05 seconds after the tap, so they bracket both the
    // sound and the callback, which is due at one second.
    driver->advance(0.15);
    EXPECT_TRUE(sounds().empty());
    driver->advance(0.1);
    EXPECT_EQ(sounds(), std::vector<std::string>{"sound/full_game_out.mp3"});
    driver->advance(0.7);
    EXPECT_EQ(closed, 0);
    driver->advance(0.1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(calendar->getDayTimeline()->isPlaying());
    // A second pop does nothing: the card stays out of sight.
    const float x = calendar->getPositionX();
    calendar->popLayer();
    driver->advance(1.0);
    EXPECT_FLOAT_EQ(calendar->getPositionX(), x);
}

TEST_F(Calendar, AWeekWithoutALengthIsWeekOneAndAWeekdayWithoutACellTurnsNothing) {
    openMap({2, 1, 1, false});
    // A week length of 0 must not be divided by. Day 9 then falls in week 1, and cell 1 is the one
    // that turns.
    useTable("config.csv", "daysPerWeek,firstDayOfFirstLevel,GameTimeToRealTime,timesPerGame\n0,1,2,3\n");
    CalendarLayer* calendar = calendarOf(9);
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(driver->findIncludingHidden("weekNum"))->getString(), "1");
    driver->advance(2);
    EXPECT_EQ(calendar->getDayCell(1)->getLocalZOrder(), 1);

    // A seven-day week: its seventh day has no cell.
    useTable("config.csv", "daysPerWeek,firstDayOfFirstLevel,GameTimeToRealTime,timesPerGame\n7,1,2,3\n");
    // Day 1 is the sole entry, so the rest marker is expected there and not on day 6, the reverse
    // of the asset pack's week.
    useTable("daysType.csv", "day,type\n1,DayTypeRest\n");
    calendar = calendarOf(7);
    driver->advance(2);
    EXPECT_EQ(calendar->getDayTimeline(), nullptr);
    for (int d = 1; d <= 6; ++d) EXPECT_EQ(calendar->getDayCell(d)->getLocalZOrder(), 0) << d;
    // A weekday the day table does not list is a work day.
    EXPECT_TRUE(background(calendar, 1)->getChildByTag(1)->isVisible());
    EXPECT_FALSE(background(calendar, 6)->getChildByTag(1)->isVisible());
    // Closing must work without a turned cell too, and still lead on to the finger.
    closeCalendar();
    EXPECT_TRUE(fingerOn("0"));
}

TEST_F(Calendar, TheClockShowsTheStoredDayPart) {
    struct Case {
        int part;
        float time;
        float percent;
        const char* title;
    };
    // Forenoon 60, afternoon 90, night 45 in the asset pack's table.
    openMap({2, 1, 1, false});
    // The percentage is the time over the length of the day part: 30 / 60 is 50 and 22.5 / 90 is
    // 25. Part 1 has no length listed above and is expected to stay at 0 whatever its time.
    for (const Case& c : std::vector<Case>{{0, 30, 50, ClockLayer::kTitles[0]}, {2, 22.5f, 25, ClockLayer::kTitles[2]},
                                           {3, 0, 0, ClockLayer::kTitles[3]}, {1, 5, 0, ClockLayer::kTitles[1]}}) {
        SCOPED_TRACE(c.part);
        ClockLayer* clock = clockAt(c.part, c.time);
        ASSERT_NE(clock, nullptr);
        EXPECT_FLOAT_EQ(clock->getPercent(), c.percent);
        ASSERT_NE(clock->getProgress(), nullptr);
        EXPECT_FLOAT_EQ(clock->getProgress()->getPercentage(), c.percent);
        // A full dial is 360 degrees, so one percent is 3.6: 25 percent puts the hand at 90
        // degrees.
        EXPECT_FLOAT_EQ(clock->getHand()->getRotation(), c.percent * 3.6f);
        EXPECT_EQ(picture(clock->getTitle()), c.title);
    }
    // The service outlives the test, so the stored day part is reset for whoever runs next.
    qp::Singleton<GameDayService>::getInstance()->reset();
}

TEST_F(Calendar, PassingTimeRunsTheDialOnAndTakesTheClockAway) {
    struct Case {
        float time, pass;
        int partAfter;
        float seconds;  // until the clock is gone
    };
    // Forenoon 60: 30 + 15 stays in the forenoon; 50 + 20 runs on into the afternoon.
    openMap({2, 1, 1, false});
    for (const Case& c : std::vector<Case>{{30, 15, 0, 4.0f}, {50, 20, 2, 4.5f}}) {
        SCOPED_TRACE(c.time);
        ClockLayer* clock = clockAt(0, c.time);
        ASSERT_NE(clock, nullptr);
        // Left unlimited on purpose: 45 of 60 is 75, but 70 of 60 is about 116.7. The hand then
        // turns on past a full circle to 420 degrees, while the dial's fill stops at 100.
        const float to = (c.time + c.pass) / 60 * 100;
        clock->setTimePass(c.pass);
        // The service moves on at once; the dial, the title and the removal follow over the next
        // seconds.
        EXPECT_EQ(qp::Singleton<GameDayService>::getInstance()->currentTimeType, c.partAfter);
        driver->advance(1.05);
        EXPECT_FLOAT_EQ(clock->getHand()->getRotation(), to * 3.6f);
        EXPECT_FLOAT_EQ(clock->getProgress()->getPercentage(), std::min(to, 100.f));
        // getPercent() keeps the value from before the passing time, even after the hand has
        // moved.
        EXPECT_FLOAT_EQ(clock->getPercent(), c.time / 60 * 100);
        driver->advance(1.5);
        EXPECT_EQ(picture(clock->getTitle()), ClockLayer::kTitles[c.partAfter]);
        // The extra reference keeps the clock alive after its parent drops it, so that getParent()
        // can still be asked below; the release at the end of the loop balances it.
        clock->retain();
        // 2.55 seconds have passed so far. For the first case this adds 1.3, giving 3.85 with the
        // clock still there, and the next 0.2 reaches 4.05, just past its 4.0.
        driver->advance(c.seconds - 2.6 - 0.1);
        EXPECT_NE(clock->getParent(), nullptr);
        driver->advance(0.2);
        EXPECT_EQ(clock->getParent(), nullptr);
        clock->release();
    }
    qp::Singleton<GameDayService>::getInstance()->reset();
}

}  // namespace
