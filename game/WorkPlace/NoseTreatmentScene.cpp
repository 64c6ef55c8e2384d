/*
 * Supplies the steps that nose treatments put together: wiping with a tissue, shaving with a knife
 * and dripping medicine. Wiping and dripping run as chains of actions that hand control back to
 * the concrete scene through callbacks. Shaving is split in two: moveKnife() works out from the
 * knife's position which piece is next, and the timed shaveTheBeard() measures the contact and
 * fades that piece, both working on the same contact, piece and fading flags. initShaver() has to
 * come before the knife is used, because with no pieces collected moveKnife() would take the beard
 * as gone.
 */
#include "WorkPlace/NoseTreatmentScene.h"

#include "App/GameApplication.h"
#include "GamePlay/MakeMedicineScene.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/CureNoseSmellTestScene.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/layout/Timeline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"

// ---- the frame -------------------------------------------------------------------------------------

TreatmentScene::TreatmentFrame NoseTreatmentScene::noseFrame(const std::string& layout, int patientType, const char* background,
                                                             bool soundWithParticle, std::vector<ToolSpec> tools) {
    TreatmentFrame f = frameOf(Kind::ChainTreatment, layout, std::move(tools));
    f.background = background;
    f.patientType = patientType;
    f.soundWithParticle = soundWithParticle;
    f.resultLayer = false;
    return f;
}

engine::Scene* NoseTreatmentScene::nextScene() { return CureNoseSmellTestScene::scene(smellTestId()); }

void NoseTreatmentScene::onFirstEntry() {
    _sparkle = find("liziNode");
    _noseRect = findTarget("noseRect");
    // The timer starts with the scene, but it only resets the countdown until moveKnife() reports
    // contact with a tuft.
    if (shaves()) schedule([this](float dt) { shaveTheBeard(dt); }, kGuideTick, "shaveTheBeard");
}

void NoseTreatmentScene::delayToolBack(float) {
    armHint();
    if (DragToRectTool* tool = getTool(getStepCount())) tool->setBEnable(true);
    onBackFromMiniGame();
}

// ---- helpers ---------------------------------------------------------------------------------------

void NoseTreatmentScene::sparkleWithSound(engine::Node* node) {
    // When the frame gives its sparkles a sound, playParticle() brings it along; playing it here
    // too would sound it twice.
    if (!frame().soundWithParticle) playSound(kGoodSound);
    playParticle(node);
}

// ---- the tissue ------------------------------------------------------------------------------------

void NoseTreatmentScene::wipeSpot(int no, engine::Node* spot, const Wipe& wipe, std::function<void()> wiped, std::function<void()> after) {
    DragToRectTool* tool = getTool(no);
    engine::Node* tissue = toolNode(no);
    if (!tool || !tissue || !spot || !tissue->getParent()) return;
    tool->bLocked = true;
    playSound("sound/noseSniffle.mp3");
    const float s = sizeScale;
    // MoveTo works in the coordinates of the tissue's parent, so the spot is converted from world
    // space first. The tissue then aims lower by a share of its own height: 200 high with `lower`
    // 0.5 puts it 100 units below the spot.
    const engine::Vec2 onSpot = tissue->getParent()->convertToNodeSpace(worldPosition(spot)) -
                                engine::Vec2(0, tissue->getContentSize().height * wipe.lower);
    // The callbacks hold this reference, so the tool stays alive until the whole sequence is over.
    engine::RefPtr<DragToRectTool> keep(tool);
    auto stroke = [](float seconds, float dx) { return engine::EaseSineInOut::create(engine::MoveBy::create(seconds, {dx, 0})); };
    // The strokes are relative moves, so they add up. With a first stroke of 30 and a swing of 60
    // the tissue stands at 30, -30, 30 and -30 from the spot; a first stroke of half the swing
    // keeps the rubbing centred.
    tissue->runAction(engine::Sequence::create(std::vector<engine::FiniteTimeAction*>{
        engine::MoveTo::create(0.2f, onSpot), stroke(0.2f, wipe.firstStroke * s), stroke(0.4f, -wipe.swing * s),
        stroke(0.4f, wipe.swing * s), stroke(0.4f, -wipe.swing * s), engine::CallFunc::create([keep, wiped] {
            keep->backToOrigin();
            if (keep->getBaseNode()) keep->getBaseNode()->setRotation(0);
            if (wiped) wiped();
        }),
        engine::DelayTime::create(0.3f), engine::CallFunc::create([keep, after] {
            if (keep->getBaseNode()) keep->getBaseNode()->setOpacity(0);
            if (after) after();
        })}));
}

