#pragma once
// The in-scene bar that scene layouts place over their content ("Ccs/Extension/UICommon/CommonUILayer/
// CommonUILayer.csb"): back, next, close and skip buttons that the scene wires up itself, the arcade
// button, the more-games button, the diamond counter with its add button and the daily-bonus icon.
//
// The gem fly-in: while the bar runs it listens for "onCreateDiamondAnimation" (dispatched by the scene
// base when a rewarded video paid diamonds). 0.3 s later it takes N = wallet - shown counter; for N > 0 it
// shows "+N", flies min(N, 30) + 1 gems one after another over 0.6 s from "creatDiamondPos" to the
// counter's gem, and 1.5 s later tweens the counter up to the wallet in 0.6 s (whole numbers only,
// ending exactly on the wallet). N <= 0 does nothing at all.
//
// The reward features hang two things on the bar through hooks (CommonUILayer::hooks()): the daily-bonus
// icon beside the coin button, and the diamond alert behind the coin button. Until they are set the bar
// shows no icon and the coin button only clicks.
#include <functional>
#include <string>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "engine/core/ActionTween.h"
#include "engine/core/Layer.h"

namespace engine {
class EventCustom;
class EventListenerCustom;
namespace layout {
class Timeline;
}
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

class CommonUILayer : public engine::layout::CallbackProvider,
                      public qp::QPCcsFileInit,
                      public engine::Layer,
                      public engine::ActionTweenDelegate {
public:
    static constexpr const char* kLayoutFile = "Ccs/Extension/UICommon/CommonUILayer/CommonUILayer.csb";
    static constexpr const char* kFlyDiamondFile = "Ccs/Extension/UICommon/CommonUILayer/FlyDiamondNode.csb";
    static constexpr const char* kDiamondAnimationEvent = "onCreateDiamondAnimation";
    static constexpr const char* kTweenKey = "updateDiamondCount";
    static constexpr const char* kRewardFont = "Fonts/TaiLeb.ttf";
    /// The name of the "+N" label while it shows.
    static constexpr const char* kRewardLabelName = "diamondRewardLabel";
    static constexpr float kCreateDelay = 0.3f;
    static constexpr float kFlySpan = 0.6f;
    static constexpr int kMaxGemSteps = 30;
    static constexpr float kRefreshDelay = 1.5f;
    static constexpr float kTweenSeconds = 0.6f;

    /// What other features put on the bar. Empty functions leave their part out.
    struct Hooks {
        /// Makes the daily-bonus icon that sits on the coin button's corner (null: no icon).
        std::function<engine::Node*()> createDailyBonusIcon;
        /// Opens the diamond alert over the running scene (the coin button's "buyDiamondCallback").
        std::function<void(CommonUILayer*)> openDiamondAlert;
    };
    static Hooks& hooks();

    ENGINE_CREATE_FUNC(CommonUILayer)

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    void onEnter() override;
    void onExit() override;

    virtual engine::ui::Button* getBackButton() const { return _backButton; }
    virtual void setBackButton(engine::ui::Button* button) { _backButton = button; }
    virtual engine::ui::Button* getNextButton() const { return _nextButton; }
    virtual void setNextButton(engine::ui::Button* button) { _nextButton = button; }
    virtual engine::ui::Button* getCloseButton() const { return _closeButton; }
    virtual void setCloseButton(engine::ui::Button* button) { _closeButton = button; }
    virtual engine::ui::Button* getSkipButton() const { return _skipButton; }
    virtual void setSkipButton(engine::ui::Button* button) { _skipButton = button; }
    virtual engine::ui::Button* getMiniGameButton() const { return _miniGameButton; }
    virtual void setMiniGameButton(engine::ui::Button* button) { _miniGameButton = button; }
    virtual engine::ui::Button* getMoreButton() const { return _moreButton; }
    virtual void setMoreButton(engine::ui::Button* button) { _moreButton = button; }
    virtual engine::ui::Button* getCoinBtn() const { return _coinButton; }
    virtual void setCoinBtn(engine::ui::Button* button) { _coinButton = button; }

    /// After-load hook: finds the buttons, hides the shop, shows more-games by the remote switch, puts the
    /// daily-bonus icon on the coin button, turns the counter's gem and loads the bar's timeline.
    void initWithCSFile() override;
    /// Writes the tweened counter ("updateDiamondCount" only), truncated to a whole number.
    void updateTweenAction(float value, const std::string& key) override;

    /// Tweens the counter from the number it shows to the wallet in 0.6 s.
    void onRefreshDiamond(float dt);
    /// The bar's "showAnimation", once.
    void popAnimation();
    /// The bar's "hideWithoutAnimation", once.
    void hide();
    /// The top panels take the banner's height (always 0: no banner is shown), keeping their widths.
    void showAD(bool show);

    // Layout callbacks.
    void miniGameCallback(engine::Ref* sender);
    void moreCallback(engine::Ref* sender);
    void buyDiamondCallback(engine::Ref* sender);

    /// The number the counter shows (0 when it shows none).
    int getShownDiamonds() const;
    engine::Node* getTopCenterPanel() const { return _topCenterPanel; }
    engine::Node* getDailyBonusIcon() const { return _dailyBonusIcon; }

protected:
    CommonUILayer() = default;
    ~CommonUILayer() override;

    void createDiamond(engine::EventCustom* event);
    void delayCreateDiamond(float dt);
    void createDiamondCallback(float dt);
    void setShownDiamonds(int count);

    engine::ui::Button* _backButton = nullptr;
    engine::ui::Button* _nextButton = nullptr;
    engine::ui::Button* _closeButton = nullptr;
    engine::ui::Button* _skipButton = nullptr;
    engine::ui::Button* _miniGameButton = nullptr;
    engine::ui::Button* _moreButton = nullptr;
    engine::ui::Button* _coinButton = nullptr;
    engine::EventListenerCustom* _diamondListener = nullptr;  // retained while registered
    engine::layout::Timeline* _timeline = nullptr;            // retained

    engine::Node* _topCenterPanel = nullptr;
    engine::Node* _createPos = nullptr;
    engine::Node* _counterGem = nullptr;
    engine::ui::Text* _counter = nullptr;
    engine::Node* _dailyBonusIcon = nullptr;
};
