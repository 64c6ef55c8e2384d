#pragma once
// The day-part dial of the town map: a radial progress and a hand showing how much of the current day
// part has passed, under the title picture of that part. The day-part clock only moves through
// setTimePass, so in play the dial shows the stored part and time.
//
// Nodes, by tag from the clock: 1 the panel; 1 → 1 → 1 the title sprite; 1 → 2 the dial; dial → 2 the
// hand; the clock adds its progress to the dial at tag 3.
#include <string>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "engine/core/Layer.h"

namespace engine {
class FiniteTimeAction;
class ProgressTimer;
class Sprite;
}  // namespace engine

class ClockLayer : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public engine::Layer {
public:
    static constexpr const char* kProgressPicture = "Images/map/calendar/ui_clock_5.png";
    static constexpr const char* kTitles[4] = {
        "Images/map/calendar/ui_timebg_1.png", "Images/map/calendar/ui_timebg_2.png",
        "Images/map/calendar/ui_timebg_3.png", "Images/map/calendar/ui_timebg_4.png"};
    static constexpr int kProgressTag = 3;

    ENGINE_CREATE_FUNC(ClockLayer)

    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::ClickCallback onLocateClickCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }
    void onEnter() override;

    /// The title picture of the current day part (an unknown part keeps the title).
    void setTitle();
    /// Lets `dt` of day time pass on the dial and in the day-part clock, then takes the clock away.
    void setTimePass(float dt);
    /// Shows `from`, runs to `to` and takes the clock away.
    void initWithTime(float from, float to);
    void changeTimeTypeCallback() {}

    float getPercent() const { return _percent; }
    engine::Node* getDial() const;
    engine::Node* getHand() const;
    engine::Sprite* getTitle() const;
    engine::ProgressTimer* getProgress() const;

protected:
    ClockLayer() = default;
    /// The part of the current day part that has passed, 0 to 100 (0 for a part without length).
    static float currentPercent();
    engine::FiniteTimeAction* removeClock();

    float _percent = 0;
};