void NoseTreatmentScene::putTissueAway(int no) {
    // The tissue is looked up when the timer fires and not captured now, so the callback copes
    // with a node that is no longer found.
    scheduleOnce([this, no](float) {
        if (engine::Node* tissue = toolNode(no)) tissue->setOpacity(0);
    }, 0.3f, "delayBack1");
}

// ---- the shaving knife -----------------------------------------------------------------------------

void NoseTreatmentScene::initShaver() {
    collectSpots(_tufts, "bimao%d", 2, find("shavingKnife"));
    _hairPieces.clear();
    // The result is stored even when nothing was found, so piece n keeps index n - 1; hairPiece()
    // passes the gap on as null.
    for (int n = 1; n <= kHairPieces; ++n) _hairPieces.push_back(findTarget(numbered("bzwt_bm_%d", n)));
    _shaveContact = false;
    _shaveCountdown = kShaveSeconds;
    _currentPiece = 1;
    _newPiece = true;
    _knifeReleased = false;
    _pieceFading = false;
    _shaved = false;
}

engine::Node* NoseTreatmentScene::hairPiece(int n) const {
    // The pieces are "bimaoLayout"'s children tagged 1 to 4.
    engine::Node* piece = n >= 1 && n <= static_cast<int>(_hairPieces.size()) ? _hairPieces[static_cast<size_t>(n - 1)] : nullptr;
    // The list serves to reach the common parent; the child with tag n is preferred there, and the
    // node found by name is the fallback.
    if (!piece) return nullptr;
    engine::Node* layout = piece->getParent();
    engine::Node* tagged = layout ? layout->getChildByTag(n) : nullptr;
    return tagged ? tagged : piece;
}

bool NoseTreatmentScene::isHairPieceLeft(int n) const {
    engine::Node* piece = hairPiece(n);
    // Visibility decides, not opacity: a piece in the middle of its fade still counts as left, and
    // a piece that was not found counts as gone.
    return piece && piece->isVisible();
}

void NoseTreatmentScene::pickKnife(int no) {
    if (engine::Node* knife = toolNode(no)) knife->setScale(1.0f);
    _shaveCountdown = kShaveSeconds;
    _knifeReleased = false;
}

void NoseTreatmentScene::moveKnife(int no, engine::Node* sparkleAt) {
    // The ending below must run once, though the knife can go on moving after it.
    if (_shaved) return;
    int left = 0;
    for (int n = 1; n <= kHairPieces; ++n) left += isHairPieceLeft(n) ? 1 : 0;
    if (left == 0) {
        // Clean shaven: the knife goes home and the next tool comes.
        _shaved = true;
        // A knife still in the hand is locked and sent home at once; one already let go is left to
        // the delayed check below.
        if (!_knifeReleased) {
            lockTool(no);
            if (DragToRectTool* tool = getTool(no)) tool->backToOrigin();
        }
        unlockNextTool();
        armHint();
        sparkleWithSound(sparkleAt);
        for (const char* name : {"huziParticle1", "huziParticle2"})
            if (engine::Node* place = find(name)) place->setVisible(false);
        if (engine::Node* knife = toolNode(no)) knife->setScale(0.5f);
        scheduleOnce([this, no](float) {
            // The flag is read after the second has passed, so a release within that time leads to
            // the lock as well, and a new pick-up, which clears the flag, prevents it.
            if (_knifeReleased) lockTool(no);
        }, 1.0f, "buyidong");
        return;
    }
    engine::Node* knife = toolNode(no);
    if (!knife) return;
    const engine::Vec2 at = worldPosition(knife);
    for (engine::Node* tuft : _tufts.nodes) {
        if (!tuft || !DragToRectTool::getWorldBoundingBox(tuft).containsPoint(at)) continue;
        _shaveContact = true;
        const int tag = tuft->getTag();
        if (tag == 1 || tag == 2) {
            // Tuft 1 holds pieces 1 and 2, tuft 2 pieces 3 and 4.
            for (int n = 2 * tag - 1; n <= 2 * tag; ++n) {
                // The lower number goes first: over tuft 2 the loop tries 3 and then 4, so piece 4
                // has its turn once piece 3 is hidden.
                if (!isHairPieceLeft(n)) continue;
                // Only a change of piece resets the flags. Staying on the same piece keeps
                // _newPiece false, so the burst of hair is not repeated, and keeps _pieceFading
                // set, so no second fade starts.
                if (n != _currentPiece) {
                    _currentPiece = n;
                    _newPiece = true;
                    _pieceFading = false;
                }
                break;
            }
        }
        break;
    }
}

