/*
 * Keeps a selected flag beside five sprites, and combines it with the press state inherited from
 * Widget to settle what is on show. The load methods fill the sprites, the press-state overrides
 * react to touch, and releaseUpEvent is the hook into the release of a touch. The listener is
 * stored apart from the flag, so code can set the flag without going through it.
 */
#pragma once
// A check box: a background and a cross shown when selected. A tap (began and ended inside) toggles
// it and reports SELECTED or UNSELECTED after the touch callbacks and the click. setSelected changes
// the state without an event.
#include <functional>
#include <string>

#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class CheckBox : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using Callback = std::function<void(Ref* sender, EventType type)>;

    static CheckBox* create();
    // The second string is the cross here but the selected background in the longer overload:
    // create("a", "b") makes "b" the cross, while there the cross comes third.
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType type = TextureResType::LOCAL);
    static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);

    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    // Holds one listener: a second call replaces the first, and an empty function clears it.
    void addEventListener(Callback callback) { _callback = std::move(callback); }

    Size getVirtualRendererSize() const override;
    // Null until the background sprite has been made, since the pointer starts as nullptr.
    Node* getVirtualRenderer() override { return _background; }
    Node* getRendererFrontCross() const { return _cross; }

public:
    CheckBox() = default;

protected:
    void releaseUpEvent() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    void adapt();

    // Plain pointers that do not keep the sprites alive by themselves.
    Scale9Sprite* _background = nullptr;
    Scale9Sprite* _backgroundSelected = nullptr;
    Scale9Sprite* _cross = nullptr;
    Scale9Sprite* _backgroundDisabled = nullptr;
    Scale9Sprite* _crossDisabled = nullptr;
    bool _selected = false;
    // These flags concern the optional pictures, so _selectedLoaded is separate from the state in
    // _selected. The normal background and the cross have no such flag.
    bool _selectedLoaded = false, _bgDisabledLoaded = false, _crossDisabledLoaded = false;
    Callback _callback;
};

}  // namespace engine::ui
