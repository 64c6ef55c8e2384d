#include "Framework/QPCSLoader.h"

#include "Framework/QPCcsFileInit.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/layout/Loader.h"
#include "engine/ui/LayoutComponent.h"

namespace qp {

namespace {

using engine::layout::Format;
using engine::layout::Loader;

// The tree of a layout file by its extension; an unknown extension is no node, without a log line.
engine::Node* loadByExtension(const std::string& path) {
    if (Loader::formatForPath(path) == Format::None) return nullptr;
    return Loader::createNode(path);
}

engine::Node* sizedAndHooked(engine::Node* root, const engine::Size& size) {
    if (!root) return nullptr;
    if (!(size == engine::Size::ZERO)) {
        root->setContentSize(size);
        engine::ui::Helper::doLayout(root);
    }
    QPCcsFileInit::runAfterLoadHooks(root);
    return root;
}

}  // namespace

engine::Node* QPCSLoader::createNode(const std::string& path, const engine::Size& size) {
    return sizedAndHooked(Loader::createNode(path), size);
}

engine::Node* QPCSLoader::createNode(const std::string& path) {
    return sizedAndHooked(loadByExtension(path), engine::Size::ZERO);
}

engine::Node* QPCSLoader::createNodeWithVisibleSize(const std::string& path) {
    engine::Node* root = loadByExtension(path);
    if (!root) return nullptr;
    // Sized even when the visible size is zero (no view yet): the root then has no area, as the view.
    root->setContentSize(engine::Director::getInstance()->getVisibleSize());
    engine::ui::Helper::doLayout(root);
    QPCcsFileInit::runAfterLoadHooks(root);
    return root;
}

}  // namespace qp
