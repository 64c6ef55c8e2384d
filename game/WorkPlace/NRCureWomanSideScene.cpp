/*
 * Runs the woman's ear through five tools, ending with a swab that opens a maze game. The scene
 * plays its own opening before the tools are set up, and it notices the return from the maze by
 * being entered a second time, which onEnter() turns into backFromMaze(). Picking up and putting
 * down go through hold(), so size and drawing order change together. The list of pustules in
 * _laser drives both the laser's work and its hint, which follows the first pustule still in the
 * list.
 */
#include "WorkPlace/NRCureWomanSideScene.h"

#include "Framework/QPCcsReader.h"
#include "GamePlay/MazeGames.h"
#include "UICommon/GameGuideLayer.h"
#include "WorkPlace/CureSideFaceScene.h"
#include "WorkPlace/NeedleScarNode.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Color.h"

QP_CCS_READER(NRCureWomanSideScene);
CURE_EAR_REGISTER_TREATMENT(NRCureWomanSideScene::kPatientType, NRCureWomanSideScene::scene);

namespace {
// The same order holds in treatment() and toolPlays(); kSwab, 5, is the last, so its end leads out
// of the scene.
enum Tool { kAbsorber = 1, kLaser, kWaterGun, kTweezers, kSwab };
constexpr float kRest = 0.65f;
}  // namespace

const TreatmentScene::TreatmentFrame& NRCureWomanSideScene::treatment() const {
    static const TreatmentFrame f = [] {
        const engine::Vec2 high(0.5f, 0.9f), centre(0.5f, 0.5f);
        TreatmentFrame f = earFrame(kLayout, kPatientType, "qt_bg_6_1", "peoplePanel",
                                    {{"NRtool1", "waterPanel", false, high},
                                     {"NRtool5", "", false, high, GuideKind::None},
                                     {"NRtool3", "waterPanel", false, high},
                                     {"NRtool4", "", false, centre, GuideKind::None},
                                     {"NRtool2", "niGouPanel", false, centre}});
        f.ownOpening = true;         // "began"
        f.pushesMiniGames = false;  // the maze is read back on the entry itself
        return f;
    }();
    return f;
}

void NRCureWomanSideScene::onEnter() {
    // Read before the base call and set after it, so the first entry sees false and just sets the
    // scene up, while every later entry also goes through backFromMaze().
    const bool back = _entered;
    EarTreatmentScene::onEnter();
    _entered = true;
    if (back) backFromMaze();
}

void NRCureWomanSideScene::onFirstEntry() {
    _mazeDone = false;
    needleHeld = false;
    initPustules(_laser, find("pustulePanel"), 2.1f);
    // The frame claims its own opening, so the tools are set up from here, once "began" has ended.
    playAnimationThen("began", [this] { setUpTools(); });
}

void NRCureWomanSideScene::initToolColor() {
    engine::Node* table = find("table");
    if (!table) return;
    // All five holders start black; contrast this with the cotton, which unlockNextTool() turns
    // white when the swab's turn comes.
    for (int tag = 0; tag <= 4; ++tag)
        if (engine::Node* holder = table->getChildByTag(tag)) holder->setColor(engine::Color3B::BLACK);
}

void NRCureWomanSideScene::initScars() { initNeedles("featherNode", kTweezers, "feather"); }

void NRCureWomanSideScene::unlockNextTool() {
    const int before = unlockedToolCount;
    EarTreatmentScene::unlockNextTool();
    // Comparing with the earlier count limits the whitening to the one call that reaches the swab.
    if (before != unlockedToolCount && unlockedToolCount == kSwab)
        if (engine::Node* cotton = find("mianhua")) cotton->setColor(engine::Color3B::WHITE);
}

std::string NRCureWomanSideScene::guideNameForStep(int step) {
    if (step == kTweezers) return needleGuideName();
    // Has to be the name under which showMoveGuide() stores its hint. With no pustules left there
    // is nothing to point at, so the name is empty.
    if (step == kLaser) return _laser.pustules.empty() ? std::string() : _laser.pustules.front()->getName();
    return EarTreatmentScene::guideNameForStep(step);
}

void NRCureWomanSideScene::showMoveGuide() {
    GameGuideLayer* guides = getGuideLayer();
    // Steps other than the laser's, and a laser step with no pustules left, use the base
    // behaviour.
    if (!guides || unlockedToolCount != kLaser || _laser.pustules.empty()) return EarTreatmentScene::showMoveGuide();
    // From the laser to the first pustule still there, made the first time it shows.
    guides->hideAll();
    // Storing the hint under the pustule's name gives a new path once the front one is gone, for
    // instance from the first pustule to the second, instead of showing the old path again.
    guides->showMoveGuide(worldPosition(find("NRtool5")), worldPosition(_laser.pustules.front()), _laser.pustules.front()->getName());
}

void NRCureWomanSideScene::hold(int no, bool held) {
    if (engine::Node* node = toolNode(no)) {
        // A held tool is raised to order 1 so that it draws above siblings at 0, and goes back to
        // 0 when put down.
        node->setLocalZOrder(held ? 1 : 0);
        node->setScale(held ? 1.0f : kRest);
    }
}

