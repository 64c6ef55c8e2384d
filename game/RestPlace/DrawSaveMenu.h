/*
 * Keeps what the panel needs to report a press: the buttons init makes, one listener shared by the
 * actions, and a selector for each action. The selectors start as null, so a new panel shows its
 * buttons but reports nothing until its owner sets the listener and selectors, in either order.
 * The panel doesn't hide itself on a press; that is left to the listener.
 */
#pragma once
// The "Save and share" panel: a close button and two actions, the album and mail, each reported to a
// listener through a selector handed the panel. The Twitter and Facebook selectors can be set, but no
// button of the panel calls them.
#include "RestPlace/ColoringBoards.h"
#include "engine/core/Layer.h"

namespace engine::ext {
class ControlButton;
}

class DrawSaveMenu : public engine::Layer {
public:
    static DrawSaveMenu* create();
    bool init() override;

    virtual engine::ext::ControlButton* getCloseButton() const { return _closeButton; }
    // Swaps the pointer only: the old button stays in the panel, and the new one is neither added
    // nor given a handler.
    virtual void setCloseButton(engine::ext::ControlButton* button) { _closeButton = button; }
    virtual engine::Ref* getListener() const { return _listener; }
    // The listener must outlive the panel or be reset to null first, since a press calls it
    // through this bare pointer.
    virtual void setListener(engine::Ref* listener) { _listener = listener; }
    virtual SEL_DrawMenuHandler getCloseSelector() const { return _closeSelector; }
    // Passing null turns the report off again.
    virtual void setCloseSelector(SEL_DrawMenuHandler selector) { _closeSelector = selector; }
    virtual SEL_DrawMenuHandler getSaveToAlbumSelector() const { return _albumSelector; }
    virtual void setSaveToAlbumSelector(SEL_DrawMenuHandler selector) { _albumSelector = selector; }
    virtual SEL_DrawMenuHandler getShareToTwitterSelector() const { return _twitterSelector; }
    virtual void setShareToTwitterSelector(SEL_DrawMenuHandler selector) { _twitterSelector = selector; }
    virtual SEL_DrawMenuHandler getShareToFacebookSelector() const { return _facebookSelector; }
    virtual void setShareToFacebookSelector(SEL_DrawMenuHandler selector) { _facebookSelector = selector; }
    virtual SEL_DrawMenuHandler getShareWithMailSelector() const { return _mailSelector; }
    virtual void setShareWithMailSelector(SEL_DrawMenuHandler selector) { _mailSelector = selector; }

    void closeButtonPressedCallback(engine::Ref* sender);
    void albumButtonPressedCallback(engine::Ref* sender);
    void mailBtnPressedCallback(engine::Ref* sender);
    void twitterBtnPressedCallback(engine::Ref* sender);
    void facebookBtnPressedCallback(engine::Ref* sender);

    engine::ext::ControlButton* getAlbumButton() const { return _albumButton; }
    engine::ext::ControlButton* getMailButton() const { return _mailButton; }

    DrawSaveMenu() = default;

private:
    // The selector runs on the listener, so it must be a method of the listener's own class.
    void tell(SEL_DrawMenuHandler selector);

    // The buttons are kept alive as children of the panel, not by these pointers. They are null
    // before init and when a button couldn't be made.
    engine::ext::ControlButton* _closeButton = nullptr;
    engine::ext::ControlButton* _albumButton = nullptr;
    engine::ext::ControlButton* _mailButton = nullptr;
    engine::Ref* _listener = nullptr;  // not retained
    SEL_DrawMenuHandler _closeSelector = nullptr;
    SEL_DrawMenuHandler _albumSelector = nullptr;
    SEL_DrawMenuHandler _twitterSelector = nullptr;
    SEL_DrawMenuHandler _facebookSelector = nullptr;
    SEL_DrawMenuHandler _mailSelector = nullptr;
};
