/*
 * Keeps two side-by-side nodes moving left under one timer on the first node, whose callback
 * carries both nodes, the width and the speed.
 */
#include "Framework/QPAutoRollBackground.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace qp {

void QPAutoRollBackground::setBackgroundRoll(engine::Node* first, engine::Node* second, float speed) {
    if (!first || !second) {
        engine::log("background roll: two nodes are needed");
        return;
    }
    const float width = first->getScaleX() * first->getContentSize().width;
    first->setPositionX(0);
    second->setScale(first->getScaleX(), first->getScaleY());
    second->setPositionX(width);
    // The second copy is held as long as the roll runs on the first.
    engine::RefPtr<engine::Node> held(second);
    first->schedule(
        [first, held, width, speed](float dt) {
            for (engine::Node* node : {first, held.get()}) {
                float x = node->getPositionX() - dt * speed;
                // Adding twice the width keeps the spacing: with width 100, a copy reaching -100
                // goes to 100 while its partner is at 0.
                if (x + width <= 0.0001f) x += 2 * width;
                node->setPositionX(x);
            }
        },
        0.02f, "rolling");
}

}  // namespace qp
