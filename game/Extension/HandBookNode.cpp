/*
 * Shows one book row as open or locked and passes its button's click to the delegate. setEnable()
 * drives the colour, the button and the flag that onPlayButton() tests, so the three change
 * together.
 */
#include "Extension/HandBookNode.h"

#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "engine/ui/Button.h"

QP_CCS_READER(HandBookNode);

bool HandBookNode::init() {
    if (!TableViewCell::init()) return false;
    // The grey of a locked row reaches every node of the row.
    setCascadeColorEnabled(true);
    return true;
}

engine::layout::ClickCallback HandBookNode::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name, {{"onPlayButton", &HandBookNode::onPlayButton}});
}

void HandBookNode::setEnable(bool enable) {
    _enable = enable;
    setColor(enable ? engine::Color3B::WHITE : engine::Color3B::GRAY);
    // The lookup is by name and a row without the button is tolerated; it still changes colour.
    if (auto* button = dynamic_cast<engine::ui::Button*>(
            qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(this, "button")))
        button->setEnabled(enable);
}

void HandBookNode::onPlayButton(engine::Ref*) {
    if (_enable && _delegate) _delegate->onButtonTouched(this);
}
