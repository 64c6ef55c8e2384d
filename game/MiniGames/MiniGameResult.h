#pragma once
// The page that closes every arcade game, laid over the game's own scene (not pushed).
//
// Free play: score, best score and the payout, the game's medal bar (with a trophy when a medal level
// is passed, worth 50 more) and, when the app offers one, a friend game's poster; Quit pays the
// payout into the wallet once and pops back to the arcade's main page.
// Target mode: the score against the target and a success or failed banner; Done (reached) or Quit
// answers the opener's request and pops back to it; Retry (missed) plays again with the same request.
//
// A game ends with the hand-over: MiniGameResult::showResult(record, score) stores a new best score,
// works out the payout and puts the page over the running scene.
//
// Nodes by name: "quitButton", "doneButton", "restartButton", "resultPanel", "payoutLabel",
// "progressBar", "trophyPopup", "trophyButton", "posterButton".
#include "MiniGames/MiniGameData.h"
#include "engine/core/Layer.h"

namespace MINIGAMEUI {
class MiniGamePopLayer;
}
namespace engine {
class ProgressTimer;
class Sprite;
namespace ui {
class Button;
}
}  // namespace engine
class MiniGameImageLabelSprite;

class MiniGameResult : public engine::Layer {
public:
    /// Frames after the page shows during which its buttons do nothing.
    static constexpr int kLockedFrames = 31;
    /// The diamonds a new medal level adds.
    static constexpr int kMedalBonus = 50;

    /// What a game of `game` pays for `score`: maxMoney from maxScore on, in proportion below it,
    /// nothing for a score of 0 or less; maxMoney for any positive score when maxScore is 0 or less.
    static int payoutFor(const MiniGameBean& game, int score);
    /// The hand-over of a game that ended with `score`: a new best is stored, and the page with the
    /// payout is added to the running scene at z 10. Returns the page's node.
    static engine::Node* showResult(const MiniGameBean& game, int score);

    /// A node holding the page (at z 0) for the service's game, built for the mode the service is in.
    static engine::Node* scene(int score, int money, int bestScore);
    static MiniGameResult* create();
    bool init() override;
    void update(float dt) override;

    void Quit(engine::Ref* sender);
    void Restart(engine::Ref* sender);
    /// Pays the payout into the wallet and records it for the main page's count-up.
    void upLoadData();
    void stickeeCallback(engine::Ref* sender);

    void nomalCallBack();
    void medalUpCallBack();
    void medalUpCallBack1();
    void continuLevelUp(engine::Ref* sender);
    void continuLevelUp1();
    void addStickee();
    void tipBallAnimation();
    void tipBallAnimation2();
    void initGameOver();

    int getPayout() const { return _payout; }
    bool isLevelUp() const { return _levelUp; }
    bool isReached() const { return _reached; }
    bool isReady() const { return _ready == 1 && _counter > 30; }
    MINIGAMEUI::MiniGamePopLayer* getPopLayer() const { return _popLayer; }
    engine::ui::Button* getQuitButton() const { return _quitButton; }
    engine::ProgressTimer* getProgressBar() const { return _progressBar; }

    /// The friend games a poster can offer, by the index the app's Java part gives.
    static const char* friendGameName(int index);

protected:
    friend struct engine::ObjectFactory;
    MiniGameResult() = default;

    void initResultLayer();
    void initTargerResultLayer();
    /// Builds the poster (steps shared by both pages); `onBadge` runs once its badge has appeared.
    void buildPoster(void (MiniGameResult::*onBadge)());
    engine::Vec2 nextMedalPosition() const;

    int _gameId = 0;
    int _score = 0;
    int _targetScore = 0;
    int _payout = 0;
    int _bestScore = 0;
    bool _reached = false;
    int _friendIndex = -1;
    int _percentBefore = 0;
    int _percentAfter = 0;
    bool _levelUp = false;
    bool _posterOffered = false;
    bool _levelUpOpen = false;
    bool _paid = false;
    bool _leaving = false;
    MINIGAMEUI::MiniGamePopLayer* _popLayer = nullptr;
    MiniGameImageLabelSprite* _scoreLabel = nullptr;
    MiniGameImageLabelSprite* _payoutLabel = nullptr;
    MiniGameImageLabelSprite* _bestLabel = nullptr;
    float _trophyScaleX = 1, _trophyScaleY = 1;
    engine::Sprite* _panel = nullptr;
    engine::Sprite* _barFrame = nullptr;
    engine::Sprite* _trophy = nullptr;
    engine::Sprite* _currentMedal = nullptr;
    engine::Sprite* _nextMedal = nullptr;
    engine::ui::Button* _quitButton = nullptr;
    engine::ui::Button* _posterButton = nullptr;
    engine::Sprite* _playBadge = nullptr;
    engine::ProgressTimer* _progressBar = nullptr;
    MINIGAMEUI::MiniGamePopLayer* _trophyPopup = nullptr;
    int _counter = 0;
    int _ready = 0;
};
