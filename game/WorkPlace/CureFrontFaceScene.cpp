/*
 * Serves the four patient types with one class by choosing layout, tool frame and follow-up scene
 * from a type number, and fills in the hooks that PlierPullScene leaves open. init() fixes _type,
 * and treatment() uses it to pick one of four ready-made frames. Tool events then arrive with a
 * plier number counted from 0: picking and resetting change its size and mirroring, a match passes
 * it on to pullPlier. The inherited _placed decides whether a held plier is mirrored, while
 * _guidePhase, moved on as pliers go on, decides where showMoveGuide points.
 */
#include "WorkPlace/CureFrontFaceScene.h"

#include <array>
#include <cstdio>

#include "App/BXAD.h"
#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "Framework/QPCcsReader.h"
#include "UICommon/CommonUILayer.h"
#include "UICommon/GameGuideLayer.h"
#include "WorkPlace/CureOldManFrontNoseScene.h"
#include "WorkPlace/CureOldWomanFrontNoseScene.h"
#include "WorkPlace/CureWhiteManFrontNoseScene.h"
#include "WorkPlace/CureWhiteWomanFrontNoseScene.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

QP_CCS_READER(CureFrontFaceScene);

namespace {
constexpr float kBesideNose = 50.0f;
}  // namespace

// The type numbers here must stay in step with treatmentFor() and with the four frames in
// treatment(): type 2 loads the old woman's layout here and opens her nose scene there.
const char* CureFrontFaceScene::layoutFor(int patientType) {
    switch (patientType) {
        case 0: return "Ccs/WorkPlace/CureWomanScene/CureWhiteWomanScene.csb";
        case 1: return "Ccs/WorkPlace/CureManScene/CureManScene.csb";
        case 2: return "Ccs/WorkPlace/CureOldWomanScene/CureBlackWomanScene.csb";
        case 3: return "Ccs/WorkPlace/CureOldManScene/CureOldManScene.csb";
        default: return nullptr;
    }
}

engine::Scene* CureFrontFaceScene::treatmentFor(int patientType, FrontNosePatientNode* patient) {
    switch (patientType) {
        case 0: return CureWhiteWomanFrontNoseScene::scene(patient);
        case 1: return CureWhiteManFrontNoseScene::scene(patient);
        case 2: return CureOldWomanFrontNoseScene::scene(patient);
        case 3: return CureOldManFrontNoseScene::scene(patient);
        default: return nullptr;
    }
}

bool CureFrontFaceScene::init() {
    if (!PlierPullScene::init()) return false;
    // treatment() indexes its frames with _type, so the value must lie in 0 to 3; until this line
    // it holds 1, the man.
    _type = typeOf(layoutFor);
    return true;
}

const TreatmentScene::TreatmentFrame& CureFrontFaceScene::treatment() const {
    // Built on the first call and shared by later scenes of this class, so the returned reference
    // stays valid after a scene is gone.
    static const std::array<TreatmentFrame, 4> frames = [] {
        std::array<TreatmentFrame, 4> all;
        for (int type = 0; type < 4; ++type) {
            std::vector<ToolSpec> pliers;
            for (int k = 1; k <= kPliers; ++k)
                pliers.push_back({"plier" + std::to_string(k), "plierOneEndNode", false, {0.5f, 0.5f}, GuideKind::None});
            TreatmentFrame f = frameOf(Kind::Intro, layoutFor(type), std::move(pliers));
            f.shelf.clear();  // the pliers lie on the layer
            f.eyesFollowTouch = true;
            f.idleSeconds = 2.0f;
            // Tools count from 0 in this scene, so "plier1" is tool 0; onToolMatched() adds the 1
            // back.
            f.firstToolNo = 0;
            f.allToolsAtOnce = true;
            all[static_cast<size_t>(type)] = f;
        }
        return all;
    }();
    return frames[static_cast<size_t>(_type)];
}

void CureFrontFaceScene::onFirstEntry() {
    // Reset before the pulling starts, so that a guide shown from then on points to the first
    // side.
    _guidePhase = 0;
    startPulling();
}

void CureFrontFaceScene::initTools() {
    // The base call comes first because the loop reaches just the tools already in toolMap.
    PlierPullScene::initTools();
    for (auto& [name, tool] : toolMap) tool->setMovable(true);
}

// ---- the guide -------------------------------------------------------------------------------------

void CureFrontFaceScene::showMoveGuide() {
    GameGuideLayer* guides = getGuideLayer();
    FrontNosePatientNode* patient = getPatient();
    engine::Node* plier = find("plier1");
    if (!guides || !patient || !plier || toolMap.empty()) return;
    // Clears the hint of the previous phase before the next is shown; in phase 2 this is all that
    // happens.
    guides->hideAll();
    // Both pliers on: nothing is left to show.
    if (_guidePhase == 0)
        guides->showMoveGuide(worldPosition(plier), worldPosition(patient->getPlierOneEndNode()), "showPlierGuideOne");
    else if (_guidePhase == 1)
        guides->showMoveGuide(worldPosition(plier), worldPosition(patient->getPlierTwoEndNode()), "showOxygentGuideTwo");
}

// ---- the pliers ------------------------------------------------------------------------------------

void CureFrontFaceScene::mirror(int no, bool on) {
    // A missing tool, a missing node and a node that is no sprite all give null here and end in
    // the return below.
    auto* plier = dynamic_cast<engine::Sprite*>(getTool(no) ? getTool(no)->getBaseNode() : nullptr);
    if (!plier) return;
    plier->setFlippedX(on);
    if (auto* corner = dynamic_cast<engine::Sprite*>(plier->getChildByTag(1))) corner->setFlippedX(on);
}

void CureFrontFaceScene::onToolPicked(int no) {
    _current = no;
    if (engine::Node* plier = getTool(no)->getBaseNode()) plier->setScale(1.0f);
    if (_placed == 1) mirror(no, true);  // the second plier is the first one's mirror image
}

void CureFrontFaceScene::onToolMoved(int no) {
    if (engine::Node* plier = getTool(no)->getBaseNode()) plier->setLocalZOrder(100);
}

// Undoes onToolPicked(): back from full size to 0.75, and unmirrored under the same _placed test
// that mirrored it.
void CureFrontFaceScene::onToolReset(int no, float) {
    if (engine::Node* plier = getTool(no)->getBaseNode()) plier->setScale(kTrayScale);
    if (_placed == 1) mirror(no, false);
}

// Tool 2 is passed on as 3, the number in its name "plier3".
void CureFrontFaceScene::onToolMatched(int no) { pullPlier(getTool(no), no + 1, kBesideNose); }

void CureFrontFaceScene::onFirstPlierOn(DragToRectTool* tool) {
    engine::Node* plier = tool->getBaseNode();
    plier->setRotation(0);
    plier->setScale(kTrayScale);
    // From now on showMoveGuide() leads to "plierTwoEndNode" instead of the first side.
    _guidePhase = 1;
}
