#pragma once
// A panel with a cancel button (top right) and an OK button (bottom middle), and a choice of pictures
// and titles. The scene base's video pop-up shows it in its video-title state. The unlock and
// increase-coins buttons are never built: their getters answer null.
#include <string>

#include "engine/core/Layer.h"
#include "engine/ext/Control.h"

namespace engine {
class Sprite;
}

class WarningPopLayer : public engine::Layer {
public:
    static WarningPopLayer* create();
    bool init() override;

    /// A red title at 50 % / 59 % of the panel.
    void setTitle(const std::string& text);
    /// The video picture "new/ui/ui_tkwz_3.png" and the amount "50".
    void setVideoTitle();
    void setPictureVideo();
    void setPictureNotEnough();
    /// The picture "new/ui/ui_tkwz_1.png" and the amount "50".
    void setPictureGet2();
    /// Does nothing.
    void unlockTool(int, const std::string&) {}

    engine::Sprite* getPanel() const { return _panel; }
    virtual engine::ext::ControlButton* getCancleButton() const { return _cancelButton; }
    virtual void setCancleButton(engine::ext::ControlButton* button) { _cancelButton = button; }
    virtual engine::ext::ControlButton* getOKButton() const { return _okButton; }
    virtual void setOKButton(engine::ext::ControlButton* button) { _okButton = button; }
    virtual engine::ext::ControlButton* getUnlockButton() const { return _unlockButton; }
    virtual void setUnlockButton(engine::ext::ControlButton* button) { _unlockButton = button; }
    virtual engine::ext::ControlButton* getIncreaseCoinsButton() const { return _increaseCoinsButton; }
    virtual void setIncreaseCoinsButton(engine::ext::ControlButton* button) { _increaseCoinsButton = button; }

    static constexpr const char* kPanelPicture = "new/ui/ui_dbj_1.png";

protected:
    friend struct engine::ObjectFactory;
    WarningPopLayer() = default;

    /// A picture on the panel at 50 % / 65 %, z-order 100.
    void addPicture(const std::string& file);
    /// A red label in the panel's font.
    void addLabel(const std::string& text, float size, float xShare, float yShare);

    engine::Sprite* _panel = nullptr;                          // a child
    engine::ext::ControlButton* _cancelButton = nullptr;       // a child of the panel
    engine::ext::ControlButton* _okButton = nullptr;           // a child of the panel
    engine::ext::ControlButton* _unlockButton = nullptr;
    engine::ext::ControlButton* _increaseCoinsButton = nullptr;
};
