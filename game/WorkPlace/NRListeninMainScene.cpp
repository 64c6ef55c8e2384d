/*
 * Sends the player from the headset table to a pushed hearing test and acts on the outcome when
 * that test pops. Each matched headset is marked done, and the second one starts a one-second
 * timer that pushes the test. The result comes back only through the listening-test flag in
 * GameDataService, which onEnterTransitionDidFinish reads on each entry: passed starts the
 * closing, given up resets the table. Tool number, worn headset and done mark share one index, 0
 * or 1, so the three must stay in step.
 */
#include "WorkPlace/NRListeninMainScene.h"

#include "App/GameDataService.h"
#include "Framework/QPCcsReader.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/TransitionFadeWithWhite.h"
#include "WorkPlace/NRListeningTestScene.h"
#include "WorkPlace/PreCureManScene.h"
#include "WorkPlace/PreCureOldManScene.h"
#include "WorkPlace/PreCureOldWomanScene.h"
#include "WorkPlace/PreCureWomanScene.h"
#include "engine/core/Scene.h"

QP_CCS_READER(NRListeninMainScene);

namespace {

// The row number is the test id, since scene and caseOf index by it. Id 2, for example, gives the
// old woman's layout, PreCureOldWomanScene, "Injured Honeybee" and RoomOldWoman. Reordering the
// rows would send callers to another patient.
const TreatmentTestScene::Case kListeningTests[TreatmentTestScene::kTests] = {
    {"Ccs/WorkPlace/CureManScene/NRManListeninMainScene.csb", PreCureManScene::scene, "Crazy Music", GameDataService::RoomMan},
    {"Ccs/WorkPlace/CureOldManScene/NROldManListeninMainScene.csb", PreCureOldManScene::scene, "Fall Down",
     GameDataService::RoomOldMan},
    {"Ccs/WorkPlace/CureOldWomanScene/NROldWomanListeninMainScene.csb", PreCureOldWomanScene::scene, "Injured Honeybee",
     GameDataService::RoomOldWoman},
    {"Ccs/WorkPlace/CureWomanScene/NRWomanListeninMainScene.csb", PreCureWomanScene::scene, "Fall In Pool",
     GameDataService::RoomWoman},
};

GameDataService* gameData() { return qp::Singleton<GameDataService>::getInstance(); }

}  // namespace

engine::Scene* NRListeninMainScene::scene(int id) { return sceneOfTest<NRListeninMainScene>(kListeningTests, id); }

const TreatmentTestScene::Case* NRListeninMainScene::caseOf(int id) {
    return id >= 0 && id < kTests ? &kListeningTests[id] : nullptr;
}

// The test's passing is kept only while the scene that pushed it lives.
NRListeninMainScene::~NRListeninMainScene() { gameData()->setListeningTestSuccess(false); }

// The order of the pairs fixes the tool numbers: "headset1" is tool 0 and "headset2" is tool 1,
// which wornHeadset and initGuide rely on.
const TreatmentScene::TreatmentFrame& NRListeninMainScene::treatment() const {
    return testFrameOf<NRListeninMainScene>(
        kListeningTests, [] { return std::vector<ToolSpec>{{"headset1", "ear1"}, {"headset2", "ear2"}}; });
}

engine::Node* NRListeninMainScene::wornHeadset(int no) { return find(no == 0 ? "sycs_ej_2" : "sycs_ej_1"); }

void NRListeninMainScene::onEnterTransitionDidFinish() {
    // Read before the base call, so the value still describes this entry even if the base clears
    // the flag.
    const bool first = getOnEnterTransitionDidFinishedFirstLoad();
    TreatmentTestScene::onEnterTransitionDidFinish();  // the first time: "began", then the tools and hints
    const bool passed = gameData()->getListeningTestSuccess();
    if (!first && !passed) {
        // Back from a test that was given up: the headsets can be put on again.
        headsetsBack();
        initGuide();
    }
    // Two cases end here: the first arrival, where the player has yet to use the headsets, and the
    // return from a test given up, which was dealt with above.
    if (!passed) return;
    if (BasePatientNode* patient = getPatient()) {
        patient->happy();
        patient->blink();
    }
    headsetsBack();
    scheduleOnce([this](float) { closeWith("tableOut"); }, kOverSeconds, "over");
}

// Undoes what onToolMatched did: the worn headset shown, the table one hidden, the tool locked and
// marked done. Scale and place need nothing here, because onToolMatched has already put them back.
void NRListeninMainScene::headsetsBack() {
    _done.assign(2, false);
    for (int no = 0; no < 2; ++no) {
        if (engine::Node* worn = wornHeadset(no)) worn->setVisible(false);
        if (DragToRectTool* tool = getTool(no)) {
            if (engine::Node* base = tool->getBaseNode()) base->setVisible(true);
            tool->bLocked = false;
            tool->bDragEnded = true;
        }
    }
}

