#pragma once
// A progress bar: shows the left (or right) part of its picture, `percent` of its width.
#include <string>

#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };
    static LoadingBar* create();
    static LoadingBar* create(const std::string& file, float percent = 0);
    static LoadingBar* create(const std::string& file, TextureResType type, float percent = 0);
    bool init() override;

    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    /// 0..100 (clamped).
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    /// LEFT: fills from the left edge (the default); RIGHT: from the right edge.
    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }

    Size getVirtualRendererSize() const override { return _bar ? _bar->getOriginalSize() : Size::ZERO; }
    Node* getVirtualRenderer() override { return _bar; }

public:
    LoadingBar() = default;

protected:
    void onSizeChanged() override;
    void refresh();

    Scale9Sprite* _bar = nullptr;
    float _percent = 100;
    Direction _direction = Direction::LEFT;
};

}  // namespace engine::ui
