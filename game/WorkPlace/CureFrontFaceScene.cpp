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
constexpr float kGlideSeconds = 0.5f;
constexpr float kOnPause = 0.3f;
constexpr float kBesideNose = 50.0f;
constexpr float kIdleAfterFirst = 3.0f;

int currentPatientType() { return qp::Singleton<GameDataService>::getInstance()->patientType; }
}  // namespace

const char* CureFrontFaceScene::layoutFor(int patientType) {
    switch (patientType) {
        case 0: return "Ccs/WorkPlace/CureWomanScene/CureWhiteWomanScene.csb";
        case 1: return "Ccs/WorkPlace/CureManScene/CureManScene.csb";
        case 2: return "Ccs/WorkPlace/CureOldWomanScene/CureBlackWomanScene.csb";
        case 3: return "Ccs/WorkPlace/CureOldManScene/CureOldManScene.csb";
        default: return nullptr;
    }
}

std::string CureFrontFaceScene::plierPicture(int plier) {
    if (plier < 0 || plier >= kPliers) return {};
    char file[80];
    std::snprintf(file, sizeof file, "Images/gameplay/game/tools/tools_jz%d_1.png", plier + 1);
    return file;
}

std::string CureFrontFaceScene::plierCorner(int plier) {
    if (plier < 0 || plier >= kPliers) return {};
    char file[80];
    std::snprintf(file, sizeof file, "Images/gameplay/game/tools/tools_jz%d_2.png", plier + 1);
    return file;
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

engine::Scene* CureFrontFaceScene::scene() {
    const char* layout = layoutFor(currentPatientType());
    if (!layout) {
        engine::log("nose pliers: no layout for patient type %d", currentPatientType());
        return engine::Scene::create();
    }
    return sceneWith<CureFrontFaceScene>(layout, nullptr);
}

bool CureFrontFaceScene::init() {
    if (!TreatmentSceneOf<FrontNosePatientNode>::init()) return false;
    // The layout (and its timeline) is the patient's: the type is read once, when the scene is made.
    _type = layoutFor(currentPatientType()) ? currentPatientType() : 1;
    return true;
}

const TreatmentScene::TreatmentFrame& CureFrontFaceScene::treatment() const {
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
            f.firstToolNo = 0;
            f.allToolsAtOnce = true;
            all[static_cast<size_t>(type)] = f;
        }
        return all;
    }();
    return frames[static_cast<size_t>(_type)];
}

void CureFrontFaceScene::onFirstEntry() {
    _placed = 0;
    _busy = false;
    _guidePhase = 0;
    if (auto* bar = dynamic_cast<CommonUILayer*>(find("CommonUILayer")))
        if (engine::ui::Button* game = bar->getMiniGameButton()) game->setVisible(false);
    if (FrontNosePatientNode* patient = getPatient()) patient->blink();
}

void CureFrontFaceScene::initTools() {
    TreatmentSceneOf<FrontNosePatientNode>::initTools();
    for (auto& [name, tool] : toolMap) tool->setMovable(true);
}

void CureFrontFaceScene::nextCallback(engine::Ref*) { BXAD::showAD(false, true, 0); }

// ---- the guide -------------------------------------------------------------------------------------

void CureFrontFaceScene::showMoveGuide() {
    GameGuideLayer* guides = getGuideLayer();
    FrontNosePatientNode* patient = getPatient();
    engine::Node* plier = find("plier1");
    if (!guides || !patient || !plier || toolMap.empty()) return;
    guides->hideAll();
    // Both pliers on: nothing is left to show.
    if (_guidePhase == 0)
        guides->showMoveGuide(worldPosition(plier), worldPosition(patient->getPlierOneEndNode()), "showPlierGuideOne");
    else if (_guidePhase == 1)
        guides->showMoveGuide(worldPosition(plier), worldPosition(patient->getPlierTwoEndNode()), "showOxygentGuideTwo");
}

// ---- the pliers ------------------------------------------------------------------------------------

