/*
 * Times how long the dragged beam stays on one spot and bursts the spot when the time is up.
 * toolMove() finds the spot under the laser and keeps its tag in _underTag, 0 meaning none;
 * clearDotUpdate() runs on its own timer and counts down while that tag is set, so a laser held
 * still goes on burning. Two sounds go with this: holding while the beam is free, charging while
 * it is on a spot. A burst spot leaves _spots, and half a second later checkComplete() looks
 * whether it was the last.
 */
#include "GamePlay/NoseLaserScene.h"

#include <algorithm>

#include "Framework/QPCcsReader.h"
#include "UICommon/GameGuideLayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"

QP_CCS_READER(NoseLaserScene);

engine::Scene* NoseLaserScene::scene() { return minigame::gameScene<NoseLaserScene>(kName); }

void NoseLaserScene::onFirstEnter() {
    setBackground(_peopleType == 0 ? "Images/gameplay/game/xcq/xcq_bg_2.jpg" : "Images/gameplay/game/xcq/xcq_bg_1.jpg");
    enterToolGame(kName, "start");
    armHint();
    _underTag = 0;
    _burnCountdown = kBurnSeconds;
    scheduleGuideUpdate();
    schedule([this](float dt) { clearDotUpdate(dt); }, kTick, "clearDotUpdate");

    if (engine::Node* gun = seek("gun")) {
        _tool = DragToRectTool::createWithBaseNode(gun);
        if (_tool) _tool->setDelegate(this);
    }
    initScars();
    if (engine::Node* laser = seek("laser")) {
        if (engine::Animation* beam = pictureAnimation(
                {"Images/gameplay/game/ednb/ednb_jg_2.png", "Images/gameplay/game/ednb/ednb_jg_3.png"}, 0.1f, false))
            laser->runAction(engine::RepeatForever::create(engine::Animate::create(beam)));
        laser->setVisible(false);
    }
    findEyes("bigEye");
    if (_direction != 1 && _direction != 2) _direction = 1;
    if (_direction == 1) {
        if (auto* bg = dynamic_cast<engine::Sprite*>(seek("bg"))) bg->setFlippedX(true);
        // Spots, flashes and areas are children of the frame, so mirroring it keeps them over the
        // flipped background. Negating the scale keeps the size the layout gave it.
        if (engine::Node* frame = seek("frame")) frame->setScaleX(-frame->getScaleX());
    }
}

engine::Node* NoseLaserScene::frameChild(int tag) {
    engine::Node* frame = seek("frame");
    return frame ? frame->getChildByTag(tag) : nullptr;
}

void NoseLaserScene::initScars() {
    for (int k = 1; k <= kSpots; ++k)
        if (engine::Node* spot = frameChild(k)) _spots.push_back(spot);
}

// Id 0 stands for no sound, so stopping twice does no harm.
void NoseLaserScene::stopSound(unsigned& id) {
    if (id) engine::AudioEngine::getInstance()->stopEffect(id);
    id = 0;
}

void NoseLaserScene::holdingSound() {
    // The earlier loop must end before its id is overwritten, or nothing could stop it any more.
    stopSound(_holdingSound);
    _holdingSound = playEffect("sound/laserHolding.mp3", true);
}

void NoseLaserScene::pickTool(int) {
    disarmHint();
    hideGuide();
    if (engine::Node* laser = seek("laser")) laser->setVisible(true);
    holdingSound();
}

void NoseLaserScene::toolMatch(int no) {
    if (no == 1 && _tool) _tool->bLocked = true;
}

// Needs _underTag to be set, which the callers check first: with 0 the flash lookup would ask for
// tag 0 + 3, which is spot 3, and hide it.
void NoseLaserScene::releaseSpot() {
    if (engine::Node* spot = frameChild(_underTag)) spot->stopAllActions();
    if (engine::Node* flash = frameChild(_underTag + 3)) {
        flash->stopAllActions();
        flash->setVisible(false);
    }
    _underTag = 0;
}

