#pragma once
// How a scene opens one of the small games (eye focusing, the medicine maker, the mazes, the tool games...)
// and gets control back. Every game of the clinic and of the wake-up routine is built this way.
//
// The opener (a treatment scene) implements the game's delegate interface below and opens the game:
//
//     class ManEyeScarScene : ..., public EyesFocusSceneDelegate {
//         void EyesFocusComplete() override { _focusDone = true; }  // decide here, act when entered again
//         void EyesFocusSkip() override {}
//         void useFocusTool() {
//             if (!minigame::openMiniGame<EyesFocusingGameScene>(this)) return;  // refused: stay as you are
//             ...
//         }
//     };
//
// openMiniGame calls Game::scene(), takes the game layer at tag minigame::kGameLayerTag, sets the opener
// as its delegate and pushes the scene through the white fade (TransitionFadeWithWhite). The opener is
// pushed over, not replaced: it keeps its state, and when the game pops it is entered again (onEnter, then
// onEnterTransitionDidFinish). The completion call always comes before that entry, whatever the game's
// order of report and pop, since the pop happens under full white 0.3 s after it is asked for. A game left
// with its back button pops without any call. The skip operations are part of the interfaces for the
// openers to implement; no game calls them.
//
// The game side: a game layer derives from DelegatedMiniGame<ItsDelegate, &ItsDelegate::itsComplete> (which brings
// the layout-callback protocol, the layout mixin and the scene base LXIAPScene, in that order), builds its
// scene with minigame::gameScene<Game>("GameClassName"), sets itself up in onFirstEnter() (the banner is
// hidden on every entry by the base) and ends through one of
//   - winReportThenPop():  the completion call now, the pop 1 s later (delayPop);
//   - winPopThenReport():  1 s later the pop, then the completion call (delayPop);
//   - reportAndPop():      the completion call and the pop at once;
//   - leaveGame():         the back button or "backToMenu": the pop, no completion call.
// Every road pops once: the first pop request of a game wins, later ones (a second tap on back, back
// after the win) are refused with a log line. A game whose scene was never pushed over another (run on
// its own, or not on top) never pops, and a game without a delegate reports to nobody.
#include <initializer_list>
#include <string>

#include "Framework/QPCcsCallbacks.h"
#include "GamePlay/MiniGameDelegates.h"
#include "Framework/QPCcsFileInit.h"
#include "UICommon/LXIAPScene.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

class CommonUILayer;
namespace engine::layout {
class Timeline;
}
class MiniGameLayer;
namespace engine {
class ParticleSystem;
}

namespace minigame {

/// The game layer's tag in its scene.
constexpr int kGameLayerTag = 1;
/// The win's particles.
constexpr const char* kStarsFile = "Particles/StarsMagic.plist";
/// Seconds from the win to delayPop in the two timed orders.
constexpr float kPopDelay = 1.0f;
/// The folder of the games' layouts: "Ccs/GamePlay/" + class name + ".csb".
constexpr const char* kLayoutFolder = "Ccs/GamePlay/";

/// "Ccs/GamePlay/<className>.csb".
std::string layoutPath(const std::string& className);
/// Loads the game's layout at the window size and adds it to `scene` (a new empty scene when null) at
/// z-order 0, with tag 1 when `tagged` (the wake-up games, which nobody is the delegate of, are not).
/// The scene stays empty (logged) when the layout does not load.
engine::Scene* buildGameScene(const std::string& className, bool tagged = true, engine::Scene* scene = nullptr);
/// The game layer of a game scene (its child at tag 1), or null.
engine::Node* gameLayer(engine::Scene* scene);
template <class Game>
Game* gameLayerOf(engine::Scene* scene) {
    return dynamic_cast<Game*>(gameLayer(scene));
}
/// A node's position (its anchor point) in world points; the origin for null.
engine::Vec2 worldPosition(engine::Node* node);
/// The box a node covers on the screen: its content rectangle turned into world points (a flipped, turned
/// or scaled ancestor included); zero for null.
engine::Rect worldBoundingBox(engine::Node* node);
/// A recipe of three different kinds from 1 to `kinds`, drawn with the generator seeded from the clock's
/// milliseconds (the medicine maker's ingredients, the juice maker's fruits).
void drawRecipe(int kinds, int (&recipe)[3]);
/// Scales each named node of `layer` by `by` over 0.5 s (the makers' table zoom).
void scaleNodes(MiniGameLayer* layer, std::initializer_list<const char*> names, float by);
/// Pushes a game scene through the white fade. False (logged, nothing pushed) for a null or empty scene
/// or while a fade runs.
bool pushGameScene(engine::Scene* scene);

/// Opens Game over the running scene with `opener` as its delegate: the game layer, or null (logged, and
/// nothing pushed) when the game has no layer at tag 1 or the white fade refuses.
template <class Game, class Delegate>
Game* openMiniGame(Delegate* opener) {
    engine::Scene* scene = Game::scene();
    Game* game = gameLayerOf<Game>(scene);
    if (!game) {
        engine::log("mini-game: the scene has no game layer at tag %d; not opened", kGameLayerTag);
        return nullptr;
    }
    game->setDelegate(opener);
    if (!pushGameScene(scene)) {
        game->setDelegate(nullptr);
        return nullptr;
    }
    return game;
}

}  // namespace minigame