void NoseTreatmentScene::releaseKnife(int no) {
    _knifeReleased = true;
    _shaveContact = false;
    if (engine::Node* knife = toolNode(no)) knife->setScale(0.5f);
    // A piece fading when the knife goes stays as it is: it is shaved again later.
    if (engine::Node* piece = hairPiece(_currentPiece)) piece->stopAllActions();
    // Stopping the actions also drops the callback that would have cleared this flag; left set, it
    // would make shaveTheBeard() return early on the same piece for good.
    _pieceFading = false;
    for (const char* name : {"huziParticle1", "huziParticle2"})
        if (engine::Node* place = find(name)) place->setVisible(false);
}

void NoseTreatmentScene::shaveTheBeard(float dt) {
    if (!_shaveContact) {
        // Without contact the full time is restored, so brief touches do not add up: 0.3 s, a
        // release and another 0.3 s shave nothing.
        _shaveCountdown = kShaveSeconds;
        return;
    }
    if (_pieceFading) return;  // the piece under the knife is on its way out
    // At 0.02 s a tick, 0.4 s takes about twenty ticks to run below zero.
    _shaveCountdown -= dt;
    if (_shaveCountdown >= 0) return;
    if (_newPiece) {
        playHuziParticle(find(_currentPiece <= 2 ? "huziParticle2" : "huziParticle1"));
        _newPiece = false;
    }
    engine::Node* piece = hairPiece(_currentPiece);
    // The knife may rest where a piece has just gone. The countdown then starts over until
    // moveKnife() selects a piece that is still visible.
    if (!piece || !piece->isVisible()) {
        _shaveCountdown = kShaveSeconds;
        return;
    }
    _pieceFading = true;
    // Hide matters as much as the fade, because isHairPieceLeft() looks at visibility; without it
    // the beard would never count as shaved.
    piece->runAction(engine::Sequence::create(engine::FadeOut::create(kPieceFadeSeconds), engine::Hide::create(),
                                              engine::CallFunc::create([this] {
                                                  _pieceFading = false;
                                                  _shaveCountdown = kShaveSeconds;
                                              })));
}

void NoseTreatmentScene::playHuziParticle(engine::Node* node) {
    if (!node) return;
    if (engine::ParticleSystem* hair = engine::ParticleSystem::create(kHairParticle)) {
        hair->setAutoRemoveOnFinish(true);
        const engine::Size size = node->getContentSize();
        // A child's position is measured from its parent's lower left corner, so half the size is
        // the centre.
        hair->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        node->addChild(hair);
    }
}

// ---- the medicine dropper --------------------------------------------------------------------------

void NoseTreatmentScene::dropOnSpot(int no, Spots& spots, const engine::Vec2& above, std::function<void(int)> dripping,
                                    std::function<void()> allDropped) {
    DragToRectTool* tool = getTool(no);
    engine::Node* dropper = toolNode(no);
    if (spots.busy || !tool || !dropper) return;
    const int index = spots.openAt(worldPosition(dropper));
    if (index < 0) return;
    spots.busy = true;
    // Marked before the glide, so the check after the drop already includes this spot. With two
    // spots, the first drop leads back to the guide and the second to allDropped().
    spots.done[static_cast<size_t>(index)] = true;
    tool->setBEnable(false);
    const engine::Size size = dropper->getContentSize();
    // The offset scales with the dropper: at 100 by 200, an `above` of (0.5, 0.25) moves the goal
    // 50 to the right and 50 up from the spot.
    const engine::Vec2 over = worldPosition(spots.nodes[static_cast<size_t>(index)]) + engine::Vec2(size.width * above.x, size.height * above.y);
    Spots* group = &spots;  // a member of this scene, which the dropper's actions do not outlive
    engine::RefPtr<DragToRectTool> keep(tool);
    // Three waits are nested here: the 0.6 s glide, the drop's timeline and the 0.3 s pause.
    // `dripping` is called as soon as the timeline has been started, not when it ends.
    slideTo(no, over, 0.6f, [this, keep, index, group, dripping, allDropped] {
        playSound("sound/drop.mp3");
        playOn(find("dropMedicineNode"), kDropLayout, "drop", false, [this, keep, group, allDropped] {
            keep->backToOrigin();
            scheduleOnce([this, keep, group, allDropped](float) {
                if (auto* sprite = dynamic_cast<engine::Sprite*>(keep->getBaseNode())) sprite->setTexture(kDropperEmpty);
                if (keep->getBaseNode()) keep->getBaseNode()->setRotation(0);
                if (!group->allDone()) {
                    group->pointAtFirstOpen();
                    // Undoes the disabling from the start of the drop. The last drop skips this,
                    // so the dropper stays disabled as well as locked.
                    keep->setBEnable(true);
                    armHint();
                    return;
                }
                keep->bLocked = true;
                if (allDropped) allDropped();
            }, 0.3f, "dropperEmpty");
        });
        if (dripping) dripping(index);
    });
}
