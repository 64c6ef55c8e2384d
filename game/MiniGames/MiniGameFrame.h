#pragma once
// The scene every arcade game stands in: the common background, the game's layer and the head-up layer;
// and the frame of the games that wait behind the 3-2-1-GO count-down.
//
//     MiniGameJumpScene* game = create();
//     engine::Scene* scene = minigame::gameSceneWithBackground("", game, -2, 0, false, 0, game ? &game->_hud : nullptr);
//     if (game) game->initTapLayer();
//
// A game derives from `minigame::CountDownGameOf<Itself>` (the 3-2-1-GO count-down), `TapGameOf<Itself>`
// (tap to start) or `ArcadeGameOf<Itself>` (no start layer), which give it `scene()`, `create()`, the start
// layer's `goStart()` and `ToResult()`, its record and best score, its state and its head-up layer; it
// describes its scene in a static `sceneFrame()` and adds only what it does differently:
//
//     class MiniGameSortingScene : public minigame::CountDownGameOf<MiniGameSortingScene> {
//         friend GameFrame;
//     public:
//         static minigame::GameSceneFrame sceneFrame() { return {minigame::commonBackground(), -2, 0, true, kSeconds}; }
//     protected:
//         MiniGameSortingScene() : GameFrame(kGameId) {}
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

/// What every arcade game holds: its record from the game table and its stored best score, its state (0
/// playing), its score and its head-up layer; at its end the game-over panel and the result layer.
class ArcadeGame : public MiniGameBaseLayer, public MiniGameGameOverDelegate {
public:
    /// The game-over panel's end: the result layer with the record and `getScore()`, then `resultShown()`.
    void ToResult() override;

    /// The game-over panel over the game (at z 10 in its parent); the game's state becomes `overState`.
    void showGameOver(int overState = 1);

    int getState() const { return _state; }
    /// The score the result layer is given.
    virtual int getScore() const { return _score; }
    /// The best score stored for the game when it was made (a game may raise it at its result).
    int getBestScore() const { return _bestScore; }
    MiniGameCommomBgLayer* getHud() const { return _hud; }

protected:
    /// Reads the record of game `gameId` from the game table and its stored best score; the game starts in
    /// state `state`.
    ArcadeGame(int gameId, int state);
    ~ArcadeGame() override = default;

    /// The scene is built (background, game, head-up layer); the start layer comes next.
    virtual void sceneBuilt(engine::Scene*) {}
    /// Puts up the layer that holds the game back until the player is ready (none here).
    virtual void addStartLayer() {}
    /// The start layer has let the game go (state 0).
    virtual void started() {}
    virtual void resultShown() {}

    /// The game plays (state 0), then `started()`.
    void play();
    /// The head-up layer shows `seconds` on the clock and the score.
    void showClock(int seconds);
    /// Whether a game in target mode has reached its target with the score (the service keeps the answer).
    bool targetReached() const;
    /// A frame of a clock of `limit` frames with `frames` gone: the seconds left show, the target is asked,
    /// and time up or the target reached shows the game over. True when the game is over.
    bool clockFrame(int frames, int limit);

    /// Builds the scene of `frame` around `game` (null: the background alone) and puts up its start layer.
    static engine::Scene* sceneAround(ArcadeGame* game, const GameSceneFrame& frame);

    MiniGameCommomBgLayer* _hud = nullptr;  // a child of the game's scene
    int _state = 0;
    int _score = 0;
    int _bestScore = 0;
};

/// A game held back by the count-down: it waits (state -1) until the count-down ends, plays (state 0)
/// and, over (state 1), hands its record and score to the result layer.
class CountDownGame : public ArcadeGame, public MiniGameCountDownFinishedDelegate {
public:
    /// Adds the count-down to the game's parent at z 10; the game waits (state -1) until it ends.
    void initCountDownLayer();
    /// The count-down's end: the game plays (state 0), then `started()`.
    void goStart() override;

protected:
    explicit CountDownGame(int gameId);
    void addStartLayer() override { initCountDownLayer(); }
};

/// A game held back by the tap-to-start layer until the first touch, then played (state 0).
class TapGame : public ArcadeGame, public MiniGameTapLayerFinishedDelegate {
public:
    /// Adds the tap layer to the game's parent at z 10; a game that stands still behind it waits (state -1).
    void initTapLayer();
    /// The first touch: the game plays (state 0), then `started()`.
    void goStart() override;

protected:
    /// `standsStill`: the game waits in state -1 behind the tap layer; else it keeps its state and holds
    /// itself back.
    TapGame(int gameId, bool standsStill);
    void addStartLayer() override { initTapLayer(); }

    bool _standsStill = true;
};

/// `Frame` (ArcadeGame, CountDownGame or TapGame) with `Self`'s own `scene()` and `create()`. `Self` gives
/// `static GameSceneFrame sceneFrame()` and befriends its `GameFrame`, so that `create()` reaches its
/// constructor, which hands the game's id (and the frame's settings) to `GameFrame(...)`.
template <class Self, class Frame = ArcadeGame>
class ArcadeGameOf : public Frame {
public:
    using GameFrame = ArcadeGameOf;

    /// The game's scene as `Self::sceneFrame()` lays it out, with its start layer at z 10.
    static engine::Scene* scene() {
        Self* game = create();
        return Frame::sceneAround(game, Self::sceneFrame());
    }
    static Self* create() { return initialised(new Self()); }

protected:
    using Frame::Frame;
};

template <class Self>
using CountDownGameOf = ArcadeGameOf<Self, CountDownGame>;
template <class Self>
using TapGameOf = ArcadeGameOf<Self, TapGame>;

}  // namespace minigame
