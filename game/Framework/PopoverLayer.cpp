/*
 * Takes a dialog from its first show to its removal. The popover runs the animations, while the
 * manager lists it and keeps it in the overlay. close() only asks the content to hide; the
 * content's callback then leads through onContentHidden() to the mask's fade-out and the removal.
 * The manager's list holds plain pointers and relies on the layer's child references, so list and
 * layer have to change together.
 */
#include "Framework/PopoverLayer.h"

#include <algorithm>

#include "Framework/NotificationScene.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/ui/Layout.h"

namespace qp {

PopoverLayer* PopoverLayer::createWithContentNode(PopoverContentNode* content) {
    return engine::createObject<PopoverLayer>([&](PopoverLayer& popover) { return popover.initWithContentNode(content); });
}

bool PopoverLayer::initWithContentNode(PopoverContentNode* content) {
    if (!content) {
        engine::log("popover: no content node");
        return false;
    }
    if (!Layer::init()) return false;
    const engine::Size size = getContentSize();
    content->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    // Order 1 keeps the content above the mask, which show() adds at 0.
    addChild(content, 1);
    _contentNode = content;
    // The callback captures a bare pointer to this popover, which is why the destructor clears it.
    content->setHidingFinishedCallback([this] { onContentHidden(); });
    return true;
}

PopoverLayer::~PopoverLayer() {
    // A content node that outlives its popover must not call back into it.
    const auto& children = getChildren();
    // The stored pointer is only compared until it is found among the children, since a content
    // node that was removed earlier may no longer exist.
    if (_contentNode && std::find(children.begin(), children.end(), _contentNode) != children.end())
        _contentNode->setHidingFinishedCallback(nullptr);
}

void PopoverLayer::show() {
    // Keeps the popover alive to the end of the call, even if the content's show() leads to its
    // removal.
    engine::RefPtr<PopoverLayer> hold(this);
    QPPopoverManager::getInstance()->addPopoverLayer(this);
    _status = PopoverLayerStatus::Shown;
    if (_contentNode) _contentNode->show();
    engine::Node* mask = getMask();
    if (!mask) {
        engine::ui::Layout* layout = engine::ui::Layout::create();
        layout->setContentSize(getContentSize());
        layout->setTouchEnabled(true);  // swallows what it receives
        layout->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
        layout->setBackGroundColor(engine::Color3B(0, 0, 0));
        layout->setOpacity(0);
        addChild(layout, 0, kMaskTag);
        mask = layout;
    }
    // A close still fading out is called off: the popover stays.
    mask->stopAllActions();
    // A completed close leaves the mask hidden, so a popover shown again has to make it visible
    // before fading it in.
    mask->setVisible(true);
    mask->setOpacity(0);
    mask->runAction(engine::FadeTo::create(kMaskFadeSeconds, kMaskOpacity));
}

void PopoverLayer::close() {
    if (!_contentNode) return;
    _status = PopoverLayerStatus::Closing;
    _contentNode->hide();
}

void PopoverLayer::onContentHidden() {
    engine::Node* mask = getMask();
    if (!mask) {
        QPPopoverManager::getInstance()->removePopoverLayer(this);
        return;
    }
    mask->stopAllActions();
    mask->runAction(engine::Sequence::create(engine::FadeTo::create(kMaskFadeSeconds, 0), engine::Hide::create(),
                                             engine::CallFunc::create([this] {
                                                 // Set before the removal, which may give up the last
                                                 // lasting reference to this popover.
                                                 _status = PopoverLayerStatus::Hidden;
                                                 QPPopoverManager::getInstance()->removePopoverLayer(this);
                                             })));
}

}  // namespace qp

QPPopoverManager::QPPopoverManager() : _layer(engine::Layer::create()) {
    // Added without an order of its own, so nodes put in at the centre or top order draw above the
    // popovers.
    NotificationScene::getInstance()->setNode(_layer.get());
}

QPPopoverManager::~QPPopoverManager() {
    engine::Director::getInstance()->setNotificationNode(nullptr);
    _popovers.clear();
}

void QPPopoverManager::addPopoverLayer(qp::PopoverLayer* popover) {
    // The check for duplicates lets show() run again on an open popover without adding it to the
    // layer twice.
    if (!popover || std::find(_popovers.begin(), _popovers.end(), popover) != _popovers.end()) return;
    _popovers.push_back(popover);
    _layer->addChild(popover);
}

void QPPopoverManager::removePopoverLayer(qp::PopoverLayer* popover) {
    auto it = std::find(_popovers.begin(), _popovers.end(), popover);
    if (it == _popovers.end()) return;
    _popovers.erase(it);
    // The layer's reference may be the last one, so this one keeps the popover valid until its
    // removal has returned.
    engine::RefPtr<qp::PopoverLayer> hold(popover);
    popover->removeFromParentAndCleanup(true);
}
