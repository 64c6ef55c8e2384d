#pragma once
// The clinic floor's dialogue for the nurse's tasks between rooms: the girl in her saved work clothes, a
// text with or without a target picture, and a next button the caller wires up.
// Layout "Ccs/UICommon/NurseGuideLayer/NurseGuideLayer.csb" (nodes "secenButton", "charactor",
// "dialogue", "covershade", "FileNode_1", "Sprite_56" (the target picture); animations "animation" and
// "runLoop").
#include <string>

#include "Framework/QPCcsFileInit.h"
#include "engine/core/Layer.h"
#include "engine/layout/CallbackProvider.h"

class GirlCharactor;
namespace engine::ui {
class Button;
}

class NurseGuideLayer : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public engine::Layer {
public:
    static constexpr const char* kLayout = "Ccs/UICommon/NurseGuideLayer/NurseGuideLayer.csb";

    ENGINE_CREATE_FUNC(NurseGuideLayer)
    /// The layer from its layout, sized to the window; null when the layout does not load.
    static NurseGuideLayer* layerWithCSLoader();

    void onEnter() override;
    virtual engine::ui::Button* getNextButton() const { return _nextButton; }
    virtual void setNextButton(engine::ui::Button* button) { _nextButton = button; }

    /// "dialogue" shows the text.
    void setDialogueText(const std::string& text);
    /// The button and the shade shown, "animation" once, then "runLoop" for ever.
    void showTargetDiolague();
    /// The button and the shade shown, the target picture hidden; no animation.
    void showWithoutTargetDiolague();
    /// Nothing to change: the nurse's dialogue has no congratulation of its own.
    void showCongratulationDiolague() {}

    GirlCharactor* getCharactor() const { return _charactor; }

protected:
    NurseGuideLayer() = default;
    ~NurseGuideLayer() override = default;

    engine::ui::Button* _nextButton = nullptr;  // a child
    GirlCharactor* _charactor = nullptr;        // a child
};
