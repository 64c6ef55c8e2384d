/*
 * Lets the player bring two samples to a patient's nose and closes the test when both have been
 * smelled. The test id picks a row of kSmellTests, which supplies the layout and the scene, title
 * and room that go with that patient. A matched sample is locked, moved to the nose and held there
 * for a second; smelled() then sends it back and either shows the next hint or ends the test. Both
 * samples may be under way at once, so each has its own timer.
 */
#include "WorkPlace/CureNoseSmellTestScene.h"

#include "App/GameDataService.h"
#include "Framework/QPCcsReader.h"
#include "UICommon/GameGuideLayer.h"
#include "WorkPlace/PreCureManScene.h"
#include "WorkPlace/PreCureOldManScene.h"
#include "WorkPlace/PreCureOldWomanScene.h"
#include "WorkPlace/PreCureWomanScene.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"

QP_CCS_READER(CureNoseSmellTestScene);

namespace {

// The row number is the test id, so the order is fixed: scene(1) opens the old man's test.
const TreatmentTestScene::Case kSmellTests[TreatmentTestScene::kTests] = {
    {"Ccs/WorkPlace/CureManScene/CureWhiteManFrontNoseSmellTestScene.csb", PreCureManScene::scene, "Pick Nose",
     GameDataService::RoomMan},
    {"Ccs/WorkPlace/CureOldManScene/CureWhiteOldManFrontNoseSmellTestScene.csb", PreCureOldManScene::scene, "Fall Down",
     GameDataService::RoomOldMan},
    {"Ccs/WorkPlace/CureOldWomanScene/CureWhiteOldWomanFrontNoseSmellTestScene.csb", PreCureOldWomanScene::scene,
     "Injured Honeybee", GameDataService::RoomOldWoman},
    {"Ccs/WorkPlace/CureWomanScene/CureWhiteWomanFrontNoseSmellTestScene.csb", PreCureWomanScene::scene, "Fall In Pool",
     GameDataService::RoomWoman},
};

// Rows are samples and columns are pictures; samplePicture() takes the sample from 1 and the index
// from 0, so (2, 0) gives "tools_cs_ds.png".
const char* const kSamples[2][CureNoseSmellTestScene::kPictures] = {
    {"Images/gameplay/game/tools/tools_cs_hua.png", "Images/gameplay/game/tools/tools_cs_jt.png",
     "Images/gameplay/game/tools/tools_cs_xs.png"},
    {"Images/gameplay/game/tools/tools_cs_ds.png", "Images/gameplay/game/tools/tools_cs_ll.png",
     "Images/gameplay/game/tools/tools_cs_wz.png"},
};

}  // namespace

engine::Scene* CureNoseSmellTestScene::scene(int id) { return sceneOfTest<CureNoseSmellTestScene>(kSmellTests, id); }

const TreatmentTestScene::Case* CureNoseSmellTestScene::caseOf(int id) {
    return id >= 0 && id < kTests ? &kSmellTests[id] : nullptr;
}

std::string CureNoseSmellTestScene::samplePicture(int sample, int index) {
    // Bounds are checked before the table is read, since sample 0 would give row -1.
    if (sample < 1 || sample > 2 || index < 0 || index >= kPictures) return {};
    return kSamples[sample - 1][index];
}

const TreatmentScene::TreatmentFrame& CureNoseSmellTestScene::treatment() const {
    return testFrameOf<CureNoseSmellTestScene>(
        kSmellTests, [] { return std::vector<ToolSpec>{{"xiujuePanel1", "biziPanel"}, {"xiujuePanel2", "biziPanel"}}; });
}

void CureNoseSmellTestScene::onFirstEntry() {
    // The base class's entry runs first, then the pictures are drawn over those of the layout.
    TreatmentTestScene::onFirstEntry();
    changeBasicItems();
}

void CureNoseSmellTestScene::changeBasicItems() {
    engine::Random::srand48(static_cast<long>(engine::Clock::time()));
    for (int sample = 1; sample <= 2; ++sample) {
        // A draw of 7 gives 7 % 3 = 1, the middle picture. The number is drawn even if the
        // sample's node is missing, so the second sample's picture does not depend on the first
        // node.
        const int index = static_cast<int>(engine::Random::lrand48() % kPictures);
        if (auto* sprite = dynamic_cast<engine::Sprite*>(find(numbered("xiujuePanel%d", sample))))
            sprite->setTexture(samplePicture(sample, index));
    }
}

void CureNoseSmellTestScene::initGuide() {
    GameGuideLayer* guides = getGuideLayer();
    engine::Node* nose = find("biziPanel");
    if (!guides || !nose) return;
    const engine::Vec2 to = worldPosition(nose);
    // The names must match the "xiuju1" and "xiuju2" handed to the base class in the constructor.
    // Both guides are made now and the second is hidden, so the player starts with one hint.
    guides->showMoveGuide(worldPosition(find("xiujuePanel1")), to, "xiuju1");
    guides->showMoveGuide(worldPosition(find("xiujuePanel2")), to, "xiuju2");
    guides->hideGuide("xiuju2");
}

void CureNoseSmellTestScene::onToolPicked(int no) {
    if (DragToRectTool* tool = getTool(no)) lookAt(worldPosition(tool->getBaseNode()));
}

void CureNoseSmellTestScene::onToolReset(int, float) {
    resetPatientEyes();
    showNextHint();
}

void CureNoseSmellTestScene::onToolMatched(int no) {
    DragToRectTool* tool = getTool(no);
    engine::Node* nose = find("biziPanel");
    // A locked sample is already on its way or has been smelled, so another match is ignored.
    if (!tool || tool->bLocked || !nose) return;
    playSound(kGoodSound);
    tool->bLocked = true;  // each sample is smelled once
    // Beside the nose: its world point, used as it is in the sample's parent.
    const engine::Vec2 at = worldPosition(nose) + engine::Vec2(nose->getContentSize().width * 0.2f, 0);
    engine::RefPtr<DragToRectTool> keep(tool);
    tool->getBaseNode()->runAction(engine::Sequence::create(engine::MoveTo::create(0.3f, at), engine::CallFunc::create([this, no] {
        resetPatientEyes();
        if (BasePatientNode* patient = getPatient()) no == 0 ? patient->happy() : patient->sad();
        // One key per sample: the second may reach the nose while the first is still there.
        scheduleOnce([this, no](float) { smelled(no); }, kSmellSeconds, numbered("wenwen%d", no));
    })));
}

void CureNoseSmellTestScene::smelled(int no) {
    if (BasePatientNode* patient = getPatient()) patient->blink();
    playParticle(find("Node_20"));
    if (DragToRectTool* tool = getTool(no)) tool->backToOrigin();
    // markDone() is false while a sample is still left, and the next hint shows; otherwise the
    // table goes half a second later.
    if (!markDone(no)) return showNextHint();
    scheduleOnce([this](float) { closeWith("tableBack"); }, kOverSeconds, "over");
}
