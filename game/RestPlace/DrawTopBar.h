#pragma once
// The drawing pad's strip of six buttons across the top: back, pen, stamp, eraser, background, save.
// The pen button shows the current pen in its colour, the stamp button the current stamp, and the tool
// buttons (pen, stamp, eraser) show the active tool by their selected frame. The bar only draws: the pad
// binds the buttons' handlers and pushes its choices in (a rebuilt button carries no handler).
//
// DrawTopBarButton: a tool button whose look a press never changes (selected or normal frame only).
// StarsBar: the three-star decoration of the drawing menus' frames.
#include "engine/core/Layer.h"
#include "engine/ext/Control.h"

namespace engine::ui {
class Scale9Sprite;
}

class DrawTopBarButton : public engine::ext::ControlButton {
public:
    static DrawTopBarButton* create();
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void needsLayout() override;

    DrawTopBarButton() = default;
};

class DrawTopBar : public engine::Layer {
public:
    enum SelectedButtonType : int { SelectedButtonNone = -1, SelectedButtonPen = 0, SelectedButtonStamp = 1, SelectedButtonEraser = 2 };
    static constexpr const char* kBackground = "DrawResources/ui/draw_xdt.png";

    static DrawTopBar* create(float width, float height);
    virtual bool initWithWidthAndHeight(float width, float height);

    virtual engine::ext::ControlButton* getBackButton() const { return _backButton; }
    virtual void setBackButton(engine::ext::ControlButton* b) { _backButton = b; }
    virtual engine::ext::ControlButton* getPenButton() const { return _penButton; }
    virtual void setPenButton(engine::ext::ControlButton* b) { _penButton = b; }
    virtual engine::ext::ControlButton* getStampButton() const { return _stampButton; }
    virtual void setStampButton(engine::ext::ControlButton* b) { _stampButton = b; }
    virtual engine::ext::ControlButton* getEraserButton() const { return _eraserButton; }
    virtual void setEraserButton(engine::ext::ControlButton* b) { _eraserButton = b; }
    virtual engine::ext::ControlButton* getBackgroundButton() const { return _backgroundButton; }
    virtual void setBackgroundButton(engine::ext::ControlButton* b) { _backgroundButton = b; }
    virtual engine::ext::ControlButton* getSaveButton() const { return _saveButton; }
    virtual void setSaveButton(engine::ext::ControlButton* b) { _saveButton = b; }
    virtual int getSelectedButtonType() const { return _selectedButtonType; }
    /// Moves the selected frame to the pen (0), stamp (1) or eraser (2) button.
    virtual void setSelectedButtonType(int type);
    virtual int getPenTypeSelectedIndex() const { return _penTypeSelectedIndex; }
    virtual void setPenTypeSelectedIndex(int index) { _penTypeSelectedIndex = index; }
    virtual int getPenColorSelectedIndex() const { return _penColorSelectedIndex; }
    virtual void setPenColorSelectedIndex(int index) { _penColorSelectedIndex = index; }
    virtual int getStampSelectedIndex() const { return _stampSelectedIndex; }
    virtual void setStampSelectedIndex(int index) { _stampSelectedIndex = index; }

    void reloadBackButton();
    void reloadPenButton();
    void reloadStampButton();
    void reloadEraserButton();
    void reloadBackgroundButton();
    void reloadSaveButton();

    /// The tool button of a selected type (null for another value).
    engine::ext::ControlButton* toolButton(int type) const;

    DrawTopBar() = default;

private:
    struct Look;
    engine::ext::ControlButton* build(engine::ext::ControlButton*& slot, engine::ext::ControlButton* button, float xOffset,
                                      const Look& normal, const Look& second, engine::ext::Control::State secondState);
    engine::Node* penPicture() const;

    engine::ext::ControlButton* _backButton = nullptr;
    engine::ext::ControlButton* _penButton = nullptr;
    engine::ext::ControlButton* _stampButton = nullptr;
    engine::ext::ControlButton* _eraserButton = nullptr;
    engine::ext::ControlButton* _backgroundButton = nullptr;
    engine::ext::ControlButton* _saveButton = nullptr;
    int _selectedButtonType = SelectedButtonNone;
    int _penTypeSelectedIndex = 0;
    int _penColorSelectedIndex = 0;
    int _stampSelectedIndex = 0;
};

class StarsBar : public engine::Node {
public:
    static StarsBar* create();
    bool init() override;
    StarsBar() = default;
};
