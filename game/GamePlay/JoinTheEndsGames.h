#pragma once
// The two games of joining broken ends. Each broken line is two halves under "bg", "brokenLine%d_%d" with
// tags 11 and 12, 21 and 22, ... (tens: the line, units: the half); the player drags from one half to within
// 25 units of the other, the halves fade and the whole "line%d" fades in. A finger guide shows 1 s after the
// player stops; sparkles follow the finger while it drags. Both pop 1 s after the win and then report.
//   - CureThroatScene: two strings; a joined string is tuned by tapping its knob ("Button_%d", "rotateButton").
//   - LinkWireScene: four wires; the wire being dragged shakes; the fourth join wins.
#include <string>

#include "GamePlay/MiniGameProtocol.h"

namespace engine {
class EventListenerTouchOneByOne;
}

/// What the two games share: the halves' touches, the joins, the sparkles and the idle hint.
class JoinTheEndsLayer : public MiniGameLayer {
public:
    static constexpr float kTouchReach = 50.0f;
    static constexpr float kJoinReach = 25.0f;
    static constexpr float kHintDelay = 1.0f;

    virtual bool onTouchBegan(engine::Node* half, engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Node* half, engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Node* half, engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Node* half, engine::Touch* touch, engine::Event* event);

    /// Joins line k: its halves fade and lose their touches, the whole line fades in.
    void linkTheLine(int k);
    void showGuideUpdate(float dt);
    void playParticlesUpdate(float dt);
    /// The guide of the first thing left to do.
    virtual void showMoveGuide() = 0;
    /// The tag of the other half of the half tagged `tag` (11 <-> 12, 21 <-> 22, ...).
    static int partnerTag(int tag) { return tag - tag % 10 + (tag % 10) % 2 + 1; }

    bool isDragging() const { return _dragging; }
    const minigame::IdleCountdown& getHint() const { return _hint; }
    /// The sparkles' picture of the current drag (1 or 2).
    int getSparkleTexture() const { return _sparkleTexture; }

protected:
    JoinTheEndsLayer() = default;

    /// The first entry: "bg" covers the layer, the halves of `lines` lines take touches, the bar is bound
    /// (its next, arcade and more-games buttons hidden, its "showWithoutAnimation" played), the hint armed,
    /// the hint and sparkle ticks scheduled.
    void setUpLines(int lines);
    engine::Node* half(int line, int which);
    void armHint() { _hint.run(kHintDelay); }
    /// A drag began on line `line` (link wire: the shake starts).
    virtual void dragStarted(int line) { (void)line; }
    /// The drag ended, with or without a join (link wire: the shake stops).
    virtual void dragStopped() {}
    /// Line `line` was joined.
    virtual void lineJoined(int line) = 0;
    /// The move guide "linkGuide<k>" from half 1 of line k to its half 2.
    void showLinkGuide(int k);

    engine::Node* _partner = nullptr;  // in the layout
    bool _dragging = false;
    minigame::IdleCountdown _hint{kHintDelay};
    engine::Vec2 _lastTouch;
    int _sparkleTexture = 1;
    int _lines = 0;
};

class CureThroatScene : public DelegatedMiniGame<CureThroatSceneDelegate, &CureThroatSceneDelegate::CureThroatComplete, JoinTheEndsLayer> {
public:
    static constexpr const char* kName = "CureThroatScene";
    /// String states.
    static constexpr int kBroken = 0, kJoined = 1, kTuned = 2;

    ENGINE_CREATE_FUNC(CureThroatScene)
    static engine::Scene* scene();

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    void onFirstEnter() override;
    /// "rotateButton": tunes the joined string of the knob's tag.
    void rotateLine(engine::Ref* sender);
    void showMoveGuide() override;

    int getStringState(int k) const { return k >= 1 && k <= 2 ? _state[k - 1] : kBroken; }
    int getStringsToTune() const { return _toTune; }

protected:
    CureThroatScene() = default;
    void lineJoined(int line) override;

private:
    void stringDone();

    int _state[2] = {kBroken, kBroken};
    int _toTune = 2;
};

class LinkWireScene : public DelegatedMiniGame<LinkWireSceneDelegate, &LinkWireSceneDelegate::LinkWireComplete, JoinTheEndsLayer> {
public:
    static constexpr const char* kName = "LinkWireScene";
    static constexpr int kWires = 4;
    static constexpr int kShakeTag = 999;

    ENGINE_CREATE_FUNC(LinkWireScene)
    static engine::Scene* scene();

    void onFirstEnter() override;
    void showMoveGuide() override;
    /// Wire k's first half shakes while the wire is dragged.
    void shakeAnimation(int k);

    bool isJoined(int k) const { return k >= 1 && k <= kWires && _joined[k - 1]; }
    engine::Node* getShakingNode() const { return _shaking; }

protected:
    LinkWireScene() = default;
    void dragStarted(int line) override;
    void dragStopped() override;
    void lineJoined(int line) override;

private:
    bool _joined[kWires] = {false, false, false, false};
    engine::Node* _shaking = nullptr;  // in the layout
};
