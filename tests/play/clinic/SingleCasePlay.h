#pragma once
// Playing the clinic's cases in one scene through the driver: the scene opened on its own (no scene of the
// game opens it), the small games it pushes won (or left) through their own screens, and its end.
#include <string>

#include "../MazePaths.h"
#include "EyeGamesPlay.h"
#include "GamePlay/MazeGames.h"
#include "UICommon/DisplayUILayer.h"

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
    /// The pushed game `Game` once it is on top and its white fade is over.
    template <class Game>
    Game* gameOnTop() {
        Game* game = waitFor<Game>();
        driver->advance(1.0);
        return game;
    }
    /// The game on top left without a win: it pops, and the treatment reads its report.
    template <class Game, class T>
    void leaveUnwon(T* treatment) {
        Game* game = gameOnTop<Game>();
        ASSERT_NE(game, nullptr);
        EXPECT_TRUE(game->leaveGame());
        waitForReturnTo(treatment);
    }
    /// A maze (NoseMazeGameScene, BowelMazeGameScene): the ball along its corridor `path`.
    template <class Maze, class T>
    void winMaze(const std::vector<engine::Vec2>& path, T* treatment) {
        ASSERT_NE(gameOnTop<Maze>(), nullptr);
        mazepaths::dragAlong(*driver, path);
        driver->touchUp(path.back());
        waitForReturnTo(treatment);
    }
    template <class T>
    void winNoseMaze(T* treatment) { winMaze<NoseMazeGameScene>(mazepaths::kNosePath, treatment); }
    template <class T>
    void winBowelMaze(T* treatment) { winMaze<BowelMazeGameScene>(mazepaths::kBowelPath, treatment); }
    /// Whether the result layer shows.
    bool resultShown() {
        engine::Node* result = driver->findIncludingHidden("DisplayUILayer");
        return result && result->isVisible() && driver->find("Button_next");
    }
};
