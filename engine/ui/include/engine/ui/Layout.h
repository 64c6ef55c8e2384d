#pragma once
// A panel: a widget container with an optional background (one colour, a two-colour gradient or a
// picture), optional clipping of its children to its box, and a layout type that places its widget
// children: ABSOLUTE (where they are), VERTICAL (top to bottom) or HORIZONTAL (left to right), each
// child by its LinearLayoutParameter (margins, gravity across the line). The placing runs before the
// panel is drawn when something changed, or at once with forceDoLayout().
#include <string>

#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Layout : public Widget {
public:
    enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL };
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };
    enum class ClippingType { STENCIL, SCISSOR };

    static Layout* create();
    bool init() override;

    void setLayoutType(Type type);
    Type getLayoutType() const { return _layoutType; }

    void setBackGroundColorType(BackGroundColorType type) { _colorType = type; }
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColor(const Color3B& color) { _bgColor = color; }
    void setBackGroundColor(const Color3B& start, const Color3B& end) {
        _gradientStart = start;
        _gradientEnd = end;
    }
    const Color3B& getBackGroundColor() const { return _bgColor; }
    void setBackGroundColorOpacity(uint8_t opacity) { _bgOpacity = opacity; }
    uint8_t getBackGroundColorOpacity() const { return _bgOpacity; }
    /// Gradient direction (from the start colour towards the end colour); default straight down.
    void setBackGroundColorVector(const Vec2& v) { _gradientVector = v; }
    void setBackGroundImage(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void setBackGroundImageScale9Enabled(bool enabled);
    void setBackGroundImageCapInsets(const Rect& insets);
    void removeBackGroundImage();
    Node* getBackGroundImage() const { return _bgImage; }

    void setClippingEnabled(bool enabled) { _clipping = enabled; }
    bool isClippingEnabled() const override { return _clipping; }
    void setClippingType(ClippingType type) { _clippingType = type; }
    ClippingType getClippingType() const { return _clippingType; }

    void requestDoLayout() { _doLayoutDirty = true; }
    void forceDoLayout();

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void onEnter() override;

public:
    Layout() = default;

protected:
    void onSizeChanged() override;
    void beforeVisit() override;
    bool beginChildren(Renderer* renderer, const Mat4& transform) override;
    void endChildren(Renderer* renderer) override;
    virtual void doLayout();

    Type _layoutType = Type::ABSOLUTE;
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    Color3B _bgColor = Color3B::WHITE;
    Color3B _gradientStart = Color3B::WHITE, _gradientEnd = Color3B(255, 0, 0);
    Vec2 _gradientVector{0, -1};
    uint8_t _bgOpacity = 255;
    Scale9Sprite* _bgImage = nullptr;
    bool _bgScale9 = false;
    bool _clipping = false;
    ClippingType _clippingType = ClippingType::SCISSOR;
    bool _doLayoutDirty = true;
};

}  // namespace engine::ui
