#pragma once
// A modal pop-up: a window-sized colour layer that takes every touch inside its touch frame, lets the
// touches inside its untouch frame through to what lies below, and (when self-dismissing) closes on the
// touch it takes. It may carry a background picture (in another scene, too), a title bar with two back
// buttons and an icon, and tells a target when it enters and leaves the scene.
//
// Frames are stored as (x, top, width, height): the rectangle with origin (x, top - height).
#include <initializer_list>
#include <string>

#include "engine/core/Layer.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class GZPopLayer;

/// What a pop-up's content can call to close it.
class GZPopLayerCloseDelegate {
public:
    virtual ~GZPopLayerCloseDelegate() = default;
    virtual void closeView(engine::Node* node) = 0;
};

/// A member function of the target, handed the pop-up.
using SEL_GZPopLayer = void (engine::Ref::*)(GZPopLayer* popLayer);

template <class T>
SEL_GZPopLayer gzPopLayerSelector(void (T::*method)(GZPopLayer*)) {
    return static_cast<SEL_GZPopLayer>(method);
}

class GZPopLayer : public engine::LayerColor, public GZPopLayerCloseDelegate {
public:
    static GZPopLayer* create();
    static GZPopLayer* create(engine::Node* child);
    static GZPopLayer* create(std::initializer_list<engine::Node*> children);
    /// Any argument may be null. The title bar, its buttons and the icon are made only with a title
    /// background; a background with a scene goes into that scene, scaled to fill the window.
    static GZPopLayer* create(const char* backgroundPath, engine::Scene* scene, const char* titleBackgroundPath,
                              const char* leftNormal, const char* leftPressed, const char* rightNormal,
                              const char* rightPressed, const char* iconPath);

    bool init() override;
    virtual bool initWithChildren(std::initializer_list<engine::Node*> children);

    virtual engine::Sprite* getBackgroundSprite() const { return _backgroundSprite; }
    virtual void setBackgroundSprite(engine::Sprite* sprite);
    virtual engine::Rect getTouchFrame() const { return _touchFrame; }
    virtual void setTouchFrame(const engine::Rect& frame) { _touchFrame = frame; }
    virtual engine::Rect getUnTouchFrame() const { return _unTouchFrame; }
    virtual void setUnTouchFrame(const engine::Rect& frame) { _unTouchFrame = frame; }
    virtual bool getIsSelfDismiss() const { return _isSelfDismiss; }
    virtual void setIsSelfDismiss(bool selfDismiss) { _isSelfDismiss = selfDismiss; }
    virtual engine::Ref* getTarget() const { return _target; }
    virtual void setTarget(engine::Ref* target) { _target = target; }
    virtual SEL_GZPopLayer getOnExitSelector() const { return _onExitSelector; }
    virtual void setOnExitSelector(SEL_GZPopLayer selector) { _onExitSelector = selector; }
    virtual SEL_GZPopLayer getOnEnterSelector() const { return _onEnterSelector; }
    virtual void setOnEnterSelector(SEL_GZPopLayer selector) { _onEnterSelector = selector; }
    void closeView(engine::Node* node) override;

    void setTitleBackground(const char* path);
    void setIcon(const char* path);
    engine::Sprite* getTitleBackground() const { return _titleBackground; }
    engine::Sprite* getIconSprite() const { return _iconSprite; }
    void goBackCallBack(engine::Ref* sender);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    /// Leaves the parent with clean-up, and takes the background picture along wherever it is.
    void removeFromParentAndCleanup(bool cleanup) override;
    void onEnter() override;
    void onExit() override;

    /// A frame in the stored form from a rectangle.
    static engine::Rect storedFrame(const engine::Rect& rect);
    /// The rectangle a stored frame stands for.
    static engine::Rect frameRect(const engine::Rect& stored);

    GZPopLayer() = default;
    ~GZPopLayer() override;

private:
    void addBackButton(const char* normal, const char* pressed, bool left);

    engine::Sprite* _backgroundSprite = nullptr;  // retained
    engine::Sprite* _iconSprite = nullptr;        // a child of the title bar
    engine::Sprite* _titleBackground = nullptr;   // a child
    engine::Rect _touchFrame;
    engine::Rect _unTouchFrame;
    bool _isSelfDismiss = true;
    engine::Ref* _target = nullptr;  // not retained
    SEL_GZPopLayer _onExitSelector = nullptr;
    SEL_GZPopLayer _onEnterSelector = nullptr;
};
