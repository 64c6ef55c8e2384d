/*
 * Covers a scene push or pop with one white layer that is kept and used again. The constructor
 * hands the layer to the notification overlay and ties a swallowing touch listener to it; pausing
 * and resuming the layer then switches that listener off and on. An accepted request runs one
 * action sequence on the layer: fade in, change the scene, fade out, go idle. The _fading flag
 * spans that whole sequence and turns away requests made meanwhile.
 */
#include "UICommon/TransitionFadeWithWhite.h"

#include "Framework/NotificationScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

TransitionFadeWithWhite::TransitionFadeWithWhite() {
    _whiteLayer = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255));
    _whiteLayer->setName("WhiteFadeLayer");
    _whiteLayer->retain();
    NotificationScene::getInstance()->setNode(_whiteLayer);
    _touchListener = engine::EventListenerTouchOneByOne::create();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener,
                                                                                                _whiteLayer);
    // Idle: transparent, and paused so that its listener lets touches pass.
    _whiteLayer->setOpacity(0);
    _whiteLayer->pause();
}

TransitionFadeWithWhite::~TransitionFadeWithWhite() {
    // Destroyed at process exit, after the engine may be gone: leave the layer to the overlay.
    _whiteLayer = nullptr;
}

bool TransitionFadeWithWhite::pushOrPopScene(engine::Scene* scene) {
    if (_fading) {
        engine::log("white fade: a %s asked for while a fade runs; ignored", scene ? "push" : "pop");
        return false;
    }
    _fading = true;
    // Each fade starts from the same state: no leftover action, zero opacity, and resumed, because
    // a paused layer would neither run the sequence nor swallow touches.
    _whiteLayer->stopAllActions();
    _whiteLayer->setOpacity(0);
    _whiteLayer->resume();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    // The push comes 0.3 s after this call, so the reference captured by the lambda keeps the
    // scene alive until then. A null scene stays null and selects the pop.
    engine::RefPtr<engine::Scene> next(scene);
    audio->playEffect(scene ? "sound/full_game_in.mp3" : "sound/full_game_out.mp3");
    engine::LayerColor* white = _whiteLayer;
    _whiteLayer->runAction(engine::Sequence::create(
        engine::FadeIn::create(kHalfSeconds), engine::CallFunc::create([next] {
            engine::Director* director = engine::Director::getInstance();
            if (next)
                director->pushScene(next.get());
            else
                director->popScene();
        }),
        engine::FadeOut::create(kHalfSeconds), engine::CallFunc::create([this, white] {
            // The layer pauses only after the fade out, so touches pass again once the white has
            // gone.
            white->pause();
            _fading = false;
        })));
    return true;
}
