#pragma once
// What every scene asks of the UI: find a node of its layout by name, fit a node into a box, share a
// picture, and hang a layout button's titles and decorations on its picture. One instance, through qp::Singleton<qp::QPUIHelper>::getInstance().
#include <initializer_list>
#include <string>

#include "Framework/Singleton.h"
#include "engine/core/Math.h"

namespace engine {
class Node;
class RenderTexture;
}
namespace engine::ui {
class Button;
}

namespace qp {

class QPUIHelper : public Singleton<QPUIHelper> {
public:
    /// How fixNodeWithContentMode scales a node of content size W x H into a box of w x h.
    enum ContentMode : int {
        ContentModeStretch = 0,  ///< each axis apart: scale x = w/W, scale y = h/H
        ContentModeFit = 1,      ///< one scale, min(w/W, h/H): the whole node lies inside the box
        ContentModeFill = 2,     ///< one scale, max(w/W, h/H): the node covers the box
    };

    /// Depth-first search by exact name: the root itself, then each child in child order, each child's
    /// whole subtree before the next child. The first match wins; null root or no match gives null.
    engine::Node* seekNodeByName(engine::Node* root, const std::string& name);

    /// Scales `node` into `box` by `mode`; any other mode leaves the node unchanged. A null node, or a
    /// node or box without area, is logged and left unchanged.
    void fixNodeWithContentMode(engine::Node* node, const engine::Size& box, ContentMode mode);
    /// The same with the content size of `box`.
    void fixNodeWithContentMode(engine::Node* node, engine::Node* box, ContentMode mode);

    /// Hands the picture at `path` to the Java part's share sheet. `anchor` (the button that asked) is
    /// accepted for the sheet's position, which the Java call does not carry.
    void shareImage(const std::string& path, engine::Node* anchor);
    /// Saves the picture as "temp.jpg" in the writable folder (JPEG, no alpha) and, once the engine reports
    /// it written, shares that file as above. Nothing is shared when the picture cannot be saved.
    void shareImage(engine::RenderTexture* texture, engine::Node* anchor);
    /// Draws `nodes` in order on opaque white into a picture of `size` and shares it as above; nothing
    /// (logged) when the size is empty.
    void shareNodes(const engine::Size& size, std::initializer_list<engine::Node*> nodes, engine::Node* anchor);

    /// Moves every child of the button (its titles and decorations from the layout) onto the button's
    /// normal-state picture, in child order, so they grow and shrink with the picture when pressed. Each
    /// child keeps its position, z, actions and schedules. A null button is logged and left alone.
    void fixButtonTitle(engine::ui::Button* button);
    /// Depth-first over the tree (a null root does nothing): a button first gets fixButtonTitle, then the
    /// walk goes on into the children the node has after that (a button's moved children are not
    /// walked).
    void fixButtonTitleOnNode(engine::Node* root);
};

}  // namespace qp
