/*
 * Steps the juicer through its animations by hanging each next step on the end of the one before,
 * with callbacks set on first enter. Nothing moves until makeJuice() is called; from then on the
 * stirring leads to the cup, the cup to the grip, and the lifted grip to the pouring. Frame events
 * only add sounds along the way.
 */
#include "GamePlay/MakeMedicineNode.h"

#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "UICommon/SceneLayout.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/layout/Timeline.h"

QP_CCS_READER(MakeMedicineNode);

bool MakeMedicineNode::init() { return engine::Node::init(); }

engine::Node* MakeMedicineNode::grip() const {
    // The lookup takes a non-const node, so this const method casts.
    return qp::QPUIHelper::getInstance()->seekNodeByName(const_cast<MakeMedicineNode*>(this), kGrip);
}

void MakeMedicineNode::onFirstEnter() {
    if (!_timeline) return;
    _timeline->setFrameEventCallFunc([this](const engine::layout::FrameEvent& event) { onFrameEvent(event.name); });
    _timeline->setAnimationEndCallFunc("makeJuice", [this] { play("moveCup"); });
    _timeline->setAnimationEndCallFunc("moveCup", [this] { listenToGrip(); });
    _timeline->setAnimationEndCallFunc("dropJuice", [this] {
        if (_delegate) _delegate->finished();
    });
}

void MakeMedicineNode::makeJuice() { play("makeJuice"); }
void MakeMedicineNode::moveCup() { play("moveCup"); }
void MakeMedicineNode::cover() { play("cover"); }

void MakeMedicineNode::onFrameEvent(const std::string& name) {
    if (name == "playSound")
        engine::AudioEngine::getInstance()->playEffect("sound/stirringDrink.mp3");
    else if (name == "drop")
        engine::AudioEngine::getInstance()->playEffect("sound/drop.mp3");
}

void MakeMedicineNode::listenToGrip() {
    engine::Node* handle = grip();
    if (!handle) engine::log("%s: the bottle has no grip %s", kLayout, kGrip);
    _lift.attach(handle, kPourHeight,
                 {[this] {
                      if (_delegate) _delegate->hideGuide();
                  },
                  [this] { play("dropJuice"); }, {}});
    // Comes after the attach, so the lift is already set up when the delegate switches to its
    // pouring stage.
    if (_delegate) _delegate->changeState();
}