std::vector<ClinicWorkScene::ToolPlay> NRCureWomanSideScene::toolPlays() {
    // Copied into the lambdas below, which outlive this call.
    auto show = [this](const char* name, bool on) {
        if (engine::Node* node = find(name)) node->setVisible(on);
    };
    return {
        {.picked = [this] { hold(kAbsorber, true); },
         .moved = keepBelow(kAbsorber, 0.9f, true),
         .matched =
             [this] {
                 // This absorber has its own node names and water layout, which are passed in
                 // along with the sound for the end.
                 absorbWater(kAbsorber, 0.4f, kRest, "waterPanel",
                             {"xishuiqizhenwater", "xishuiqizhenwater", "xishuiqiwater", "Ccs/WorkPlace/ScarNode/WaterAbsorberWaterNode.csb"},
                             [] { playSound(kGoodSound); });
             },
         .reset = [this](float) { hold(kAbsorber, false); }},
        {.picked =
             [this] {
                 hold(kLaser, true);
                 // As the play has no matched step, the laser works through these pick, move and
                 // release calls until pustulesGone() is called.
                 pickLaser(_laser);
             },
         .moved =
             [this] {
                 keepBelow(kLaser, 0.8f)();
                 moveLaser(_laser);
             },
         .reset =
             [this](float) {
                 hold(kLaser, false);
                 releaseLaser(_laser);
             }},
        {.picked =
             [this, show] {
                 hold(kWaterGun, true);
                 show("waterParticle", true);
             },
         .moved = keepBelow(kWaterGun, 0.7f),
         .matched =
             [this, show] {
                 flushEar(kWaterGun, kRest, "sound/shower.mp3", [this, show] {
                     sparkleOn("waterPanel");
                     playSound(kGoodSound);
                     show("waterParticle", false);
                 });
             },
         .reset =
             [this, show](float) {
                 hold(kWaterGun, false);
                 show("waterParticle", false);
             }},
        tweezersPlay(kTweezers, "tuopan", kArm, "waterPanel", [this] { hold(kTweezers, true); }, [this] { hold(kTweezers, false); }),
        {.picked =
             [this] {
                 hold(kSwab, true);
                 // The reset sets the opacity back to 0, so the two have to stay a pair.
                 toolNode(kSwab)->setOpacity(255);  // unseen while it lies on the table
             },
         .matched =
             [this] {
                 // A refused lock ends the match here, so the animation and the maze are not
                 // started twice.
                 if (!lockTool(kSwab)) return;
                 // The dragged swab gives way to the animated "mianhuabang", and the maze opens
                 // when that animation ends. backFromMaze() undoes the swap.
                 toolNode(kSwab)->setVisible(false);
                 engine::Node* swab = find("mianhuabang");
                 if (swab) swab->setVisible(true);
                 playOn(swab, kSwabLayout, "play", false,
                        [this] { openMiniGame<BowelMazeGameScene>(getTool(kSwab), static_cast<BowelMazeGameSceneDelegate*>(this)); });
             },
         .reset =
             [this](float) {
                 hold(kSwab, false);
                 toolNode(kSwab)->setOpacity(0);
             }},
    };
}

void NRCureWomanSideScene::pustulesGone() {
    if (DragToRectTool* tool = getTool(kLaser)) {
        // Locked before it is sent home, so the laser cannot be used again during the second
        // before the next tool is unlocked.
        tool->bLocked = true;
        tool->backToOrigin();
    }
    hold(kLaser, false);
    if (engine::Node* beam = find("laser")) beam->setVisible(false);
    sparkleOn("waterPanel");
    disarmHint();
    playSound(kGoodSound);
    scheduleOnce(
        [this](float) {
            // Stopping the effects waits 1 s because it would otherwise cut off the good sound
            // started just above.
            engine::AudioEngine::getInstance()->stopAllEffects();
            unlockNextTool();
        },
        1.0f, "delayPop");
}

void NRCureWomanSideScene::backFromMaze() {
    engine::Node* dirt = find("nigou");
    // Visible dirt means the swab's work is still open. Once the maze is done the dirt is hidden,
    // so a further entry of the scene returns here and does not finish it twice.
    if (!dirt || !dirt->isVisible()) return;
    DragToRectTool* tool = getTool(kSwab);
    if (tool) {
        // The swab was hidden when the match began, so it is brought back and enabled whether or
        // not the maze was finished.
        if (tool->getBaseNode()) tool->getBaseNode()->setVisible(true);
        tool->setBEnable(true);
        tool->backToOrigin();
    }
    if (engine::Node* swab = find("mianhuabang")) swab->setVisible(false);
    if (_mazeDone) {
        hold(kSwab, false);
        dirt->setVisible(false);
        sparkleOn("waterPanel");
        // The sparkle gets 1 s before "tabkeOut" plays, and the next scene follows when that
        // animation ends.
        scheduleOnce([this](float) { playAnimationThen("tabkeOut", [this] { leadOn(); }); }, 1.0f, "over");
        return;
    }
    // Reached when the maze was left unfinished: the dirt stays and the swab can be tried again.
    reArm(kSwab);
    scheduleOnce(
        [this](float) {
            if (engine::Node* swab = toolNode(kSwab)) {
                swab->setVisible(true);
                // Visible but fully transparent is the swab's resting state on the table; picking
                // it up sets the opacity to 255 again.
                swab->setOpacity(0);
            }
        },
        0.5f, "xiaoshi");
}

// The qualified call goes straight to the base version, past any override of nextCallback().
void NRCureWomanSideScene::leadOn() { EarTreatmentScene::nextCallback(nullptr); }
