#pragma once
// The drawing pad ("Doodle"): the player paints on a canvas filling the screen below the top bar with
// five kinds of pen, stamps and an eraser, over a plain-colour or picture background, and finishes with
// the save button: background and canvas go into "screen.png" in the writable folder and the doodle
// display replaces the pad. The pen, stamp and background buttons open their menus in a drop-down
// pop-up; a pen or stamp menu hands the canvas its new brush when it closes, the eraser at once.
//
// Nothing of the drawing state is stored: every new pad starts from the defaults below. The bar's back
// button and the device's back key leave the pad for the place that opened it without saving.
#include <functional>
#include <string>

#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class DrawTopBar;
class DrawPensMenu;
class DrawStampsMenu;
class DrawBackgroundsMenu;

namespace VemiraDraw {

class DrawPenCanvas;
class KMPopLayer;
class Brush;

class DrawScene : public LXIAPScene {
public:
    static constexpr const char* kPictureFile = "screen.png";
    static constexpr float kBarHeight = 57.0f;  ///< design points, times the screen scale
    static constexpr float kEraserScale = 3.0f;
    static constexpr int kPopUpOrder = 9999;

    /// The pens' choice: type, each pen's colour and brush scale.
    struct PensData {
        int penType = 0;
        int normalPenColorIndex = 3;
        int lightPenColorIndex = 6;
        int doubleColorPenColorIndex = 3;
        int chalkPenColorIndex = 1;
        float normalPenScale = 1.0f;
        float lightPenScale = 0.5f;
        float doubleColorPenScale = 0.5f;
        float chalkPenScale = 1.0f;
        float randomColorPenScale = 1.0f;
    };
    /// The background's choice: 0 plain colour, 1 picture.
    struct BackgroundsData {
        int bgType = 0;
        int bgColorIndex = 0;
        int bgImageIndex = 0;
    };

    ENGINE_CREATE_FUNC(DrawScene)
    /// A new scene holding one new pad.
    static engine::Scene* scene();

    bool init() override;
    void onEnter() override;
    /// The back key leaves as the back button does.
    void onKeyReleased(engine::EventKeyboard::KeyCode key, engine::Event* event) override;

    virtual DrawTopBar* getDrawTopBar() const { return _topBar; }
    virtual void setDrawTopBar(DrawTopBar* bar) { _topBar = bar; }
    virtual void photoIsPickedWithPath(const std::string&) {}
    virtual engine::Sprite* getBackgroundSprite() const { return _backgroundSprite; }
    virtual void setBackgroundSprite(engine::Sprite* sprite) { _backgroundSprite = sprite; }
    virtual DrawPenCanvas* getDrawPenCanvas() const { return _canvas; }
    virtual void setDrawPenCanvas(DrawPenCanvas* canvas) { _canvas = canvas; }

    /// Gives the canvas a new brush made from the current tool and choices.
    void loadBursh();
    /// Rebuilds the background sprite from the background choice.
    void loadBackground();
    /// Puts `sprite` in place of the background, covering the area below the bar.
    void loadCustomBackgroundWithSprite(engine::Sprite* sprite);
    void loadTopbarPenButton();
    void loadTopbarStampButton();
    /// Renders background and canvas into "screen.png"; `done` runs once the file is written.
    void saveCanvas(std::function<void()> done);
    /// Replaces the running scene with the doodle display.
    void gotoDisplay(float dt);

    // The bar's buttons.
    void backButtonPressedCallback(engine::Ref* sender, ControlEvent event);
    void penButtonPressedCallback(engine::Ref* sender, ControlEvent event);
    void stampButtonPressedCallback(engine::Ref* sender, ControlEvent event);
    void eraserButtonPressedCallback(engine::Ref* sender, ControlEvent event);
    void backgroundButtonPressedCallback(engine::Ref* sender, ControlEvent event);
    void saveToAlbumCallback(engine::Ref* sender, ControlEvent event);
    void saveButtonPressedCallback(engine::Ref*, ControlEvent) {}

    // What the menus report (the sender is the menu).
    void pensMenuPenStypeChangedCallback(engine::Ref* menu);
    void pensMenuClosedCallback(engine::Ref* menu);
    void stampsMenuPenStypeChangedCallback(engine::Ref* menu);
    void stampsMenuClosedCallback(engine::Ref* menu);
    void backgroundsBgStypeChangedCallback(engine::Ref* menu);
    void backgroundsMenuClosedCallback(engine::Ref* menu);
    void saveMenuClosedCallback(engine::Ref* menu);
    void backgroundsSysAlbumCallCallback(engine::Ref*) {}
    /// The open pop-up starts to hide: it is no longer the current one.
    void hidePopLayerCallback(KMPopLayer* popLayer);

    void shareToTwitterCallback(engine::Ref* sender);
    void shareToFacebookCallback(engine::Ref* sender);
    void shareWithMailCallback(engine::Ref* sender);

    int getSelectedTool() const { return _selectedTool; }
    const PensData& getPensData() const { return _pens; }
    int getStampIndex() const { return _stampIndex; }
    const BackgroundsData& getBackgroundsData() const { return _backgrounds; }
    float getEraserScale() const { return _eraserScale; }
    KMPopLayer* getCurrentPopLayer() const { return _currentPopLayer; }

protected:
    DrawScene() = default;

private:
    float barHeight() const;
    /// Puts `menu` into a new drop-down pop-up over the pad (nothing when `menu` is null).
    void openMenu(engine::Node* menu);
    void hideMenuPopUp(engine::Ref* menu);
    Brush* makeBrush() const;

    DrawTopBar* _topBar = nullptr;
    engine::Sprite* _backgroundSprite = nullptr;
    DrawPenCanvas* _canvas = nullptr;
    KMPopLayer* _currentPopLayer = nullptr;
    int _selectedTool = 0;
    PensData _pens;
    int _stampIndex = 0;
    BackgroundsData _backgrounds;
    float _eraserScale = kEraserScale;
    bool _saving = false;
};

}  // namespace VemiraDraw
