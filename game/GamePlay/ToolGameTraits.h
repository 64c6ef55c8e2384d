#pragma once
// What the clinic's tool games share (the nose sucker, the mouth and nose lasers, the nose x-ray and the
// x-ray): the patient's face or an x-ray picture ("bg") covers the screen, the player works on it with tools
// dragged from the layout, the patient's eyes ("eye", "bigEye") look at the tool, a finger guide shows once
// when the player waits, and the win sparkles, plays "sound/level_completed.mp3", reports at once and pops
// 1 s later. Each game's own file holds only what it does differently.
//
//     class NoseSuckerScene : public ToolGame<NoseSuckerSceneDelegate, &NoseSuckerSceneDelegate::noseSuckerComplete> {
//         void onFirstEnter() override {
//             enterToolGame(kName, "enter");   // background, own timeline, the bar's back button
//             ...
//         }
//     };
//
// No layout callback binds to a tool game: its layout's named callbacks all get the empty handler.
#include <functional>
#include <string>
#include <vector>

#include "Framework/DragToRectTool.h"
#include "GamePlay/MiniGameProtocol.h"

class GameGuideLayer;
namespace engine {
class Animation;
namespace layout {
class Timeline;
}
}  // namespace engine

class ToolGameLayer : public MiniGameLayer, public DragToRectToolDelegate {
public:
    static constexpr float kHintDelay = 1.0f;
    static constexpr float kTick = 0.02f;
    /// How far the eyes turn toward the tool, in design units (times sizeScale).
    static constexpr float kEyeReach = 10.0f;

    /// The hint's tick: counts down while armed and shows the guide once when it runs out.
    virtual void showGuideUpdate(float dt);
    /// The game's guide; the default only hides every guide.
    virtual void showMoveGuide();
    /// Hides every guide of "GameGuideLayer".
    void hideGuide();
    /// The back button: pops the game without a report.
    void backCallback(engine::Ref* sender);
    /// Shows the result layer and hides the bar; nothing binds it.
    void nextCallback(engine::Ref* sender);
    /// The win's sparkle at the centre of `node`.
    void playParticle(engine::Node* node);
    /// The eyes turn toward a world point: home + unit(point - home) x 10 x sizeScale in their parent's space.
    void moveEyes(const engine::Vec2& worldPoint);
    void resetEyes();

    void toolMatch(int) override {}

    engine::layout::Timeline* getTimeline() const { return _timeline; }
    engine::Node* getEyes() const { return _eyes; }
    const engine::Vec2& getEyesHome() const { return _eyesHome; }
    const minigame::IdleCountdown& getHint() const { return _hint; }
    GameGuideLayer* getGuides();

    /// A frame animation of whole pictures, `seconds` a frame (null when none of them can be read); with
    /// `restore` the node shows its own picture again at the end.
    static engine::Animation* pictureAnimation(const std::vector<std::string>& files, float seconds, bool restore);
    /// One effect, not looped (pitch 1, pan 0, gain 1); its id.
    static unsigned playEffect(const std::string& file, bool loop = false);

protected:
    ToolGameLayer() = default;

    /// The family's first entry: "bg" covers the layer, the game's own timeline runs on the layer and plays
    /// `entryAnimation` once, the bar's back button calls backCallback and its next button is hidden.
    /// `entered` runs when the entry animation ends (at once without a timeline).
    void enterToolGame(const std::string& className, const std::string& entryAnimation,
                       std::function<void()> entered = {});
    /// "bg" shows `picture` (people type 0 or not), then covers the layer.
    void setBackground(const std::string& picture);
    /// The eye node and its home, for moveEyes.
    void findEyes(const std::string& name);
    /// Arms the hint: the guide shows kHintDelay from now unless a tool is picked first.
    void armHint() { _hint.run(kHintDelay); }
    void disarmHint() { _hint.stop(); }
    /// showGuideUpdate every 0.02 s from now on.
    void scheduleGuideUpdate();
    /// The name of a tag's node: "item3" for ("item", 3).
    static std::string numbered(const char* stem, int number) { return stem + std::to_string(number); }

    engine::layout::Timeline* _timeline = nullptr;  // run by this layer
    engine::Node* _eyes = nullptr;                   // in the layout
    engine::Vec2 _eyesHome;
    minigame::IdleCountdown _hint{kHintDelay};
};

/// A tool game reporting `Complete` of `Delegate`.
template <class Delegate, void (Delegate::*Complete)()>
class ToolGame : public DelegatedMiniGame<Delegate, Complete, ToolGameLayer> {
protected:
    /// The family's win: the sparkle on `particleAt`, "sound/level_completed.mp3", the report now and the
    /// pop 1 s later. False when the game was won or left already.
    bool winToolGame(engine::Node* particleAt) {
        if (this->getExit() != MiniGameLayer::Exit::Playing) return false;
        this->hideGuide();
        this->playParticle(particleAt);
        ToolGameLayer::playEffect("sound/level_completed.mp3");
        this->winReportThenPop();
        return true;
    }
};
