#pragma once
// The dialogue of a target-mode arcade game: the girl in her saved work clothes announces the target
// score over a shade, and congratulates when it was reached. The caller wires up the next button.
// Layout "Ccs/UICommon/MIniGameGuideLayer/MIniGameGuideLayer.csb" (nodes "secenButton", "charactor",
// "dialogue", "targetScore", "congratulations", "covershade"; animations "animation" and "runLoop").
#include <string>

#include "Framework/QPCcsFileInit.h"
#include "engine/core/Layer.h"
#include "engine/layout/CallbackProvider.h"

class GirlCharactor;
namespace engine {
namespace ui {
class Button;
}
namespace layout {
class Timeline;
}
}  // namespace engine

namespace guides {
/// Tags of the guides' timelines among the layer's actions: the played-once animation and the loop.
constexpr int kAnimationTag = 0x6764;
constexpr int kLoopTag = 0x676c;
/// Puts a girl in her saved work clothes into the layer's "charactor" node at 20 % / 13 % of its size.
GirlCharactor* addWorkPlaceGirl(engine::Node* layer);
/// Plays "animation" once and, at its last frame, loops "runLoop" on a second timeline of the layout.
void playThenLoop(engine::Node* layer, const std::string& layout);
}  // namespace guides

class MiniGameGuideLayer : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public engine::Layer {
public:
    static constexpr const char* kLayout = "Ccs/UICommon/MIniGameGuideLayer/MIniGameGuideLayer.csb";

    ENGINE_CREATE_FUNC(MiniGameGuideLayer)
    /// The layer from its layout, sized to the window; null when the layout does not load.
    static MiniGameGuideLayer* layerWithCSLoader();

    void onEnter() override;
    virtual engine::ui::Button* getNextButton() const { return _nextButton; }
    virtual void setNextButton(engine::ui::Button* button) { _nextButton = button; }

    /// "targetScore" shows n.
    void setTargetNum(int n);
    /// The target: "animation" once, then "runLoop" for ever.
    void showTargetDiolague();
    /// The congratulation: the target texts hidden, "congratulations", the button and the shade shown,
    /// "animation" once.
    void showCongratulationDiolague();

    GirlCharactor* getCharactor() const { return _charactor; }

protected:
    MiniGameGuideLayer() = default;
    ~MiniGameGuideLayer() override = default;

    engine::ui::Button* _nextButton = nullptr;  // a child
    GirlCharactor* _charactor = nullptr;        // a child
};
