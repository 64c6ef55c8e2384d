#pragma once
// A push button: normal, pressed and disabled pictures, an optional title, and a zoom while pressed.
//
// While pressed the button shows its pressed picture; without one the normal picture grows by the
// zoom scale (default 0.1, so to 110 %). With pressed action enabled the pressed picture zooms too.
// Disabled, it shows the disabled picture, or the normal one in grey when it has none.
// The size follows the normal picture unless content adaptation is turned off
// (ignoreContentAdaptWithSize(false)); then the pictures stretch (or nine-slice) to the button's size.
// The normal-state renderer is a node of its own: the game may hang decorations on it.
#include <string>

#include "engine/render/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
    bool hasPressedTexture() const { return _pressedLoaded; }
    bool hasDisabledTexture() const { return _disabledLoaded; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9; }
    void setCapInsets(const Rect& insets);

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleFontName(const std::string& name);
    std::string getTitleFontName() const;
    Label* getTitleRenderer() const { return _title; }

    /// Extra scale while pressed (0.1 = 110 %).
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }
    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
    bool isPressedActionEnabled() const { return _pressedActionEnabled; }

    Node* getRendererNormal() const { return _normal; }
    Node* getRendererClicked() const { return _pressed; }
    Node* getRendererDisabled() const { return _disabled; }

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    void ignoreContentAdaptWithSize(bool ignore) override;

public:
    Button() = default;

protected:
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    void ensureTitle();
    void adaptToPictures();

    Scale9Sprite* _normal = nullptr;
    Scale9Sprite* _pressed = nullptr;
    Scale9Sprite* _disabled = nullptr;
    Label* _title = nullptr;
    bool _normalLoaded = false, _pressedLoaded = false, _disabledLoaded = false;
    bool _scale9 = false;
    Rect _capInsets;
    float _zoomScale = 0.1f;
    bool _pressedActionEnabled = false;
};

}  // namespace engine::ui