void NoseLaserScene::toolMove(int) {
    const engine::Vec2 point = minigame::worldPosition(seek("laser"));
    bool inside = false;
    for (engine::Node* spot : _spots) {
        const int k = spot->getTag();
        engine::Node* area = spot->getParent() ? spot->getParent()->getChildByName(numbered("rect", k)) : nullptr;
        if (!area || !minigame::worldBoundingBox(area).containsPoint(point)) continue;
        inside = true;
        if (k == _underTag) return;  // still charging: the eyes keep looking
        if (_underTag != 0) {
            releaseSpot();
            // clearDotUpdate() refills the countdown on a tick with no spot under the laser.
            // Sliding straight from one area into another may have no such tick, so the refill is
            // done here.
            _burnCountdown = kBurnSeconds;
        }
        _underTag = k;
        if (engine::Node* flash = frameChild(k + 3)) {
            // Three blinks of 0.2 s, 0.6 s in all, ending hidden. The spot's pulse below has no
            // end of its own and runs until the spot is released or bursts.
            auto* blink = engine::Repeat::create(engine::Sequence::create(engine::Show::create(), engine::DelayTime::create(0.1f),
                                                                          engine::Hide::create(), engine::DelayTime::create(0.1f)),
                                                 3);
            flash->runAction(blink);
        }
        spot->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.8f), engine::ScaleTo::create(0.1f, 1.0f))));
        stopSound(_holdingSound);
        _chargingSound = playEffect("sound/laserCharingAndFire.mp3");
        break;
    }
    if (!inside && _underTag != 0) {
        releaseSpot();
        stopSound(_chargingSound);
        holdingSound();
    }
    if (_tool) moveEyes(minigame::worldPosition(_tool->getBaseNode()));
}

void NoseLaserScene::clearDotUpdate(float dt) {
    if (_underTag == 0) {
        _burnCountdown = kBurnSeconds;
        return;
    }
    _burnCountdown -= dt;
    if (_burnCountdown >= 0) return;
    const int tag = _underTag;
    // Cleared before the burst so that toolMove() doesn't try to release a spot that is gone; the
    // local tag still finds the flash below.
    _underTag = 0;
    auto found = std::find_if(_spots.begin(), _spots.end(), [tag](engine::Node* n) { return n->getTag() == tag; });
    if (found != _spots.end()) {
        engine::Node* spot = *found;
        _spots.erase(found);
        spot->stopAllActions();
        if (engine::ParticleSystem* burst = engine::ParticleSystem::create("Particles/PhymaExplode.plist")) {
            burst->setAutoRemoveOnFinish(true);
            // The burst becomes a sibling of the spot, so the spot's position is valid for it and
            // hiding the spot leaves it visible.
            burst->setPosition(spot->getPosition());
            if (spot->getParent()) spot->getParent()->addChild(burst);
        }
        spot->setVisible(false);
        // Must follow stopAllActions(), which would drop it. The spot is only hidden, not removed,
        // so it can still carry this delayed check.
        spot->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                                 engine::CallFunc::create([this] { checkComplete(); })));
    }
    if (engine::Node* flash = frameChild(tag + 3)) {
        flash->stopAllActions();
        flash->setVisible(false);
    }
    stopSound(_chargingSound);
    holdingSound();
}

void NoseLaserScene::resetTool(int, float) {
    if (engine::Node* laser = seek("laser")) laser->setVisible(false);
    stopSound(_holdingSound);
    stopSound(_chargingSound);
    resetEyes();
    // Letting go gives up the charge: with the tag back at 0, the next tick refills the countdown.
    if (_underTag != 0) releaseSpot();
}

void NoseLaserScene::checkComplete() {
    if (!_spots.empty() || hasWon()) return;
    resetEyes();
    if (_tool) {
        _tool->bLocked = true;
        _tool->backToOrigin();
    }
    if (engine::Node* laser = seek("laser")) laser->setVisible(false);
    winToolGame(seek("bg"));
}

void NoseLaserScene::delayPop(float dt) {
    ToolGame::delayPop(dt);
    stopSound(_holdingSound);
}

void NoseLaserScene::showMoveGuide() {
    hideGuide();
    if (_spots.empty()) return;
    GameGuideLayer* guides = getGuides();
    if (guides)
        guides->showMoveGuide(minigame::worldPosition(seek("gun")), minigame::worldPosition(_spots.front()),
                              _spots.front()->getName());
}
