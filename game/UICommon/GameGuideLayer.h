#pragma once
// The finger guide of the treatment scenes, mini-games and home scenes: a layer that a scene layout
// places over its content ("GameGuideLayer"), showing an animated finger that taps a point or drags
// from one point to another.
//
// Guides are kept by name: the first showClickGuide / showMoveGuide for a name makes the guide with its
// points, and every later call with that name shows the same guide again, at its first points. A guide
// lives as long as the layer. Points are world points, used as positions in the layer (which sits at the
// scene's origin).
//
//     guide->showMoveGuide(toolWorld, targetWorld, "tool3");
//     ...
//     guide->hideGuide("tool3");
#include <map>
#include <string>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "engine/core/Layer.h"

/// One named guide.
class GameGuideNode : public engine::Node {
public:
    static constexpr const char* kFingerFile = "Ccs/Extension/UICommon/GameGuideLayer/FingerNode.csb";

    virtual void show() = 0;
    virtual void hide() = 0;
    /// The finger (null until the first show).
    engine::Node* getFinger() const { return _finger; }

protected:
    GameGuideNode() = default;
    /// Loads the finger once and adds it to the guide; false when the finger cannot be loaded.
    bool loadFinger();

    engine::Node* _finger = nullptr;  // child
};

/// A finger that pulses on a point.
class GameClickGuideLayer : public GameGuideNode {
public:
    ENGINE_CREATE_FUNC(GameClickGuideLayer)

    void show() override;
    void hide() override;
    virtual engine::Vec2 getWorldPos() const { return _worldPos; }
    virtual void setWorldPos(const engine::Vec2& point) { _worldPos = point; }

protected:
    GameClickGuideLayer() = default;
    engine::Vec2 _worldPos;
};

/// A finger that presses at the start point and drags to the end point, for ever.
class GameMoveGuideNode : public GameGuideNode {
public:
    /// Design units a second: a drag of 200 units takes 0.5 s, whatever the screen's scale.
    static constexpr float kDragSpeed = 400.0f;
    static constexpr float kTilt = 10.0f;

    ENGINE_CREATE_FUNC(GameMoveGuideNode)

    void show() override;
    void hide() override;
    virtual engine::Vec2 getStartWorldPos() const { return _startWorldPos; }
    virtual void setStartWorldPos(const engine::Vec2& point) { _startWorldPos = point; }
    virtual engine::Vec2 getEndWorldPos() const { return _endWorldPos; }
    virtual void setEndWorldPos(const engine::Vec2& point) { _endWorldPos = point; }
    /// Seconds of the drag itself (distance / speed).
    float getDragSeconds() const;
    float getTilt() const { return _tilt; }

protected:
    GameMoveGuideNode() = default;
    engine::Vec2 _startWorldPos;
    engine::Vec2 _endWorldPos;
    float _speed = kDragSpeed;
    float _tilt = 0;
};

class GameGuideLayer : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public engine::Layer {
public:
    ENGINE_CREATE_FUNC(GameGuideLayer)

    engine::layout::ClickCallback onLocateClickCallback(const std::string&) override { return {}; }
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    /// Shows the tap guide `name`, made at `point` by the first call for that name.
    void showClickGuide(const engine::Vec2& point, const std::string& name);
    /// Shows the drag guide `name`, made from `start` to `end` by the first call for that name.
    void showMoveGuide(const engine::Vec2& start, const engine::Vec2& end, const std::string& name);
    /// Hides the guide `name`; a name without a guide does nothing.
    void hideGuide(const std::string& name);
    void hideAll();

    /// The guide of `name`, or null.
    GameGuideNode* getGuide(const std::string& name) const;

protected:
    GameGuideLayer() = default;
    std::map<std::string, GameGuideNode*> _guides;  // children of the layer
};
