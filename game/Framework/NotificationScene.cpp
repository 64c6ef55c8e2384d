/*
 * Builds the overlay scene on first use, registers it with the director and takes in nodes. The
 * ordered setters only choose a z-order and pass the node to setNode(), which also deals with a
 * null one.
 */
#include "Framework/NotificationScene.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"

NotificationScene* NotificationScene::getInstance() {
    static NotificationScene* instance = [] {
        auto* scene = new NotificationScene();
        if (!scene->init()) engine::log("overlay: the overlay scene did not initialise");
        // Kept for the whole run: this reference is never given back.
        engine::Director::getInstance()->setNotificationNode(scene);
        scene->setLocalZOrder(kSceneOrder);
        scene->onEnter();
        scene->onEnterTransitionDidFinish();
        return scene;
    }();
    return instance;
}

int NotificationScene::setNode(engine::Node* node) {
    if (!node) {
        engine::log("overlay: no node to add");
        return _nodeCount;
    }
    // Raised before tagging, so the first tag is 1. The count does not fall when a node leaves, so
    // tags are not reused.
    ++_nodeCount;
    node->setTag(_nodeCount);
    addChild(node);
    return _nodeCount;
}

int NotificationScene::setCenterNode(engine::Node* node) {
    // Set before the node is added, because addChild() without an order uses the node's own.
    if (node) node->setLocalZOrder(kCenterOrder);
    return setNode(node);
}

int NotificationScene::setTopNode(engine::Node* node) {
    if (node) node->setLocalZOrder(kTopOrder);
    return setNode(node);
}

int NotificationScene::setLoadingNode(engine::Node* node) {
    if (node) node->setLocalZOrder(kTopOrder * 2);
    return setNode(node);
}
