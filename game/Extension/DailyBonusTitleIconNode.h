#pragma once
// The daily-bonus icon of the common bar: a gift picture with a "1" on it, visible exactly while today's
// bonus is unclaimed; a tap opens the pop-up while a bonus is due (answered before or not). It follows
// "DAILYBONUS_STATUS_REFRESH" while it is on screen.
#include "engine/core/Node.h"

namespace engine::ui {
class Button;
}

class DailyBonusTitleIconNode : public engine::Node {
public:
    static constexpr const char* kPicture = "ImagesExtension/adModule/dailyBonus/map_szq.png";
    static constexpr const char* kFont = "NTAILUB.TTF";

    ENGINE_CREATE_FUNC(DailyBonusTitleIconNode)

    /// False when the picture does not load.
    bool init() override;
    void onEnter() override;
    void onExit() override;

    /// Visible exactly while a bonus is due.
    void refreshShowingStatus(engine::Ref* sender);
    /// The icon's button: the pop-up, when a bonus is due.
    void checkAndShowDailyBonus(engine::Ref* sender, int event);

    engine::ui::Button* getButton() const { return _button; }

protected:
    DailyBonusTitleIconNode() = default;
    ~DailyBonusTitleIconNode() override;

    engine::ui::Button* _button = nullptr;  // a child
};
