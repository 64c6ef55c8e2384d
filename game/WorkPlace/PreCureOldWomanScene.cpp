#include "WorkPlace/PreCureOldWomanScene.h"

#include <cstdio>

#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "Framework/QPCcsReader.h"
#include "UICommon/GameGuideLayer.h"
#include "WorkPlace/BasePatientNode.h"
#include "WorkPlace/CureFrontEyesScene.h"
#include "WorkPlace/PreCureWomanScene.h"
#include "WorkPlace/RedPointsScarNode.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Event.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Sprite.h"

QP_CCS_READER(PreCureOldWomanScene);

const ClinicWorkScene::Frame& PreCureOldWomanScene::frame() const {
    // The ointment has no guide of its own: its guides are the spots'.
    static const Frame oldWoman = checkInFrame(kLayout, {{"comb", "hair"},
                                                         {"stethoscope", "heart"},
                                                         {"medicine", "redPoints", false, {0.5f, 0.5f}, GuideKind::None}});
    return oldWoman;
}

RedPointsScarNode* PreCureOldWomanScene::getRedPoints() const {
    auto it = _scars.find("redPoints");
    return it == _scars.end() ? nullptr : dynamic_cast<RedPointsScarNode*>(it->second);
}

void PreCureOldWomanScene::setTube(const char* file) {
    DragToRectTool* tool = getTool(3);
    if (auto* tube = dynamic_cast<engine::Sprite*>(tool ? tool->getBaseNode() : nullptr)) tube->setTexture(file);
}

void PreCureOldWomanScene::onFirstEntry() {
    _rubbing = false;
    if (sceneTimeline) sceneTimeline->setAnimationEndCallFunc("playHeartWave", [this] { heartHeard(); });
    if (_seatedPatient) _seatedPatient->sad();
}

void PreCureOldWomanScene::initScars() {
    if (auto* spots = dynamic_cast<RedPointsScarNode*>(find("redPoints"))) {
        spots->initOnTransitionEnd();
        addScar("redPoints", spots, 3);
    }
}

void PreCureOldWomanScene::addGuides(GameGuideLayer* guides) {
    engine::Node* tube = getTool(3) ? getTool(3)->getBaseNode() : nullptr;
    const engine::Vec2 rub(25 * sizeScale, 0);
    for (int k = 1; k <= 3; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "redPoint%d", k);
        engine::Node* spot = find(name);
        if (!spot || !tube) continue;
        const engine::Vec2 p = worldPosition(spot);
        guides->showMoveGuide(worldPosition(tube), p, name);
        std::snprintf(name, sizeof name, "greenPoint%d", k);
        guides->showMoveGuide(p - rub, p + rub, name);
    }
}

std::string PreCureOldWomanScene::guideNameForStep(int step) {
    if (step == 3) return getRedPoints() ? getRedPoints()->getGuideNodeName() : std::string();
    return ClinicWorkScene::guideNameForStep(step);
}

// ---- the finger rubs the ointment in ---------------------------------------------------------------

bool PreCureOldWomanScene::onPatientTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (_rubbing) playSound(kTouchSound);
    return ClinicWorkScene::onPatientTouchBegan(touch, event);
}

void PreCureOldWomanScene::onPatientTouchMoved(engine::Touch* touch, engine::Event* event) {
    ClinicWorkScene::onPatientTouchMoved(touch, event);
    if (!_rubbing) return;
    if (RedPointsScarNode* spots = getRedPoints()) spots->fadePointsInRect(touch->getLocation());
    disarmHint();
}

// ---- the tools -------------------------------------------------------------------------------------

std::vector<ClinicWorkScene::ToolPlay> PreCureOldWomanScene::toolPlays() {
    return {
        {.matched = [this] { combHair(1, PreCureWomanScene::combStrokes()); }},
        {.picked = [this] { playAnimation("popHeartWave"); },
         .matched = [this] { listenToHeart(2); },
         .reset = [this](float) { playAnimation("backHeartWave"); }},
        {.picked = [this] { setTube(kTubeOpen); }, .moved = [this] { moveTube(); }, .reset = [this](float) { setTube(kTubeClosed); }},
    };
}

void PreCureOldWomanScene::moveTube() {
    engine::Node* tube = toolNode(3);
    if (!tube) return;
    // The tube's tip.
    const engine::Vec2 tip = worldPosition(tube) + engine::Vec2(0, tube->getContentSize().height * 0.4f);
    if (RedPointsScarNode* spots = getRedPoints()) spots->fadePointsInRect(tip);
}

void PreCureOldWomanScene::heartHeard() {
    playAnimation("backHeartWave");
    if (DragToRectTool* tool = getTool(2)) tool->backToOrigin();
    if (_seatedPatient) _seatedPatient->happy();
    playParticle(_seatedPatient);
    armHint();
    unlockNextTool();
    playSound(kGoodSound);
    resetPatientEyes();
}

void PreCureOldWomanScene::onScarFinished(int no) {
    DragToRectTool* tube = getTool(3);
    if (no != 3 || !tube) return;
    if (!tube->bLocked) {
        // Ointment on all three spots: the tube is put away and the finger rubs.
        tube->bLocked = true;
        tube->backToOrigin();
        armHint();
        _rubbing = true;
        setTube(kTubeClosed);
        playParticle(tube->getBaseNode());
        return;
    }
    armHint();
    _rubbing = false;
    unlockNextTool();
    if (engine::Node* spots = find("redPoints")) spots->setVisible(false);
    resetPatientEyes();
    closeCheckIn();
}
