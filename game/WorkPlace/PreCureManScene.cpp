/*
 * Runs a check-in of two tools, where combing is one step and feeding is a loop. A pick shows the
 * next chip and opens the mouth, a match locks the tool and starts eatChip, and chipEaten either
 * unlocks it for another round or leaves through nextCallback. The rounds share _chipsEaten, which
 * also selects the chip's picture, and the tool's bLocked flag.
 */
#include "WorkPlace/PreCureManScene.h"

#include <cstdio>
#include <vector>

#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "Framework/QPCcsReader.h"
#include "WorkPlace/BasePatientNode.h"
#include "WorkPlace/CureFrontEyesScene.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/render/Sprite.h"

QP_CCS_READER(PreCureManScene);

const ClinicWorkScene::Frame& PreCureManScene::frame() const {
    static const Frame man = [] {
        Frame f = checkInFrame(kLayout, {{"comb", "hair"}, {"chips", "mouthRect", true, {0.5f, 0.5f}, GuideKind::Drag, "snacks"}});
        f.soundWithParticle = true;
        f.patientType = kPatientType;  // his eating faces need it at once
        return f;
    }();
    return man;
}

void PreCureManScene::onFirstEntry() {
    _chipsEaten = 0;
    _throatComplete = false;
    if (_seatedPatient) _seatedPatient->sad();
}

void PreCureManScene::setChipPicture(const std::string& file) {
    if (auto* chip = dynamic_cast<engine::Sprite*>(find("chips"))) chip->setTexture(file);
}

void PreCureManScene::onToolPicked(int no) {
    if (no != 2) return;
    char file[96];
    // Picture 1 is the resting one, so the chips in hand start at 2: with 0, 1 and 2 eaten the
    // names end in 2, 3 and 4.
    std::snprintf(file, sizeof file, kChipFormat, _chipsEaten + 2);
    setChipPicture(file);
    if (DragToRectTool* tool = getTool(2)) tool->getBaseNode()->setOpacity(255);
    if (_seatedPatient) _seatedPatient->openMouthForEat();
}

void PreCureManScene::onToolReset(int no, float) {
    if (no != 2) return;
    setChipPicture(kChipRest);
    DragToRectTool* tool = getTool(2);
    if (tool) tool->getBaseNode()->setOpacity(0);
    // A locked chip is being eaten, and the face is then driven by eatChip and chipEaten; the
    // blink is for a chip that missed the mouth.
    if (tool && !tool->bLocked && _seatedPatient) _seatedPatient->blink();
}

void PreCureManScene::onToolMatched(int no) {
    if (no == 1) {
        combHair(1, {{0.4f, 25, 50}, {0.5f, -25, -50}, {0.4f, 25, 50}, {0.5f, 25, 0},
                     {0.4f, 25, -50}, {0.5f, -25, 50}, {0.4f, 25, -50}, {0.5f, -25, 50}});
        return;
    }
    DragToRectTool* tool = getTool(no);
    if (no != 2 || !tool || tool->bLocked) return;
    // Held for about 2 s: 0.4 moving, 0.3 shrinking, 1.0 eating and 0.3 after it. A match accepted
    // in that time would count one chip twice.
    tool->bLocked = true;
    eatChip();
}

void PreCureManScene::eatChip() {
    ++_chipsEaten;
    engine::Node* node = getTool(2)->getBaseNode();
    engine::Node* mouth = find("mouthRect");
    const engine::Vec2 to = mouth && node->getParent() ? node->getParent()->convertToNodeSpace(worldPosition(mouth)) : node->getPosition();
    node->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.4f, to), engine::CallFunc::create([this] {
            if (_seatedPatient) _seatedPatient->openMouth();
        }),
        engine::ScaleTo::create(0.3f, 0.01f), engine::CallFunc::create([this] {
            if (_seatedPatient) _seatedPatient->eat();
            scheduleOnce([this](float) { chipEaten(); }, 1.0f, "eat");
        })));
}

void PreCureManScene::chipEaten() {
    if (_seatedPatient) {
        _seatedPatient->blink();
        _seatedPatient->happy();
    }
    DragToRectTool* tool = getTool(2);
    tool->backToOrigin();
    playParticle(_seatedPatient);
    resetPatientEyes();
    scheduleOnce(
        [this](float) {
            if (_chipsEaten >= kChips) {
                nextCallback(nullptr);
                return;
            }
            setChipPicture(kChipRest);
            DragToRectTool* chips = getTool(2);
            // eatChip shrank the node to 0.01, so without this the next chip would be picked up as
            // a speck. It stays transparent until onToolPicked shows it.
            chips->getBaseNode()->setScale(1.0f);
            chips->getBaseNode()->setOpacity(0);
            chips->bLocked = false;
            chips->bDragEnded = true;
            armHint();
        },
        0.3f, "next");
}
