#pragma once
// The generic alert shown inside a popover: a text, an OK button the caller wires up, and a close
// button. Made from "Ccs/Extension/UICommon/CommonAlertNode/CommonAlertNode.csb" (nodes "okButton",
// "closeButton", "Text_1"; animations "showAlert" and "hideAlert"):
//
//     CommonAlertNode* alert = CommonAlertNode::nodeWithCSLoader();
//     alert->setBody("Not enough diamonds!");
//     alert->getOKButton()->addClickEventListener(...);
//     qp::PopoverLayer::createWithContentNode(alert)->show();
//
// The close button's callback ("closeButton") hides the alert; the popover hears the end of
// "hideAlert" through its hiding-finished callback. For the common case, CommonAlertNode::popUp(body,
// onOk) does all of the above and answers OK once.
#include <functional>
#include <string>

#include "Framework/PopoverLayer.h"
#include "Framework/QPCcsFileInit.h"
#include "UICommon/SceneLayout.h"
#include "engine/layout/CallbackProvider.h"

namespace engine {
namespace ui {
class Button;
}
namespace layout {
class Timeline;
}
}  // namespace engine

class CommonAlertNode : public engine::layout::CallbackProvider,
                        public qp::QPCcsFileInit,
                        public qp::PopoverContentNode {
public:
    static constexpr const char* kLayout = "Ccs/Extension/UICommon/CommonAlertNode/CommonAlertNode.csb";

    ENGINE_CREATE_FUNC(CommonAlertNode)
    /// The alert from its layout at the layout's own size; null when the layout does not load.
    static CommonAlertNode* nodeWithCSLoader();
    /// Shows an alert with `body` in a popover; its OK button closes the popover and then runs `onOk`,
    /// once (a second tap while it fades out does nothing). Null (logged) when the alert does not load.
    static qp::PopoverLayer* popUp(const std::string& body, std::function<void()> onOk);

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;

    virtual engine::ui::Button* getOKButton() const { return _okButton; }
    virtual void setOKButton(engine::ui::Button* button) { _okButton = button; }
    virtual engine::ui::Button* getCloseButton() const { return _closeButton; }
    virtual void setCloseButton(engine::ui::Button* button) { _closeButton = button; }
    virtual const std::string& getBody() const { return _body; }
    virtual void setBody(const std::string& body) { _body = body; }
    void onEnter() override;
    /// Plays "showAlert" and shows the body in "Text_1".
    void show() override;
    /// Plays "hideAlert"; at its last frame the popover's hiding-finished callback runs.
    void hide() override;

    void closeCallback(engine::Ref* sender);

protected:
    CommonAlertNode() = default;
    ~CommonAlertNode() override;
    engine::layout::Timeline* timeline();

    engine::ui::Button* _okButton = nullptr;     // a child
    engine::ui::Button* _closeButton = nullptr;  // a child
    std::string _body;
    engine::layout::Timeline* _timeline = nullptr;  // retained
};

class CommonAlertNodeReader : public LayoutReaderOf<CommonAlertNode> {
public:
    static CommonAlertNodeReader* getInstance();
};
