#pragma once
// Small helpers the reward widgets share: a layout's timeline played on a node, nodes of a layout found
// by name and kind.
#include <string>

#include "Framework/QPUIHelper.h"

namespace engine {
class Node;
namespace layout {
class Timeline;
}
namespace ui {
class Button;
}
}  // namespace engine

namespace rewards {

/// A new timeline of `layout` run on `target`, playing `animation` (once or looped); null, with a log
/// line, when the file has no timeline to give or the target is null. The timeline stays on the target
/// until stopped.
engine::layout::Timeline* playTimeline(engine::Node* target, const std::string& layout, const std::string& animation,
                                       bool loop);

/// The node of that name in the tree (depth first, the root included), or null.
inline engine::Node* seek(engine::Node* root, const std::string& name) {
    return qp::QPUIHelper::getInstance()->seekNodeByName(root, name);
}
/// The button of that name in the tree, or null (also when the node of that name is no button).
engine::ui::Button* seekButton(engine::Node* root, const std::string& name);
/// Sets the text of a label, a text widget or a button's title; false when the node shows no text.
bool setText(engine::Node* node, const std::string& text);
/// The text a label, text widget or button title shows ("" for other nodes).
std::string getText(engine::Node* node);

}  // namespace rewards
