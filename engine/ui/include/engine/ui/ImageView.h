#pragma once
// A picture widget. Its size follows the picture unless content adaptation is turned off (then the
// picture stretches, or nine-slices when scale9 is enabled, to the widget's size).
#include <string>

#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& file, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return _file; }
    /// Shows a part of the picture (picture pixels, origin at its top-left).
    void setTextureRect(const Rect& rect);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9; }
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return _capInsets; }
    void ignoreContentAdaptWithSize(bool ignore) override;

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override { return _renderer; }

public:
    ImageView() = default;

protected:
    void onSizeChanged() override;
    Scale9Sprite* _renderer = nullptr;
    std::string _file;
    bool _scale9 = false;
    Rect _capInsets;
};

}  // namespace engine::ui
