#pragma once
// The nurse's dialogue over the listening test: a shade over the screen, the nurse with her words in a
// bubble and a next button ("secenButton"). The test loads it, puts the words in and binds the button.
//
// Layout "Ccs/GamePlay/NRListeningTestScene/NRListeningGameGuideLayer.csb": the nurse's parts "body_0_0",
// "body_0", "hair_1", "hair", "makeup_mz_5", the bubble "dialogue", the texts "targetScore" and
// "congratulations", the shade "covershade" (it takes every touch while it shows) and "secenButton";
// animations "animation" (the dialogue comes in) and "runLoop" (the nurse waits).
#include <string>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "engine/core/Layer.h"

namespace engine::ui {
class Button;
}

class NRListeningGameGuideLayer : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public engine::Layer {
public:
    static constexpr const char* kLayoutFile = "Ccs/GamePlay/NRListeningTestScene/NRListeningGameGuideLayer.csb";

    ENGINE_CREATE_FUNC(NRListeningGameGuideLayer)
    /// The dialogue of its layout at the window size (null, logged, when it does not load).
    static NRListeningGameGuideLayer* layerWithCSLoader();

    engine::layout::ClickCallback onLocateClickCallback(const std::string&) override { return {}; }
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    /// Every entry: the next button is the layout's "secenButton".
    void onEnter() override;
    virtual engine::ui::Button* getNextButton() const { return _nextButton; }
    virtual void setNextButton(engine::ui::Button* button) { _nextButton = button; }

    /// The nurse in her dressed-up look with the words of "congratulations", the next button and the shade;
    /// "animation" once.
    void showCongratulationDiolague();
    /// The same look with the bubble; "animation" once, then "runLoop" looping.
    void showTargetDiolague();
    /// The words of "congratulations".
    void setBlockWords(const std::string& text);
    /// "targetScore" shows `n`.
    void setTargetNum(int n);

protected:
    NRListeningGameGuideLayer() = default;
    engine::Node* find(const std::string& name);
    void setShown(const char* name, bool shown);
    /// The five changes of the nurse's look that both dialogues make.
    void dressUpNurse();

    engine::ui::Button* _nextButton = nullptr;  // in the layout
};
