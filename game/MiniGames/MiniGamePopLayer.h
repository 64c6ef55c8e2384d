#pragma once
// The arcade's modal layer: laid over a page it takes every touch while it and all its ancestors are
// visible, remembers that it was touched and, unless told otherwise, takes itself away at the first
// touch. The count-down, the tap-to-start layer, the game-over panel and the result page stand on it.
//
//     auto* pop = MINIGAMEUI::MiniGamePopLayer::create();
//     pop->setIsSelfDismiss(false);      // stays up; the owner polls isTouched()
//     page->addChild(pop, 10);
//
// A fuller form shows a background picture (in the layer, or in a scene behind it), a title bar with a
// button at each end (each takes the layer away) and an icon in the middle of the bar.
#include <cstdarg>
#include <functional>

#include "engine/core/Layer.h"
#include "engine/core/Math.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

/// What hears that a pop-up was asked to close.
class MiniGamePopLayerCloseDelegate {
public:
    virtual ~MiniGamePopLayerCloseDelegate() = default;
    virtual void closeView(engine::Node* sender) = 0;
};

namespace MINIGAMEUI {

class MiniGamePopLayer : public engine::LayerColor, public MiniGamePopLayerCloseDelegate {
public:
    /// Called with the layer when it enters or leaves the tree; `target` is what was set with setTarget.
    using Selector = std::function<void(engine::Ref* target, engine::Node* layer)>;

    static MiniGamePopLayer* create();
    /// With the given children, a list ending with a null.
    static MiniGamePopLayer* create(engine::Node* first, ...);
    static MiniGamePopLayer* create(engine::Node* child);
    /// The fuller form; any name may be null (that part is left out). With a scene the background is
    /// put into the scene at the window's centre, scaled to cover it; else into the layer.
    static MiniGamePopLayer* create(const char* background, engine::Scene* scene, const char* titleBackground,
                                    const char* leftNormal, const char* leftPressed, const char* rightNormal,
                                    const char* rightPressed, const char* icon);

    bool init() override;
    bool initWithChildren(engine::Node* first, va_list children);

    virtual engine::Sprite* getBackgroundSprite() const { return _backgroundSprite; }
    virtual void setBackgroundSprite(engine::Sprite* sprite) { _backgroundSprite = sprite; }
    virtual engine::Rect getTouchFrame() const { return _touchFrame; }
    virtual void setTouchFrame(engine::Rect frame) { _touchFrame = frame; }
    virtual engine::Rect getUnTouchFrame() const { return _unTouchFrame; }
    virtual void setUnTouchFrame(engine::Rect frame) { _unTouchFrame = frame; }
    virtual bool getIsSelfDismiss() const { return _isSelfDismiss; }
    virtual void setIsSelfDismiss(bool selfDismiss) { _isSelfDismiss = selfDismiss; }
    virtual engine::Ref* getTarget() const { return _target; }
    virtual void setTarget(engine::Ref* target) { _target = target; }
    virtual Selector getOnExitSelector() const { return _onExitSelector; }
    virtual void setOnExitSelector(Selector selector) { _onExitSelector = std::move(selector); }
    virtual Selector getOnEnterSelector() const { return _onEnterSelector; }
    virtual void setOnEnterSelector(Selector selector) { _onEnterSelector = std::move(selector); }
    void closeView(engine::Node* sender) override;

    /// A new title bar (the old one goes), anchor (0, 1) at the top left of the design size.
    engine::Sprite* setTitleBackground(const char* picture);
    /// The icon at the title bar's centre; nothing without a title bar.
    void setIcon(const char* picture);
    void goBackCallBack(engine::Ref* sender);

    /// Leaves its parent with clean-up and takes its background away too (it may stand in a scene).
    void removeFromParentAndCleanup(bool cleanup) override;

    /// Whether a touch has come to the layer while it was visible.
    bool isTouched() const { return _touched; }
    void setTouched(bool touched) { _touched = touched; }

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch*, engine::Event*) override {}
    void onTouchEnded(engine::Touch*, engine::Event*) override {}
    void onTouchCancelled(engine::Touch*, engine::Event*) override {}

protected:
    MiniGamePopLayer() = default;
    ~MiniGamePopLayer() override = default;

    engine::Sprite* _backgroundSprite = nullptr;  // not owned
    engine::Sprite* _iconSprite = nullptr;        // a child of the title bar
    engine::Sprite* _titleBackground = nullptr;   // a child
    engine::Rect _touchFrame;
    engine::Rect _unTouchFrame;
    bool _isSelfDismiss = true;
    engine::Ref* _target = nullptr;  // not owned
    Selector _onExitSelector;
    Selector _onEnterSelector;
    bool _touched = false;
};

}  // namespace MINIGAMEUI
