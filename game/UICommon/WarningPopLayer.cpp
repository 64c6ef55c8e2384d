/*
 * Builds a pop-up panel with a cancel and an OK button, to which callers add pictures and red
 * labels. Buttons, pictures and labels are children of the panel and are placed by shares of its
 * size, so they move with it. No handlers are attached here; callers reach the buttons through the
 * getters. The title and picture setters are combinations of addPicture and addLabel, and a
 * further call adds new nodes without removing earlier ones.
 */
#include "UICommon/WarningPopLayer.h"

#include "App/GameApplication.h"
#include "MiniGames/MiniGameFonts.h"
#include "engine/core/Log.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Scale9Sprite.h"

using engine::Vec2;

namespace {

const engine::Color4B kTitleRed(227, 21, 21, 255);

// A missing normal picture gives null, while a missing pressed picture only leaves the highlighted
// state without a background of its own. The preferred size is taken from the normal picture so
// that it isn't stretched, and the touch zoom is off, which leaves the picture change as the
// feedback.
engine::ext::ControlButton* makeButton(const std::string& normal, const std::string& pressed) {
    auto* background = engine::ui::Scale9Sprite::create(normal);
    if (!background) return nullptr;
    auto* button = engine::ext::ControlButton::create(background);
    if (!button) return nullptr;
    if (auto* down = engine::ui::Scale9Sprite::create(pressed))
        button->setBackgroundSpriteForState(down, engine::ext::Control::State::HIGH_LIGHTED);
    button->setPreferredSize(background->getContentSize());
    button->setZoomOnTouchDown(false);
    return button;
}

}  // namespace

WarningPopLayer* WarningPopLayer::create() {
    return engine::createObject<WarningPopLayer>([&](WarningPopLayer& layer) { return layer.init(); });
}

bool WarningPopLayer::init() {
    if (!engine::Layer::init()) return false;
    _panel = engine::Sprite::create(kPanelPicture);
    // The panel is the one part init insists on. Since creation fails without it, addPicture and
    // addLabel can use _panel without testing it.
    if (!_panel) {
        engine::log("WarningPopLayer: no panel picture %s", kPanelPicture);
        return false;
    }
    _panel->setName("WarningPanel");
    const engine::Size size = getContentSize();
    _panel->setPosition(Vec2(size.width / 2, size.height / 2));
    addChild(_panel);
    const engine::Size panel = _panel->getContentSize();
    _cancelButton = makeButton("new/ui/ui_gb_3.png", "new/ui/ui_gb_4.png");
    // A button that can't be built is left out and init still succeeds, so a caller must be ready
    // for a null getter.
    if (_cancelButton) {
        _cancelButton->setName("WarningCancelButton");
        _cancelButton->setPosition(Vec2(panel.width * 0.93f, panel.height * 0.93f));
        _panel->addChild(_cancelButton, 10);
    }
    _okButton = makeButton("new/ui/ui_ok_1.png", "new/ui/ui_ok_2.png");
    if (_okButton) {
        _okButton->setName("WarningOKButton");
        _okButton->setPosition(Vec2(panel.width * 0.5f, panel.height * 0.2f));
        _panel->addChild(_okButton);
    }
    return true;
}

void WarningPopLayer::addPicture(const std::string& file) {
    engine::Sprite* picture = engine::Sprite::create(file);
    if (!picture) {
        engine::log("WarningPopLayer: no picture %s", file.c_str());
        return;
    }
    const engine::Size panel = _panel->getContentSize();
    picture->setPosition(Vec2(panel.width * 0.5f, panel.height * 0.65f));
    // On the panel the OK button has the default z-order, labels have 1, the cancel button 10 and
    // pictures 100, so a picture covers whatever it overlaps.
    _panel->addChild(picture, 100);
}

void WarningPopLayer::addLabel(const std::string& text, float size, float xShare, float yShare) {
    engine::Label* label = engine::Label::createWithTTF(text, getFont("MicrosoftNewTaiLue-Bold"), size * sizeScale);
    if (!label) return;
    label->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);
    label->setTextColor(kTitleRed);
    const engine::Size panel = _panel->getContentSize();
    // Shares count from the panel's bottom left corner: on a panel of 400 by 300, shares of 0.15
    // and 0.59 put the label at (60, 177).
    label->setPosition(Vec2(panel.width * xShare, panel.height * yShare));
    _panel->addChild(label, 1);
}

void WarningPopLayer::setTitle(const std::string& text) { addLabel(text, 20, 0.5f, 0.59f); }

void WarningPopLayer::setVideoTitle() {
    addPicture("new/ui/ui_tkwz_3.png");
    addLabel("50", 25, 0.15f, 0.59f);
}

void WarningPopLayer::setPictureGet2() {
    addPicture("new/ui/ui_tkwz_1.png");
    addLabel("50", 25, 0.15f, 0.59f);
}

void WarningPopLayer::setPictureVideo() { addPicture("new/ui/ui_tkwz_2.png"); }

void WarningPopLayer::setPictureNotEnough() { addPicture("new/ui/ui_jbuz_9.png"); }
