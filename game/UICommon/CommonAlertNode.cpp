/*
 * Builds an alert from its layout, shows a body text in it and reports when it has been hidden.
 * popUp loads the alert, wraps it in a popover and binds the OK button. show and hide play two
 * animations of one timeline, made on first use; its single last-frame callback is set by hide and
 * cleared by show.
 */
#include "UICommon/CommonAlertNode.h"

#include <memory>

#include "Framework/QPUIHelper.h"
#include "engine/core/Log.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Button.h"

CommonAlertNodeReader* CommonAlertNodeReader::getInstance() {
    static CommonAlertNodeReader reader;
    return &reader;
}

ENGINE_LAYOUT_REGISTER_READER(CommonAlertNodeReader, CommonAlertNodeReader::getInstance);

CommonAlertNode::~CommonAlertNode() {
    if (_timeline) _timeline->release();
}

CommonAlertNode* CommonAlertNode::nodeWithCSLoader() {
    // The cast gives null when the root is missing or of another class. A missing button further
    // down only leaves its pointer null.
    auto* alert = dynamic_cast<CommonAlertNode*>(scenelayout::load(kLayout));
    if (!alert) {
        engine::log("CommonAlertNode: %s has no alert at its root", kLayout);
        return nullptr;
    }
    auto* ui = qp::Singleton<qp::QPUIHelper>::getInstance();
    alert->setOKButton(dynamic_cast<engine::ui::Button*>(ui->seekNodeByName(alert, "okButton")));
    alert->setCloseButton(dynamic_cast<engine::ui::Button*>(ui->seekNodeByName(alert, "closeButton")));
    return alert;
}

qp::PopoverLayer* CommonAlertNode::popUp(const std::string& body, std::function<void()> onOk) {
    CommonAlertNode* alert = nodeWithCSLoader();
    qp::PopoverLayer* popover = qp::PopoverLayer::createWithContentNode(alert);
    if (!popover) {
        engine::log("CommonAlertNode: the alert \"%s\" did not load", body.c_str());
        return nullptr;
    }
    alert->setBody(body);
    if (engine::ui::Button* ok = alert->getOKButton()) {
        // Shared by all copies of the listener, so a repeated tap neither closes the popover twice
        // nor runs onOk again.
        auto answered = std::make_shared<bool>(false);
        ok->addClickEventListener([popover, answered, onOk = std::move(onOk)](engine::Ref*) {
            if (*answered) return;
            *answered = true;
            popover->close();
            if (onOk) onOk();
        });
    }
    popover->show();
    return popover;
}

engine::layout::ClickCallback CommonAlertNode::onLocateClickCallback(const std::string& name) {
    if (name == "closeButton") return [this](engine::Ref* sender) { closeCallback(sender); };
    return {};
}

void CommonAlertNode::onEnter() {
    qp::PopoverContentNode::onEnter();
    if (getOnEnterFirstLoad()) setOnEnterFirstLoad(false);
}

engine::layout::Timeline* CommonAlertNode::timeline() {
    if (!_timeline) {
        _timeline = scenelayout::timeline(kLayout);
        if (!_timeline) return nullptr;
        // The alert holds its own reference besides the running action's; the destructor releases
        // it.
        _timeline->retain();
        runAction(_timeline);
    }
    return _timeline;
}

void CommonAlertNode::show() {
    if (engine::layout::Timeline* t = timeline()) {
        t->setLastFrameCallFunc(nullptr);
        t->play("showAlert", false);
    }
    // The text is written on each show, even without a timeline, so the body has to be set before.
    engine::Node* text = qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(this, "Text_1");
    if (!scenelayout::setNodeText(text, _body)) engine::log("CommonAlertNode: no text node \"Text_1\" for the body");
}

void CommonAlertNode::hide() {
    engine::layout::Timeline* t = timeline();
    if (!t || !t->isAnimationInfoExists("hideAlert")) {
        // Without the animation the alert is hidden at once.
        if (auto done = getHidingFinishedCallback()) done();
        return;
    }
    // show() clears this callback again, so only the end of "hideAlert" reports the hiding.
    t->setLastFrameCallFunc([this] {
        if (auto done = getHidingFinishedCallback()) done();
    });
    t->play("hideAlert", false);
}

// Closing this way does not run onOk, which is bound to the OK button alone.
void CommonAlertNode::closeCallback(engine::Ref*) { hide(); }
