#pragma once
// The two layers that hold a game back until the player is ready, each over the whole screen and
// taking every touch: the 3-2-1-GO count-down (4 s) and the tap-to-start layer (a finger until the
// first touch). Each tells the game through a one-operation delegate.
//
//     parentScene->addChild(MiniGameCountDownLayer::scene(this), 10);   // this: a MiniGameCountDownFinishedDelegate
#include "engine/core/Layer.h"

namespace MINIGAMEUI {
class MiniGamePopLayer;
}
namespace engine {
class Sprite;
}

class MiniGameCountDownFinishedDelegate {
public:
    virtual ~MiniGameCountDownFinishedDelegate() = default;
    virtual void goStart() = 0;
};

class MiniGameTapLayerFinishedDelegate {
public:
    virtual ~MiniGameTapLayerFinishedDelegate() = default;
    virtual void goStart() = 0;
};

class MiniGameCountDownLayer : public engine::Layer {
public:
    static constexpr int kSteps = 4;

    /// A node holding a new count-down (at z 1) that reports to `delegate`; it counts from now.
    static engine::Node* scene(MiniGameCountDownFinishedDelegate* delegate);
    static MiniGameCountDownLayer* create();
    bool init() override;
    /// Leaves its parent with clean-up.
    void close();

    void setDelegate(MiniGameCountDownFinishedDelegate* delegate) { _delegate = delegate; }
    MINIGAMEUI::MiniGamePopLayer* getPopLayer() const { return _popLayer; }
    /// The picture of the count: "daojishi_3.png", 2, 1, then "GO.png".
    engine::Sprite* getNumber() const { return _number; }

protected:
    MiniGameCountDownLayer() = default;
    void showStep();
    void stepDone();

    MINIGAMEUI::MiniGamePopLayer* _popLayer = nullptr;  // a child
    engine::Sprite* _number = nullptr;                  // a child of the pop layer
    MiniGameCountDownFinishedDelegate* _delegate = nullptr;
    int _step = 0;
};

class MiniGameTapLayer : public engine::Layer {
public:
    /// A node holding a new tap-to-start layer (at z 1) that reports to `delegate`.
    static engine::Node* scene(MiniGameTapLayerFinishedDelegate* delegate);
    static MiniGameTapLayer* create();
    bool init() override;
    void update(float dt) override;
    void close();

    void setDelegate(MiniGameTapLayerFinishedDelegate* delegate) { _delegate = delegate; }
    MINIGAMEUI::MiniGamePopLayer* getPopLayer() const { return _popLayer; }

protected:
    MiniGameTapLayer() = default;

    MINIGAMEUI::MiniGamePopLayer* _popLayer = nullptr;  // a child
    MiniGameTapLayerFinishedDelegate* _delegate = nullptr;
    bool _done = false;
};
