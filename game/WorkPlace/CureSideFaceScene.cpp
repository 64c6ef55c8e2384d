#include "WorkPlace/CureSideFaceScene.h"

#include <array>
#include <cstdio>
#include <map>

#include "App/BXAD.h"
#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "Framework/QPCcsReader.h"
#include "UICommon/CommonUILayer.h"
#include "UICommon/GameGuideLayer.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Button.h"

QP_CCS_READER(CureSideFaceScene);

namespace {
constexpr float kGlideSeconds = 0.5f;
constexpr float kMaskRest = 2.5f;
constexpr float kPlierOnPause = 0.3f;
constexpr float kIdleAfterMask = 1.5f;
constexpr float kIdleAfterFirst = 3.0f;

int currentPatientType() { return qp::Singleton<GameDataService>::getInstance()->patientType; }

std::map<int, CureSideFaceScene::TreatmentFactory>& treatments() {
    static std::map<int, CureSideFaceScene::TreatmentFactory> all;
    return all;
}
}  // namespace

bool CureSideFaceScene::registerTreatment(int patientType, TreatmentFactory factory) {
    treatments()[patientType] = factory;
    return true;
}

engine::Scene* CureSideFaceScene::treatmentFor(int patientType, SideFacePatientNode* patient) {
    auto it = treatments().find(patientType);
    return it == treatments().end() || !it->second ? nullptr : it->second(patient);
}

const char* CureSideFaceScene::layoutFor(int patientType) {
    switch (patientType) {
        case 0: return "Ccs/WorkPlace/CureWomanScene/CureWhiteWomanSideFaceScene.csb";
        case 1: return "Ccs/WorkPlace/CureManScene/CureWhiteManScene.csb";
        case 2: return "Ccs/WorkPlace/CureOldWomanScene/CureBlackWomanSideFaceScene.csb";
        case 3: return "Ccs/WorkPlace/CureOldManScene/CureOldManSideFaceScene.csb";
        default: return nullptr;
    }
}

std::string CureSideFaceScene::plierPicture(int k) {
    if (k < 1 || k > kPliers) return {};
    return numbered("Images/gameplay/game/tools/tools_jz%d_1.png", k);
}

std::string CureSideFaceScene::plierCorner(int k) {
    if (k < 1 || k > kPliers) return {};
    return numbered("Images/gameplay/game/tools/tools_jz%d_2.png", k);
}

engine::Scene* CureSideFaceScene::scene() {
    const char* layout = layoutFor(currentPatientType());
    if (!layout) {
        engine::log("ear pliers: no layout for patient type %d", currentPatientType());
        return engine::Scene::create();
    }
    return sceneWith<CureSideFaceScene>(layout, nullptr);
}

bool CureSideFaceScene::init() {
    if (!TreatmentSceneOf<SideFacePatientNode>::init()) return false;
    // The layout (and its timeline) is the patient's: the type is read once, when the scene is made.
    _type = layoutFor(currentPatientType()) ? currentPatientType() : 1;
    return true;
}

const TreatmentScene::TreatmentFrame& CureSideFaceScene::treatment() const {
    static const std::array<TreatmentFrame, 4> frames = [] {
        std::array<TreatmentFrame, 4> all;
        for (int type = 0; type < 4; ++type) {
            std::vector<ToolSpec> tools{{"oxygen_mask", "oxygen_maskEndNode", false, {0.5f, 0.5f}, GuideKind::None}};
            for (int k = 1; k <= kPliers; ++k) tools.push_back({numbered("plier%d", k), "plierOneEndNode", false, {0.5f, 0.5f}, GuideKind::None});
            TreatmentFrame f = frameOf(Kind::Intro, layoutFor(type), std::move(tools));
            f.patientName = "SideFacePatientNode";
            f.shelf.clear();  // the tools lie anywhere in the layer
            f.eyesFollowTouch = true;
            f.idleSeconds = 2.0f;
            f.allToolsAtOnce = true;
            all[static_cast<size_t>(type)] = f;
        }
        return all;
    }();
    return frames[static_cast<size_t>(_type)];
}

