#pragma once
// The scene every arcade game stands in: the common background, the game's layer and the head-up layer;
// and the frame of the games that wait behind the 3-2-1-GO count-down.
//
//     MiniGameJumpScene* game = create();
//     engine::Scene* scene = minigame::gameSceneWithBackground("", game, -2, 0, false, 0, game ? &game->_hud : nullptr);
//     if (game) game->initTapLayer();
//
// A count-down game derives from `minigame::CountDownGameOf<Itself>`, which gives it `scene()`, `create()`,
// `initCountDownLayer()`, `goStart()` and `ToResult()`, its record and best score, its state and its head-up
// layer; it describes its scene in a static `sceneFrame()` and adds only what it does differently:
//
//     class MiniGameSortingScene : public minigame::CountDownGameOf<MiniGameSortingScene> {
//         friend class minigame::CountDownGameOf<MiniGameSortingScene>;
//     public:
//         static minigame::GameSceneFrame sceneFrame() { return {minigame::commonBackground(), -2, 0, true, kSeconds}; }
//     protected:
//         MiniGameSortingScene() : CountDownGameOf(kGameId) {}
//     };
#include <string>

#include "MiniGames/MiniGameBaseLayer.h"
#include "MiniGames/MiniGameCommomBgLayer.h"
#include "MiniGames/MiniGameMaking.h"
#include "MiniGames/MiniGameStartLayers.h"

namespace engine {
class Layer;
class Scene;
}  // namespace engine

namespace minigame {

/// A new scene with the background "gamebg.jpg" of the common folder at `backgroundZ`, `game` at `gameZ`
/// and, with a game, a new head-up layer (a clock of `seconds` when `withTimer`) at z 3, handed to `hud`.
engine::Scene* gameScene(engine::Layer* game, int backgroundZ, int gameZ, bool withTimer, int seconds,
                         MiniGameCommomBgLayer** hud);
/// The same with the game's own background picture `background` (a path in the pack; empty: none).
engine::Scene* gameSceneWithBackground(const std::string& background, engine::Layer* game, int backgroundZ, int gameZ,
                                       bool withTimer, int seconds, MiniGameCommomBgLayer** hud);
/// The path of the common background "gamebg.jpg".
std::string commonBackground();

/// How a game's scene is laid out: its background picture (a path in the pack; empty: none) at
/// `backgroundZ`, the game at `gameZ`, the head-up layer's clock (`withTimer`, `seconds`).
struct GameSceneFrame {
    std::string background;
    int backgroundZ = 0;
    int gameZ = 0;
    bool withTimer = true;
    int seconds = 0;
};

/// A game held back by the count-down: it waits (state -1) until the count-down ends, plays (state 0)
/// and, over (state 1), hands its record and score to the result layer.
class CountDownGame : public MiniGameBaseLayer, public MiniGameCountDownFinishedDelegate, public MiniGameGameOverDelegate {
public:
    /// Adds the count-down to the game's parent at z 10; the game waits (state -1) until it ends.
    void initCountDownLayer();
    /// The count-down's end: the game plays (state 0), then `started()`.
    void goStart() override;
    /// The game-over panel's end: the result layer with the record and `getScore()`, then `resultShown()`.
    void ToResult() override;

    /// The game-over panel over the game (at z 10 in its parent); the game is over (state 1).
    void showGameOver();

    int getState() const { return _state; }
    /// The score the result layer is given.
    virtual int getScore() const { return _score; }
    /// The best score stored for the game when it was made.
    int getBestScore() const { return _bestScore; }
    MiniGameCommomBgLayer* getHud() const { return _hud; }

protected:
    /// Reads the record of game `gameId` from the game table and its stored best score.
    explicit CountDownGame(int gameId);
    ~CountDownGame() override = default;

    /// The scene is built (background, game, head-up layer); the count-down comes next.
    virtual void sceneBuilt(engine::Scene*) {}
    virtual void started() {}
    virtual void resultShown() {}

    /// The head-up layer shows `seconds` on the clock and the score.
    void showClock(int seconds);
    /// Whether a game in target mode has reached its target with the score (the service keeps the answer).
    bool targetReached() const;

    /// Builds the scene of `frame` around `game` (null: the background alone) and starts its count-down.
    static engine::Scene* sceneAround(CountDownGame* game, const GameSceneFrame& frame);

    MiniGameCommomBgLayer* _hud = nullptr;  // a child of the game's scene
    int _state = -1;
    int _score = 0;
    int _bestScore = 0;
};

/// The count-down frame with `Self`'s own `scene()` and `create()`; `Self` gives `static GameSceneFrame
/// sceneFrame()` and befriends this class so that `create()` reaches its constructor.
template <class Self>
class CountDownGameOf : public CountDownGame {
public:
    /// The game's scene as `Self::sceneFrame()` lays it out, with the count-down at z 10.
    static engine::Scene* scene() {
        Self* game = create();
        return sceneAround(game, Self::sceneFrame());
    }
    static Self* create() { return initialised(new Self()); }

protected:
    explicit CountDownGameOf(int gameId) : CountDownGame(gameId) {}
};

}  // namespace minigame
