/*
 * Starts animations and actions on nodes that may be null: breathe() and slideIn() then do
 * nothing, while playOnce() still runs the step that follows.
 */
#include "RestPlace/RoomMotions.h"

#include "Extension/RewardLayouts.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/layout/Timeline.h"

namespace roommotions {

void playOnce(engine::Node* target, const char* layout, const char* animation, std::function<void()> then) {
    engine::layout::Timeline* timeline = target ? rewards::playTimeline(target, layout, animation, false) : nullptr;
    if (!timeline) {
        // The step runs here before playOnce() returns, not on a later frame, so callers must be
        // ready for both timings.
        if (then) then();
        return;
    }
    if (then) timeline->setLastFrameCallFunc(std::move(then));
}

void breathe(engine::Node* node, int tag) {
    if (!node) return;
    auto* scale = engine::ScaleBy::create(0.3f, 0.8f);
    // ScaleBy is relative, so its reverse multiplies by 1.25 and a scale of 1 goes to 0.8 and back
    // without drifting.
    engine::Action* breath = engine::RepeatForever::create(engine::Sequence::create(scale, scale->reverse()));
    breath->setTag(tag);
    node->runAction(breath);
}

void slideIn(engine::Node* node, const std::string& name) {
    if (!node) return;
    // The resting place is read before the node is moved out, so the node must already stand there
    // when this is called.
    const engine::Vec2 at = node->getPosition();
    const float width = engine::Director::getInstance()->getWinSize().width;
    const bool fromLeft = name == "Button_1" || name == "Button_2" || name == "Button_3";
    node->setPositionX(fromLeft ? -0.2f * width : 1.2f * width);
    node->runAction(engine::EaseBackOut::create(engine::MoveTo::create(0.5f, at)));
}

}  // namespace roommotions
