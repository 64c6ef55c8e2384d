#pragma once
// The animated letter icon of the cross-promotion buttons: nine letters in a row (radius 0) or on an
// arch of the radius above the node's centre, popping one after another, 0.1 s apart, in cycles of
// start delay + 1.1 s for ever.
#include <vector>

#include "engine/core/Node.h"

namespace engine {
class Sprite;
}

class LXkvomoSprite : public engine::Node {
public:
    static constexpr int kLetterCount = 9;
    /// Letters overlap by a fifth of their width.
    static constexpr float kLetterSpacing = 0.8f;

    static LXkvomoSprite* create(float offsetAlpha, float radius, float animStartDelay);

    virtual float getRadius() const { return _radius; }
    virtual void setRadius(float radius) { _radius = radius; }
    virtual float getOffsetAlpha() const { return _offsetAlpha; }
    virtual void setOffsetAlpha(float alpha) { _offsetAlpha = alpha; }
    virtual float getAnimStartDelay() const { return _animStartDelay; }
    virtual void setAnimStartDelay(float delay) { _animStartDelay = delay; }

    const std::vector<engine::Sprite*>& getLetters() const { return _letters; }

protected:
    LXkvomoSprite() = default;
    bool initLetters();

    std::vector<engine::Sprite*> _letters;  // children
    float _radius = 0;
    float _offsetAlpha = 0;
    float _animStartDelay = 0;
};
