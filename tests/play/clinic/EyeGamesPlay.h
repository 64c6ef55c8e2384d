#pragma once
// Playing the small games that the eye treatments push, through the driver, and waiting for the treatment
// to be back on top with the game's report read.
#include <string>

#include "../MazePaths.h"
#include "ClinicPlay.h"
#include "GamePlay/MazeGames.h"
#include "GamePlay/MakeMedicineScene.h"

class EyeGamesPlay : public ClinicPlay {
protected:
    using Vec2 = engine::Vec2;
    /// Waits (at most `frames` frames) for a scene with a T on top.
    template <class T>
    T* waitFor(int frames = 400) {
        for (int f = 0; f < frames && !top<T>(); ++f) driver->step();
        return top<T>();
    }
    /// Waits for the treatment `T` to be back on top, then for its return to be read (0.2 s after).
    template <class T>
    void waitForReturnTo(T* treatment) {
        for (int f = 0; f < 600 && top<T>() != treatment; ++f) driver->step();
        ASSERT_EQ(top<T>(), treatment);
        driver->advance(0.3);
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
    /// Picks the empty dropper (`name`, "medicine_2" by default) up: the maker opens over the scene.
    MakeMedicineScene* openMaker(const std::string& name = "medicine_2") {
        const Vec2 dropper = ClinicWorkScene::worldPosition(driver->find(name));
        driver->touchDown(dropper);
        driver->step();
        driver->touchUp(dropper);
        driver->advance(0.4);
        return top<MakeMedicineScene>();
    }
    /// The medicine maker: the three ingredients of its recipe, the stick, then the pour.
    template <class T>
    void makeMedicine(MakeMedicineScene* game, T* treatment) {
        driver->advance(0.8);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(driver->drag("ingredient" + std::to_string(game->getRecipe()[i]), "endBox", 0.3));
            driver->advance(1.4);
        }
        driver->advance(1.1);
        ASSERT_TRUE(driver->drag("stick", "endBox", 0.3));
        driver->advance(2.2);
        ASSERT_TRUE(driver->dragBy("pztj_ys_1_22", {0, 100}, 0.3));
        waitForReturnTo(treatment);
    }
    /// The nose laser: its gun's beam held 2.4 s on each of the three spots.
    template <class T>
    void winNoseLaser(T* treatment) {
        Vec2 finger = at("gun");
        driver->touchDown(finger);
        driver->step();
        for (int k = 1; k <= 3; ++k) {
            const Vec2 beam = ClinicWorkScene::worldPosition(driver->findIncludingHidden("laser"));
            finger = finger + (at("rect" + std::to_string(k)) - beam);
            driver->touchMove(finger);
            driver->step();
            driver->advance(2.4);
        }
        driver->advance(0.6);
        driver->touchUp(finger);
        waitForReturnTo(treatment);
    }
    /// The nose sucker: its tool held 2 s on each of the four items.
    template <class T>
    void winNoseSucker(T* treatment) {
        driver->advance(0.8);
        Vec2 finger = at("tool");
        driver->touchDown(finger);
        driver->step();
        for (int k = 1; k <= 4; ++k) {
            finger = at("item" + std::to_string(k));
            driver->touchMove(finger);
            driver->step();
            driver->advance(2.0);
        }
        driver->touchUp(finger);
        waitForReturnTo(treatment);
    }
    /// The nose x-ray: the five bones each taken by its tool, then the glue over the five spots.
    template <class T>
    void winNoseXRay(T* treatment) {
        driver->advance(0.8);
        for (int i = 1; i <= 5; ++i) {
            driver->drag(at("tool" + std::to_string(i)), at("bone" + std::to_string(i)), 0.3);
            driver->advance(0.7);
        }
        driver->advance(0.6);
        Vec2 finger = at("toolGlue");
        driver->touchDown(finger);
        driver->step();
        for (int j = 1; j <= 5; ++j) {
            finger = at("glue" + std::to_string(j));
            driver->touchMove(finger);
            driver->step();
        }
        driver->advance(1.1);
        driver->touchUp(finger);
        waitForReturnTo(treatment);
    }
    /// The mouth laser: a tap on each of the three germs.
    template <class T>
    void winMouthLaser(T* treatment) {
        driver->advance(0.8);
        for (int k = 1; k <= 3; ++k) ASSERT_TRUE(driver->tap("virus" + std::to_string(k)));
        waitForReturnTo(treatment);
    }
};
