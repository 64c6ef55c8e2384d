#pragma once
// Shows part of a sprite by a percentage (0..100): a bar or a clock-hand sweep.
//
// Bar: the shown part grows from the midpoint (in the sprite's unit square) in the directions the
// change rate allows: midpoint (0, 0.5) with rate (1, 0) fills from left to right, (0.5, 0.5) with
// rate (1, 1) grows out from the centre both ways. A direction with rate 0 is always shown whole.
// Radial: a sweep around the midpoint starting straight up, clockwise (anticlockwise when reversed).
//
// The sprite is not a child: the timer draws its picture in its own space, tinted by the sprite's
// colour and opacity and by the timer's displayed ones. Its content size is the sprite's.
#include "engine/core/ActionProgress.h"
#include "engine/core/Node.h"
#include "engine/render/Sprite.h"

namespace engine {

class ProgressTimer : public Node, public PercentageTarget {
public:
    enum class Type { RADIAL, BAR };

    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    Sprite* getSprite() const { return _sprite.get(); }
    void setSprite(Sprite* sprite);
    Type getType() const { return _type; }
    void setType(Type type) { _type = type; }
    /// Clamped to 0..100.
    void setPercentage(float percentage) override;
    float getPercentage() const override { return _percentage; }
    const Vec2& getMidpoint() const { return _midpoint; }
    /// Clamped to the unit square.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    /// Each part clamped to 0..1.
    void setBarChangeRate(const Vec2& rate);
    bool isReverseDirection() const { return _reverse; }
    void setReverseDirection(bool reverse) { _reverse = reverse; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    ProgressTimer() = default;
    ~ProgressTimer() override = default;

private:
    RefPtr<Sprite> _sprite;
    Type _type = Type::RADIAL;
    float _percentage = 0;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1, 1};
    bool _reverse = false;
};

}  // namespace engine
