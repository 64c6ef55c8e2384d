/*
 * Gathers helpers for node trees: finding a node by name, scaling one to a box, sharing nodes as a
 * picture and moving button children onto the button's picture. Sharing runs as a chain:
 * shareNodes draws into a render texture, the texture overload of shareImage saves it to a file,
 * and the path overload hands that file to BXSharers once the save has succeeded.
 */
#include "Framework/QPUIHelper.h"

#include <algorithm>
#include <vector>

#include "App/BXSharers.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Button.h"

namespace qp {

namespace {
// The picture a texture is shared as, in the writable folder.
constexpr const char* kShareFileName = "temp.jpg";
}  // namespace

// Searches depth first, a node before its children, so among nodes of the same name the first in
// that order wins. A null root gives null.
engine::Node* QPUIHelper::seekNodeByName(engine::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (engine::Node* child : root->getChildren())
        if (engine::Node* found = seekNodeByName(child, name)) return found;
    return nullptr;
}

void QPUIHelper::fixNodeWithContentMode(engine::Node* node, const engine::Size& box, ContentMode mode) {
    if (!node) {
        engine::log("QPUIHelper: no node to fit");
        return;
    }
    // An unknown mode leaves the node as it is, without a log line.
    if (mode != ContentModeStretch && mode != ContentModeFit && mode != ContentModeFill) return;
    const engine::Size& size = node->getContentSize();
    // Written as a negated test so that NaN sizes are turned away too, as every comparison with
    // NaN is false. Past this point the divisions below cannot meet a zero.
    if (!(size.width > 0.f && size.height > 0.f && box.width > 0.f && box.height > 0.f)) {
        engine::log("QPUIHelper: cannot fit '%s' of %gx%g into %gx%g", node->getName().c_str(),
                    static_cast<double>(size.width), static_cast<double>(size.height),
                    static_cast<double>(box.width), static_cast<double>(box.height));
        return;
    }
    // Fitting 200 x 100 into 100 x 100 gives sx = 0.5 and sy = 1: stretch makes it 100 x 100, fit
    // takes 0.5 for 100 x 50, and fill takes 1 for 200 x 100, which overlaps the box.
    const float sx = box.width / size.width;
    const float sy = box.height / size.height;
    switch (mode) {
        case ContentModeStretch:
            node->setScale(sx, sy);
            break;
        case ContentModeFit:
            node->setScale(std::min(sx, sy));
            break;
        case ContentModeFill:
            node->setScale(std::max(sx, sy));
            break;
    }
}

void QPUIHelper::fixNodeWithContentMode(engine::Node* node, engine::Node* box, ContentMode mode) {
    if (!box) {
        engine::log("QPUIHelper: no box to fit into");
        return;
    }
    fixNodeWithContentMode(node, box->getContentSize(), mode);
}

void QPUIHelper::shareImage(const std::string& path, engine::Node* /*anchor*/) {
    BXSharers::shareImage(path.c_str(), 0, 0);
}

void QPUIHelper::shareNodes(const engine::Size& size, std::initializer_list<engine::Node*> nodes, engine::Node* anchor) {
    // The cast below cuts off fractions, so a side of 0.9 would become a texture of 0 pixels.
    if (size.width < 1 || size.height < 1) {
        engine::log("QPUIHelper: nothing to share");
        return;
    }
    engine::RenderTexture* picture = engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!picture) return;
    // Opaque white shows wherever no node draws. The nodes are drawn in list order, later ones
    // over earlier ones, and null entries are skipped.
    picture->beginWithClear(1, 1, 1, 1);
    for (engine::Node* node : nodes)
        if (node) picture->visitNode(node);
    // Drawing has to be closed before shareImage reads the picture back.
    picture->end();
    shareImage(picture, anchor);
}

void QPUIHelper::shareImage(engine::RenderTexture* texture, engine::Node* anchor) {
    if (!texture) {
        engine::log("QPUIHelper: no picture to share");
        return;
    }
    engine::RefPtr<engine::Image> image(texture->newImage());
    if (image) image->release();  // newImage hands over a reference of its own
    // The anchor is held until the save reports, so the share call never sees a freed node.
    engine::RefPtr<engine::Node> heldAnchor(anchor);
    // Sharing goes on in the callback, which holds a plain this, so the helper must still exist
    // when the save reports. The file name is fixed, so every share writes to the same file; a
    // failed write shares nothing.
    engine::savePictureInWritableFolder(image.get(), kShareFileName,
                                        [this, heldAnchor](bool written, const std::string& path) {
                                            if (written) shareImage(path, heldAnchor.get());
                                        });
}

void QPUIHelper::fixButtonTitle(engine::ui::Button* button) {
    if (!button) {
        engine::log("QPUIHelper: no button to fix the title of");
        return;
    }
    engine::Node* picture = button->getRendererNormal();
    if (!picture) {
        engine::log("QPUIHelper: button '%s' has no normal picture", button->getName().c_str());
        return;
    }
    // A copy is needed because the loop changes the button's child list while walking it. Its
    // references also keep each child alive between leaving the button and joining the picture.
    std::vector<engine::RefPtr<engine::Node>> children(button->getChildren().begin(), button->getChildren().end());
    for (const auto& child : children) {
        if (child->getParent() != button) continue;  // an earlier move took it along
        // Passing false leaves the child's actions and schedules in place, as it is only changing
        // parents.
        child->removeFromParentAndCleanup(false);
        picture->addChild(child.get(), child->getLocalZOrder());
    }
}

void QPUIHelper::fixButtonTitleOnNode(engine::Node* root) {
    if (!root) return;
    engine::RefPtr<engine::Node> held(root);
    if (auto* button = dynamic_cast<engine::ui::Button*>(root)) fixButtonTitle(button);
    // Read after fixButtonTitle, so children it moved onto the picture are no longer in this list.
    // The copy with its references keeps the walk valid if the deeper calls change the tree.
    std::vector<engine::RefPtr<engine::Node>> children(root->getChildren().begin(), root->getChildren().end());
    for (const auto& child : children) fixButtonTitleOnNode(child.get());
}

}  // namespace qp
