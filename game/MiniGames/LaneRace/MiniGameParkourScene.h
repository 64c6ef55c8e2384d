#pragma once
// The arcade's lane race: a car near the bottom of the screen on an endless road of three lanes that
// scrolls down under it (MiniLaneRoad.h). A horizontal swipe of 10 points moves the car one lane;
// obstacles damage it, stars score a point each, speed-up and slow-down pickups change the speed for a
// few seconds and the super car draws the pickups ahead to the car for 4 s. Every second chunk is a
// bridge with its running number; the scenery chunks between are counted as the level, which the
// head-up layer shows where other games show the clock. There is no time limit: the race ends when the
// car has no damage points left, the game-over panel follows 3 s later and then the result page, which
// pays no coins.
//
// The race is the arcade's game 12 ("GAME_PARKOUR_HIGHSCORE"), but no page opens it: the service makes
// no scene for it, and MiniGameParkourScene::scene() is its only entry.
//
// Nodes by name: the world layer "world" holding the road "road" and the car "car".
#include "MiniGames/MiniGameBaseLayer.h"
#include "MiniGames/MiniGameCommomBgLayer.h"
#include "MiniGames/MiniGameStartLayers.h"

namespace engine {
class LayerColor;
class Scene;
}  // namespace engine

class MiniHeroSprite;
class MiniMapNode;

class MiniGameParkourScene : public MiniGameBaseLayer,
                             public MiniGameTapLayerFinishedDelegate,
                             public MiniGameGameOverDelegate,
                             public MiniGameCountDownFinishedDelegate {
public:
    static constexpr const char* kHighScoreKey = "GAME_PARKOUR_HIGHSCORE";

    enum State : int { StateWaiting = -1, StateStarted = 0, StateRacing = 1, StateCrashed = 3 };

    /// A new scene holding a new race (z 0) and its head-up layer (z 9), which shows the level.
    static engine::Scene* scene();
    static MiniGameParkourScene* create();

    bool init() override;
    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    /// The count-down has finished: the race starts on the next frame.
    void goStart() override;
    /// The game-over panel's OK: the best score kept, the result page over the running scene.
    void ToResult() override;
    /// The car and the road back at the start, waiting; nothing starts the race again.
    virtual void restart(engine::Ref* sender);
    virtual int getGameScore() const { return _score; }
    virtual void setGameScore(int score) { _score = score; }
    virtual int getHighScore() const { return _highScore; }
    virtual void setHighScore(int score) { _highScore = score; }

    /// The 3-2-1-GO count-down on the race.
    void initTapLayer();
    /// A star: one point.
    void AddGameScore();
    /// The game-over panel on the race.
    void GameOver(float dt);
    void menuCloseCallback(engine::Ref* sender);
    void menuSpeedUpCallBack(engine::Ref* sender);
    void menuSpeedDownCallBack(engine::Ref* sender);

    int getState() const { return _state; }
    int getLevel() const { return _level; }
    int getChunkCount() const { return _chunkCount; }
    MiniMapNode* getMapNode() const { return _mapNode; }
    MiniHeroSprite* getHero() const { return _hero; }
    engine::LayerColor* getWorldLayer() const { return _worldLayer; }
    MiniGameCommomBgLayer* getHeadUpLayer() const { return _headUp; }
    void setHeadUpLayer(MiniGameCommomBgLayer* layer) { _headUp = layer; }

protected:
    MiniGameParkourScene() = default;
    friend struct engine::ObjectFactory;

private:
    /// Lays the next chunk once the top of the road has come down to 960 x sizeScale.
    void layChunkWhenDue();

    int _score = 0;
    int _highScore = 0;
    int _state = StateWaiting;
    int _level = 0;
    int _chunkCount = 0;
    engine::Vec2 _touchStart;
    engine::Vec2 _touchCurrent;
    MiniMapNode* _mapNode = nullptr;          // in the world layer
    MiniHeroSprite* _hero = nullptr;          // in the world layer
    bool _swipeArmed = false;
    MiniGameCommomBgLayer* _headUp = nullptr;  // a sibling in the scene
    engine::LayerColor* _worldLayer = nullptr;
};
