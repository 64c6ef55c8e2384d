#pragma once
// The wake-up routine's juice maker: a board shows three juices ("plate1" to "plate3"); the player drops the
// matching fruits from the table (kinds 1 to 6, "clickNode%d") into the juicer's opening, closes the lid,
// presses the switch and lifts the jug to pour the juice into the cup. Won, it sets the wake-up scene's
// juice flag and pops 1 s later; nobody is its delegate. The back button and "backToMenu" leave it
// without setting the flag.
#include <string>
#include <vector>

#include "GamePlay/LiftToPour.h"
#include "GamePlay/MiniGameProtocol.h"

namespace engine {
class Sprite;
namespace layout {
class Timeline;
struct FrameEvent;
}  // namespace layout
namespace ui {
class Button;
}
}  // namespace engine

/// What the juicer tells the juice maker.
class JuicerDelegate {
public:
    virtual ~JuicerDelegate() = default;
    virtual void juicerStartWork() = 0;
    /// The lid is on: the switch can be armed.
    virtual void readyToWork() = 0;
    virtual void dropJuiceGuide() = 0;
    virtual void hideGuide() = 0;
    virtual void showGuide(const std::string& name) = 0;
    virtual void backAnimation() = 0;
    virtual void finished() = 0;
};

/// The juicer ("juicer" in the game's layout, its own timeline "Ccs/GamePlay/JuicerNode.csb").
class JuicerNode : public MiniGameNode {
public:
    static constexpr const char* kLayout = "Ccs/GamePlay/JuicerNode.csb";
    static constexpr float kPourHeight = -150.0f;

    ENGINE_CREATE_FUNC(JuicerNode)

    bool init() override;
    virtual JuicerDelegate* getDelegate() { return _delegate; }
    virtual void setDelegate(JuicerDelegate* delegate) { _delegate = delegate; }
    virtual bool getBSwitchEnable() const { return _bSwitchEnable; }
    virtual void setBSwitchEnable(bool enable) { _bSwitchEnable = enable; }
    void onFirstEnter() override;
    const char* layoutFile() const override { return kLayout; }
    engine::layout::TouchCallback onLocateTouchCallback(const std::string& name) override;

    /// The switch ("onButtonClick"): on its first touch while armed the juicer starts.
    void makeJuice(engine::Ref* sender, engine::ui::TouchEventType type);
    void cover();
    void moveCup();
    /// Nothing calls it.
    void checkMatch() {}

    /// The body ("juicer" inside the juicer), with its opening and the lid's place.
    engine::Node* getBody() const;
    const LiftToPour& getJug() const { return _jug; }

protected:
    JuicerNode() = default;

private:
    JuicerDelegate* _delegate = nullptr;  // not owned: the game layer around the juicer
    bool _bSwitchEnable = false;
    LiftToPour _jug;                                // "upNode", lifted by its grip "zorder1"
};

class JuiceMakerGameScene : public MiniGameLayer, public JuicerDelegate {
public:
    static constexpr const char* kName = "JuiceMakerGameScene";
    static constexpr int kKinds = 6;
    static constexpr float kHintDelay = 2.0f;
    static constexpr float kLidReach = 75.0f;

    ENGINE_CREATE_FUNC(JuiceMakerGameScene)
    /// The game's scene: its layer has no tag (nobody is its delegate).
    static engine::Scene* scene();
    static std::string recipePicture(int kind);

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    engine::layout::TouchCallback onLocateTouchCallback(const std::string& name) override;
    void onFirstEnter() override;

    virtual bool onFruitTouchBegan(engine::Node* fruit, engine::Touch* touch, engine::Event* event);
    virtual void onFruitTouchMoved(engine::Node* fruit, engine::Touch* touch, engine::Event* event);
    virtual void onFruitTouchEnded(engine::Node* fruit, engine::Touch* touch, engine::Event* event);
    virtual bool onClickCover(engine::Touch* touch, engine::Event* event);
    virtual void onMoveCover(engine::Touch* touch, engine::Event* event);
    virtual void onReleaseCover(engine::Touch* touch, engine::Event* event);

    void juicerStartWork() override;
    void readyToWork() override;
    void dropJuiceGuide() override;
    void hideGuide() override;
    void showGuide(const std::string& name) override;
    void backAnimation() override;
    void finished() override;
    void delayPop(float dt);
    void backToMenu(engine::Ref* sender);

    const int* getRecipe() const { return _recipe; }
    bool isInJuicer(int entry) const { return entry >= 1 && entry <= 3 && _inJuicer[entry - 1]; }
    int getFruitCount() const { return _count; }
    bool isLidStage() const { return _lidStage != 0; }
    const std::vector<engine::Node*>& getFruitsInJuicer() const { return _fruits; }
    /// A table fruit by its kind (the layer's child with that tag), or null.
    engine::Node* tableFruit(int kind) { return getChildByTag(kind); }
    JuicerNode* getJuicer();

protected:
    JuiceMakerGameScene() = default;

private:
    void placeFruits();
    void checkFruit(engine::Node* fruit);
    void armSwitch();
    void tickHint(float dt);
    void onFrameEvent(const engine::layout::FrameEvent& event);
    engine::Node* inJuicer(const std::string& name);

    int _recipe[3] = {0, 0, 0};
    bool _inJuicer[3] = {false, false, false};
    int _count = 0;
    int _lidStage = 0;
    engine::Vec2 _fruitStart;
    engine::Vec2 _lidStart;
    engine::Node* _body = nullptr;                   // in the layout
    engine::layout::Timeline* _timeline = nullptr;  // run by this layer
    std::vector<engine::Node*> _fruits;              // in the juicer
    float _hintCountdown = kHintDelay;
    bool _hintSuppressed = false;
};