void CureFrontFaceScene::mirror(int no, bool on) {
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

void CureFrontFaceScene::onToolReset(int no, float) {
    if (engine::Node* plier = getTool(no)->getBaseNode()) plier->setScale(kTrayScale);
    if (_placed == 1) mirror(no, false);
}

void CureFrontFaceScene::onToolMatched(int no) { pullPlier(no); }

void CureFrontFaceScene::glideOnto(int no, engine::Node* end, float dx, std::function<void()> then) {
    engine::Node* plier = getTool(no)->getBaseNode();
    engine::Vec2 to = plier->getPosition();
    float turn = plier->getRotation();
    if (end && plier->getParent()) {
        to = plier->getParent()->convertToNodeSpace(worldPosition(end)) + engine::Vec2(dx * sizeScale, 0);
        turn = end->getRotation();
    }
    plier->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(kGlideSeconds, to), engine::RotateTo::create(kGlideSeconds, turn)),
        engine::CallFunc::create(std::move(then))));
}

void CureFrontFaceScene::pullPlier(int no) {
    FrontNosePatientNode* patient = getPatient();
    DragToRectTool* tool = getTool(no);
    if (_busy || _placed >= 2 || !patient || !tool || tool->bLocked) return;
    const std::string picture = plierPicture(no);
    const std::string corner = plierCorner(no);
    patient->setPlierTexture(_placed + 1, picture, corner);
    qp::Singleton<GameDataService>::getInstance()->setPlierTexture(_placed + 1, picture, corner);
    tool->bLocked = true;
    engine::RefPtr<DragToRectTool> keep(tool);
    if (_placed == 0) {
        _busy = true;
        glideOnto(no, patient->getPlierOneEndNode(), -kBesideNose, [this, keep] {
            playAnimation("JazzOne");
            engine::Node* plier = keep->getBaseNode();
            plier->setVisible(false);
            keep->setMovable(true);
            keep->backToOrigin();
            playSound(kGoodSound);
            scheduleOnce([this, keep](float) {
                _placed = 1;
                _busy = false;
                engine::Node* plier = keep->getBaseNode();
                plier->setVisible(true);
                plier->setRotation(0);
                plier->setScale(kTrayScale);
                keep->bLocked = false;
                keep->bDragEnded = true;
                guideEnabled = true;
                guideCountdown = kIdleAfterFirst;
                _guidePhase = 1;
            }, kOnPause, "plierOn");
        });
        // This plier now goes to the other side; the others are still dropped on the first side's spot.
        tool->setEndRect(DragToRectTool::getWorldBoundingBox(patient->getPlierTwoEndNode()));
        return;
    }
    _placed = 2;
    glideOnto(no, patient->getPlierTwoEndNode(), kBesideNose, [this, keep] {
        playAnimation("JazzTwo");
        engine::Node* plier = keep->getBaseNode();
        plier->setScale(0);
        plier->setRotation(0);
        scheduleOnce([this](float) { showPullAction(); }, 0.5f, "showPullAction");
        _guidePhase = 2;
        playSound(kGoodSound);
    });
}

// ---- the nose is pulled, and the face goes on ------------------------------------------------------

void CureFrontFaceScene::showPullAction() {
    playAnimationThen("PullNose", [this] { scheduleOnce([this](float) { gotoNextScene(); }, 0.5f, "gotoNextScene"); });
}

void CureFrontFaceScene::gotoNextScene() {
    playSound(kTouchSound);
    FrontNosePatientNode* patient = getPatient();
    if (!patient || _leaving) return;
    // The face goes on alive (its timeline and pliers stay); this scene's hold on it ends with the scene,
    // and the hold taken for the move ends as soon as the treatment holds it.
    engine::RefPtr<FrontNosePatientNode> face(patient);
    engine::Scene* next = treatmentFor(currentPatientType(), face.get());
    if (!next) {
        engine::log("nose pliers: no nose treatment for patient type %d", currentPatientType());
        return;
    }
    stopEyesFollowingTouch();
    face->removeFromParentAndCleanup(false);
    _leaving = true;
    engine::Director::getInstance()->replaceScene(next);
}