void CureSideFaceScene::onFirstEntry() {
    _pulls = 0;
    _busy = false;
    _step = 0;
    if (auto* bar = dynamic_cast<CommonUILayer*>(find("CommonUILayer")))
        if (engine::ui::Button* game = bar->getMiniGameButton()) game->setVisible(false);
    if (SideFacePatientNode* patient = getPatient()) patient->blink();
}

void CureSideFaceScene::initTools() {
    TreatmentSceneOf<SideFacePatientNode>::initTools();
    for (int k = 1; k <= kPliers; ++k)
        if (DragToRectTool* plier = getTool(numbered("plier%d", k))) plier->setNo(kFirstPlierNo + k - 1);
}

DragToRectTool* CureSideFaceScene::toolByNo(int no) const {
    if (no == kMaskNo) return getTool("oxygen_mask");
    if (no >= kFirstPlierNo && no < kFirstPlierNo + kPliers) return getTool(numbered("plier%d", no - kFirstPlierNo + 1));
    return nullptr;
}

void CureSideFaceScene::nextCallback(engine::Ref*) { BXAD::showAD(false, true, 0); }

// ---- the guide -------------------------------------------------------------------------------------

void CureSideFaceScene::showMoveGuide() {
    GameGuideLayer* guides = getGuideLayer();
    SideFacePatientNode* patient = getPatient();
    if (!guides || !patient || toolMap.empty()) return;
    guides->hideAll();
    // The guide follows the step, whatever was done out of turn; pulling shows nothing.
    engine::Node* mask = find("oxygen_mask");
    engine::Node* plier = find("plier1");
    if (_step == 0 && mask)
        guides->showMoveGuide(worldPosition(mask), worldPosition(patient->getOxygenMaskEndNode()), "showOxygentGuide");
    else if (_step == 1 && plier)
        guides->showMoveGuide(worldPosition(plier), worldPosition(patient->getPlierOneEndNode()), "showPlierGuideOne");
    else if (_step == 2 && plier)
        guides->showMoveGuide(worldPosition(plier), worldPosition(patient->getPlierTwoEndNode()), "showOxygentGuideTwo");
}

// ---- the tools -------------------------------------------------------------------------------------

void CureSideFaceScene::onToolMoved(int no) {
    DragToRectTool* tool = toolByNo(no);
    engine::Node* node = tool ? tool->getBaseNode() : nullptr;
    if (!node) return;
    node->setLocalZOrder(100);
    if (no == kMaskNo) {
        // The mask stays below the patient's mouth line.
        const float top = node->getContentSize().height * node->getAnchorPoint().y;
        if (node->getPositionY() > top) node->setPositionY(top);
    }
    lookAt(worldPosition(node));
}

void CureSideFaceScene::onToolMatched(int no) {
    if (no == kMaskNo) return placeMask();
    if (no >= kFirstPlierNo && no < kFirstPlierNo + kPliers) pullPlier(no);
}

void CureSideFaceScene::placeMask() {
    DragToRectTool* tool = toolByNo(kMaskNo);
    SideFacePatientNode* patient = getPatient();
    if (!tool || tool->bLocked || !patient) return;
    tool->bLocked = true;
    engine::Node* mask = tool->getBaseNode();
    engine::Node* end = patient->getOxygenMaskEndNode();
    const engine::Vec2 to = end && mask->getParent() ? mask->getParent()->convertToNodeSpace(worldPosition(end)) : mask->getPosition();
    engine::RefPtr<SideFacePatientNode> keep(patient);
    mask->runAction(engine::Sequence::create(
        engine::MoveTo::create(kGlideSeconds, to), engine::CallFunc::create([this, mask, keep] {
            keep->closeEyes();
            mask->setVisible(false);
            playSound(kGoodSound);
            scheduleOnce(
                [this](float) {
                    playAnimation("changePlat");
                    guideCountdown = kIdleAfterMask;
                    guideEnabled = true;
                    _step = 1;
                },
                kMaskRest, "changePlat");
        })));
}

