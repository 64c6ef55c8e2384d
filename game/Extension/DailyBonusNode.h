#pragma once
// The daily-bonus pop-up: "watch" (a rewarded video of reward type 999) or "cancel". Always shown inside a
// qp::PopoverLayer, which hears the end of its disappear animation through the hiding-finished callback.
// Layout "Ccs/Extension/UICommon/DailyBonusNode/DailyBonusNode.csb": buttons "closeButton" and
// "videoButton" (click callbacks "canceVideo" and "wathcVideo"), animations "animation1" (appear) and
// "animation2" (disappear).
#include <string>

#include "Framework/PopoverLayer.h"
#include "Framework/QPCcsFileInit.h"
#include "engine/layout/CallbackProvider.h"

namespace engine {
namespace ui {
class Button;
}
namespace layout {
class Timeline;
}
}  // namespace engine

class DailyBonusNode : public engine::layout::CallbackProvider,
                       public qp::QPCcsFileInit,
                       public qp::PopoverContentNode {
public:
    static constexpr const char* kLayout = "Ccs/Extension/UICommon/DailyBonusNode/DailyBonusNode.csb";
    static constexpr const char* kNoBonusMessage = "The Bonus have not been loaded. Please try again later!";
    static constexpr const char* kNoBonusTitle = "Please Wait...";

    ENGINE_CREATE_FUNC(DailyBonusNode)
    /// The pop-up from its layout, its buttons found; null when the layout does not load.
    static DailyBonusNode* nodeWithCSLoader();

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;

    void onEnter() override;
    virtual engine::ui::Button* getCanceButton() const { return _cancelButton; }
    virtual void setCanceButton(engine::ui::Button* button) { _cancelButton = button; }
    virtual engine::ui::Button* getWatchButton() const { return _watchButton; }
    virtual void setWatchButton(engine::ui::Button* button) { _watchButton = button; }
    /// Plays "animation1" once.
    void show() override;
    /// Plays "animation2" once; at its last frame the popover's hiding-finished callback runs. From then
    /// on the buttons do nothing, so a second tap cannot ask for a second video.
    void hide() override;

    /// Cancel: a reminder in an hour, the pop-up answered, the refresh posted, hidden.
    void canceVideo(engine::Ref* sender);
    /// Watch: hidden, then the daily-bonus video is requested (claimed when one is ready).
    void wathcVideo(engine::Ref* sender);

protected:
    DailyBonusNode() = default;
    ~DailyBonusNode() override;
    void play(const char* animation, bool reportEnd);

    engine::ui::Button* _cancelButton = nullptr;  // a child
    engine::ui::Button* _watchButton = nullptr;   // a child
    engine::layout::Timeline* _timeline = nullptr;  // retained while it runs on the node
    bool _closing = false;  // set by hide(): the buttons answer once
};
