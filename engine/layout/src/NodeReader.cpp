/*
 * Copies the properties that kinds of node have in common from a layout table onto a node, and
 * finds the readers of custom classes by name. applyCommonProperties writes the node itself, then
 * its NodeLayoutInfo, then its layout component through applyPlacement. The loader may run it more
 * than once on one node, for a custom class or a nested root, so it sets plain values and leaves
 * alone what the file does not give.
 */
#include "engine/layout/NodeReader.h"

#include "Schema.h"
#include "Widgets.h"
#include "engine/core/Node.h"
#include "engine/layout/LayoutInfo.h"
#include "engine/ui/LayoutComponent.h"

namespace engine::layout {

namespace {

using ui::LayoutComponent;

// The file's placement goes to the node's layout component, the one place the layout pass reads it from;
// a node the file does not place gets none (a nested root keeps what its own file gave it).
void applyPlacement(Node* node, const fb::NodeTree* tree) {
    const fb::Vec2f* pp = tree->percent_position();
    const fb::Vec2f* ps = tree->percent_size();
    const fb::Placement* place = tree->placement();
    if (!pp && !ps && !place) return;
    LayoutComponent* c = LayoutComponent::bind(node);
    if (pp) {
        c->setPositionPercentXEnabled(true);
        c->setPositionPercentYEnabled(true);
        c->setPositionPercentX(pp->x());
        c->setPositionPercentY(pp->y());
    }
    if (ps) {
        c->setPercentWidthEnabled(true);
        c->setPercentHeightEnabled(true);
        c->setPercentWidth(ps->x());
        c->setPercentHeight(ps->y());
    }
    if (place) {
        // The edge casts copy numbers, so the schema's edge values must match those of
        // LayoutComponent.
        c->setHorizontalEdge(static_cast<LayoutComponent::HorizontalEdge>(place->h_edge()));
        c->setVerticalEdge(static_cast<LayoutComponent::VerticalEdge>(place->v_edge()));
        c->setLeftMargin(place->left());
        c->setRightMargin(place->right());
        c->setTopMargin(place->top());
        c->setBottomMargin(place->bottom());
        c->setStretchWidthEnabled(place->stretch_width());
        c->setStretchHeightEnabled(place->stretch_height());
    }
}

}  // namespace

Node* NodeReader::createNodeWithFlatBuffers(const fb::NodeTree* tree) {
    Node* node = Node::create();
    applyCommonProperties(node, tree);
    return node;
}

// A field is written only when present or different from its default, so a second pass from an
// including node changes just what that node states.
void NodeReader::applyCommonProperties(Node* node, const fb::NodeTree* tree) {
    if (!node || !tree) return;
    if (tree->name() && tree->name()->size()) node->setName(tree->name()->str());
    if (tree->tag() != Node::INVALID_TAG) node->setTag(tree->tag());
    if (auto* a = tree->anchor()) node->setAnchorPoint(Vec2(a->x(), a->y()));
    if (tree->ignore_anchor()) node->setIgnoreAnchorPointForPosition(true);
    if (auto* s = tree->size()) node->setContentSize(Size(s->x(), s->y()));
    if (auto* p = tree->position()) node->setPosition(Vec2(p->x(), p->y()));
    if (auto* s = tree->scale()) node->setScale(s->x(), s->y());
    // 0 counts as not given: a nested root turned by 30 keeps its 30 when the including node's
    // rotation is 0. Opacity 255 and z 0 work the same way.
    if (tree->rotation() != 0) node->setRotation(tree->rotation());
    if (auto* k = tree->skew()) {
        node->setSkewX(k->x());
        node->setSkewY(k->y());
    }
    if (!tree->visible()) node->setVisible(false);
    if (auto* c = tree->color()) node->setColor(Color3B(c->r(), c->g(), c->b()));
    if (tree->opacity() != 255) node->setOpacity(tree->opacity());
    if (tree->cascade_opacity()) node->setCascadeOpacityEnabled(true);
    if (tree->cascade_color()) node->setCascadeColorEnabled(true);
    if (tree->z() != 0) node->setLocalZOrder(tree->z());

    NodeLayoutInfo& info = layoutInfoFor(node);
    if (tree->action_tag() != 0) info.actionTag = tree->action_tag();
    if (tree->class_name() && tree->class_name()->size()) info.className = tree->class_name()->str();
    if (tree->custom_property() && tree->custom_property()->size()) info.customProperty = tree->custom_property()->str();
    // Name and type are stored as a pair, so a type without a name changes nothing. This only
    // records them; the loader does the binding.
    if (tree->callback_name() && tree->callback_name()->size()) {
        info.callbackName = tree->callback_name()->str();
        info.callbackType = static_cast<CallbackType>(tree->callback_type());
    }
    applyPlacement(node, tree);
    detail::applyUiCommon(node, tree);
}

ReaderRegistry& ReaderRegistry::instance() {
    static ReaderRegistry* registry = new ReaderRegistry();  // never destroyed: readers may outlive main
    return *registry;
}

bool ReaderRegistry::registerReader(const std::string& readerName, ReaderFactory factory) {
    if (readerName.empty() || !factory) return false;
    // A second registration under the same name replaces the first.
    _factories[readerName] = std::move(factory);
    return true;
}

void ReaderRegistry::unregisterReader(const std::string& readerName) { _factories.erase(readerName); }

// The key is the class name plus "Reader", so "Foo" finds what was registered as "FooReader". The
// factory runs at every successful lookup and its result is neither kept here nor freed by the
// loader, so the factory decides who owns the reader.
NodeReader* ReaderRegistry::readerForClass(const std::string& className) const {
    auto it = _factories.find(className + "Reader");
    return it == _factories.end() ? nullptr : it->second();
}

}  // namespace engine::layout
