#pragma once
// The hover-board race: an endless road of three lanes seen from behind. Swipes change lanes; stars
// score; the medal table ("GameData/parkourMedal.csv", columns "level" and "score") lights the medal
// slots at its scores; a head-on crash ends the run at once, a side bump costs one of three lives.
// One second after the run ends the result panel ("Ccs/GamePlay/ParkourNode.csb") shows the score,
// the best score ("racingBestScore") and the medals; "retry" starts a new run, "next" and the close
// button leave: the park counts the race as done and the collection book opens its entry (not when
// the race was opened from the book), and the race pops its scene.
//
// It is pushed over the park's race room and the collection book (scene()), keeps the music paused
// while it runs, and is a plain layer with its own touches (not the game's scene base).
//
// The road and the rider live in the track layer, tilted back 20 degrees and scaled by 1.2; the
// score, the medals, the finger hint and the result panel stand above it, untilted.
#include <map>

#include "engine/core/Layer.h"

namespace engine {
class LayerColor;
class Ref;
class Scene;
class Sprite;
namespace ui {
class Text;
}
}  // namespace engine

class HeroSprite;
class MapNode;

class ParkourScene : public engine::Layer {
public:
    static constexpr const char* kMedalTable = "GameData/parkourMedal.csv";
    static constexpr const char* kResultLayout = "Ccs/GamePlay/ParkourNode.csb";
    static constexpr const char* kBestScoreKey = "racingBestScore";
    static constexpr const char* kHandBookTitle = "Hover-board Racing";
    static constexpr const char* kEmptySlot = "Images/gameplay/Parkour/parkourUI/ui_jb_5.png";
    static constexpr const char* kFinger = "Images/gameplay/Parkour/parkourUI/ui_finger.png";
    static constexpr int kResultTag = 1;

    enum State : int { StateNone = -1, StateReady = 0, StateRacing = 1, StateCrashed = 3 };

    /// A new scene holding a new race.
    static engine::Scene* scene();
    static ParkourScene* create(int a, int b);
    /// Builds the race; the two numbers do not change play.
    virtual bool init(int a, int b);
    /// Ready on the start line: touches on, the speed back to the start.
    virtual void goStart();
    /// Leaves the race (the park and the book count it unless it was opened from the book).
    virtual void ToResult();
    /// Back to the ride from where the rider stands; nothing calls it.
    virtual void goOnPlay();
    virtual void restartCallBack(engine::Ref* sender);
    virtual int getGameScore() const { return _gameScore; }
    virtual void setGameScore(int score) { _gameScore = score; }
    virtual int getHighScore() const { return _highScore; }
    virtual void setHighScore(int score) { _highScore = score; }

    void ToResultCallBack(engine::Ref* sender);
    void menuCloseCallback(engine::Ref* sender);
    void goOn(engine::Ref* sender);
    void menuSpeedUpCallBack(engine::Ref* sender);
    void menuSpeedDownCallBack(engine::Ref* sender);
    /// One star more: the score, the medals, the label.
    void AddGameScore();
    /// A new run after "retry".
    void restart();
    void GameOver(float dt);

    void onEnter() override;
    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    int getState() const { return _state; }
    int getMedalLevel() const { return _medalLevel; }
    int getNextMedalScore() const { return _nextMedalScore; }
    int getChunkCount() const { return _chunkCount; }
    int getThemedChunkCount() const { return _themedChunkCount; }
    MapNode* getRoad() const { return _road; }
    HeroSprite* getHero() const { return _hero; }
    engine::LayerColor* getTrackLayer() const { return _trackLayer; }
    engine::ui::Text* getScoreLabel() const { return _scoreLabel; }
    engine::Sprite* getMedalSlot(int i) const { return i >= 0 && i < 3 ? _medalSlots[i] : nullptr; }
    const std::map<int, int>& getMedalTable() const { return _medalTable; }

protected:
    ParkourScene() = default;
    friend struct engine::ObjectFactory;

private:
    void initTapLayer();
    void readConfig();
    void hintShow();
    void cupShow();
    /// The score of medal level `level`; -1 when the table has none.
    int medalScore(int level) const;
    /// The medal pictures of `level` on three sprites; `pulse` makes the newest one pulse.
    void showMedals(engine::Sprite* const sprites[3], int level, bool pulse);
    /// The panel's "hideAlert", then `then`.
    void hidePanelThen(void (ParkourScene::*then)());
    engine::Vec2 scoreLabelHome() const;

    int _gameScore = 0;
    int _highScore = 0;
    int _state = StateNone;
    int _themedChunkCount = 0;
    int _chunkCount = 0;
    engine::Vec2 _swipeStart;
    engine::Vec2 _swipeCurrent;
    MapNode* _road = nullptr;
    HeroSprite* _hero = nullptr;
    engine::ui::Text* _scoreLabel = nullptr;
    bool _canSteer = false;
    std::map<int, int> _medalTable;
    int _medalLevel = 0;
    int _nextMedalScore = -1;
    engine::Sprite* _medalSlots[3] = {};
    engine::Sprite* _cup = nullptr;
    engine::LayerColor* _trackLayer = nullptr;
};
