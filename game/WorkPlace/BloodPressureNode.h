#pragma once
// The blood-pressure cuff: its layout ("Ccs/WorkPlace/ScarNode/BloodPressureNode.csb") holds the cuff
// "pressure" and the pump button whose touch callback is "press". The scene shows it with onHit() (the
// cuff pops up); each touch on the pump plays "press", counted when it ends; the third counted press hides
// the cuff and reports finish(no). While "start", "pop" or "press" plays the pump is deaf, and only the
// touch-began event counts, so holding the button pumps once.
#include <string>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "WorkPlace/BaseScarNode.h"
#include "engine/ui/Widget.h"

namespace engine::layout {
class Timeline;
}

class BloodPressureNode : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public BaseScarNode {
public:
    static constexpr const char* kLayoutFile = "Ccs/WorkPlace/ScarNode/BloodPressureNode.csb";
    static constexpr const char* kPumpSound = "sound/inflating.mp3";
    static constexpr int kPresses = 3;

    ENGINE_CREATE_FUNC(BloodPressureNode)
    engine::layout::ClickCallback onLocateClickCallback(const std::string&) override { return {}; }
    engine::layout::TouchCallback onLocateTouchCallback(const std::string& name) override;
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    bool init() override { return BaseScarNode::init(); }
    /// First entry: three presses to go, the cuff's timeline plays "start", deaf until it has popped up.
    void onEnter() override;
    /// The hit rect: the box of "pressure" with its origin in world points.
    void initOnTransitionEnd() override;
    /// Shows the cuff and plays "pop".
    void onHit() override;

    /// The pump button's touch handler.
    void onPress(engine::Ref* sender, engine::ui::TouchEventType type);
    /// Hides the cuff and reports finish(no).
    void complete();

    int getPressesLeft() const { return _pressesLeft; }
    bool isBusy() const { return _busy; }
    engine::layout::Timeline* getTimeline() const { return _timeline; }

protected:
    BloodPressureNode() = default;
    ~BloodPressureNode() override;

    int _pressesLeft = kPresses;
    bool _busy = false;
    engine::layout::Timeline* _timeline = nullptr;  // retained
};
