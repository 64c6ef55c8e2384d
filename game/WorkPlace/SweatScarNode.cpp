/*
 * Keeps the drops still to be wiped in a list and, apart from it, a count of those whose fade has
 * not ended, so that a scene can wait for the last fade.
 */
#include "WorkPlace/SweatScarNode.h"

#include "Framework/QPCcsReader.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"

QP_CCS_READER(SweatScarNode);

void SweatScarNode::onEnter() {
    BaseScarNode::onEnter();
    if (getOnEnterFirstLoad()) setOnEnterFirstLoad(false);
}

void SweatScarNode::initOnTransitionEnd() {
    _drops.assign(getChildren().begin(), getChildren().end());
    _remaining = static_cast<int>(_drops.size());
}

int SweatScarNode::fadePointsInRect(const engine::Rect& worldRect) {
    for (auto it = _drops.begin(); it != _drops.end(); ++it) {
        engine::Node* drop = *it;
        // The drops are direct children, so this node's own space is the right one to convert
        // from.
        const engine::Vec2 at = convertToWorldSpace(drop->getPosition());
        if (!worldRect.containsPoint(at)) continue;
        // The drop's fade ends with the drop, which is this node's child: it cannot outlive the node.
        drop->runAction(engine::Sequence::create(engine::FadeOut::create(kFadeSeconds), engine::CallFunc::create([this] { --_remaining; })));
        // Leaves the list at once, so the next move cannot fade it again, while the count follows
        // 2 s later: wiping one of three drops still answers 3. The erase invalidates the
        // iterator, so the loop has to stop here.
        _drops.erase(it);
        break;
    }
    return _remaining;
}
