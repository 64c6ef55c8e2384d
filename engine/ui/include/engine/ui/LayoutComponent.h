#pragma once
// Placement of any node relative to its parent, as layout files describe it: a position and size
// either absolute or as fractions of the parent's content size, an edge the node keeps its margin to
// (left/right/centre, bottom/top/centre), and stretching between both margins.
//
// This is the one place a node's placement is kept: the layout loader writes what a file says here,
// code may read and change it here, and the layout pass reads nothing else.
//
// A component is bound to one node (LayoutComponent::bind) and lives as long as the node. Nothing
// moves until refreshLayout() runs: Helper::doLayout(root), the layout pass, refreshes every bound node
// under root, parents before children; the layout loader runs it after sizing a root.
//
// Apart from this, a widget can follow its parent by itself (Widget::setPositionType/setSizeType with
// PERCENT: placed whenever it enters or its parent widget is resized); layout files never switch that on.
#include "engine/core/Node.h"

namespace engine::ui {

class LayoutComponent : public Ref {
public:
    enum class HorizontalEdge { NONE, LEFT, RIGHT, CENTER };
    enum class VerticalEdge { NONE, BOTTOM, TOP, CENTER };

    /// The component of `node`, made on first use.
    static LayoutComponent* bind(Node* node);
    /// The component of `node`, or nullptr.
    static LayoutComponent* find(const Node* node);

    Node* getOwner() const { return _owner; }

    void setPositionPercentXEnabled(bool e) { _percentX = e; }
    void setPositionPercentYEnabled(bool e) { _percentY = e; }
    void setPositionPercentX(float x) { _positionPercent.x = x; }
    void setPositionPercentY(float y) { _positionPercent.y = y; }
    const Vec2& getPositionPercent() const { return _positionPercent; }
    void setPercentWidthEnabled(bool e) { _percentWidth = e; }
    void setPercentHeightEnabled(bool e) { _percentHeight = e; }
    void setPercentWidth(float w) { _sizePercent.x = w; }
    void setPercentHeight(float h) { _sizePercent.y = h; }
    const Vec2& getSizePercent() const { return _sizePercent; }
    void setHorizontalEdge(HorizontalEdge e) { _hEdge = e; }
    HorizontalEdge getHorizontalEdge() const { return _hEdge; }
    void setVerticalEdge(VerticalEdge e) { _vEdge = e; }
    VerticalEdge getVerticalEdge() const { return _vEdge; }
    void setLeftMargin(float m) { _left = m; }
    void setRightMargin(float m) { _right = m; }
    void setTopMargin(float m) { _top = m; }
    void setBottomMargin(float m) { _bottom = m; }
    float getLeftMargin() const { return _left; }
    float getRightMargin() const { return _right; }
    float getTopMargin() const { return _top; }
    float getBottomMargin() const { return _bottom; }
    void setStretchWidthEnabled(bool e) { _stretchWidth = e; }
    void setStretchHeightEnabled(bool e) { _stretchHeight = e; }
    void setActiveEnabled(bool e) { _active = e; }
    bool isActiveEnabled() const { return _active; }

    /// Places and sizes the owner inside its parent's content size.
    void refreshLayout();

    bool init() { return true; }
    LayoutComponent() = default;

private:
    Node* _owner = nullptr;
    bool _active = true;
    bool _percentX = false, _percentY = false, _percentWidth = false, _percentHeight = false;
    Vec2 _positionPercent, _sizePercent;
    HorizontalEdge _hEdge = HorizontalEdge::NONE;
    VerticalEdge _vEdge = VerticalEdge::NONE;
    float _left = 0, _right = 0, _top = 0, _bottom = 0;
    bool _stretchWidth = false, _stretchHeight = false;
};

struct Helper {
    /// The layout pass: refreshes the layout components of every node under `root` (not root itself),
    /// parents first, so each node is placed against its parent's new size.
    static void doLayout(Node* root);
    /// The first node named `name` in the tree under root (root included), depth first.
    static Node* seekNodeByName(Node* root, const std::string& name);
    static Node* seekNodeByTag(Node* root, int tag);
};

}  // namespace engine::ui
