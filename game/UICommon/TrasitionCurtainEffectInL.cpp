/*
 * Swaps two scenes behind a skeletal curtain. Control runs as a chain: onEnter starts the closing
 * animation on track 1, its completion swaps the visible scene and schedules showOutAnimation, and
 * the completion on track 2 calls finish. When the curtain or one of its animations can't be had,
 * the chain is cut short, but it still ends in finish with the new scene visible.
 */
#include "UICommon/TrasitionCurtainEffectInL.h"

#include "App/GameApplication.h"
#include "Framework/QPSkeletonAnimation.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"

TrasitionCurtainEffectInL* TrasitionCurtainEffectInL::create(float duration, engine::Scene* scene) {
    return engine::createObject<TrasitionCurtainEffectInL>([&](TrasitionCurtainEffectInL& t) { return t.initWithDuration(duration, scene); });
}

bool TrasitionCurtainEffectInL::initWithDuration(float, engine::Scene* scene) {
    if (!engine::TransitionScene::initWithDuration(kDuration, scene)) return false;
    _curtain = QPSkeletonAnimation::createWithFile(kSkeleton, kAtlas, 0.5f * sizeScale);
    if (!_curtain) {
        // A missing skeleton is no failure: the transition is still created, and onEnter takes its
        // path without a curtain.
        engine::log("curtain: no curtain skeleton; the scenes swap without it");
        return true;
    }
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    _curtain->setPosition(engine::Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2));
    addChild(_curtain);
    return true;
}

void TrasitionCurtainEffectInL::onEnter() {
    engine::TransitionScene::onEnter();
    if (_outScene) _outScene->setVisible(true);
    // The new scene stays hidden until the curtain has closed, otherwise it would show before the
    // swap.
    _inScene->setVisible(false);
    engine::AudioEngine::getInstance()->playEffect("sound/full_game_in.mp3");
    if (!_curtain || !_curtain->setAnimation(1, kCloseAnimation, false)) {
        // Nothing to wait for: swap and finish on the next frame.
        engine::log("curtain: no \"%s\" to play", kCloseAnimation);
        // The zero delay moves the swap and finish out of onEnter to a later scheduler tick, so
        // the transition doesn't end while it is still being entered.
        scheduleOnce([this](float) {
            if (_outScene) _outScene->setVisible(false);
            _inScene->setVisible(true);
            finish();
        }, 0.0f, "curtainWithoutSkeleton");
        return;
    }
    _curtain->setCompleteListener([this](int track, int) { onCurtainComplete(track); });
}

// One listener serves both halves, so the track number tells them apart: 1 is the closing, 2 the
// opening.
void TrasitionCurtainEffectInL::onCurtainComplete(int track) {
    if (track == 1) {
        // Closed: the new scene is behind the curtain now.
        if (_outScene) _outScene->setVisible(false);
        _inScene->setVisible(true);
        scheduleOnce(engine::scheduleSelector(&TrasitionCurtainEffectInL::showOutAnimation), kOpenDelay);
    } else if (track == 2) {
        finish();
    }
}

void TrasitionCurtainEffectInL::showOutAnimation(float) {
    engine::AudioEngine::getInstance()->playEffect("sound/full_game_out.mp3");
    if (!_curtain || !_curtain->setAnimation(2, kOpenAnimation, false)) {
        engine::log("curtain: no \"%s\" to play", kOpenAnimation);
        // The new scene has been visible since the closing ended, so finishing here loses only the
        // opening movement.
        finish();
    }
}
