/*
 * Lets the player drag a mask and four pliers onto a patient seen from the side. Drag events
 * arrive by tool number, and toolByNo turns the number back into the tool. A matched mask goes
 * through placeMask, which moves the step to 1 after a pause; a matched plier goes to pullPlier of
 * the base class, whose hooks set the steps 2 and 3. The step chooses the guide and does not gate
 * the tools. The patient type found in init selects the frame with its layout, and handOver looks
 * up the following scene by type.
 */
#include "WorkPlace/CureSideFaceScene.h"

#include <array>

#include "Framework/QPCcsReader.h"
#include "UICommon/GameGuideLayer.h"

QP_CCS_READER(CureSideFaceScene);

namespace {
constexpr float kMaskSeconds = 0.5f;
constexpr float kMaskRest = 2.5f;
constexpr float kIdleAfterMask = 1.5f;

}  // namespace

bool CureSideFaceScene::registerTreatment(int patientType, TreatmentFactory factory) {
    return PatientTypeRegistry<TreatmentFactory>::add(patientType, factory);
}

engine::Scene* CureSideFaceScene::handOver(int patientType, SideFacePatientNode* patient) {
    // A type without a registered factory gives null, so the result depends on the treatment
    // having registered itself before the pliers are finished.
    TreatmentFactory treatment = PatientTypeRegistry<TreatmentFactory>::find(patientType);
    return treatment ? treatment(patient) : nullptr;
}

const char* CureSideFaceScene::layoutFor(int patientType) {
    // Null is the mark of an unknown type. The cases must stay 0 to 3 without a gap, because
    // treatment() builds one frame for each of them and uses the type as the index.
    switch (patientType) {
        case 0: return "Ccs/WorkPlace/CureWomanScene/CureWhiteWomanSideFaceScene.csb";
        case 1: return "Ccs/WorkPlace/CureManScene/CureWhiteManScene.csb";
        case 2: return "Ccs/WorkPlace/CureOldWomanScene/CureBlackWomanSideFaceScene.csb";
        case 3: return "Ccs/WorkPlace/CureOldManScene/CureOldManSideFaceScene.csb";
        default: return nullptr;
    }
}

bool CureSideFaceScene::init() {
    if (!PlierPullScene::init()) return false;
    _type = typeOf(layoutFor);
    return true;
}

const TreatmentScene::TreatmentFrame& CureSideFaceScene::treatment() const {
    // The four frames are built together on the first call and live as long as the program, so the
    // returned reference stays valid. They differ only in their layout: type 2 gets frames[2],
    // made from layoutFor(2).
    static const std::array<TreatmentFrame, 4> frames = [] {
        std::array<TreatmentFrame, 4> all;
        for (int type = 0; type < 4; ++type) {
            std::vector<ToolSpec> tools{{"oxygen_mask", "oxygen_maskEndNode", false, {0.5f, 0.5f}, GuideKind::None}};
            // The four pliers name the same end node here. The separate target of the second plier
            // is used only by showMoveGuide.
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
    _step = 0;
    startPulling();
}

void CureSideFaceScene::initTools() {
    PlierPullScene::initTools();
    // Plier names count from 1 and tool numbers from 10: "plier1" becomes 10 and "plier4" becomes
    // 13. toolByNo does the reverse, so both formulas must change together.
    for (int k = 1; k <= kPliers; ++k)
        if (DragToRectTool* plier = getTool(numbered("plier%d", k))) plier->setNo(kFirstPlierNo + k - 1);
}

DragToRectTool* CureSideFaceScene::toolByNo(int no) const {
    if (no == kMaskNo) return getTool("oxygen_mask");
    // The upper end is exclusive: with four pliers 13 gives "plier4", while 14 falls through to
    // null instead of asking for a plier that does not exist.
    if (no >= kFirstPlierNo && no < kFirstPlierNo + kPliers) return getTool(numbered("plier%d", no - kFirstPlierNo + 1));
    return nullptr;
}

// ---- the guide -------------------------------------------------------------------------------------

void CureSideFaceScene::showMoveGuide() {
    GameGuideLayer* guides = getGuideLayer();
    SideFacePatientNode* patient = getPatient();
    if (!guides || !patient || toolMap.empty()) return;
    // The old guide is cleared before the step is looked at, so a step without a branch below,
    // such as 3, leaves the screen without one.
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
    // Raises the dragged tool above siblings with a lower order, so that it is not hidden behind
    // them on its way.
    node->setLocalZOrder(100);
    if (no == kMaskNo) {
        // The mask stays below the patient's mouth line.
        const float top = node->getContentSize().height * node->getAnchorPoint().y;
        // Position minus height times anchor is the lower edge, so this limit keeps that edge at
        // or below y = 0 of the parent for an unscaled mask. With height 200 and anchor 0.5 the
        // highest position is 100.
        if (node->getPositionY() > top) node->setPositionY(top);
    }
    // Done after the limit above, so the eyes follow the place where the mask really is and not
    // the raw touch.
    lookAt(worldPosition(node));
}

void CureSideFaceScene::onToolMatched(int no) {
    if (no == kMaskNo) return placeMask();
    // The step is not checked: a plier clamped before the mask is on counts all the same.
    if (no >= kFirstPlierNo && no < kFirstPlierNo + kPliers) pullPlier(toolByNo(no), no - kFirstPlierNo + 1, 0);
}

void CureSideFaceScene::placeMask() {
    DragToRectTool* tool = toolByNo(kMaskNo);
    SideFacePatientNode* patient = getPatient();
    // The lock also serves as a "placed already" mark: a second match while the mask is still
    // moving returns here and starts no second sequence.
    if (!tool || tool->bLocked || !patient) return;
    tool->bLocked = true;
    engine::Node* mask = tool->getBaseNode();
    engine::Node* end = patient->getOxygenMaskEndNode();
    // MoveTo works in the coordinates of the mask's parent, so the world position of the end node
    // is converted first. Without an end node or a parent the target is the mask's own position;
    // it then stays put, but the rest of the sequence still runs.
    const engine::Vec2 to = end && mask->getParent() ? mask->getParent()->convertToNodeSpace(worldPosition(end)) : mask->getPosition();
    // The callback closes the patient's eyes half a second later. The counted reference it
    // captures keeps the patient alive until then.
    engine::RefPtr<SideFacePatientNode> keep(patient);
    mask->runAction(engine::Sequence::create(engine::MoveTo::create(kMaskSeconds, to), engine::CallFunc::create([this, mask, keep] {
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
