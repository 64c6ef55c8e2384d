#pragma once
// The drawing pad's three drop-down menus and their parts.
//
//   DrawPensMenu         five pen tabs (DrawPenTypeSegmentedControl), the colour cells of the chosen pen
//                        (DrawPensListLayer) and a width slider with its indicator;
//   DrawStampsMenu       the 24 stamps as cells (DrawStampsListLayer);
//   DrawBackgroundsMenu  tabs for plain colours, pictures and the (idle) photo album
//                        (DrawBgTypeSegmentedControl) over their cells (DrawBackgroundListLayer).
//
// A menu works on its own copy of the pad's choice and reports to its listener: a change (after every
// tab change and cell pick of the pens menu, after a cell pick of the others) and close (the close button,
// or right after a cell pick: a pick chooses and closes in one tap). The listener reads the values back
// from the menu. Cells are tagged 10086 + their index; the selected cell or tab is disabled, its
// disabled look being the selected look, so it cannot be tapped again.
#include <functional>
#include <vector>

#include "RestPlace/DrawScene.h"
#include "engine/core/Color.h"
#include "engine/core/Layer.h"
#include "engine/core/Ref.h"
#include "engine/ext/Control.h"

namespace engine {
class Sprite;
}
namespace qp {
class Sticker;
}

/// The sheet of the menus' frames, cells and tabs (loaded by the pad).
inline constexpr const char* DrawMenuSheet = "DrawResources/ui/draw_menus.plist";

/// What a menu, tab row or cell list reports, handed the sender.
using DrawMenuSelector = std::function<void(engine::Ref* sender)>;

/// A grid of cells: one control button per choice, the selected one disabled.
class DrawCellListLayer : public engine::Node {
public:
    static constexpr int kCellTag = 10086;

    virtual bool initWithWidthAndHeight(float width, float height);
    virtual engine::Ref* getListener() const { return _listener; }
    virtual void setListener(engine::Ref* listener) { _listener = listener; }
    virtual const DrawMenuSelector& getValueChangedSelector() const { return _valueChanged; }
    virtual void setValueChangedSelector(DrawMenuSelector selector) { _valueChanged = std::move(selector); }
    virtual int getSelectedIndex() const { return _selectedIndex; }
    /// Enables every cell and disables cell `index`.
    virtual void setSelectedIndex(int index);
    virtual const std::vector<engine::ext::ControlButton*>& getAllButtons() const { return _buttons; }
    /// The old cells leave the layer (and are released), the new ones are held and added.
    virtual void setAllButtons(const std::vector<engine::ext::ControlButton*>& buttons);
    virtual const std::vector<int>& getLayout() const { return _layout; }
    /// Cells centred in equal grid cells: `rows` buttons per row, top row first.
    virtual void setLayout(const std::vector<int>& rows);
    /// A cell was touched: it becomes the selected one and the listener hears of it.
    void cellSelectedCallback(engine::Ref* sender);

    ~DrawCellListLayer() override;

protected:
    DrawCellListLayer() = default;
    /// A cell button on `normal` and `disabled` frames (null when a frame is missing), tagged and bound.
    engine::ext::ControlButton* makeCell(int index, engine::Node* normal, engine::Node* disabled, engine::ext::Control::EventType event);

    engine::Ref* _listener = nullptr;
    DrawMenuSelector _valueChanged;
    int _selectedIndex = 0;
    std::vector<engine::ext::ControlButton*> _buttons;  // retained
    std::vector<int> _layout;
};

class DrawPensListLayer : public DrawCellListLayer {
public:
    enum PenType : int { PenTypeNone = -1 };
    static DrawPensListLayer* create(float width, float height);
    bool initWithWidthAndHeight(float width, float height) override;
    virtual int getPenType() const { return _penType; }
    /// Builds the colour cells of a pen type (the type already shown: nothing).
    virtual void setPenType(int type);
    void penCellSelectedCallback(engine::Ref* sender) { cellSelectedCallback(sender); }

protected:
    int _penType = PenTypeNone;
};

class DrawStampsListLayer : public DrawCellListLayer {
public:
    static DrawStampsListLayer* create(float width, float height);
    bool initWithWidthAndHeight(float width, float height) override;
    /// One cell per stamp, six rows of four.
    void loadButtons();
    void penCellSelectedCallback(engine::Ref* sender) { cellSelectedCallback(sender); }
};

class DrawBackgroundListLayer : public DrawCellListLayer {
public:
    enum BgType : int { BgTypeNone = -1, BgTypePureColor = 0, BgTypeImage = 1 };
    static DrawBackgroundListLayer* create(float width, float height);
    bool initWithWidthAndHeight(float width, float height) override;
    virtual int getBgType() const { return _bgType; }
    /// Builds the cells of a kind (the kind already shown: nothing).
    virtual void setBgType(int type);
    void bgCellSelectedCallback(engine::Ref* sender) { cellSelectedCallback(sender); }

protected:
    int _bgType = BgTypeNone;
};

