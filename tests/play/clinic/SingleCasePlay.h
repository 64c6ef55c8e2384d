#pragma once
// Playing the clinic's cases in one scene through the driver: the scene opened on its own (no scene of the
// game opens it), the small games it pushes won (or left) through their own screens, and its end.
#include <string>

#include "EyeGamesPlay.h"
#include "GamePlay/XRayScene.h"
#include "UICommon/DisplayUILayer.h"
#include "WorkPlace/NeedleScarNode.h"

class SingleCasePlay : public EyeGamesPlay {
protected:
    /// The result layer's buttons answer this long after it shows.
    static constexpr double kResultLock = 1.6;

    void SetUp() override {
        data()->setEnterFromHandBook(false);
        platform::analytics::AnalyticsRecord::instance().clear();
        start();
    }
    void TearDown() override {
        EyeGamesPlay::TearDown();
        data()->setEnterFromHandBook(false);
        PEShapeCache::destroyInstance();
    }
    /// Opens the scene `T::scene()` and waits for its opening ("enter") and the first tool's pulse.
    template <class T>
    T* openCase() {
        showScene(T::scene());
        T* work = top<T>();
        EXPECT_NE(work, nullptr);
        driver->advance(0.5 + 0.6 + 0.05);
        return work;
    }
    /// A tool dragged onto its target, then the time its step takes.
    void useTool(const std::string& tool, const std::string& target, double seconds) {
        ASSERT_TRUE(driver->drag(tool, target, 0.25)) << tool;
        driver->advance(seconds);
    }
    /// The x-ray game: the glue onto the wound, then the plaster.
    template <class T>
    void winXRay(T* treatment) {
        ASSERT_NE(gameOnTop<XRayScene>(), nullptr);
        ASSERT_TRUE(driver->drag("jiaoshui", "hurtRect", 0.3));
        driver->advance(1.9);
        ASSERT_TRUE(driver->drag("jiaobu", "hurtRect", 0.3));
        waitForReturnTo(treatment);
    }
    /// The game on top reports a skip and leaves.
    template <class Game, class T>
    void skip(T* treatment, void (T::*skipped)()) {
        Game* game = gameOnTop<Game>();
        ASSERT_NE(game, nullptr);
        (treatment->*skipped)();
        EXPECT_TRUE(game->leaveGame());
        waitForReturnTo(treatment);
    }
    /// The tweezers (their tip `tipRaise` above the finger) pull each needle the hint names and drop it
    /// into "tray".
    void pullNeedles(ClinicWorkScene* work, float tipRaise) {
        for (int k = 0; k < 3 && work->getNeedleScar(); ++k) {
            const std::string needle = work->getNeedleScar()->getGuideNodeName();
            const engine::Vec2 raise(0, tipRaise);
            fingerPath({at("niezi"), at(needle) - raise, at("tray") - raise});
            driver->advance(1.0);  // its jump, and after the last one the next tool's pulse
        }
    }
    /// Back from the case `T`, opened from the collection book and not: it leaves reporting nothing.
    template <class T>
    void backReportsNothing() {
        for (bool fromBook : {false, true}) {
            SCOPED_TRACE(fromBook);
            data()->setEnterFromHandBook(fromBook);
            openCase<T>();
            backLeaves(fromBook, false);
        }
    }
    /// The result layer's next, once it answers: the clinic floor, nothing reported.
    void resultNextGoesBack() {
        driver->advance(kResultLock);
        ASSERT_TRUE(driver->tap("Button_next"));
        driver->step(2);
        EXPECT_NE(top<WorkPlaceMapScene>(), nullptr);
        EXPECT_TRUE(driver->analytics().callsOf("onFailed").empty());
    }
    /// The towel over the three drops of the sweat, one by one, held there past the last one's fade, and a
    /// last move: the step ends.
    void wipeSweat() {
        driver->touchDown(at("towel"));
        driver->step();
        for (int k = 1; k <= 3; ++k)
            for (int f = 0; f < 6; ++f) {
                driver->touchMove(at("drop" + std::to_string(k)));
                driver->step();
            }
        driver->advance(2.1);  // the last drop's fade
        driver->touchMove(at("drop3") + engine::Vec2(2, 0));
        driver->step(2);
        driver->touchUp(at("drop3") + engine::Vec2(2, 0));
        driver->advance(0.8);
    }
    /// Whether the result layer shows.
    bool resultShown() {
        engine::Node* result = driver->findIncludingHidden("DisplayUILayer");
        return result && result->isVisible() && driver->find("Button_next");
    }
};
