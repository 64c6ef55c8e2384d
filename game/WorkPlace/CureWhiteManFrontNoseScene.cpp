/*
 * Takes the player through five nose tools in a fixed order. Drag events come in by tool number,
 * and the handlers switch on it; the spot groups for blood, lumps and drops remember which places
 * are done, and a finished group unlocks the next tool. The medicine maker and the nose sucker are
 * separate scenes that report back only by setting flags through the delegate methods.
 * onBackFromMiniGame reads these flags together with the current step and decides whether to go
 * on, try again or finish.
 */
#include "WorkPlace/CureWhiteManFrontNoseScene.h"

#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "Framework/QPCcsReader.h"
#include "GamePlay/NoseSuckerScene.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/layout/Timeline.h"
#include "UICommon/SceneLayout.h"

QP_CCS_READER(CureWhiteManFrontNoseScene);

namespace {
constexpr int kLumps = 3;
// The drip marks of each medicine spot ("bzwt_bd_%d").
constexpr int kFirstMark[2] = {1, 4};
// Both ends are inclusive, and both arrays take the spot index counted from 0: index 0 covers the
// marks 1 to 3, index 1 the marks 4 and 5.
constexpr int kLastMark[2] = {3, 5};
}  // namespace

bool CureWhiteManFrontNoseScene::init() {
    if (!NoseTreatmentSceneOf::init()) return false;
    // Each group starts with the guide on its first spot. guideNameForStep passes these names on
    // for the tissue, the swab and the filled dropper.
    _drops.guide = "Panel_1";
    _blood.guide = "blood1";
    _tufts.guide = "bimao1";
    _lumps.guide = "nigou1";
    return true;
}

const TreatmentScene::TreatmentFrame& CureWhiteManFrontNoseScene::treatment() const {
    // Built once, on the first call. The tool rows stand in the order of kTissue (1) to kMedicine
    // (5), the numbers the handlers switch on, so a moved row needs its constant changed as well.
    static const TreatmentFrame frame = [] {
        TreatmentFrame f = noseFrame(kLayout, 1, "qt_bg_6_1", true,
                                     {{"tissue", "ScarPanel", true, {0.5f, 0.5f}, GuideKind::None},
                                      {"mianhuabang", "ScarPanel", true, {0.5f, 0.5f}, GuideKind::None},
                                      {"shavingKnife", "ScarPanel", false, {0.5f, 0.5f}, GuideKind::None},
                                      {"daiti", "panding"},
                                      {"medicine_2", "ScarPanel", true, {0.5f, 0.5f}, GuideKind::Tap}});
        return f;
    }();
    return frame;
}

void CureWhiteManFrontNoseScene::onFirstEntry() {
    NoseTreatmentSceneOf::onFirstEntry();
    // These flags are the only record of how the two games ended. Clearing them keeps an earlier
    // result from passing a step in a new treatment.
    _medicineMade = _medicineSkipped = _suckerDone = _suckerSkipped = false;
    _swabLoaded = false;
    _currentLump = 1;
}

void CureWhiteManFrontNoseScene::initScars() {
    collectSpots(_blood, "blood%d", 2, find("tissue"));
    collectSpots(_lumps, "nigou%d", kLumps, find("mianhua"));
    initShaver();
    collectSpots(_drops, "Panel_%d", 2, find("medicine_1"));
}

void CureWhiteManFrontNoseScene::initTools() {
    NoseTreatmentSceneOf::initTools();
    startBleeding("bloodL", "Ccs/WorkPlace/ScarNode/NoseBloodLeftNode.csb");
    startBleeding("bloodR", "Ccs/WorkPlace/ScarNode/NoseBloodRightNode.csb");
}

void CureWhiteManFrontNoseScene::startBleeding(const char* node, const char* layout) {
    engine::layout::Timeline* flow = timelineOn(findTarget(node), layout);
    if (!flow) return;
    // The callback is set before the first play, so the end of the opening animation is caught. It
    // then starts the second one as a loop on the same timeline.
    flow->setAnimationEndCallFunc("animation0", [flow] { flow->play("animation1", true); });
    flow->play("animation0", false);
}

std::string CureWhiteManFrontNoseScene::guideNameForStep(int step) {
    switch (step) {
        case kTissue: return _blood.guide;
        case kSwab: return _lumps.guide;
        // Pieces 3 and 4 stand for the second tuft, which is pointed at first. With 1, 2 and 4
        // left the guide is "bimao2"; with only 1 and 2 left it is "bimao1", which is also the
        // answer when none is left.
        case kKnife:
            // The tuft of the last piece still there.
            if (isHairPieceLeft(3) || isHairPieceLeft(4)) return "bimao2";
            return "bimao1";
        case kSucker: return "daiti";
        // An empty dropper has to be tapped first, so the guide points at the tool itself; once it
        // is filled the guide points at the spot to treat.
        case kMedicine: return _medicineMade ? _drops.guide : "medicine_2";
        default: return {};
    }
}