// The ear points are offsets in the space of the head's parent; the head itself supplies only the
// size. A head 200 wide and 240 high gives (-50, 60) for the left ear and (50, 60) for the right.
void NRListeninMainScene::initGuide() {
    GameGuideLayer* guides = getGuideLayer();
    engine::Node* head = find("head");
    DragToRectTool* first = getTool(0);
    DragToRectTool* second = getTool(1);
    if (!guides || !head || !head->getParent() || !first || !second) return;
    engine::Node* table0 = first->getBaseNode()->getParent();
    engine::Node* table1 = second->getBaseNode()->getParent();
    if (!table0 || !table1) return;
    const engine::Size h = head->getContentSize();
    const engine::Vec2 leftEar = head->getParent()->convertToWorldSpace(engine::Vec2(-0.25f * h.width, 0.25f * h.height));
    const engine::Vec2 rightEar = head->getParent()->convertToWorldSpace(engine::Vec2(0.25f * h.width, 0.25f * h.height));
    const engine::Size s0 = table0->getContentSize();
    const engine::Size s1 = table1->getContentSize();
    const engine::Vec2 from0 = table0->convertToWorldSpace(engine::Vec2(0.75f * s0.width, 0.8f * s0.height));
    const engine::Vec2 from1 = table1->convertToWorldSpace(engine::Vec2(0.25f * s1.width, 0.8f * s1.height));
    // The hint names run against the tool numbers: "ej1" starts from tool 1's table and "ej2" from
    // tool 0's. Both are made now and "ej2" is hidden, so the player first sees one hint only.
    guides->showMoveGuide(from1, leftEar, "ej1");
    guides->showMoveGuide(from0, rightEar, "ej2");
    guides->hideGuide("ej2");
}

// The smaller scale lasts until onToolMatched or onToolReset sets it back to 1, so another way of
// ending a drag would have to do the same.
void NRListeninMainScene::onToolPicked(int no) {
    DragToRectTool* tool = getTool(no);
    if (!tool) return;
    tool->getBaseNode()->setScale(kCarriedScale);
    lookAt(worldPosition(tool->getBaseNode()));
}

void NRListeninMainScene::onToolMoved(int no) {
    DragToRectTool* tool = getTool(no);
    engine::Node* base = tool ? tool->getBaseNode() : nullptr;
    engine::Node* table = base ? base->getParent() : nullptr;
    if (!table) return;
    // The ceiling is a world height taken as a height on the table, as the headsets' tables are laid out for.
    const float ceiling = table->convertToWorldSpace(engine::Vec2(0, 0.65f * base->getContentSize().height)).y;
    // Only the height is limited, so the headset still slides sideways. With a headset 200 high on
    // an unscaled table whose origin is at world height 100, the ceiling is 0.65 * 200 + 100 =
    // 230, and a headset dragged to 260 is set to 230.
    if (base->getPositionY() > ceiling) base->setPositionY(ceiling);
}

void NRListeninMainScene::onToolMatched(int no) {
    DragToRectTool* tool = getTool(no);
    // A headset already on must not count again: a repeated match would play the sound again and
    // could restart the timer to the test.
    if (!tool || tool->bLocked || isDone(no)) return;
    playSound(kGoodSound);
    resetPatientEyes();
    if (engine::Node* worn = wornHeadset(no)) worn->setVisible(true);
    tool->bLocked = true;
    engine::Node* base = tool->getBaseNode();
    // Hidden before it goes back to its origin, so the player sees the headset on the ear and not
    // its return to the table.
    base->setVisible(false);
    tool->backToOrigin();
    base->setScale(1.0f);
    if (!markDone(no)) return showNextHint();
    scheduleOnce([](float) { qp::Singleton<TransitionFadeWithWhite>::getInstance()->pushOrPopScene(NRListeningTestScene::scene()); },
                 kToTestSeconds, "yanchi");
}

// With both headsets on, the test is about to be pushed and no hint is wanted. The scale needs no
// care then, because onToolMatched has already set it to 1.
void NRListeninMainScene::onToolReset(int no, float) {
    // The frame plays the release sound and puts the patient's eyes back.
    if (_done[0] && _done[1]) return;
    if (DragToRectTool* tool = getTool(no)) tool->getBaseNode()->setScale(1.0f);
    showNextHint();
}

void NRListeninMainScene::shareCallback(engine::Ref* sender) {
    playSound(kTouchSound);
    sharePanel(this, sender, {"EjPanel"});
}
