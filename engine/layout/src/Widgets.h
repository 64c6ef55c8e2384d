#pragma once
// The widget kinds of layouts (engine::ui).
#include <string>

#include "engine/layout/CallbackProvider.h"
#include "engine/layout/layout_generated.h"

namespace engine {
class Node;
}

namespace engine::layout::detail {

/// True for the kinds that are widgets (Panel ... PageView).
bool isWidgetKind(fb::NodeKind kind);

/// A new widget of the tree's kind with its options and common properties applied, or nullptr when
/// the kind is not a widget kind.
Node* createWidget(const fb::NodeTree* tree, const std::string& where);

/// The kind's options on a node a custom reader made, when the node is of that kind's widget class;
/// false when it is not (nothing done).
bool applyWidgetOptions(Node* node, const fb::NodeTree* tree, const std::string& where);

/// Part of the common-property step: the callback's name and type and the action tag on a widget
/// (setCallbackName, setCallbackType, setActionTag).
void applyUiCommon(Node* node, const fb::NodeTree* tree);

/// Gives the resolved handler to a widget: a click to addClickEventListener, a touch to
/// addTouchEventListener, an event to the widget's event listener (check box, slider, scroll, list
/// and page views). False when the node is not a widget.
bool bindWidgetCallback(Node* node, const LayoutCallback& callback, const std::string& where);

/// Adds a child as the layout file lists it: a widget in a list or page view becomes its next item.
void addLayoutChild(Node* parent, Node* child);

}  // namespace engine::layout::detail
