/*
 * Plays the skeletal intro and then moves on to the town map. Two paths lead there: a timer as
 * long as the animation, and the skip button, which showButton() adds and useButton() enables
 * later. Both end in goToMapScene(), where _leaving lets only the first one through.
 */
#include "UICommon/PreviewScene.h"

#include "App/GameApplication.h"
#include "Framework/QPSkeletonAnimation.h"
#include "Map/MapScene.h"
#include "UICommon/SceneLayout.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/ui/Button.h"

using engine::Vec2;

engine::Scene* PreviewScene::scene() { return scenelayout::sceneWith(PreviewScene::create()); }

bool PreviewScene::init() {
    if (!LXIAPScene::init()) return false;
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const Vec2 origin = director->getVisibleOrigin();
    // The length stays 0 when the skeleton or its animation is missing, so the timer below fires
    // almost at once and the player still reaches the map.
    float length = 0;
    _intro = QPSkeletonAnimation::createWithFile(kSkeleton, kAtlas, 0.5f * sizeScale);
    if (_intro) {
        _intro->setPosition(Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2));
        addChild(_intro);
        if (engine::skeleton::TrackEntry* entry = _intro->setAnimation(0, kAnimation, false))
            length = entry->getAnimationEnd();
        else
            engine::log("PreviewScene: the intro has no \"%s\"", kAnimation);
    } else {
        engine::log("PreviewScene: no intro skeleton; straight to the map");
    }
    // The key names this timer so that goToMapScene() can cancel it when the player skips.
    scheduleOnce([this](float) { goToMapScene(); }, length, "animationTime");
    scheduleOnce(engine::scheduleSelector(&PreviewScene::showButton), kSkipShowsAt);
    return true;
}

void PreviewScene::showButton(float) {
    if (_skipButton) return;
    _skipButton = engine::ui::Button::create(kSkipPicture);
    if (!_skipButton) return;
    _skipButton->setName("SkipButton");
    // Disabled while it pops in. The pop takes 0.3 + 0.1 = 0.4 s and the button is enabled after
    // 0.8 s, so it rests at full size for about 0.4 s first.
    _skipButton->setEnabled(false);
    _skipButton->setScale(0);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // Placed by fractions of the window: 1000 x 600 gives (880, 558), near the top right corner.
    _skipButton->setPosition(Vec2(win.width * 0.88f, win.height * 0.93f));
    _skipButton->addClickEventListener([this](engine::Ref* sender) { comeBack(sender); });
    addChild(_skipButton);
    _skipButton->runAction(engine::Sequence::create(engine::ScaleTo::create(0.3f, 1.2f), engine::ScaleTo::create(0.1f, 1.0f)));
    scheduleOnce(engine::scheduleSelector(&PreviewScene::useButton), kSkipUsableAfter);
}

void PreviewScene::useButton(float) {
    if (_skipButton) _skipButton->setEnabled(true);
}

void PreviewScene::comeBack(engine::Ref*) { goToMapScene(); }

void PreviewScene::goToMapScene() {
    if (_leaving) return;
    // Set before anything else, so that a second call returns without building another map scene.
    _leaving = true;
    // Whichever path came first, the pending timers go: a skip cancels the end-of-intro timer, and
    // an intro shorter than 4.4 s cancels the button.
    unschedule("animationTime");
    unschedule(engine::scheduleSelector(&PreviewScene::showButton));
    engine::Scene* map = MapScene::scene();
    engine::Director::getInstance()->replaceScene(map);
    // A missing child and one of another class both give null here; the map is then shown without
    // its calendar.
    if (auto* layer = dynamic_cast<MapScene*>(map->getChildByTag(MapScene::kLayerTag)))
        layer->popCalendar();
    else
        engine::log("PreviewScene: the map scene has no map layer");
}
