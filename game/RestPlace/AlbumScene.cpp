/*
 * Steps through the saved photos with two sprites in fixed roles: "ui_photobg_0" brings the new
 * photo in while "ui_photobg_1" carries the old one out. An arrow tap goes through step, which
 * sets albumIndex and slideDirection, and reloadPhoto then reads both to lay out the slide, so
 * they must be set first. The photo list is asked of PhotoDataService each time instead of being
 * kept here.
 */
#include "RestPlace/AlbumScene.h"

#include <cstdio>

#include "App/GameApplication.h"
#include "Extension/RewardLayouts.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "RestPlace/PhotoDataService.h"
#include "UICommon/SceneLayout.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Widget.h"

QP_CCS_READER(AlbumScene);

namespace {

constexpr const char* kTouchSound = "sound/touch.mp3";
constexpr const char* kArrowSound = "sound/sub_button.mp3";

PhotoDataService* photos() { return qp::Singleton<PhotoDataService>::getInstance(); }
int photoCount() { return photos()->getPhotosCount(); }

}  // namespace

engine::Scene* AlbumScene::scene(SceneCreator creator) {
    engine::Scene* scene = scenelayout::sceneOfLayout<AlbumScene>(kLayout, "AlbumScene", 0, kLayerTag);
    // The creator can be handed over only once the layout has been loaded, so the album is looked
    // up again by its tag. If it isn't found, the scene is still returned, but without a creator.
    if (auto* album = scene ? dynamic_cast<AlbumScene*>(scene->getChildByTag(kLayerTag)) : nullptr)
        album->setNextSceneCreator(std::move(creator));
    return scene;
}

engine::layout::ClickCallback AlbumScene::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name,
                                   {{"rightCallback", &AlbumScene::rightCallback},
                                    {"leftCallback", &AlbumScene::leftCallback},
                                    {"backCallback", &AlbumScene::backCallback}});
}

engine::Node* AlbumScene::find(const std::string& name) const {
    return rewards::seek(const_cast<AlbumScene*>(this), name);
}

void AlbumScene::onEnter() {
    LXIAPScene::onEnter();
    // The setup below runs on the first entry only, so entering the scene again keeps the photo
    // position instead of jumping back to the first.
    if (!getOnEnterFirstLoad()) return;
    setOnEnterFirstLoad(false);
    if (engine::Node* backdrop = find("ui_bsbg_2"))
        qp::Singleton<qp::QPUIHelper>::getInstance()->fixNodeWithContentMode(backdrop, this, qp::QPUIHelper::ContentModeFill);
    albumIndex = 0;
    const int n = photoCount();
    if (n > 0) showPhotoAt(dynamic_cast<engine::Sprite*>(find("ui_photobg_0")), 0);
    // The counter is 1-based, while albumIndex starts at 0. An empty album reads "0/0" and has its
    // panel hidden below.
    showCounter(n > 0 ? 1 : 0, n);
    if (engine::Node* panel = find("AlbumPanel")) panel->setVisible(n > 0);
}

void AlbumScene::showCounter(int position, int count) {
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", position, count);
    if (!scenelayout::setNodeText(find("Text_1"), text)) engine::log("%s: no counter \"Text_1\"", kLayout);
}

void AlbumScene::showPhotoAt(engine::Sprite* sprite, int p) const {
    if (!sprite) return;
    const std::vector<Photo> newestFirst = photos()->getAllPhotosOrderByNoDest();
    const int n = static_cast<int>(newestFirst.size());
    // The list runs newest first and positions run oldest first, so the index is mirrored: with 3
    // photos, position 0 reads element 2 and position 2 reads element 0. A position out of range
    // gives an empty path, which clears the sprite.
    const std::string path = p >= 0 && p < n ? newestFirst[n - 1 - p].path : std::string();
    engine::Texture2D* picture = path.empty() ? nullptr : engine::TextureCache::getInstance()->addImage(path);
    if (picture)
        sprite->initWithTexture(picture);
    else
        sprite->setTexture(static_cast<engine::Texture2D*>(nullptr));
}

void AlbumScene::setArrowsTouch(bool on) {
    for (const char* name : {"Button_3", "Button_4"})
        if (auto* arrow = dynamic_cast<engine::ui::Widget*>(find(name))) arrow->setTouchEnabled(on);
}

void AlbumScene::leftCallback(engine::Ref*) { step(-1); }
void AlbumScene::rightCallback(engine::Ref*) { step(+1); }

void AlbumScene::step(int delta) {
    engine::AudioEngine::getInstance()->playEffect(kArrowSound);
    const int n = photoCount();
    // With one photo or none there is nothing to slide to, and this also keeps n = 0 out of the
    // modulo below.
    if (n <= 1) return;
    // The remainder of a negative number is negative in C++, so n is added before the second
    // modulo: from 0 stepping left with n = 3, -1 % 3 is -1, plus 3 is 2, the last photo.
    albumIndex = ((albumIndex + delta) % n + n) % n;
    slideDirection = delta > 0 ? 1 : -1;
    reloadPhoto();
}

void AlbumScene::reloadPhoto() {
    const int n = photoCount();
    // Taps are blocked during the slide, because a second step would move both sprites while their
    // actions still run. The end of the outgoing sequence, or the branch without an outgoing
    // sprite, turns them on again.
    setArrowsTouch(false);
    showCounter(albumIndex + 1, n);
    if (slideDirection != 1 && slideDirection != -1) return;
    const bool right = slideDirection == 1;
    const float w = engine::Director::getInstance()->getWinSize().width;

    if (auto* incoming = dynamic_cast<engine::Sprite*>(find("ui_photobg_0"))) {
        showPhotoAt(incoming, albumIndex);
        // Both directions end at the centre, 0.5 w: from the right 2.5 w - 2 w, from the left -0.5
        // w + w.
        incoming->setPositionX(right ? 2.5f * w : -0.5f * w);
        incoming->runAction(engine::EaseBackOut::create(
            engine::MoveBy::create(kSlideSeconds, engine::Vec2(right ? -2.0f * w : w, 0))));
    }
    auto* outgoing = dynamic_cast<engine::Sprite*>(find("ui_photobg_1"));
    if (!outgoing) {
        setArrowsTouch(true);
        return;
    }
    // Undoes the step to find the photo that was on show: after a right step that wrapped to 0
    // with n = 3 it is 2, and after a left step that wrapped to 2 it is 0.
    const int before = right ? (albumIndex == 0 ? n - 1 : albumIndex - 1) : (albumIndex == n - 1 ? 0 : albumIndex + 1);
    showPhotoAt(outgoing, before);
    outgoing->setPositionX(0.5f * w);
    const float away = (right ? -400.0f : 400.0f) * sizeScale;
    // Show comes first because the previous slide left this sprite hidden. The arrows come back
    // after the move and the delay, 0.2 + 0.2 = 0.4 s, by which time the incoming photo has
    // finished its own 0.2 s move.
    outgoing->runAction(engine::Sequence::create(
        engine::Show::create(), engine::EaseBackOut::create(engine::MoveBy::create(kSlideSeconds, engine::Vec2(away, 0))),
        engine::DelayTime::create(kSlideSeconds), engine::Hide::create(),
        engine::CallFunc::create([this] { setArrowsTouch(true); })));
}

void AlbumScene::backCallback(engine::Ref*) {
    engine::AudioEngine::getInstance()->playEffect(kTouchSound);
    // Without a creator, or when it returns null, the album stays open and only the sound plays.
    if (_nextSceneCreator)
        if (engine::Scene* next = _nextSceneCreator()) engine::Director::getInstance()->replaceScene(next);
}