// ---- the tools -------------------------------------------------------------------------------------

void CureWhiteManFrontNoseScene::onToolPicked(int no) {
    engine::Node* node = toolNode(no);
    if (!node) return;
    switch (no) {
        case kTissue:
        // Tissue and swab are invisible while they rest: onToolReset sets their opacity to 0, and
        // picking them up brings them back.
        case kSwab: node->setOpacity(255); break;
        case kKnife: pickKnife(no); break;
        // The scene passes itself as the delegate, through which the medicine maker sets
        // _medicineMade or _medicineSkipped.
        case kMedicine: pickDropper(no, _drops.busy, _medicineMade, this); break;
        default: break;
    }
}

void CureWhiteManFrontNoseScene::onToolMoved(int no) {
    // The swab does its work while it moves and has no case in onToolMatched, since one drag has
    // to pass two places, a lump and then the tray.
    if (no == kSwab) moveSwab(toolNode(no));
    if (no == kKnife) moveKnife(no, _sparkle);
}

void CureWhiteManFrontNoseScene::onToolReset(int no, float duration) {
    engine::Node* node = toolNode(no);
    if (!node) return;
    switch (no) {
        case kTissue: node->setOpacity(0); break;
        case kSwab:
            // True only when the swab is let go between lifting a lump and reaching the tray.
            // moveSwab clears the flag before the toss, so a lump already on its way is not put
            // back.
            if (_swabLoaded) {
                // The lump goes back into the nose.
                _swabLoaded = false;
                const int lump = _currentLump;
                if (engine::Node* picture = findTarget(numbered("bzwt_hn_%d", lump))) {
                    // The fade-out started in moveSwab lasts 1.2 s with its delay. If it were
                    // still running, it would take the picture back to invisible after the opacity
                    // is restored.
                    picture->stopAllActions();
                    picture->setOpacity(255);
                }
                if (engine::Node* piece = node->getChildByTag(lump)) {
                    piece->stopAllActions();
                    piece->setOpacity(0);
                }
                // Opens the spot again so that openAt can find it on the next try. Lump numbers
                // count from 1 and indices from 0: lump 2 clears done[1].
                _lumps.done[static_cast<size_t>(lump - 1)] = false;
                playAnimation("back");
            }
            node->setOpacity(0);
            break;
        case kKnife: releaseKnife(no); break;
        case kMedicine: resetDropper(no, duration); break;
        default: break;
    }
}

void CureWhiteManFrontNoseScene::onToolMatched(int no) {
    DragToRectTool* tool = getTool(no);
    engine::Node* node = toolNode(no);
    if (!tool || !node || tool->bLocked) return;
    switch (no) {
        case kTissue: {
            const int index = _blood.openAt(worldPosition(node));
            if (index < 0) return;
            // Marked before the wipe starts, so the same nosebleed cannot be chosen again. The
            // test for allDone comes later, when the wipe has ended, and then counts this one too.
            _blood.done[static_cast<size_t>(index)] = true;
            // The tag, not the index, pairs the spot with its blood: tag 2 means the right side,
            // any other tag the left.
            const int spot = _blood.nodes[static_cast<size_t>(index)]->getTag();
            engine::Node* bleeding = findTarget(spot == 2 ? "bloodR" : "bloodL");
            wipeSpot(no, bleeding, {0.5f, 12.5f, 25.0f}, [this] { playParticle(_sparkle); },
                     [this, no] {
                         _blood.pointAtFirstOpen();
                         if (_blood.allDone())
                             unlockNextTool();
                         else
                             reArm(no);
                         armHint();
                     });
            // The blood fades on its own clock beside the wipe, 0.3 + 1.5 = 1.8 s, and is then
            // hidden.
            if (bleeding)
                bleeding->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::FadeOut::create(1.5f),
                                                             engine::Hide::create()));
            break;
        }
        case kSucker: {
            lockTool(no);
            engine::Node* place = findTarget("panding");
            const engine::Size size = node->getContentSize();
            // The tip stops a little left of and below its place: for a tool of 200 by 100 that is
            // 10 left and 10 down.
            const engine::Vec2 to = worldPosition(place) - engine::Vec2(size.width * 0.05f, size.height * 0.1f);
            // The game opens only when the slide has ended. The tool stays locked meanwhile, and
            // onBackFromMiniGame decides what happens to it.
            slideTo(no, to, 0.5f, [this, no] { openMiniGame<NoseSuckerScene>(getTool(no), static_cast<NoseSuckerSceneDelegate*>(this)); });
            break;
        }
        case kMedicine:
            if (!_medicineMade) return;
            dropOnSpot(no, _drops, {0.5f, 1.3f},
                       [this](int index) {
                           // Each mark of the treated spot waits 0.3 s, brightens to 180, dims to
                           // 110 and fades out, 1.2 s in all. For index 1 these are the marks 4
                           // and 5.
                           for (int mark = kFirstMark[index]; mark <= kLastMark[index]; ++mark)
                               if (engine::Node* drip = findTarget(numbered("bzwt_bd_%d", mark)))
                                   drip->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::FadeTo::create(0.3f, 180),
                                                                            engine::FadeTo::create(0.3f, 110), engine::FadeOut::create(0.3f)));
                       },
                       [this] {
                           playParticle(_sparkle);
                           finishLastStep(1.5f, "delayComplete");
                       });
            break;
        default: break;
    }
}

