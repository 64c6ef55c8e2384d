#pragma once
// The result overlay of an activity ("Ccs/Extension/UICommon/DisplayUILayer/DisplayUILayer.csb"), placed
// in the activity's own layout under the name "DisplayUILayer". When the player has finished, the
// activity calls showDisplayLayer() (and hides its common bar): the crowd cheers, the result animation
// "DisplayAct" runs, the celebration particles start and the charging-boost offer may rise. The next and
// restart buttons, which the activity wires up, take no touches for the first 1.5 s.
//
// The charging-boost node of the layout ("chargingBoostNode") is handed to hooks().checkChargingBoost,
// which the charging-boost feature sets; without it the node stays as the layout has it.
#include <functional>
#include <string>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "engine/core/Layer.h"

namespace engine::ui {
class Button;
}

class DisplayUILayer : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public engine::Layer {
public:
    static constexpr const char* kLayoutFile = "Ccs/Extension/UICommon/DisplayUILayer/DisplayUILayer.csb";
    static constexpr const char* kCheerSound = "sound/crowd_happy.mp3";
    /// How long next and restart stay locked after showDisplayLayer().
    static constexpr float kLockSeconds = 1.5f;

    struct Hooks {
        /// Switches the charging-boost node's automatic offer on and checks it once.
        std::function<void(engine::Node* chargingBoostNode)> checkChargingBoost;
    };
    static Hooks& hooks();

    ENGINE_CREATE_FUNC(DisplayUILayer)

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    /// After-load hook: the buttons are known as soon as the layout is, so the activity can wire them.
    void initWithCSFile() override;
    void onEnter() override;
    virtual engine::ui::Button* getNextButton() const { return _nextButton; }
    virtual void setNextButton(engine::ui::Button* button) { _nextButton = button; }
    virtual engine::ui::Button* getShareButton() const { return _shareButton; }
    virtual void setShareButton(engine::ui::Button* button) { _shareButton = button; }
    virtual engine::ui::Button* getRestartButton() const { return _restartButton; }
    virtual void setRestartButton(engine::ui::Button* button) { _restartButton = button; }

    /// Shows the result (see above).
    void showDisplayLayer();

    // Layout callbacks.
    void moreCallback(engine::Ref* sender);
    void tkvomoCallback(engine::Ref* sender);
    void shareCallback(engine::Ref* sender);

protected:
    DisplayUILayer() = default;
    /// The layout whose "DisplayAct" the show plays (an activity's own result layout may have its own).
    virtual const char* displayActLayout() const { return kLayoutFile; }
    /// Whether restart waits out the 1.5 s with next.
    virtual bool locksRestart() const { return true; }
    void findButtons();
    void setResultButtonsTouchable(bool touchable);

    engine::ui::Button* _nextButton = nullptr;
    engine::ui::Button* _shareButton = nullptr;
    engine::ui::Button* _restartButton = nullptr;
};
