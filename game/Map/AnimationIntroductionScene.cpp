/*
 * Plays one intro skeleton chosen by number, then brings in a title and two buttons, one of which
 * replaces the scene with the place of that number. Control passes from onEnter to startAnimation,
 * from the completion of the track to showControls, and from a tap to playCallback and, after a
 * delay, openPlace. The number is read when the animation starts and again when the place opens,
 * so it must not change in between. Three flags keep the start, the controls and the departure
 * from happening twice.
 */
#include "Map/AnimationIntroductionScene.h"

#include "App/BXAD.h"
#include "App/GameAnalyticsService.h"
#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "Framework/QPSkeletonAnimation.h"
#include "Home/HomeScene.h"
#include "Home/WakeUpScene.h"
#include "Map/MapScene.h"
#include "Map/ParkScene.h"
#include "Map/ShopScene.h"
#include "RestPlace/PhotoScene.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/WorkPlaceMapScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

using engine::Vec2;

namespace {

/// The preview skeleton's animations by intro number; the morning has a skeleton of its own.
constexpr const char* kPreviewAnimations[] = {"Home2", "PhotoStudio", "Park", "Shop", "Home"};

/// Waits `delay`, then grows from its small start to full size with a back-out ease.
engine::Action* growIn(float delay) {
    // The action names only the target scale of 1, so the caller has to set kButtonStartScale
    // before running it. With the delays in the header, close grows from 0.4 s to 0.8 s and play
    // from 0.8 s to 1.2 s, one after the other.
    return engine::Sequence::create(
        engine::DelayTime::create(delay),
        engine::EaseBackOut::create(engine::ScaleTo::create(AnimationIntroductionScene::kButtonGrow, 1.0f)));
}

}  // namespace

engine::Scene* AnimationIntroductionScene::scene(int num) {
    AnimationIntroductionScene* layer = AnimationIntroductionScene::create();
    // The number must be set before the scene enters, because onEnter picks the skeleton by it;
    // left alone, the default 0 would play the morning.
    if (layer) layer->setNum(num);
    engine::Scene* scene = scenelayout::sceneWith(layer, 0, kLayerTag);
    scene->setName("AnimationIntroductionScene");
    return scene;
}

const char* AnimationIntroductionScene::previewAnimation(int num) {
    if (num < 1 || num > kLastNum) return nullptr;
    // The table has five entries, so 5 would read past its end and is folded onto index 4. The
    // other numbers index directly: 2 gives "Park", and 4 and 5 both give "Home".
    return kPreviewAnimations[num == 5 ? 4 : num];
}

engine::Scene* AnimationIntroductionScene::placeScene(int num) {
    switch (num) {
        case 0: return WakeUpScene::scene();
        case 1: return PhotoScene::scene();
        case 2: return ParkScene::scene();
        case 3: return ShopScene::scene();
        case 4: return WorkPlaceMapScene::scene();
        case 5: return HomeScene::scene();
        default: engine::log("AnimationIntroductionScene: no place for intro %d", num); return nullptr;
    }
}

void AnimationIntroductionScene::onEnter() {
    LXIAPScene::onEnter();
    // The ad call and the music volume come before the _started check, so they are applied again
    // on each entry, while the intro itself is not.
    BXAD::showAD(false, true, 0);
    engine::AudioEngine::getInstance()->setMusicVolume(0.8f);
    // The intro plays once: a scene shown again over it would not start it anew.
    if (_started) return;
    _started = true;
    // Without an animation to wait for, the way on and the way back come at once.
    if (!startAnimation()) showControls();
}

