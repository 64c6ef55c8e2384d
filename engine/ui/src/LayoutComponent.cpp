/*
 * Keeps layout rules beside the nodes they apply to: one shared registry maps a bound node to its
 * component and drops the entry when the node is destroyed. refreshLayout turns the percentages,
 * edge margins and stretching into a size and position measured against the parent's content size.
 * Helper applies this to a whole tree, parents before children, and also searches trees by name or
 * tag.
 */
#include "engine/ui/LayoutComponent.h"

#include <map>

namespace engine::ui {

namespace {
/// Components by node; a component goes away with its node.
class Registry : public NodeTargetObserver {
public:
    // Created on first use and never deleted, so nodes destroyed late, during program exit, still
    // find a live observer.
    static Registry& get() {
        static Registry* r = [] {
            auto* reg = new Registry();
            Node::addTargetObserver(reg);
            return reg;
        }();
        return *r;
    }
    void nodeDestroyed(Node* node) override { map.erase(node); }
    std::map<const Node*, RefPtr<LayoutComponent>> map;
};
}  // namespace

// A node has at most one component; binding it again returns the existing one with its settings.
LayoutComponent* LayoutComponent::bind(Node* node) {
    if (!node) return nullptr;
    auto& map = Registry::get().map;
    auto it = map.find(node);
    if (it != map.end()) return it->second.get();
    RefPtr<LayoutComponent> c = createObject<LayoutComponent>();
    c->_owner = node;
    map[node] = c;
    return c.get();
}

LayoutComponent* LayoutComponent::find(const Node* node) {
    auto& map = Registry::get().map;
    auto it = map.find(node);
    return it == map.end() ? nullptr : it->second.get();
}

// The steps build on each other: percentages come first, stretching may then replace the size, and
// the edge rules come last because they need the final size and override a percentage position.
// With a parent 200 wide, a right margin of 10, a width of 50, anchor 0.5 and scale 1, RIGHT gives
// x = 200 - 10 - 25 = 165.
void LayoutComponent::refreshLayout() {
    if (!_active || !_owner || !_owner->getParent()) return;
    const Size ps = _owner->getParent()->getContentSize();
    Size size = _owner->getContentSize();
    if (_percentWidth) size.width = ps.width * _sizePercent.x;
    if (_percentHeight) size.height = ps.height * _sizePercent.y;
    const Vec2 a = _owner->getAnchorPoint();
    const float sx = _owner->getScaleX(), sy = _owner->getScaleY();
    Vec2 pos = _owner->getPosition();
    if (_percentX) pos.x = ps.width * _positionPercent.x;
    if (_percentY) pos.y = ps.height * _positionPercent.y;

    // horizontal
    if (_stretchWidth && _hEdge == HorizontalEdge::NONE) size.width = std::max(0.0f, ps.width - _left - _right) / (sx != 0 ? sx : 1);
    switch (_hEdge) {
        case HorizontalEdge::LEFT: pos.x = _left + a.x * size.width * sx; break;
        case HorizontalEdge::RIGHT: pos.x = ps.width - _right - (1 - a.x) * size.width * sx; break;
        case HorizontalEdge::CENTER: pos.x = ps.width / 2 + (_left - _right) / 2 + (a.x - 0.5f) * size.width * sx; break;
        case HorizontalEdge::NONE:
            if (_stretchWidth) pos.x = _left + a.x * size.width * sx;
            break;
    }
    // Stretching applies only when no edge is chosen. Dividing by the scale makes the drawn height
    // fill the gap: a parent of 300, margins of 20 and 30 and a scale of 2 give 125, drawn as 250.
    // A zero scale counts as 1 here.
    if (_vEdge == VerticalEdge::NONE && _stretchHeight) size.height = std::max(0.0f, ps.height - _top - _bottom) / (sy != 0 ? sy : 1);
    switch (_vEdge) {
        case VerticalEdge::BOTTOM: pos.y = _bottom + a.y * size.height * sy; break;
        case VerticalEdge::TOP: pos.y = ps.height - _top - (1 - a.y) * size.height * sy; break;
        case VerticalEdge::CENTER: pos.y = ps.height / 2 + (_bottom - _top) / 2 + (a.y - 0.5f) * size.height * sy; break;
        case VerticalEdge::NONE:
            if (_stretchHeight) pos.y = _bottom + a.y * size.height * sy;
            break;
    }
    if (size != _owner->getContentSize()) _owner->setContentSize(size);
    _owner->setPosition(pos);
}

void Helper::doLayout(Node* root) {
    if (!root) return;
    // Walks a copy, so a change to the child list during a refresh cannot invalidate the loop's
    // iterator. The root itself is not refreshed.
    for (Node* c : std::vector<Node*>(root->getChildren())) {
        // The child gets its new size before the recursion, because its own children are measured
        // against it.
        if (LayoutComponent* lc = LayoutComponent::find(c)) lc->refreshLayout();
        doLayout(c);
    }
}

// Tests the node itself before its children, depth first, so among equal names the first one met
// on that path wins.
Node* Helper::seekNodeByName(Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (Node* c : root->getChildren())
        if (Node* f = seekNodeByName(c, name)) return f;
    return nullptr;
}

Node* Helper::seekNodeByTag(Node* root, int tag) {
    if (!root) return nullptr;
    if (root->getTag() == tag) return root;
    for (Node* c : root->getChildren())
        if (Node* f = seekNodeByTag(c, tag)) return f;
    return nullptr;
}

}  // namespace engine::ui
