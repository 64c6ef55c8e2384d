/*
 * Decides on each CollideWitchHero call whether a road prop touches the driver, has dropped off
 * the bottom of the road or stays. Boxes are compared in world space, so prop and driver may hang
 * under different parents. A touch goes to RunPropAction, which passes it on through the driver
 * kept in _hero, so CollideWitchHero stores the driver before it calls. An obstacle stays on the
 * road after a hit and pauses its tests, while a pickup applies its effect and removes itself.
 * Near a super car a pickup also starts its own per-frame update and moves towards the driver.
 */
#include "GamePlay/PropSprite.h"

#include <cmath>
#include <string>
#include <vector>

#include "App/GameApplication.h"
#include "GamePlay/RaceHero.h"
#include "GamePlay/SpeedService.h"
#include "engine/core/ActionEase.h"
#include "engine/core/Actions.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Animation.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteFrameCache.h"

namespace {

// Indexed by the ObstacleTypes value, so the order must follow that enum. Values outside 0 to 3
// never reach the array, because init checks the range first.
const char* const kObstacleFrames[] = {"za_lz.png", "za_mt.png", "za_st.png", "za_mx.png"};
const char* const kPickupFrames[] = {"za_jb_1.png", "za_js.png", "za_jm.png", "za_xts.png"};

// A name missing from the cache is only logged, and the sprite keeps the frame it had.
void showFrame(engine::Sprite* sprite, const char* name) {
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        sprite->setSpriteFrame(frame);
    else
        engine::log("race: no sprite frame %s", name);
}

}  // namespace

// ---- PropSprite ---------------------------------------------------------------------------------

bool PropSprite::init() { return engine::Sprite::init(); }

void PropSprite::removeCallBack() { removeFromParent(); }

engine::Vec2 PropSprite::worldOrigin() const { return convertToWorldSpace(engine::Vec2::ZERO); }

// The box reaches half a width to each side of the driver's local origin. With a 100 x 200 driver
// at world (300, 50), bottom -0.1 and height 0.7 give x 250 to 350 and y 30 to 170.
engine::Rect PropSprite::heroBox(const RaceHero* hero, float bottom, float height) {
    const engine::Vec2 h = hero->convertToWorldSpace(engine::Vec2::ZERO);
    const engine::Size hs = hero->getContentSize();
    return engine::Rect(h.x - 0.5f * hs.width, h.y + bottom * hs.height, hs.width, height * hs.height);
}

// ---- ObstacleSprite -----------------------------------------------------------------------------

ObstacleSprite* ObstacleSprite::create(ObstacleTypes type) { return engine::createObject<ObstacleSprite>(type); }

bool ObstacleSprite::init(ObstacleTypes type) {
    if (!PropSprite::init()) return false;
    _type = type;
    if (type >= 0 && type <= 3) showFrame(this, kObstacleFrames[type]);
    _side = 0;
    return true;
}

void ObstacleSprite::isCollideCallBack() { _active = true; }

// A front hit stops every action of the driver. A side bump names its own tag as the one to stop,
// so a bump still running gives way to the new one.
void ObstacleSprite::RunPropAction(PropActions action) {
    stopAllActions();
    if (action == PropIdle) return;
    if (_hero) {
        if (action == PropHitFront) _hero->RunHeroAction(HeroCrashFront, HeroStopAll);
        else if (action == PropHitLeft) _hero->RunHeroAction(HeroBumpLeft, HeroBumpLeft);
        else if (action == PropHitRight) _hero->RunHeroAction(HeroBumpRight, HeroBumpRight);
    }
    // Ends the pause that CollideWitchHero begins by clearing _active. The wait is an action of
    // this sprite, so stopAllActions above also cancels one still pending.
    if (_type >= 0 && _type <= 3)
        runAction(engine::Sequence::create(engine::DelayTime::create(0.1f),
                                           engine::CallFunc::create([this] { isCollideCallBack(); }), nullptr));
}

// While inactive the obstacle does nothing here: it is not tested, does not update its side and
// does not leave the road.
bool ObstacleSprite::CollideWitchHero(RaceHero* hero) {
    if (!_active) return false;
    _hero = hero;
    const engine::Vec2 p = worldOrigin();
    const engine::Size s = getContentSize();
    // Cones and rocks get a lower box. For a height of 100 it spans -40 to 16 around the origin,
    // against -40 to 40 for the other types.
    const float boxHeight = (_type == ObstacleCone || _type == ObstacleRock) ? 0.56f * s.height : 0.8f * s.height;
    const engine::Rect box(p.x - 0.35f * s.width, p.y - 0.4f * s.height, 0.7f * s.width, boxHeight);
    const engine::Rect driver = heroBoxForObstacles(hero);
    if (box.intersectsRect(driver)) {
        // _side still holds the result of the previous call, taken before the boxes met, and
        // shares its numbers with PropActions. Zero means there was no earlier call to judge by,
        // which counts as a front hit.
        RunPropAction(static_cast<PropActions>(_side == 0 ? int(PropHitFront) : _side));
        _side = 0;
        _active = false;
    }
    // Removal may release the last reference to this object, so the method returns without
    // touching a member again.
    if (p.y < -s.height) {
        removeCallBack();
        return true;
    }
    const float dx = box.getMidX() - driver.getMidX();
    const float dy = box.getMidY() - driver.getMidY();
    const float half = (box.size.width + driver.size.width) / 2;
    const float reach = half + 25 * sizeScale;
    // A side counts only when the boxes are clear of each other in x and close in y. With widths
    // 70 and 50, half is 60: an obstacle at dx -65 and dy 30 is on the left, while one at dx -40
    // is ahead and stays a front hit.
    if (dx < 0 && std::fabs(dx) > half && std::fabs(dy) < reach) _side = PropHitLeft;
    else if (dx > 0 && std::fabs(dx) > half && std::fabs(dy) < reach) _side = PropHitRight;
    else _side = PropHitFront;
    return false;
}