/// The base of every game layer: the scene base with the layout protocol, the banner kept hidden on
/// every entry, and the one pop of the game.
class MiniGameLayer : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public LXIAPScene {
public:
    /// Where a game is on its way out.
    enum class Exit {
        Playing,  ///< nothing asked yet
        Won,      ///< the game is won; its pop is yet to come
        Leaving,  ///< the pop has been asked for
    };

    engine::layout::ClickCallback onLocateClickCallback(const std::string&) override { return {}; }
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    /// The scene base's entry, then the banner hidden (and the Java-callback handler's banner flag cleared);
    /// on the first entry only, onFirstEnter().
    void onEnter() override;
    /// The game's set-up: its nodes found, its timeline started. Runs once, on the first entry.
    virtual void onFirstEnter() {}

    /// The back button and "backToMenu": pops the game without a report. False (logged) once the game is
    /// won or on its way out, or when its scene was not pushed over another.
    bool leaveGame();

    Exit getExit() const { return _exit; }
    bool hasWon() const { return _won; }

    /// True when this layer's scene is the running scene and was pushed over another one.
    bool isOnPushedScene() const;

    /// A game opened in place of a scene (a developer's menu) has nothing under it to pop back to: its
    /// pop then replaces its scene with a new one of `scene` (plainly, once).
    void setReturnScene(engine::Scene* (*scene)()) { _returnScene = scene; }

    /// The scene's common bar ("CommonUILayer"): its back button plays "sound/touch.mp3" and leaves the
    /// game (leaveGame); its next button is hidden. Null (logged) when the layout has no bar.
    CommonUILayer* bindCommonBar();
    /// The node of that name in the game's tree (depth first), or null.
    engine::Node* seek(const std::string& name);
    /// Scales the node of that name uniformly so that it covers the layer (a game's background).
    void coverWithBackground(const std::string& name);
    /// The win's sparkle: "Particles/StarsMagic.plist" (removed when finished) added at the centre of
    /// `node`; null when the node or the file is missing.
    static engine::ParticleSystem* sparkleAt(engine::Node* node);

protected:
    MiniGameLayer() = default;
    ~MiniGameLayer() override = default;

    /// Marks the game won: false (nothing changes) when it was won or left already.
    bool markWon();
    /// The pop through the white fade, once; while another fade runs it is asked for again every 0.1 s
    /// until that fade is over. False (logged) when the game already asked for its pop or its scene was
    /// not pushed over another.
    bool popGame();

private:
    Exit _exit = Exit::Playing;
    bool _won = false;
    engine::Scene* (*_returnScene)() = nullptr;
};