/// A row of tabs, the selected one disabled.
class DrawSegmentedControl : public engine::Node {
public:
    virtual int getSelectedIndex() const { return _selectedIndex; }
    /// Enables the old tab and disables tab `index` (the current index: nothing).
    virtual void setSelectedIndex(int index);
    virtual engine::Ref* getListener() const { return _listener; }
    virtual void setListener(engine::Ref* listener) { _listener = listener; }
    virtual const DrawMenuSelector& getValueChangedSelector() const { return _valueChanged; }
    virtual void setValueChangedSelector(DrawMenuSelector selector) { _valueChanged = std::move(selector); }
    engine::ext::ControlButton* tab(int index) const;

protected:
    DrawSegmentedControl() = default;
    /// Selects the tab the sender is and reports the change (a sender that is no tab: nothing).
    void tabPressed(engine::Ref* sender);

    int _selectedIndex = -1;
    engine::Ref* _listener = nullptr;
    DrawMenuSelector _valueChanged;
    std::vector<engine::ext::ControlButton*> _tabs;  // children
};

class DrawPenTypeSegmentedControl : public DrawSegmentedControl {
public:
    static DrawPenTypeSegmentedControl* create();
    bool init() override;
    void segButtonPressedCallback(engine::Ref* sender, engine::ext::Control::EventType) { tabPressed(sender); }
    void setNormalPenColor(const engine::Color3B& colour);
    void setLightPenColor(const engine::Color3B& colour);
    void setDoubleColorPenColor(const engine::Color3B& colour1, const engine::Color3B& colour2);
    void setChalkPenColor(const engine::Color3B& colour);

    engine::ext::ControlButton* getNormalPenButton() const { return tab(0); }
    engine::ext::ControlButton* getLightPenButton() const { return tab(1); }
    engine::ext::ControlButton* getDoubleColorPenButton() const { return tab(2); }
    engine::ext::ControlButton* getChalkPenButton() const { return tab(3); }
    engine::ext::ControlButton* getRandomColorPenButton() const { return tab(4); }
    /// The tinted preview layers of a tab's two looks (0 normal, 1 selected).
    engine::Sprite* getNormalPenColorSpr(int look) const { return _normalColor[look]; }
    engine::Sprite* getLightPenColorSpr(int look) const { return _lightColor[look]; }
    engine::Sprite* getLightPenLightSpr(int look) const { return _lightLight[look]; }
    engine::Sprite* getDoubleColorPenColor1Spr(int look) const { return _doubleColor1[look]; }
    engine::Sprite* getDoubleColorPenColor2Spr(int look) const { return _doubleColor2[look]; }
    engine::Sprite* getChalkPenColorSpr(int look) const { return _chalkColor[look]; }

public:
    DrawPenTypeSegmentedControl() = default;

protected:
    engine::Sprite* _normalColor[2] = {};
    engine::Sprite* _lightColor[2] = {};
    engine::Sprite* _lightLight[2] = {};
    engine::Sprite* _doubleColor1[2] = {};
    engine::Sprite* _doubleColor2[2] = {};
    engine::Sprite* _chalkColor[2] = {};
};

class DrawBgTypeSegmentedControl : public DrawSegmentedControl {
public:
    static DrawBgTypeSegmentedControl* create();
    bool init() override;
    void segButtonPressedCallback(engine::Ref* sender, engine::ext::Control::EventType);
    virtual const DrawMenuSelector& getSysAlbumCallSelector() const { return _sysAlbum; }
    virtual void setSysAlbumCallSelector(DrawMenuSelector selector) { _sysAlbum = std::move(selector); }
    engine::ext::ControlButton* getPureColorButton() const { return tab(0); }
    engine::ext::ControlButton* getImageButton() const { return tab(1); }
    engine::ext::ControlButton* getSysAlbumButton() const { return tab(2); }

public:
    DrawBgTypeSegmentedControl() = default;

protected:
    DrawMenuSelector _sysAlbum;
};

/// The frame the three menus share: background picture, close button, title and stars.
class DrawMenuFrame : public engine::Layer {
public:
    virtual engine::Ref* getListener() const { return _listener; }
    virtual void setListener(engine::Ref* listener) { _listener = listener; }
    virtual const DrawMenuSelector& getCloseSelector() const { return _close; }
    virtual void setCloseSelector(DrawMenuSelector selector) { _close = std::move(selector); }
    virtual engine::ext::ControlButton* getCloseButton() const { return _closeButton; }
    virtual qp::Sticker* getTitleSticker() const { return _titleSticker; }
    engine::Sprite* getBackground() const { return _background; }
    void closeButtonPressedCallback(engine::Ref* sender, engine::ext::Control::EventType event);

protected:
    DrawMenuFrame() = default;
    struct FrameLook {
        const char* background;
        float backgroundDrop;  ///< the background sits this far below the middle
        float closeDrop;       ///< the close button this far below the background's top right corner
        float titleDrop;       ///< the title this far below the background's top
        float starsDrop;       ///< the stars this far below the background's top
        const char* titleKey;
    };
    bool initFrame(const FrameLook& look);
    /// Puts `node` on the background at (x, y) from its lower-left corner.
    void placeOnBackground(engine::Node* node, float x, float y);
    void setTitle(const char* key);
    void report(const DrawMenuSelector& selector) {
        if (selector) selector(this);
    }

