#pragma once
// The button of the Java part's charging-boost offer. Placed by scene layouts (through its reader) from
// "Ccs/Extension/AdModule/ChargingBoostNode/ChargingBoostNode.csb" (animation "repeatAnimation", click
// callback "showChargingBoostDialog"). It is shown only where the Java part supports charging boost, and
// may open the offer by itself 0.8 s after its first entry, at most three times per installation
// (counted in "ChargingBoostAutoTriggerTimes"). A host layout gives the tag 9988 to a node that must never
// open the offer by itself; the result layers call setAutoTigger(true) and checkAutoTigger(0) directly.
#include <string>

#include "Framework/QPCcsFileInit.h"
#include "engine/core/Node.h"
#include "engine/layout/CallbackProvider.h"

class ChargingBoostNode : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public engine::Node {
public:
    static constexpr const char* kLayout = "Ccs/Extension/AdModule/ChargingBoostNode/ChargingBoostNode.csb";
    static constexpr const char* kAutoTriggerTimesKey = "ChargingBoostAutoTriggerTimes";
    static constexpr int kAutoTriggeringTimes = 3;
    static constexpr int kNoAutoTriggerTag = 9988;
    static constexpr float kAutoTriggerDelay = 0.8f;

    ENGINE_CREATE_FUNC(ChargingBoostNode)

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;

    void onEnter() override;
    virtual bool getAutoTigger() const { return _autoTrigger; }
    virtual void setAutoTigger(bool autoTrigger) { _autoTrigger = autoTrigger; }

    /// The tap: the offer, any number of times.
    void showChargingBoostDialog(engine::Ref* sender);
    /// Opens the offer by itself when allowed: auto-trigger set, not opened from this node, boost not on
    /// yet, fewer than three automatic openings so far.
    void checkAutoTigger(float dt);
    /// Whether the offer may still open by itself (the town map asks before it offers the daily bonus).
    static bool getBoostAutoShow();

    bool isOpened() const { return _opened; }

protected:
    ChargingBoostNode() = default;
    ~ChargingBoostNode() override = default;

    bool _autoTrigger = false;
    bool _opened = false;
};
