#pragma once
// A horizontal slider: a bar, the filled part left of the ball, and the ball. Percent runs from 0 to
// the maximum percent (100 by default). Touching the bar puts the ball under the finger; dragging
// moves it. Each change made by a touch reports ON_PERCENTAGE_CHANGED; the ball's press and release
// report ON_SLIDEBALL_DOWN / ON_SLIDEBALL_UP (or ON_SLIDEBALL_CANCEL).
#include <functional>
#include <string>

#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
    using Callback = std::function<void(Ref* sender, EventType type)>;

    static Slider* create();
    static Slider* create(const std::string& bar, const std::string& ball, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadBarTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);

    void setPercent(int percent);
    int getPercent() const { return _percent; }
    void setMaxPercent(int maxPercent);
    int getMaxPercent() const { return _maxPercent; }
    void addEventListener(Callback callback) { _callback = std::move(callback); }

    bool hitTest(const Vec2& worldPoint) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override { return _bar; }
    Node* getSlidBallRenderer() const { return _ballNormal; }

public:
    Slider() = default;

protected:
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void placeBall();
    int percentAt(const Vec2& worldPoint) const;
    void report(EventType type);

    Scale9Sprite* _bar = nullptr;
    Scale9Sprite* _progress = nullptr;
    Scale9Sprite* _ballNormal = nullptr;
    Scale9Sprite* _ballPressed = nullptr;
    Scale9Sprite* _ballDisabled = nullptr;
    bool _ballPressedLoaded = false, _ballDisabledLoaded = false;
    int _percent = 0;
    int _maxPercent = 100;
    Callback _callback;
};

}  // namespace engine::ui
