#pragma once
// Eye focusing: the patient's eyes wander in and out of focus ("Ccs/GamePlay/EyesNode.csb", played on
// "eyeNode"); while they are focused the press button "Button_13" is enabled, and each press fills a
// step of the three-step bar "shangLoadingBar" (the label "Text_26" counts "1/3", "2/3", "3/3"). After the
// third press the opener hears EyesFocusComplete() at once and the game pops 1 s later. It cannot be
// lost; the back button leaves without a report.
//
// The eyes' animation tells the game where it is through its frame events: "focusing1" (nearly in focus:
// the red marker flashes for 0.3 s), "focusing2" (in focus: the button is enabled), "focusing3" (the
// tap hint is armed: it shows 1 s later unless the player pressed).
#include <string>

#include "GamePlay/MiniGameProtocol.h"

namespace engine {
namespace layout {
class Timeline;
struct FrameEvent;
}  // namespace layout
namespace ui {
class LoadingBar;
class Text;
}  // namespace ui
}  // namespace engine

class EyesFocusingGameScene : public DelegatedMiniGame<EyesFocusSceneDelegate, &EyesFocusSceneDelegate::EyesFocusComplete> {
public:
    static constexpr const char* kName = "EyesFocusingGameScene";
    static constexpr const char* kEyesLayout = "Ccs/GamePlay/EyesNode.csb";
    static constexpr float kHintDelay = 1.0f;
    static constexpr float kHintTick = 0.02f;
    static constexpr float kRedFlash = 0.3f;

    ENGINE_CREATE_FUNC(EyesFocusingGameScene)
    static engine::Scene* scene();

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    void onFirstEnter() override;
    /// Leaving the game ends its looping laser sound.
    void onExit() override;

    /// The press ("rightButton").
    void rightButton(engine::Ref* sender);
    /// Does nothing.
    void initScars() {}
    /// Shows the result layer and hides the bar; bound to nothing.
    void nextCallback(engine::Ref* sender);

    /// The stage a press at bar percent `percent` gives: 0 % gives 1, (0, 50) 2, (50, 100) 3, else 0.
    static int stageForPercent(float percent);

    engine::ui::LoadingBar* getProgressBar() const { return _progressBar; }
    engine::ui::Text* getCounter() const { return _counter; }
    const minigame::IdleCountdown& getHint() const { return _hint; }

protected:
    EyesFocusingGameScene() = default;

private:
    void playEyes(int action);
    void onEyesEvent(const engine::layout::FrameEvent& event);
    void sparkle(engine::Node* node);
    void checkComplete();
    void tickHint(float dt);
    void showFocused(bool focused);
    void loop(const char* file);

    engine::layout::Timeline* _timeline = nullptr;   // run by this layer
    engine::ui::LoadingBar* _progressBar = nullptr;  // in the layout
    engine::ui::Text* _counter = nullptr;            // in the layout
    minigame::IdleCountdown _hint{kHintDelay};
};
