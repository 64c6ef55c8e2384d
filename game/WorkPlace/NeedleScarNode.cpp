/*
 * Tracks which of a row of tagged children have been taken out. initOnTransitionEnd() gathers the
 * children and clears the flags; after that fadePointsInRect() tests a point against the gathered
 * nodes, hides the picture it hits and sets the flag, while cancel() reverses the latest hit. The
 * guide name is worked out from the same flags, so it follows both.
 */
#include "WorkPlace/NeedleScarNode.h"

#include "App/GameDataService.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"

QP_CCS_READER(NeedleScarNode);

void NeedleScarNode::onEnter() {
    BaseScarNode::onEnter();
    if (!getOnEnterFirstLoad()) return;
    setOnEnterFirstLoad(false);
    _totalCount = kDefaultTotal;
}

std::string NeedleScarNode::needleName(int tag) { return "needle" + std::to_string(tag); }

engine::Node* NeedleScarNode::needlePicture(int tag) {
    return qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(this, needleName(tag));
}

void NeedleScarNode::initOnTransitionEnd() {
    _needles.clear();
    _taken.clear();
    for (int tag = 1; tag <= _totalCount; ++tag) {
        // A needle the layout lacks is left out; the others keep their own tags.
        if (engine::Node* needle = getChildByTag(tag)) _needles.push_back(needle);
    }
    // Sized by the total count and not by the needles found, so tag - 1 stays a valid index when a
    // tag in between has no child.
    _taken.assign(static_cast<size_t>(std::max(_totalCount, 0)), false);
    _unCompleteCount = static_cast<int>(_needles.size());
}

bool NeedleScarNode::isTaken(int tag) const {
    return tag >= 1 && tag <= static_cast<int>(_taken.size()) && _taken[static_cast<size_t>(tag - 1)];
}

bool NeedleScarNode::fadePointsInRect(const engine::Vec2& worldPoint) {
    for (engine::Node* needle : _needles) {
        const int tag = needle->getTag();
        if (isTaken(tag) || !scarnode::worldBox(needle).containsPoint(worldPoint)) continue;
        if (engine::Node* picture = needlePicture(tag)) picture->setVisible(false);
        _currentTag = tag;
        _taken[static_cast<size_t>(tag - 1)] = true;
        qp::Singleton<GameDataService>::getInstance()->setFeateherID(tag);
        return true;
    }
    return false;
}

void NeedleScarNode::cancel() {
    // Before any hit the tag is 0, which isTaken() rejects, so an early or repeated call changes
    // nothing.
    if (!isTaken(_currentTag)) return;
    if (engine::Node* picture = needlePicture(_currentTag)) picture->setVisible(true);
    _taken[static_cast<size_t>(_currentTag - 1)] = false;
}

std::string NeedleScarNode::getGuideNodeName() const {
    for (int i = 1; i <= _totalCount; ++i)
        if (!isTaken(i)) return needleName(i);
    return needleName(_totalCount + 1);
}
