/*
 * Steps through ointment, wiping and done, driven by the world points passed to
 * fadePointsInRect(). initOnTransitionEnd() has to run first, since it fills both lists and the
 * count; until then no point hits anything. The ointment phase counts a spot when it is touched,
 * the wipe phase counts a mark only when its fade has ended. The lists hold plain pointers, so the
 * children must stay alive while they are listed.
 */
#include "WorkPlace/RedPointsScarNode.h"

#include "Framework/QPCcsReader.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Ref.h"

QP_CCS_READER(RedPointsScarNode);

bool RedPointsScarNode::init() {
    if (!BaseScarNode::init()) return false;
    _state = kStateOintment;
    return true;
}

void RedPointsScarNode::onEnter() {
    BaseScarNode::onEnter();
    if (getOnEnterFirstLoad()) setOnEnterFirstLoad(false);
}

void RedPointsScarNode::initOnTransitionEnd() {
    // Cleared first, so that a second call does not list a child twice.
    _spots.clear();
    _marks.clear();
    for (int tag = 1; tag <= 3; ++tag)
        if (engine::Node* spot = getChildByTag(tag)) _spots.push_back(spot);
    for (int tag = 4; tag <= 6; ++tag)
        if (engine::Node* mark = getChildByTag(tag)) _marks.push_back(mark);
    // Counts the spots found, not a fixed three: with one tag absent, the phase ends after two.
    _remaining = static_cast<int>(_spots.size());
}

engine::Node* RedPointsScarNode::firstUnder(const std::vector<engine::Node*>& nodes, const engine::Vec2& worldPoint,
                                            size_t& index) {
    // The first hit in list order wins, so one point treats one node even where boxes overlap.
    // After a miss, `index` equals the list's size and must not be used.
    for (index = 0; index < nodes.size(); ++index)
        if (scarnode::worldBox(nodes[index]).containsPoint(worldPoint)) return nodes[index];
    return nullptr;
}

void RedPointsScarNode::fadePointsInRect(const engine::Vec2& worldPoint) {
    size_t index = 0;
    if (_state == kStateOintment) {
        engine::Node* spot = firstUnder(_spots, worldPoint, index);
        if (!spot) return;
        // Decided before the count goes down: from 3, the touches see 3, 2 and 1, and the one that
        // sees 1 is the last.
        const bool last = _remaining <= 1;
        --_remaining;
        if (last) {
            // State and count already belong to the wipe phase when the report goes out, so a
            // listener that asks for the state or the guide name gets the new phase.
            _state = kStateWipe;
            _remaining = static_cast<int>(_marks.size());
            reportFinish();
        }
        // Spot 2 has its ointment at tag 5. It is made clear first, so that the fade-in starts
        // from nothing.
        if (engine::Node* ointment = getChildByTag(spot->getTag() + 3)) {
            ointment->setOpacity(0);
            ointment->runAction(engine::FadeIn::create(kOintmentFadeIn));
        }
        _spots.erase(_spots.begin() + static_cast<long>(index));
        engine::AudioEngine::getInstance()->playEffect(kOintmentSound, false, 1.0f, 0.0f, 1.0f);
    } else if (_state == kStateWipe) {
        engine::Node* mark = firstUnder(_marks, worldPoint, index);
        if (!mark) return;
        // The callback holds a reference to this node, so markWiped() still has a live object when
        // the fade ends.
        engine::RefPtr<RedPointsScarNode> self(this);
        mark->runAction(engine::Sequence::create(engine::FadeOut::create(kWipeFadeOut),
                                                 engine::CallFunc::create([self] { self->markWiped(); })));
        // The same pairing backwards: mark 5 takes spot 2 with it.
        if (engine::Node* spot = getChildByTag(mark->getTag() - 3)) spot->runAction(engine::FadeOut::create(kWipeFadeOut));
        _marks.erase(_marks.begin() + static_cast<long>(index));
    }
}

void RedPointsScarNode::markWiped() {
    --_remaining;
    // Fades can overlap, so the marks count down as each one ends; the state check lets the second
    // report go out once.
    if (_remaining <= 0 && _state == kStateWipe) {
        _state = kStateDone;
        reportFinish();
    }
}

// Also empty while the last mark is still fading, since that mark has already left its list.
std::string RedPointsScarNode::getGuideNodeName() const {
    if (_state == kStateOintment && !_spots.empty()) return _spots.front()->getName();
    if (_state == kStateWipe && !_marks.empty()) return _marks.front()->getName();
    return {};
}
