/*
 * Runs a pop-up as two parallel animations, one on the mask and one on the content node. The base
 * class handles the mask, the removal and the callbacks; each kind passes only its content's
 * animations, as lambdas, to showContent or hideContent. The content is given with setSubNode,
 * which puts it into the kind's hidden starting state, and show then brings it in. On an animated
 * hide the content's last step and the mask's removal step can both report the end, and
 * _didHidePending, shared between them, lets only the first one through.
 */
#include "Framework/KMPopLayer.h"

#include "engine/core/Actions.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"

namespace VemiraDraw {

using namespace engine;

namespace {

template <class T>
T* made(T* popup, float width, float height) {
    // A new object starts with one reference. A failed init gives it up here, which destroys the
    // pop-up; a good one hands it to the autorelease pool, so the caller has to add or retain the
    // result.
    if (!popup->initWithWidthAndHeight(width, height)) {
        popup->release();
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// Three steps of 2/15 s make a bounce of 0.4 s, the same length as the mask's fade.
constexpr float kBounceStep = 2.0f / 15;

}  // namespace

// ---- KMPopLayer ----

KMPopLayer::~KMPopLayer() { TextureCache::getInstance()->removeUnusedTextures(); }

bool KMPopLayer::initWithWidthAndHeight(float width, float height) {
    if (!Layer::init()) return false;
    // Written as a negated comparison so that NaN is refused along with negative sizes; zero is
    // allowed.
    if (!(width >= 0) || !(height >= 0)) {
        log("pop-up: a size of %g x %g", width, height);
        return false;
    }
    setTouchMode(TouchMode::ONE_BY_ONE);
    setTouchEnabled(true);
    setContentSize(Size(width, height));
    _maskLayer = LayerColor::create(Color4B(0, 0, 0, 255), width, height);
    if (!_maskLayer) return false;
    _maskLayer->setPosition(Vec2(0, 0));
    _maskLayer->setOpacity(0);
    // The low z-order keeps the mask behind the content, which is added at 0.
    addChild(_maskLayer, -999);
    return true;
}

void KMPopLayer::setSubNode(Node* node) {
    // Setting the same node again must not go on, since the next step would remove it from the
    // pop-up with clean-up.
    if (node == _subNode) return;
    if (_subNode) _subNode->removeFromParentAndCleanup(true);
    _subNode = node;
    if (!node) return;
    node->setIgnoreAnchorPointForPosition(false);
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
    addChild(node, 0);
    // Comes after the centring because a kind may override part of it: the drop-down replaces the
    // y just set.
    prepareSubNode(node);
}

void KMPopLayer::show(bool animated) {
    if (!animated) {
        _maskLayer->setOpacity(kMaskOpacity);
        return;
    }
    if (_bAnimating) return;
    // Stopping the mask's actions also drops the removal step of an animated hide still running,
    // so a pop-up shown again in time stays in its parent.
    _maskLayer->stopAllActions();
    _maskLayer->runAction(FadeTo::create(kMaskFadeSeconds, kMaskOpacity));
}

void KMPopLayer::hide(bool animated, bool remove) {
    if (!animated) {
        _maskLayer->setOpacity(0);
        if (remove) hiddenAnimationDone();
        return;
    }
    if (_bAnimating) return;
    _maskLayer->stopAllActions();
    if (remove)
        _maskLayer->runAction(Sequence::create(FadeTo::create(kMaskFadeSeconds, 0),
                                               CallFunc::create([this] { hiddenAnimationDone(); })));
    else
        _maskLayer->runAction(FadeTo::create(kMaskFadeSeconds, 0));
}

void KMPopLayer::hiddenAnimationDone() {
    // Removal stops the content's own hide, so the end of the hide is told here when it has not been yet.
    RefPtr<KMPopLayer> hold(this);
    // The callback runs before the removal, so the pop-up is still in the scene when the target
    // hears of it. The hold above keeps the object alive until both steps are done.
    endOfHide();
    removeFromParentAndCleanup(true);
}

void KMPopLayer::showContent(bool animated, const std::function<void()>& settle, const std::function<void()>& animate) {
    // The qualified name calls the base version directly; an unqualified call would reach the
    // kind's override, which calls back into this method without end.
    KMPopLayer::show(animated);
    if (!_subNode) return;
    if (!animated) {
        settle();
        return;
    }
    _subNode->stopAllActions();
    animate();
}

void KMPopLayer::hideContent(bool animated, bool remove, const std::function<std::vector<FiniteTimeAction*>()>& hiding) {
    // Told before anything changes, so the target still sees the pop-up as it was shown.
    willHideCallback();
    engine::RefPtr<KMPopLayer> hold(this);  // a hide without animation may remove the pop-up
    KMPopLayer::hide(animated, remove);
    // An instant hide ends here and starts no content animation. An animated hide without content
    // fades just the mask and does not arm the did-hide callback.
    if (!animated || !_subNode) return;
    _subNode->stopAllActions();
    // Armed before the steps run, so that a removal arriving first can still report the end.
    contentHideStarted();
    std::vector<FiniteTimeAction*> steps = hiding();
    steps.push_back(CallFunc::create([this] { endOfHide(); }));
    _subNode->runAction(Sequence::create(steps));
}

void KMPopLayer::contentHideStarted() { _didHidePending = true; }

void KMPopLayer::endOfHide() {
    // Cleared before the callback is called, so a callback that hides or removes the pop-up again
    // cannot be told twice for the same hide.
    if (!_didHidePending) return;
    _didHidePending = false;
    didHideCallback();
}

void KMPopLayer::setWillHideTarget(Ref* target, SEL_PopLayerCallback willHide, SEL_PopLayerCallback didHide) {
    _sender = target;
    _willHide = willHide;
    _didHide = didHide;
}

void KMPopLayer::willHideCallback() {
    // Both the target and the method must be set; passing null for either one switches that
    // callback off.
    if (_sender && _willHide) (_sender->*_willHide)(this);
}

void KMPopLayer::didHideCallback() {
    if (_sender && _didHide) (_sender->*_didHide)(this);
}

bool KMPopLayer::onTouchBegan(Touch* touch, Event*) {
    if (!touch) return false;
    // The bounding box is in the parent's space while the touch is in world points, hence the
    // conversion. Without a parent the two are compared directly.
    const Vec2 at = getParent() ? getParent()->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return getBoundingBox().containsPoint(at);
}

// ---- KMDropDownPopLayer ----

KMDropDownPopLayer* KMDropDownPopLayer::create(float width, float height) {
    return made(new KMDropDownPopLayer(), width, height);
}

void KMDropDownPopLayer::prepareSubNode(Node* node) { node->setPositionY(getContentSize().height); }

float KMDropDownPopLayer::restingY() const {
    // The content is anchored at its centre, so half its height below the top makes its upper edge
    // touch the pop-up's: a height of 400 with content of 100 gives 350.
    return getContentSize().height - (_subNode ? _subNode->getContentSize().height / 2 : 0);
}

void KMDropDownPopLayer::show(bool animated) {
    showContent(
        animated, [this] { _subNode->setPosition(Vec2(_subNode->getPositionX(), restingY())); },
        [this] {
            const float x = _subNode->getPositionX();
            const float y = restingY();
            // Starts squashed; the scale steps then stretch to 1.1, flatten to 0.9 and settle at
            // 1.
            _subNode->setScaleY(0.8f);
            _subNode->runAction(Sequence::create(EaseIn::create(ScaleTo::create(kBounceStep, 1.0f, 1.1f), 1.5f),
                                                 ScaleTo::create(kBounceStep, 1.0f, 0.9f),
                                                 EaseOut::create(ScaleTo::create(kBounceStep, 1.0f, 1.0f), 1.5f)));
            // Runs beside the scaling with the same step lengths. For a resting y of 350 the
            // content falls to 290, rebounds to 390 and settles at 350.
            _subNode->runAction(Sequence::create(EaseIn::create(MoveTo::create(kBounceStep, Vec2(x, y - 60)), 1.5f),
                                                 MoveTo::create(kBounceStep, Vec2(x, y + 40)),
                                                 EaseOut::create(MoveTo::create(kBounceStep, Vec2(x, y)), 1.5f)));
        });
}

void KMDropDownPopLayer::hide(bool animated, bool remove) {
    hideContent(animated, remove, [this]() -> std::vector<FiniteTimeAction*> {
        // Goes back to the y that prepareSubNode gave, with the content's centre on the top edge.
        return {EaseInOut::create(MoveTo::create(0.4f, Vec2(_subNode->getPositionX(), getContentSize().height)), 1.8f)};
    });
}

// ---- KMPopUpPopLayer ----

KMPopUpPopLayer* KMPopUpPopLayer::create(float width, float height) { return made(new KMPopUpPopLayer(), width, height); }

void KMPopUpPopLayer::prepareSubNode(Node* node) { node->setScale(0); }

void KMPopUpPopLayer::show(bool animated) {
    showContent(
        animated, [this] { _subNode->setScale(1); },
        [this] { _subNode->runAction(EaseBounceOut::create(ScaleTo::create(0.5f, 1.0f))); });
}

void KMPopUpPopLayer::hide(bool animated, bool remove) {
    hideContent(animated, remove, []() -> std::vector<FiniteTimeAction*> {
        // The shrink and the fade run in turn, and 0.36 s plus 0.04 s matches the mask's 0.4 s.
        return {EaseInOut::create(ScaleTo::create(0.36f, 0.0f), 1.5f), FadeTo::create(0.04f, 0)};
    });
}

// ---- KMFadePopLayer ----

KMFadePopLayer* KMFadePopLayer::create(float width, float height) { return made(new KMFadePopLayer(), width, height); }

void KMFadePopLayer::prepareSubNode(Node* node) { node->setOpacity(0); }

void KMFadePopLayer::show(bool animated) {
    showContent(
        animated, [this] { _subNode->setOpacity(255); }, [this] { _subNode->runAction(FadeTo::create(0.25f, 255)); });
}

void KMFadePopLayer::hide(bool animated, bool remove) {
    // Lasts as long as the mask's fade, so content and mask disappear together.
    hideContent(animated, remove, []() -> std::vector<FiniteTimeAction*> { return {FadeTo::create(0.4f, 0)}; });
}

}  // namespace VemiraDraw
