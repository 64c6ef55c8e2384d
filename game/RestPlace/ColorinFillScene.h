#pragma once
// The screen where one card of the coloring book is coloured: the coloring board in the middle, a bar of
// buttons at the top (pen, stamp, eraser, save) and, at the bottom, either the colour bar with the colour
// picker or the stamp bar with the stamp picker. Save writes the finished picture "screen.png" into the
// writable folder and goes on to the coloring display scene.
//
//   ColorinFillScenePenButton  the pen button's four looks (crayon, crayon active, brush, brush active);
//   ColorinPenPopLayer         the crayon-or-brush pop-up the pen button drops down.
#include <functional>

#include "RestPlace/ColorinBoard.h"
#include "RestPlace/ColoringBoards.h"
#include "RestPlace/ResourcesLoader.h"
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}
namespace engine::ext {
class Menu;
class MenuItemSprite;
}  // namespace engine::ext
namespace VemiraDraw {
class KMPopLayer;
class KMDropDownPopLayer;
}  // namespace VemiraDraw

class ColorinFillScenePenButton : public engine::Ref {
public:
    static ColorinFillScenePenButton* create(VDChangeColorMenuItem* crayon, VDChangeColorMenuItem* crayonActive,
                                             VDChangeColorMenuItem* brush, VDChangeColorMenuItem* brushActive);
    ~ColorinFillScenePenButton() override;

    void setColorinFillPenType(ColorinFillPenType type);
    ColorinFillPenType getColorinFillPenType() const { return _type; }
    void selected();
    void unselected();
    /// Tints the colour part of all four looks with used colour `index`.
    void setPenColor(int index);

private:
    ColorinFillScenePenButton() = default;
    VDChangeColorMenuItem* _crayon = nullptr;        // retained
    VDChangeColorMenuItem* _crayonActive = nullptr;  // retained
    VDChangeColorMenuItem* _brush = nullptr;         // retained
    VDChangeColorMenuItem* _brushActive = nullptr;   // retained
    ColorinFillPenType _type = ColorinFillPenTypeCrayon;
};

class ColorinPenPopLayer : public engine::Layer {
public:
    static ColorinPenPopLayer* create(engine::Ref* target, SEL_DrawMenuHandler selector);
    bool initWithTarget(engine::Ref* target, SEL_DrawMenuHandler selector);
    /// Marks the current pen: its item is disabled (the disabled look carries the check mark).
    void setFillBoardPenType(ColorinFillPenType type);
    /// Asks the pop-up holding this layer to hide, animated, and go.
    void closeWithAnim();

    engine::ext::MenuItemSprite* getCrayonItem() const { return _crayonItem; }
    engine::ext::MenuItemSprite* getBrushItem() const { return _brushItem; }

    ColorinPenPopLayer() = default;

private:
    void penPressed(ColorinFillPenType type);

    engine::Ref* _target = nullptr;  // not retained: the scene that owns the pop-up
    SEL_DrawMenuHandler _selector = nullptr;
    engine::ext::MenuItemSprite* _crayonItem = nullptr;
    engine::ext::MenuItemSprite* _brushItem = nullptr;
};

class ColorinFillScene : public LXIAPScene {
public:
    static constexpr const char* kScreenFile = "screen.png";
    static constexpr int kBackgroundTag = 66;
    static constexpr int kBoardNodeTag = 77;
    static constexpr int kStampTag = 1000;

    static engine::Scene* scene(const VemiraDraw::Card& card);
    static ColorinFillScene* create(const VemiraDraw::Card& card);
    bool initWithCard(const VemiraDraw::Card& card);
    bool init() override;
    ~ColorinFillScene() override;

    // Buttons.
    void menuPenCallback(engine::Ref* sender);
    void menuStampCallback(engine::Ref* sender);
    void menuEraserCallback(engine::Ref* sender);
    void saveToShareCallback(engine::Ref* sender);
    void menuBackCallback(engine::Ref* sender);
    /// Would open the save-and-share panel; no button leads here.
    void menuSaveCallback(engine::Ref* sender);

    // Boards (each handed an engine::Integer with the chosen index).
    void commonColorCallback(engine::Ref* index);
    void colorSelectBoardCallback(engine::Ref* index);
    void commonStampBoardCallback(engine::Ref* index);
    void stampBigBoardCallback(engine::Ref* index);
    void brushTypeSelectCallback(engine::Ref* type);
    void hidePopLayerCallback(VemiraDraw::KMPopLayer* popLayer);

    // The save-and-share panel's actions.
    void saveCloseCallback(engine::Ref* panel);
    void saveToAlbumCallback(engine::Ref* panel);
    void saveToTwitterCallback(engine::Ref*) {}
    void saveToFacebookCallback(engine::Ref*) {}

    /// Writes "screen.png" and then calls `done` (on the engine thread).
    void saveCanvas(std::function<void()> done);
    void gotoDisplay(float dt);
    void switchColorBoardWithAnim();
    void switchStampBoardWithAnim();
    void hideBottomBoardWithAnim();
    /// Sets stamp mode with the given brush.
    void BrushSelectedCallBack(engine::Ref* sender);

    const VemiraDraw::Card& getCard() const { return _card; }
    ColorinBoard* getBoard() const { return _board; }
    ColoringCommonColorBoard* getColorBar() const { return _colorBar; }
    ColoringColorSelectBoard* getColorPicker() const { return _colorPicker; }
    ColoringComStampBoard* getStampBar() const { return _stampBar; }
    ColoringColorSelectBoard* getStampPicker() const { return _stampPicker; }
    ColorinFillScenePenButton* getPenButton() const { return _penButton; }
    VDChangeColorMenuItem* getStampItem() const { return _stampItem; }
    engine::ext::MenuItemSprite* getEraserItem() const { return _eraserItem; }
    engine::ext::Menu* getTopMenu() const { return _topMenu; }
    VemiraDraw::KMDropDownPopLayer* getCurrentPopLayer() const { return _currentPopLayer; }
    /// Where the board's node stands while the scene is shown.
    engine::Vec2 boardNodePosition() const;

protected:
    friend struct engine::ObjectFactory;
    ColorinFillScene() = default;

private:
    void buildTopBar();
    void setStampBrush(int stampIndex);
    /// The stamp button shows the stamp and the board stamps it.
    void chooseStamp(int index);
    /// Drops `content` down in a pop-up over the scene, remembered until it starts to hide.
    void showDropDown(engine::Node* content);
    void chooseColor(int index);
    void moveBottomBoards(bool colours);

    VemiraDraw::Card _card;
    ColorinBoard* _board = nullptr;  // retained
    ColoringCommonColorBoard* _colorBar = nullptr;
    ColoringColorSelectBoard* _colorPicker = nullptr;
    ColoringComStampBoard* _stampBar = nullptr;
    ColoringColorSelectBoard* _stampPicker = nullptr;
    VemiraDraw::KMDropDownPopLayer* _currentPopLayer = nullptr;
    VDChangeColorMenuItem* _crayonItem = nullptr;        // retained
    VDChangeColorMenuItem* _crayonActiveItem = nullptr;  // retained
    VDChangeColorMenuItem* _brushItem = nullptr;         // retained
    VDChangeColorMenuItem* _brushActiveItem = nullptr;   // retained
    ColorinFillScenePenButton* _penButton = nullptr;     // retained
    VDChangeColorMenuItem* _stampItem = nullptr;         // retained
    engine::ext::MenuItemSprite* _eraserItem = nullptr;
    engine::ext::Menu* _topMenu = nullptr;
    bool _saving = false;
};
