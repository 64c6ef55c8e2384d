#pragma once
// The overlay outlives every test's app: the popovers and the friend-games banner a test left on it are
// taken off at the end of the test, so the next test starts without them. (The white fade's layer
// belongs to its service and stays.)
#include <vector>

#include "Extension/AdModule/FriendGameAdService.h"
#include "Framework/NotificationScene.h"
#include "Framework/PopoverLayer.h"

namespace play {

inline void clearOverlay() {
    QPPopoverManager* popovers = QPPopoverManager::getInstance();
    const std::vector<qp::PopoverLayer*> open = popovers->getPopoverLayers();
    for (qp::PopoverLayer* popover : open) popovers->removePopoverLayer(popover);
    const std::vector<engine::Node*> left = NotificationScene::getInstance()->getChildren();
    for (engine::Node* node : left)
        if (dynamic_cast<qp::FriendGameAdLayer*>(node)) node->removeFromParentAndCleanup(true);
}

}  // namespace play
