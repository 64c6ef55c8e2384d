#pragma once
// A swipe over a base node, told as a direction: right (2) or left (1) when the swipe lies within 45
// degrees of the horizontal, plus up (4) or down (8) when it lies within 45 degrees of the vertical.
// Swipes shorter than 2.5 mm on the screen report nothing; an exact diagonal reports 0.
//
//     auto* swipe = QPTouchDirectionTool::createWithBaseNode(pageNode);
//     swipe->setTouchEndCallback([](QPTouchDirectionTool::TouchDirection d, QPTouchDirectionTool*) { ... });
#include <functional>

#include "Framework/GameTool.h"
#include "engine/core/Math.h"

class QPTouchDirectionTool : public qp::GameTool {
public:
    enum TouchDirection {
        kTouchDirectionNone = 0,
        kTouchDirectionLeft = 1,
        kTouchDirectionRight = 2,
        kTouchDirectionUp = 4,
        kTouchDirectionDown = 8,
    };
    using BeginCallback = std::function<void()>;
    using EndCallback = std::function<void(TouchDirection, QPTouchDirectionTool*)>;

    static QPTouchDirectionTool* createWithBaseNode(engine::Node* base);
    bool initWithBaseNode(engine::Node* base) override;

    virtual BeginCallback getTouchBeginCallback() const { return _beginCallback; }
    virtual void setTouchBeginCallback(BeginCallback callback) { _beginCallback = std::move(callback); }
    virtual EndCallback getTouchEndCallback() const { return _endCallback; }
    virtual void setTouchEndCallback(EndCallback callback) { _endCallback = std::move(callback); }

    /// The direction of a swipe of `delta` world points on the current screen (its view scale and
    /// DPI); -1 when the swipe is too short to count.
    static int directionOfSwipe(const engine::Vec2& delta);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    BeginCallback _beginCallback;
    EndCallback _endCallback;
    engine::Vec2 _beginPoint;
};
