#pragma once
// The week card of the town map: it slides in when a day begins, shows the week number, marks each of the
// six days of the week as a work day or a rest day and turns today's cell over; its close button slides it
// out and then calls the owner's close callback (the map points the player to the next place).
//
// Nodes, by tag from the calendar: 1 the panel (its width centres the card), 1 → 1 the row of day cells
// tagged 1 to 6; in a cell: 1 its background, and in the background 1 the rest-day marker, 2 the day-kind
// picture, 3 the day's number. By name: "weekNum", the week number. Click callback "closeCalendar".
// Today's cell turns with the timeline of "Ccs/Map/Calendar/CalendarDayNode.csb" ("turnAround" once,
// the marker hidden at the end of its frame 20, then "scaleLoop" looping).
//
// The calendar pops once in its life and stays out of sight once closed; every visit to the map builds a
// new one.
#include <functional>
#include <string>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "engine/core/Layer.h"

namespace engine::layout {
class Timeline;
}

class CalendarLayer : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public engine::Layer {
public:
    static constexpr const char* kDayTimeline = "Ccs/Map/Calendar/CalendarDayNode.csb";
    static constexpr const char* kCellBackground = "Images/map/calendar/ui_rqp_1.png";
    static constexpr const char* kRestDayPicture = "Images/map/calendar/ui_rqp_4.png";
    static constexpr const char* kWorkDayPicture = "Images/map/calendar/ui_rqp_6.png";
    static constexpr int kDays = 6;
    static constexpr int kMarkerHiddenAtFrame = 20;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kWaitSeconds = 0.5f;
    static constexpr float kCloseSoundDelay = 0.2f;

    ENGINE_CREATE_FUNC(CalendarLayer)

    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }
    bool init() override;
    void onEnter() override;
    void onExit() override;
    virtual std::function<void()> getCloseCallback() const { return _closeCallback; }
    virtual void setCloseCallback(const std::function<void()>& callback) { _closeCallback = callback; }

    /// Fills the card and slides it to the middle of the screen; then today's cell turns. Once only.
    void popLayer();
    /// Turns today's cell (a weekday without a cell turns nothing).
    void playAnimation(engine::Node* node);
    /// The close button: slides the card out to the left, then calls the close callback.
    void closeCalendarCallback(engine::Ref* sender);

    bool isPopped() const { return _popped; }
    /// The day cell tagged `day` (1 to 6), or null.
    engine::Node* getDayCell(int day) const;
    engine::layout::Timeline* getDayTimeline() const { return _dayTimeline; }

protected:
    CalendarLayer() = default;
    ~CalendarLayer() override;
    /// Sets one cell's pictures, marker and number by the day's kind.
    void fillDay(int day);

    std::function<void()> _closeCallback;
    bool _popped = false;
    engine::layout::Timeline* _dayTimeline = nullptr;  // retained once loaded
};
