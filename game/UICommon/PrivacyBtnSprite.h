#pragma once
// The start screen's privacy-policy button: a control button on "ImagesExtension/uicommon/privacy.png"
// that asks the Java part to show the privacy policy.
#include "engine/core/Node.h"
#include "engine/ext/Control.h"

class PrivacyBtnSprite : public engine::Node {
public:
    static constexpr const char* kPicture = "ImagesExtension/uicommon/privacy.png";

    ENGINE_CREATE_FUNC(PrivacyBtnSprite)
    bool init() override;

    void showPrivacy(engine::Ref* sender, engine::ext::Control::EventType event);
    engine::ext::ControlButton* getButton() const { return _button; }

protected:
    PrivacyBtnSprite() = default;
    engine::ext::ControlButton* _button = nullptr;  // a child
};