    engine::Ref* _listener = nullptr;
    DrawMenuSelector _close;
    engine::Sprite* _background = nullptr;
    engine::ext::ControlButton* _closeButton = nullptr;
    qp::Sticker* _titleSticker = nullptr;
};

class DrawPensMenu : public DrawMenuFrame {
public:
    using DataControl = VemiraDraw::DrawScene::PensData;
    static DrawPensMenu* create();
    bool init() override;

    virtual const DrawMenuSelector& getPenStyleChangedSelector() const { return _penStyleChanged; }
    virtual void setPenStyleChangedSelector(DrawMenuSelector selector) { _penStyleChanged = std::move(selector); }
    virtual engine::ext::ControlSlider* getPenWidthSlider() const { return _slider; }
    virtual engine::Sprite* getPenWidthIndicator() const { return _indicator; }
    virtual DrawPenTypeSegmentedControl* getPenTypeSegmentedControl() const { return _tabs; }
    virtual DrawPensListLayer* getDrawPensListLayer() const { return _list; }

    void setDataControl(const DataControl& data);
    const DataControl& getDataControl() const { return _data; }

    void penWidthSliderValueChangedCallback(engine::Ref* sender, engine::ext::Control::EventType event);
    void penTypeSegmentedControlValueChangedCallback(engine::Ref* sender);
    void drawPensListLayerValueChangedCallback(engine::Ref* sender);

    /// Brush scale from a slider value for a pen type, and back.
    static float scaleFromSlider(int penType, float value);
    static float sliderFromScale(int penType, float scale);

public:
    DrawPensMenu() = default;

protected:
    float& scaleOf(int penType);
    int colorIndexOf(int penType) const;
    /// The list, slider and indicator of the current pen.
    void showPen();

    DataControl _data;
    DrawMenuSelector _penStyleChanged;
    engine::ext::ControlSlider* _slider = nullptr;
    engine::Sprite* _indicator = nullptr;
    DrawPenTypeSegmentedControl* _tabs = nullptr;
    DrawPensListLayer* _list = nullptr;
    bool _showing = false;
};

class DrawStampsMenu : public DrawMenuFrame {
public:
    static DrawStampsMenu* create();
    bool init() override;
    virtual const DrawMenuSelector& getStampChangedSelector() const { return _stampChanged; }
    virtual void setStampChangedSelector(DrawMenuSelector selector) { _stampChanged = std::move(selector); }
    virtual int getSelectedIndex() const { return _selectedIndex; }
    virtual void setSelectedIndex(int index);
    virtual DrawStampsListLayer* getDrawStampsListLayer() const { return _list; }
    void drawStampsListLayerValueChangedCallback(engine::Ref* sender);

public:
    DrawStampsMenu() = default;

protected:
    DrawMenuSelector _stampChanged;
    int _selectedIndex = 0;
    DrawStampsListLayer* _list = nullptr;
};

class DrawBackgroundsMenu : public DrawMenuFrame {
public:
    using DataControl = VemiraDraw::DrawScene::BackgroundsData;
    static DrawBackgroundsMenu* create();
    bool init() override;
    virtual const DrawMenuSelector& getBgStyleChangedSelector() const { return _bgStyleChanged; }
    virtual void setBgStyleChangedSelector(DrawMenuSelector selector) { _bgStyleChanged = std::move(selector); }
    virtual bool getBAlbumBg() const { return _albumBg; }
    virtual void setBAlbumBg(bool album) { _albumBg = album; }
    virtual DrawBgTypeSegmentedControl* getBgTypeSegmentedControl() const { return _tabs; }
    virtual DrawBackgroundListLayer* getDrawBackgroundListLayer() const { return _list; }

    void setDataControl(const DataControl& data);
    const DataControl& getDataControl() const { return _data; }

    void bgTypeSegmentedControlValueChangedCallback(engine::Ref* sender);
    void bgTypeSegmentedControlSysAlbumButtonCallback(engine::Ref*) {}
    void drawBackgroundListLayerValueChangedCallback(engine::Ref* sender);

public:
    DrawBackgroundsMenu() = default;

protected:
    int storedIndex() const { return _data.bgType == 1 ? _data.bgImageIndex : _data.bgColorIndex; }
    DataControl _data;
    DrawMenuSelector _bgStyleChanged;
    bool _albumBg = false;
    DrawBgTypeSegmentedControl* _tabs = nullptr;
    DrawBackgroundListLayer* _list = nullptr;
};

namespace engine {
class Texture2D;
}

/// A background record: a picture and a colour (gray, over "background/Background_1.png").
class DrawBGConfig : public engine::Ref {
public:
    static constexpr const char* kDefaultPicture = "background/Background_1.png";
    DrawBGConfig();
    ~DrawBGConfig() override;
    engine::Texture2D* getTexture() const { return _texture; }
    const engine::Color3B& getColor() const { return _color; }

private:
    engine::Texture2D* _texture = nullptr;  // retained
    engine::Color3B _color{166, 166, 166};
};
