#pragma once
// The overlay scene: drawn after (above) whatever scene runs and served first for touches, so the
// nodes put into it (popovers, pop-up banners, the white fade) stay on top across scene changes.
//
// It is entered once, when it is built, so its children's actions, timers and listeners run from the
// start. Nodes added to it are tagged with a running count (1, 2, 3...) and stay until their owners
// take them out.
#include "engine/core/Scene.h"

class NotificationScene : public engine::Scene {
public:
    static constexpr int kTopOrder = 999999;
    static constexpr int kCenterOrder = 899999;
    /// The overlay's own z-order.
    static constexpr int kSceneOrder = 899998;

    /// The overlay; the first call builds it and hands it to the director.
    static NotificationScene* getInstance();

    /// Adds `node` as a child at its own z-order, tagged with the new count; answers the count.
    int setNode(engine::Node* node);
    /// The same at the centre order (899999).
    int setCenterNode(engine::Node* node);
    /// The same at the top order (999999).
    int setTopNode(engine::Node* node);
    /// The same above everything else (twice the top order).
    int setLoadingNode(engine::Node* node);

    int getTopOrder() const { return kTopOrder; }
    int getCenterOrder() const { return kCenterOrder; }
    /// The tag of the last node added (0 before the first).
    int getNodeCount() const { return _nodeCount; }

protected:
    NotificationScene() = default;

private:
    int _nodeCount = 0;
};
