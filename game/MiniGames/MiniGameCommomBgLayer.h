#pragma once
// What every arcade game shows and uses around its play: the head-up layer (the top bar with the pause
// button, the clock with the seconds left, the score and, in target mode, the target), the pause page
// (close, restart, quit) and the game-over panel whose OK asks the game for its result page.
//
//     _hud = MiniGameCommomBgLayer::creatUILayer(true, 20);   // in the game's scene at z 3
//     _hud->getScoreAndTimer(secondsLeft, score);            // every frame
//     getParent()->addChild(MiniGameGameOver::scene(this), 10);   // at the end; this: a MiniGameGameOverDelegate
//
// Nodes by name: "pauseButton"; the pause page's "closeButton", "restartButton", "quitButton"; the panel's
// "okButton".
#include "MiniGames/MiniGameBaseLayer.h"

namespace MINIGAMEUI {
class MiniGamePopLayer;
}
namespace engine {
class Scene;
class Sprite;
}  // namespace engine
class MiniGameImageLabelSprite;

class MiniGameCommomBgLayer : public engine::Layer {
public:
    /// A new head-up layer; with `withTimer` the clock shows `seconds`.
    static MiniGameCommomBgLayer* creatUILayer(bool withTimer, int seconds);
    /// An empty scene.
    static engine::Scene* scene();
    bool init() override;
    void update(float dt) override;

    virtual engine::Sprite* getClock() const { return _clock; }
    virtual void setClock(engine::Sprite* clock) { _clock = clock; }
    virtual engine::Sprite* getLevel() const { return _level; }
    virtual void setLevel(engine::Sprite* level) { _level = level; }
    virtual MiniGameImageLabelSprite* getTimeLable() const { return _timeLabel; }
    virtual void setTimeLable(MiniGameImageLabelSprite* label) { _timeLabel = label; }

    /// The seconds and the score to show from the next frame; negative values are not shown.
    void getScoreAndTimer(int time, int score);
    /// The pause button: pushes the pause page.
    void Pause(engine::Ref* sender);

    /// Set once the pause page was pushed; a game may read and clear it to resume its own sounds.
    bool isPaused() const { return _paused; }
    void setPaused(bool paused) { _paused = paused; }
    MiniGameImageLabelSprite* getScoreLabel() const { return _scoreLabel; }
    /// Null outside target mode.
    MiniGameImageLabelSprite* getTargetLabel() const { return _targetLabel; }
    engine::Layer* getUILayer() const { return _uiLayer; }

protected:
    MiniGameCommomBgLayer() = default;

    engine::Sprite* _clock = nullptr;
    engine::Sprite* _level = nullptr;
    MiniGameImageLabelSprite* _timeLabel = nullptr;
    engine::Size _size;
    engine::Layer* _uiLayer = nullptr;
    bool _withTimer = false;
    int _lastTick = 11;
    int _time = 0;
    MiniGameImageLabelSprite* _scoreLabel = nullptr;
    int _score = 0;
    MiniGameImageLabelSprite* _targetLabel = nullptr;
    bool _paused = false;
};

class MiniGamePause : public MiniGameBaseLayer {
public:
    /// A new scene of the pause page of the service's game.
    static engine::Scene* scene();
    static MiniGamePause* create();
    bool init() override;

    void closePause(engine::Ref* sender);
    void Restart(engine::Ref* sender);
    void Quit(engine::Ref* sender);
    engine::Layer* getTopLayer() const { return _topLayer; }

protected:
    MiniGamePause() = default;
    ~MiniGamePause() override;

    engine::Size _size;
    engine::Layer* _topLayer = nullptr;  // retained; added to the scene beside the page
    int _gameId = 0;
    bool _leaving = false;
};

class MiniGameGameOverDelegate {
public:
    virtual ~MiniGameGameOverDelegate() = default;
    virtual void ToResult() = 0;
};

class MiniGameGameOver : public engine::Layer {
public:
    /// A node holding a new panel (at z 1) that reports to `delegate`.
    static engine::Node* scene(MiniGameGameOverDelegate* delegate);
    static MiniGameGameOver* create();
    bool init() override;
    void close();
    /// The OK button: the delegate's ToResult(), then close().
    void actionEndCallback(engine::Ref* sender);

    void setDelegate(MiniGameGameOverDelegate* delegate) { _delegate = delegate; }
    MINIGAMEUI::MiniGamePopLayer* getPopLayer() const { return _popLayer; }
    engine::Sprite* getPanel() const { return _panel; }

protected:
    MiniGameGameOver() = default;

    MINIGAMEUI::MiniGamePopLayer* _popLayer = nullptr;
    engine::Sprite* _panel = nullptr;
    MiniGameGameOverDelegate* _delegate = nullptr;
    bool _answered = false;
};
