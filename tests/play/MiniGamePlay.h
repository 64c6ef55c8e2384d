#pragma once
// Play tests of the small games: the recording opener runs first, a game is opened over it through the
// game's own protocol, and the test plays it by node name through the driver.
#include <functional>
#include <string>

#include "GamePlay/MiniGameProtocol.h"
#include "MiniGameOpener.h"
#include "ScenePlay.h"
#include "engine/audio/AudioEngine.h"

class MiniGamePlay : public ScenePlay {
protected:
    void SetUp() override { launch([this] { return MiniGameOpener::scene(&opener); }); }

    /// Pushes a game's scene and waits past the fade and a short entry animation; false when it is not
    /// running then.
    bool push(engine::Scene* scene) {
        if (!minigame::pushGameScene(scene)) return false;
        driver->advance(0.35);
        if (driver->scene() != scene) return false;
        driver->advance(0.6);
        return true;
    }
    /// Opens Game with the opener as its delegate (after `prepare` on its layer); null when it does not run.
    template <class Game>
    Game* open(const std::function<void(Game*)>& prepare = {}) {
        engine::Scene* scene = Game::scene();
        Game* game = minigame::gameLayerOf<Game>(scene);
        if (!game) return nullptr;
        if (prepare) prepare(game);
        game->setDelegate(opener);
        return push(scene) ? game : nullptr;
    }
    engine::Node* node(const std::string& name) const { return driver->findIncludingHidden(name); }
    engine::Vec2 at(const std::string& name) const { return driver->centreOf(node(name)); }
    /// Frames until `done` (at most `seconds`); the seconds waited.
    double waitUntil(const std::function<bool()>& done, double seconds) {
        int frames = 0;
        while (!done() && frames < seconds * 60) {
            driver->step();
            ++frames;
        }
        return frames / 60.0;
    }

    MiniGameOpener* opener = nullptr;
};
