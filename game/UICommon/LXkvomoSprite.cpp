/*
 * Builds the nine letter sprites, places them on an arch or in a row, and gives each an endless
 * pop animation. create() stores the parameters in the fields before it calls initLetters(), which
 * reads the radius and the start delay once. Setting either of them later changes only the field:
 * the letters keep their places and timing.
 */
#include "UICommon/LXkvomoSprite.h"

#include <cmath>
#include <string>

#include "engine/core/Actions.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

using engine::Vec2;

LXkvomoSprite* LXkvomoSprite::create(float offsetAlpha, float radius, float animStartDelay) {
    auto* icon = new LXkvomoSprite();
    // Not autoreleased yet at this point, so a failed init has to delete it by hand.
    if (!icon->init()) {
        delete icon;
        return nullptr;
    }
    icon->_animStartDelay = animStartDelay;
    icon->_offsetAlpha = offsetAlpha;
    icon->_radius = radius;
    icon->setAnchorPoint(Vec2(0.5f, 0.5f));
    icon->initLetters();
    icon->autorelease();
    return icon;
}

bool LXkvomoSprite::initLetters() {
    float total = 0;
    for (int k = 0; k < kLetterCount; ++k) {
        const std::string file = "ImagesExtension/adModule/kvomo/lxkvomo_" + std::to_string(k + 1) + ".png";
        engine::Sprite* letter = engine::Sprite::create(file);
        if (!letter) {
            engine::log("LXkvomoSprite: no letter %s", file.c_str());
            // An empty sprite takes the place of a missing picture, so that _letters still has
            // nine entries for the indexed loops below.
            letter = engine::Sprite::create();
        }
        letter->setAnchorPoint(Vec2(0.5f, 0.5f));
        letter->setScale(0);
        addChild(letter);
        _letters.push_back(letter);
        total += kLetterSpacing * letter->getContentSize().width;
    }
    if (_radius > 0) {
        // An arch above the centre: the word reads left to right along it.
        const float span = total / _radius;
        // The angle runs from the left end of the arch to a letter's centre. With letters 100 wide
        // and a radius of 400 the span is 720 / 400 = 1.8 rad; the first centre lies at 0.125 rad
        // and the others follow 0.2 rad apart.
        float angle = 0;
        for (int k = 0; k < kLetterCount; ++k) {
            const float half = _letters[k]->getContentSize().width / 2;
            if (k == 0)
                angle += half / _radius;
            else
                angle += kLetterSpacing * (_letters[k - 1]->getContentSize().width / 2 + half) / _radius;
            // Subtracting the angle walks clockwise, from left to right. A letter at 90 degrees
            // stands upright; one at 135 degrees is rotated by -45 and leans left with the arch.
            const float at = static_cast<float>(M_PI) / 2 + span / 2 - angle;
            _letters[k]->setPosition(Vec2(_radius * std::cos(at), _radius * std::sin(at)));
            _letters[k]->setRotation(90.0f - at * 180.0f / static_cast<float>(M_PI));
        }
    } else {
        // With letters 100 wide the row starts at -360, and the centres fall at -310, -230, -150
        // and so on.
        float x = -total / 2;
        for (engine::Sprite* letter : _letters) {
            const float width = letter->getContentSize().width;
            letter->setPosition(Vec2(x + width / 2, 0));
            x += kLetterSpacing * width;
        }
    }
    for (int k = 0; k < kLetterCount; ++k) {
        // The closing delay makes up for each letter's own wait, so that all cycles are equally
        // long and the wave stays in step. With a start delay of 0.6 the third letter waits 0.8,
        // pops for 0.2 and rests for 0.7, 1.7 s in all.
        const float wait = _animStartDelay + 0.1f * k;
        _letters[k]->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::DelayTime::create(wait), engine::ScaleTo::create(0.1f, 2.0f), engine::ScaleTo::create(0.1f, 1.0f),
            engine::DelayTime::create(_animStartDelay + 0.9f - wait))));
    }
    return true;
}
