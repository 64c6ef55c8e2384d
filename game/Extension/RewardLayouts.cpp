/*
 * Starts layout timelines on nodes and reads or sets the text of nodes of different kinds, so that
 * callers need not check for null or type themselves. Failure shows in the result: null, false or
 * empty text.
 */
#include "Extension/RewardLayouts.h"

#include "UICommon/SceneLayout.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/layout/Loader.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace rewards {

engine::layout::Timeline* playTimeline(engine::Node* target, const std::string& layout, const std::string& animation,
                                       bool loop) {
    if (!target) {
        engine::log("%s: no node to play \"%s\" on", layout.c_str(), animation.c_str());
        return nullptr;
    }
    engine::layout::Timeline* timeline = engine::layout::Loader::createTimeline(layout);
    if (!timeline) {
        engine::log("%s: no timeline for \"%s\"", layout.c_str(), animation.c_str());
        return nullptr;
    }
    // The timeline plays as an action of the target, so use the returned pointer only while that
    // action is still on the node.
    target->runAction(timeline);
    timeline->play(animation, loop);
    return timeline;
}

engine::ui::Button* seekButton(engine::Node* root, const std::string& name) {
    // The cast turns both a missing node and a node of another kind into null.
    return dynamic_cast<engine::ui::Button*>(seek(root, name));
}

bool setText(engine::Node* node, const std::string& text) { return scenelayout::setNodeText(node, text); }

std::string getText(engine::Node* node) {
    // A null node fails all three casts and ends at the empty text.
    if (auto* label = dynamic_cast<engine::Label*>(node)) return label->getString();
    if (auto* widget = dynamic_cast<engine::ui::Text*>(node)) return widget->getString();
    if (auto* button = dynamic_cast<engine::ui::Button*>(node)) return button->getTitleText();
    return {};
}

}  // namespace rewards