// ---- GamePropSprite -----------------------------------------------------------------------------

GamePropSprite* GamePropSprite::create(GamePropTypes type) { return engine::createObject<GamePropSprite>(type); }

bool GamePropSprite::init(GamePropTypes type) {
    if (!PropSprite::init()) return false;
    _type = type;
    if (type >= 0 && type <= 3) showFrame(this, kPickupFrames[type]);
    return true;
}

// PropIdle starts the looping show of the pickup; another action collects it. Without a driver it
// is removed with no effect.
void GamePropSprite::RunPropAction(PropActions action) {
    stopAllActions();
    if (action == PropIdle) {
        if (_type == GamePropStar) {
            std::vector<engine::Ref*> frames;
            // Frames missing from the cache are skipped, so the turn runs with those found. All
            // six take 0.6 s a round.
            for (int i = 1; i <= 6; ++i) {
                const std::string name = "za_jb_" + std::to_string(i) + ".png";
                if (engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
                    frames.push_back(f);
            }
            if (frames.empty()) return;
            setSpriteFrame(static_cast<engine::SpriteFrame*>(frames.front()));
            if (engine::Animation* turn = engine::Animation::create(frames, 0.1f))
                runAction(engine::RepeatForever::create(engine::Animate::create(turn)));
        } else if (_type == GamePropSuperCar) {
            // Swings between 0.8 and 1.2 of full size, one round taking 0.5 s.
            runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::EaseSineInOut::create(engine::ScaleTo::create(0.2f, 0.8f)), engine::DelayTime::create(0.1f),
                engine::EaseSineInOut::create(engine::ScaleTo::create(0.2f, 1.2f)), nullptr)));
        } else if (_type == GamePropSpeedUp || _type == GamePropSlowDown) {
            runAction(engine::RepeatForever::create(engine::Sequence::create(engine::ScaleTo::create(0.2f, 0.9f),
                                                                             engine::DelayTime::create(0.1f),
                                                                             engine::ScaleTo::create(0.2f, 1.0f),
                                                                             nullptr)));
        }
        return;
    }
    if (_hero) {
        switch (_type) {
        case GamePropStar:
            if (action == PropHitFront) _hero->RunHeroAction(HeroStar, HeroStopNone);
            break;
        case GamePropSpeedUp:
            _hero->RunHeroAction(HeroSpeedUp, HeroStopNone);
            // The driver glides even if its race has no speed service; only the change of road
            // speed is left out.
            if (SpeedService* speed = _hero->speedService()) speed->startUpSpeed();
            break;
        case GamePropSlowDown:
            _hero->RunHeroAction(HeroSlowDown, HeroStopNone);
            if (SpeedService* speed = _hero->speedService()) speed->startDownSpeed();
            break;
        case GamePropSuperCar: _hero->RunHeroAction(HeroSuperCar, HeroStopNone); break;
        }
    }
    removeFromParent();
}

bool GamePropSprite::CollideWitchHero(RaceHero* hero) {
    _hero = hero;
    const engine::Vec2 p = worldOrigin();
    const engine::Size s = getContentSize();
    const engine::Rect box(p.x - 0.5f * s.width, p.y - 0.5f * s.height, s.width, s.height);
    const engine::Rect driver = heroBox(hero, -0.1f, 0.7f);
    const float h = hero->convertToWorldSpace(engine::Vec2::ZERO).y;
    if (box.intersectsRect(driver)) {
        // This call has already removed the pickup from its parent, hence the immediate return.
        RunPropAction(PropHitFront);
        return true;
    }
    // Only the height difference is tested, so pickups in all lanes are drawn. _drawn is not
    // cleared again: the update is scheduled once, and the pull goes on after the super car has
    // ended.
    if (hero->getSuperCar() && !_drawn && std::fabs(p.y - h) < 200 * sizeScale) {
        _drawn = true;
        scheduleUpdate();
    }
    if (p.y < -s.height) {
        removeCallBack();
        return true;
    }
    return false;
}

void GamePropSprite::update(float dt) {
    engine::Node* layer = getParent() ? getParent()->getParent() : nullptr;
    if (!_hero || !layer || !_hero->getParent()) return;
    const engine::Vec2 target = layer->convertToNodeSpace(_hero->getPosition());
    // Covers the fraction _pull of the remaining gap. At 60 frames a second a gap of 100 shrinks
    // to 80 and then to about 62.7, as the factor grows from 0.2 to about 0.217.
    setPosition(getPosition() + (target - getPosition()) * _pull);
    _pull += dt;
}
