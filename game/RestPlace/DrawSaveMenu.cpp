/*
 * Builds the panel around one background picture: the title and the stars are children of that
 * picture and move with it, while the close button and the two action buttons are children of the
 * layer, placed from the screen and picture sizes. A press runs from the button's handler to a
 * small member callback and on to tell, which calls the listener. Listener and selectors are read
 * at the press, so they can be set after init. A background or button that can't be made is left
 * out and init still succeeds.
 */
#include "RestPlace/DrawSaveMenu.h"

#include "App/GameApplication.h"
#include "Framework/LXLanguages.h"
#include "RestPlace/ColoringLooks.h"
#include "RestPlace/DrawTopBar.h"
#include "engine/core/Director.h"
#include "engine/ext/Control.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Scale9Sprite.h"

using namespace engine;
using engine::ext::Control;
using engine::ext::ControlButton;

DrawSaveMenu* DrawSaveMenu::create() { return createObject<DrawSaveMenu>(); }

bool DrawSaveMenu::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    const float s = sizeScale;
    const Size size = Director::getInstance()->getWinSize();
    setContentSize(size);
    // Half the room between the two action buttons: each is shifted this far from the middle, plus
    // half its own width.
    const float gap = 20 * s;

    Sprite* background = Sprite::create("coloring/ui/draw_uibg1.png");
    // Without a picture the size is zero, and the close button below then lands near the middle of
    // the screen.
    const Size bg = background ? background->getContentSize() : Size();
    if (background) {
        background->setPosition(Vec2(size.width / 2, size.height / 2 - 50 * s));
        addChild(background, -999);
        if (Sprite* title = VemiraDraw::looks::title("Save and share", "ChalkboardSE-Bold", 22 * s, 3 * s, Color3B(107, 38, 10),
                                                     Size(3 * s, -3 * s))) {
            // Child positions count from the picture's lower-left corner, so this is 34 scaled
            // points below its top edge.
            title->setPosition(Vec2(bg.width / 2, bg.height - 34 * s));
            background->addChild(title);
        }
        StarsBar* stars = StarsBar::create();
        stars->setPosition(Vec2(bg.width / 2, bg.height - 4 * s));
        background->addChild(stars);
    }

    _closeButton = ControlButton::create(ui::Scale9Sprite::createWithSpriteFrameName("draw_gbbtn.png"));
    if (_closeButton) {
        _closeButton->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The picture's centre is 50 scaled points below the screen's, so its top edge is at
        // (size.height + bg.height) / 2 - 50 * s. Five more points in from the right and top edges
        // give this spot; change both offsets together when the picture moves.
        _closeButton->setPosition(Vec2((size.width + bg.width) / 2 - 5 * s, (size.height + bg.height) / 2 - 55 * s));
        _closeButton->addHandler(Control::EventType::TOUCH_UP_INSIDE, [this](Ref* sender, Control::EventType) { closeButtonPressedCallback(sender); });
        _closeButton->setName("closeButton");
        addChild(_closeButton, 999);
    }

    // Used only while init runs, so it may capture the locals by reference. The side mirrors a
    // button about the screen's middle: with a width of 480, s = 1 and a button 80 wide, -1 gives
    // 240 - (20 + 40) = 180 and 1 gives 300.
    auto action = [&](const char* icon, const char* word, float side, void (DrawSaveMenu::*handler)(Ref*)) -> ControlButton* {
        ControlButton* button = ControlButton::create(ui::Scale9Sprite::createWithSpriteFrameName("draw_fxbg.png"));
        if (!button) return nullptr;
        const Size own = button->getContentSize();
        if (Sprite* picture = Sprite::createWithSpriteFrameName(icon)) {
            picture->setPosition(Vec2(own.width / 2, own.height / 2));
            button->addChild(picture, 1);
        }
        if (Label* label = Label::createWithSystemFont(LXLanguages::curLanguages()->valueForString(word), "ArialMT", 14 * s)) {
            // A negative height puts the word under the button, outside its frame.
            label->setPosition(Vec2(own.width / 2, -12 * s));
            button->addChild(label, 1);
        }
        button->setPosition(Vec2(size.width / 2 + side * (gap + own.width / 2), size.height / 2 + gap - 50 * s));
        // This handler outlives init, so it captures the panel and the method pointer by value.
        button->addHandler(Control::EventType::TOUCH_UP_INSIDE, [this, handler](Ref* sender, Control::EventType) { (this->*handler)(sender); });
        addChild(button);
        return button;
    };
    _albumButton = action("draw_fx1.png", "Album", -1, &DrawSaveMenu::albumButtonPressedCallback);
    _mailButton = action("draw_fx4.png", "Mail", 1, &DrawSaveMenu::mailBtnPressedCallback);
    if (_albumButton) _albumButton->setName("albumButton");
    if (_mailButton) _mailButton->setName("mailButton");
    return true;
}

// Does nothing unless both the listener and the selector are set. The listener is called directly,
// within the touch event, and gets the panel as the sender.
void DrawSaveMenu::tell(SEL_DrawMenuHandler selector) {
    if (_listener && selector) (_listener->*selector)(this);
}

void DrawSaveMenu::closeButtonPressedCallback(Ref*) { tell(_closeSelector); }
void DrawSaveMenu::albumButtonPressedCallback(Ref*) { tell(_albumSelector); }
void DrawSaveMenu::mailBtnPressedCallback(Ref*) { tell(_mailSelector); }
void DrawSaveMenu::twitterBtnPressedCallback(Ref*) { tell(_twitterSelector); }
void DrawSaveMenu::facebookBtnPressedCallback(Ref*) { tell(_facebookSelector); }
