#pragma once
// The clinic floor's chest between two rooms, over the shared reward chest. Closed, the chest shakes and
// its open button offers the task's arcade game or, when a rewarded video is ready, a video that skips the
// task; opened, it bursts open and the nurse says she has the key to the next room. The box decides
// nothing: the floor binds the open button and the dialogue's next button, and removes the box (hide)
// before it acts on either. The chest's close button removes the box and nothing else.
//
//     NurseBoxLayer* box = NurseBoxLayer::create();
//     floor->addChild(box, 1000, 999);   // in the running scene first: the dialogue finds its button on entry
//     box->show(true);
//     box->getNextButton()->addClickEventListener(...);
#include "Extension/BoxLayer.h"
#include "engine/core/Layer.h"

class NurseGuideLayer;
namespace engine::ui {
class Button;
}

class NurseBoxLayer : public engine::Layer, public BoxLayerDelegate {
public:
    static constexpr const char* kKeyText = "Congratulations! You have got the key to the next level!";
    static constexpr float kDialogueDelay = 0.7f;

    ENGINE_CREATE_FUNC(NurseBoxLayer)
    bool init() override;

    /// The chest opened: the nurse's dialogue over it, shown 0.7 s later.
    void boxFinished(bool opened) override;

    /// Closed (the task's offer) or opened (the key).
    void show(bool opened);
    /// Leaves the parent, with clean-up (`remove` false does nothing).
    void hide(bool remove);
    /// The chest's open button (valid after show(false)).
    engine::ui::Button* getOpenBoxButton();
    /// The dialogue's next button (valid after show(true) in a running scene).
    engine::ui::Button* getNextButton();
    void stopShakeSound();
    /// Whether the closed chest offers the video (fixed when it was shown).
    bool getIsWatchVideo() const;

    BoxLayer* getBoxLayer() const { return boxLayer; }
    NurseGuideLayer* getGuideLayer() const { return guideLayer; }
    engine::ui::Button* getShownButton() const { return shownButton; }

protected:
    NurseBoxLayer() = default;
    ~NurseBoxLayer() override = default;

    engine::Size visibleSize;
    BoxLayer* boxLayer = nullptr;          // a child
    NurseGuideLayer* guideLayer = nullptr; // a child of the chest layer, once opened
    engine::ui::Button* shownButton = nullptr;
};