void CureSideFaceScene::clampOnto(DragToRectTool* tool, engine::Node* end, std::function<void()> then) {
    engine::Node* plier = tool->getBaseNode();
    engine::Vec2 to = plier->getPosition();
    float turn = plier->getRotation();
    if (end && plier->getParent()) {
        to = plier->getParent()->convertToNodeSpace(worldPosition(end));
        turn = end->getRotation();
    }
    plier->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(kGlideSeconds, to), engine::RotateTo::create(kGlideSeconds, turn)),
        engine::CallFunc::create(std::move(then))));
}

void CureSideFaceScene::pullPlier(int no) {
    SideFacePatientNode* patient = getPatient();
    DragToRectTool* tool = toolByNo(no);
    if (_busy || _pulls >= 2 || !patient || !tool || tool->bLocked) return;
    const int k = no - kFirstPlierNo + 1;
    patient->setPlierTexture(_pulls + 1, plierPicture(k), plierCorner(k));
    qp::Singleton<GameDataService>::getInstance()->setPlierTexture(_pulls + 1, plierPicture(k), plierCorner(k));
    tool->bLocked = true;
    engine::RefPtr<DragToRectTool> keep(tool);
    if (_pulls == 0) {
        _busy = true;
        clampOnto(tool, patient->getPlierOneEndNode(), [this, keep] {
            playAnimation("JazzOne");
            engine::Node* plier = keep->getBaseNode();
            plier->setVisible(false);
            keep->setMovable(true);
            keep->backToOrigin();
            playSound(kGoodSound);
            scheduleOnce(
                [this, keep](float) {
                    _pulls = 1;
                    _busy = false;
                    keep->getBaseNode()->setVisible(true);
                    keep->bLocked = false;
                    keep->bDragEnded = true;
                    guideCountdown = kIdleAfterFirst;
                    guideEnabled = true;
                    _step = 2;
                },
                kPlierOnPause, "plierOn");
        });
        // This plier now aims at the bottom of the ear; the others still at the top, from where they go on down.
        tool->setEndRect(DragToRectTool::getWorldBoundingBox(patient->getPlierTwoEndNode()));
        return;
    }
    _pulls = 2;
    clampOnto(tool, patient->getPlierTwoEndNode(), [this, keep] {
        playAnimation("JazzTwo");
        keep->getBaseNode()->setScale(0);
        _step = 3;
        playSound(kGoodSound);
        scheduleOnce([this](float) { showPullAction(); }, 0.5f, "showPullAction");
    });
}

// ---- the ear is pulled, and the patient goes on ----------------------------------------------------

void CureSideFaceScene::showPullAction() {
    engine::layout::Timeline* timeline = getTimeline();
    auto next = [this] { scheduleOnce([this](float) { gotoNextScene(); }, 0.5f, "gotoNextScene"); };
    if (!timeline || !timeline->isAnimationInfoExists("PullEar")) return next();
    timeline->setAnimationEndCallFunc("PullEar", next);
    timeline->play("PullEar", false);
}

void CureSideFaceScene::gotoNextScene() {
    playSound(kTouchSound);
    SideFacePatientNode* patient = getPatient();
    if (!patient || _leaving) return;
    // The patient goes on alive (its timeline and pliers stay). The hold taken for the move ends as soon as
    // the treatment holds the patient; this scene's own ends with the scene.
    engine::RefPtr<SideFacePatientNode> moving(patient);
    engine::Scene* next = treatmentFor(currentPatientType(), moving.get());
    if (!next) {
        engine::log("ear pliers: no ear treatment for patient type %d", currentPatientType());
        return;
    }
    stopEyesFollowingTouch();
    moving->removeFromParentAndCleanup(false);
    _leaving = true;
    engine::Director::getInstance()->replaceScene(next);
}