// Returns false for an unknown number, an unreadable skeleton or a missing animation, and onEnter
// then shows the controls itself, so the player is not left on a screen without buttons. In the
// last case the skeleton is already a child and stays on screen.
bool AnimationIntroductionScene::startAnimation() {
    const bool morning = _num == 0;
    const char* animation = morning ? kHomeAnimation : previewAnimation(_num);
    if (!animation) {
        engine::log("AnimationIntroductionScene: no intro numbered %d", _num);
        return false;
    }
    _skeleton = QPSkeletonAnimation::createWithFile(morning ? kHomeSkeleton : kPreviewSkeleton,
                                                    morning ? kHomeAtlas : kPreviewAtlas, sizeScale * 0.5f);
    if (!_skeleton) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    _skeleton->setPosition(Vec2(visible.width / 2, visible.height / 2));
    addChild(_skeleton);
    // The last argument turns looping off, which lets the completion below stand for the end of
    // the intro.
    engine::skeleton::TrackEntry* entry = _skeleton->setAnimation(0, animation, false);
    if (!entry) {
        engine::log("AnimationIntroductionScene: the intro skeleton has no \"%s\"", animation);
        return false;
    }
    // A one-shot track that has played stays on its last pose: its completion is the end of the intro.
    _skeleton->setTrackCompleteListener(entry, [this](int, int) { showControls(); });
    return true;
}

void AnimationIntroductionScene::showControls() {
    // Both onEnter and the track's listener can lead here; a second run would add a second title
    // and second buttons.
    if (_controlsShown) return;
    _controlsShown = true;
    const engine::Size win = engine::Director::getInstance()->getWinSize();

    if (engine::Sprite* title = engine::Sprite::create(kTitlePicture)) {
        title->setName("titleBar");
        // Anchored at its top centre, the title sits flush with the top edge whatever the height
        // of its picture.
        title->setAnchorPoint(Vec2(0.5f, 1.0f));
        title->setPosition(Vec2(win.width * 0.5f, win.height));
        title->setOpacity(0);
        addChild(title);
        title->runAction(engine::FadeIn::create(kTitleFade));
    }
    if (engine::ui::Button* play = engine::ui::Button::create(kPlayPicture, kPlayPicture, kPlayPicture)) {
        play->setName("playButton");
        play->setTag(kPlayButtonTag);
        play->setPosition(Vec2(win.width * 0.9f, win.height * 0.94f));
        play->setScale(kButtonStartScale);
        play->addClickEventListener([this](engine::Ref* sender) { playCallback(sender); });
        addChild(play);
        play->runAction(growIn(kPlayDelay));
    }
    if (engine::ui::Button* close = engine::ui::Button::create(kClosePicture)) {
        close->setName("closeButton");
        close->setPosition(Vec2(win.width * 0.1f, win.height * 0.94f));
        close->setScale(kButtonStartScale);
        close->addClickEventListener([this](engine::Ref* sender) { closeCallback(sender); });
        addChild(close);
        close->runAction(growIn(kCloseDelay));
    }
}

void AnimationIntroductionScene::playCallback(engine::Ref*) {
    // The button is looked up by tag because no pointer to it is kept, and the cast gives null if
    // showControls could not create it.
    if (auto* play = dynamic_cast<engine::ui::Widget*>(getChildByTag(kPlayButtonTag))) play->setTouchEnabled(false);
    if (_leaving) return;
    _leaving = true;
    scheduleOnce([this](float) { openPlace(); }, kLeaveDelay, "openPlace");
}

// Runs kLeaveDelay after the tap. If no scene comes back, it undoes both locks set by
// playCallback, the flag and the disabled button, so play can be tapped again.
void AnimationIntroductionScene::openPlace() {
    engine::Scene* place = placeScene(_num);
    if (!place) {
        _leaving = false;
        if (auto* play = dynamic_cast<engine::ui::Widget*>(getChildByTag(kPlayButtonTag))) play->setTouchEnabled(true);
        return;
    }
    engine::Director::getInstance()->replaceScene(place);
    if (_num == 0 || _num == 1)
        qp::Singleton<GameAnalyticsService>::getInstance()->onMissionBegin(
            GAMissionTypeMainGame, qp::Singleton<GameDataService>::getInstance()->getCurrentMainGameID());
}

void AnimationIntroductionScene::closeCallback(engine::Ref*) {
    engine::Director::getInstance()->replaceScene(MapScene::scene());
}
