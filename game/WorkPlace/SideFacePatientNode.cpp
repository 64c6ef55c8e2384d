/*
 * Holds the parts of a face seen from the side and lets scenes move its eye, change its expression
 * and swap its pictures. onEnter() gathers the parts once, and later calls work on those kept
 * pointers, doing nothing for a part that was not found. The expressions all go through play(),
 * which needs the timeline that onEnter() chose by patient type.
 */
#include "WorkPlace/SideFacePatientNode.h"

#include <algorithm>

#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/BasePatientNode.h"
#include "engine/core/ActionsInterval.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Sprite.h"

QP_CCS_READER(SideFacePatientNode);

const char* SideFacePatientNode::faceLayout(int patientType) {
    switch (patientType) {
        case 0: return "Ccs/Patient/SideFacePatient/SideFacePatientWomanNode.csb";
        case 1: return "Ccs/Patient/SideFacePatient/SideFacePatientManNode.csb";
        case 2: return "Ccs/Patient/SideFacePatient/SideFacePatientOldWomanNode.csb";
        case 3: return "Ccs/Patient/SideFacePatient/SideFacePatientOldManNode.csb";
        default: return nullptr;
    }
}

bool SideFacePatientNode::init() { return engine::Node::init(); }

// Searches by name below this node, so parts nested deeper in the layout are found too.
engine::Node* SideFacePatientNode::find(const std::string& name) {
    return qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(this, name);
}

void SideFacePatientNode::onEnter() {
    engine::Node::onEnter();
    // The base class has to see each entry, but the rest must run once. A second pass could take
    // an eyeball that is looking aside as the rest position.
    if (!getOnEnterFirstLoad()) return;  // moved into the treatment scene: everything carries over
    setOnEnterFirstLoad(false);
    if (engine::layout::Timeline* timeline =
            scenelayout::parkedTimeline(this, faceLayout(qp::Singleton<GameDataService>::getInstance()->patientType)))
        _timeline = timeline;
    _eyeBall = find("eyeBall");
    if (_eyeBall) {
        _eyeRestX = _eyeBall->getPosition().x;
        _eyeRestY = _eyeBall->getPosition().y;
    }
    _pliers.find(this);
    // The name must be spelled as in the layout. A node that is not a sprite gives null, and the
    // red ear calls then do nothing.
    _redEar = dynamic_cast<engine::Sprite*>(find("reaEar"));
}

void SideFacePatientNode::moveEyes(const engine::Vec2& worldPoint) {
    if (!_eyeBall || !_eyeBall->getParent()) return;
    // The eyeball's position is in its parent's space, so the point is brought there first. The
    // new place is worked out from the rest, not from where the eye stands, so repeated moves do
    // not add up.
    const engine::Vec2 q = _eyeBall->getParent()->convertToNodeSpace(worldPoint);
    _eyeBall->setPosition(patienteyes::lookToward(getEyeRest(), q, kEyeReach * sizeScale));
}

void SideFacePatientNode::resetEyes() {
    if (_eyeBall) _eyeBall->setPosition(getEyeRest());
}

void SideFacePatientNode::play(const char* animation, bool loop) {
    // An animation the timeline does not have is skipped, which leaves whatever is playing
    // untouched.
    if (_timeline && _timeline->isAnimationInfoExists(animation)) _timeline->play(animation, loop);
}

void SideFacePatientNode::closeEyes() { play("closeEyes", false); }
void SideFacePatientNode::blink() { play("blink", true); }
void SideFacePatientNode::bigEarAndPainful() { play("pain", false); }
void SideFacePatientNode::smallEarAndHappy() { play("happy", false); }
void SideFacePatientNode::bigEarState() { play("bigEarState", false); }

void SideFacePatientNode::setPlierTexture(int which, const std::string& plier, const std::string& corner) {
    _pliers.setTexture(which, plier, corner);
}

void SideFacePatientNode::setRedEarVisible(bool visible) {
    if (_redEar) _redEar->setVisible(visible);
}

// The product is cut to a whole number: 0.5 gives 127.5 and so 127, while 1.2 is first held to 1
// and gives 255. Only the opacity changes, so an ear hidden by setRedEarVisible(false) stays
// hidden.
void SideFacePatientNode::changRedEar(float duration, float opacity) {
    if (!_redEar) return;
    // An opacity past either end would wrap round in 8 bits (1.2 would come out nearly clear).
    const auto alpha = static_cast<uint8_t>(static_cast<int>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f));
    _redEar->runAction(engine::FadeTo::create(duration, alpha));
}

engine::Node* SideFacePatientNode::getOxygenMaskEndNode() { return find("oxygen_maskEndNode"); }
engine::Node* SideFacePatientNode::getOxygenMask() { return find("oxygen_maskEnd"); }
engine::Node* SideFacePatientNode::getPlierOneEndNode() { return find("plierOneEndNode"); }
engine::Node* SideFacePatientNode::getPlierTwoEndNode() { return find("plierTwoEndNode"); }

// Removes the panel, whatever the name suggests; the cleanup also stops the actions running on it.
void SideFacePatientNode::setScarPanelVisible() {
    if (engine::Node* panel = find("scarPanel")) panel->removeFromParentAndCleanup(true);
}