/// A layout-backed node inside a game (the makers' juicers): its own timeline runs from its first entry.
class MiniGameNode : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public engine::Node {
public:
    /// On the first entry only: the timeline of `layoutFile()` starts on the node, then onFirstEnter().
    void onEnter() override;
    virtual void onFirstEnter() {}
    /// The node's own layout file, whose timeline it runs.
    virtual const char* layoutFile() const = 0;
    engine::layout::Timeline* getTimeline() const { return _timeline; }

protected:
    MiniGameNode() = default;
    /// Plays an animation of the node's timeline once.
    void play(const char* animation);

    engine::layout::Timeline* _timeline = nullptr;  // run by this node
};

/// A game layer whose opener hears `Complete` of `Delegate` when it is won. `Base` is MiniGameLayer or a
/// family of games built on it (the tool games' ToolGameLayer).
template <class Delegate, void (Delegate::*Complete)(), class Base = MiniGameLayer>
class DelegatedMiniGame : public Base {
public:
    using DelegateType = Delegate;

    virtual Delegate* getDelegate() { return _delegate; }
    virtual void setDelegate(Delegate* delegate) { _delegate = delegate; }

    /// The timed pop: pops, and in the pop-then-report order reports after asking for the pop.
    virtual void delayPop(float) {
        const bool popped = this->popGame();
        if (_reportAfterPop && popped) reportCompletion();
    }

    /// True once the completion call has been made.
    bool hasReported() const { return _reported; }

protected:
    /// Won: the completion call now, the pop kPopDelay later.
    void winReportThenPop() {
        if (!this->markWon()) return;
        _reportAfterPop = false;
        scheduleDelayPop();
        reportCompletion();
    }
    /// Won: kPopDelay later the pop, then the completion call.
    void winPopThenReport() {
        if (!this->markWon()) return;
        _reportAfterPop = true;
        scheduleDelayPop();
    }
    /// Won: the completion call and the pop at once.
    void reportAndPop() {
        if (!this->markWon()) return;
        reportCompletion();
        this->popGame();
    }
    /// The completion call, once, and only when there is a delegate and the game was won.
    void reportCompletion() {
        if (_reported || !this->hasWon()) return;
        _reported = true;
        if (_delegate)
            (_delegate->*Complete)();
        else
            engine::log("mini-game: won with no delegate to tell");
    }

private:
    void scheduleDelayPop() {
        this->scheduleOnce([this](float dt) { delayPop(dt); }, minigame::kPopDelay, "delayPop");
    }

    Delegate* _delegate = nullptr;  // not owned: the opener lies under the game on the scene stack
    bool _reported = false;
    bool _reportAfterPop = false;
};

namespace minigame {

/// The scene of a game class: its layout "Ccs/GamePlay/<className>.csb" at tag 1 (buildGameScene).
template <class Game>
engine::Scene* gameScene(const std::string& className, bool tagged = true) {
    engine::Scene* scene = buildGameScene(className, tagged);
    if (tagged && scene && !gameLayerOf<Game>(scene)) engine::log("mini-game %s: the layout's root is not the game", className.c_str());
    return scene;
}

/// The idle hint's countdown: counted down by the game's tick while it runs; it fires once when it drops
/// below 0 and then stops. While stopped it waits at its full delay.
class IdleCountdown {
public:
    explicit IdleCountdown(float delay = 2.0f) : _delay(delay), _left(delay) {}

    /// Runs from `seconds` (0: the next tick fires).
    void run(float seconds) {
        _left = seconds;
        _running = true;
    }
    /// Runs on from where it is (after a stop that is the full delay).
    void resume() { _running = true; }
    void stop() { _running = false; }
    /// One tick: true when the countdown has just run out (it is stopped then).
    bool tick(float dt) {
        if (!_running) {
            _left = _delay;
            return false;
        }
        _left -= dt;
        if (_left >= 0) return false;
        _running = false;
        return true;
    }
    bool isRunning() const { return _running; }
    float getLeft() const { return _left; }
    float getDelay() const { return _delay; }

private:
    float _delay;
    float _left;
    bool _running = false;
};

}  // namespace minigame
