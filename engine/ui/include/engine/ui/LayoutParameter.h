/*
 * Holds placement settings as plain data, with a type tag that tells a container whether a child's
 * settings include a gravity. The setters only store values and notify no panel;
 * Layout::requestDoLayout marks one for placing again.
 */
#pragma once
// How a layout container places one child: margins, and for linear layouts the gravity across the
// line.
#include "engine/core/Ref.h"

namespace engine::ui {

struct Margin {
    float left = 0, top = 0, right = 0, bottom = 0;
    constexpr Margin() = default;
    // The order runs clockwise from the left, so Margin(5, 10, 0, 0) means left 5 and top 10.
    constexpr Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    constexpr bool operator==(const Margin& o) const {
        // Compares floats exactly, without a tolerance.
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

class LayoutParameter : public Ref {
public:
    enum class Type { NONE, LINEAR };
    static LayoutParameter* create() { return createObject<LayoutParameter>(); }
    bool init() { return true; }
    void setMargin(const Margin& margin) { _margin = margin; }
    const Margin& getMargin() const { return _margin; }
    Type getLayoutType() const { return _type; }

protected:
    friend class Widget;
    Margin _margin;
    Type _type = Type::NONE;
};

class LinearLayoutParameter : public LayoutParameter {
public:
    enum class LinearGravity { NONE, LEFT, TOP, RIGHT, BOTTOM, CENTER_VERTICAL, CENTER_HORIZONTAL };
    static LinearLayoutParameter* create() { return createObject<LinearLayoutParameter>(); }
    bool init() {
        // The tag is set here and not in a constructor, so an object that skips init() still
        // reports NONE.
        _type = Type::LINEAR;
        return true;
    }
    void setGravity(LinearGravity gravity) { _gravity = gravity; }
    LinearGravity getGravity() const { return _gravity; }

private:
    LinearGravity _gravity = LinearGravity::NONE;
};

}  // namespace engine::ui