void CureWhiteManFrontNoseScene::moveSwab(engine::Node* swab) {
    if (!swab) return;
    // The tip lies half the scaled height above the node's position: a swab 200 high at scale 0.8
    // has it 80 higher. Both the lumps and the tray are tested against this point.
    const engine::Vec2 tip = worldPosition(swab) + engine::Vec2(0, swab->getContentSize().height * swab->getScaleY() / 2);
    if (!_swabLoaded) {
        const int index = _lumps.openAt(tip);
        if (index < 0) return;
        // A lump counts as done as soon as it is on the swab, so doneCount below includes the one
        // being carried. onToolReset takes the mark back if the lump is lost.
        _lumps.done[static_cast<size_t>(index)] = true;
        const int lump = _lumps.nodes[static_cast<size_t>(index)]->getTag();
        // A tag outside 1 to 3 is replaced by 1, because the number is used later for the picture
        // name, for the piece on the swab and, less one, as an index into done.
        _currentLump = lump >= 1 && lump <= kLumps ? lump : 1;
        qp::Singleton<GameDataService>::getInstance()->setFeateherID(_currentLump);
        if (engine::Node* picture = findTarget(numbered("bzwt_hn_%d", _currentLump)))
            picture->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f), engine::FadeOut::create(1.0f)));
        _swabLoaded = true;
        playAnimation("pop");
        if (engine::Node* piece = swab->getChildByTag(_currentLump))
            piece->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f), engine::FadeIn::create(0.5f)));
        playSound(kTouchSound);
        return;
    }
    engine::Node* tray = find("tray");
    if (!tray || !DragToRectTool::getWorldBoundingBox(tray).containsPoint(tip)) return;
    engine::Node* piece = swab->getChildByTag(_currentLump);
    if (!piece) return;
    // From here the swab is free for the next lump, and letting it go no longer returns this one.
    _swabLoaded = false;
    // The first lump leaves 3 - 1 = 2 and goes to the place tagged 3; the last leaves 0 and goes
    // to the place tagged 1.
    const int left = kLumps - _lumps.doneCount();
    engine::Node* place = tray->getChildByTag(1 + left);
    // The tray's places keep tags 1 to 3: a lump in the tray is tagged 10 + its number.
    tossIntoTray(piece, tray, 10 + _currentLump, 30, place ? place->getPosition() : engine::Vec2(), place != nullptr, [this, left] {
        playAnimation("back");
        _lumps.pointAtFirstOpen();
        // Captured before the toss, so it still describes this lump when the callback runs. Only 0
        // unlocks the knife; otherwise the swab step goes on.
        if (left > 0) {
            playSound("sound/ointment.mp3");
            return;
        }
        unlockNextTool();
        armHint();
        playParticle(_sparkle);
    });
}

// ---- back from a game ------------------------------------------------------------------------------

void CureWhiteManFrontNoseScene::onBackFromMiniGame() {
    const int step = getStepCount();
    // Fetched before anything is unlocked, so the lock and the way back below apply to the tool
    // that opened the game, even once the step has moved on.
    DragToRectTool* tool = getTool(step);
    if (!tool) return;
    if (step == kSucker) {
        if (_suckerDone || _suckerSkipped) {
            unlockNextTool();
            playParticle(_sparkle);
            tool->bLocked = true;
            tool->backToOrigin();
        } else {
            // Neither flag is set, so the game was left without a result: the tip goes back and
            // can be tried again.
            tool->backToOrigin();
            reArm(step);
        }
    } else if (step == kMedicine && _medicineSkipped) {
        // Without medicine there is nothing to drip, so the scene moves on directly, without the
        // 1.5 s wait. Made medicine needs no branch here, as the dropper is then used through
        // onToolMatched.
        playParticle(_sparkle);
        tool->bLocked = true;
        nextCallback(nullptr);
    }
}
