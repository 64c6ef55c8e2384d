#pragma once
// Three red spots to cover with ointment and then rub clean. Children tagged 1, 2, 3 are the spots
// ("redPoint1".."redPoint3"); children 4, 5, 6 lie over them: the ointment on spot k is child k + 3
// ("greenPoint1".."greenPoint3"), which the finger then wipes away.
//
// Phase 0 (ointment): a point over a spot puts ointment on it; the third reports finish(no) at once and
// opens phase 1. Phase 1 (wipe): a point over an ointment mark fades it and its spot out over 1 s; when
// the third mark has faded, phase 2 (done) and a second finish(no). A spot or mark leaves its list as
// soon as it is treated, so nothing is treated twice.
#include <string>
#include <vector>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "WorkPlace/BaseScarNode.h"

class RedPointsScarNode : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public BaseScarNode {
public:
    enum RedPointsScarState : int { kStateOintment = 0, kStateWipe = 1, kStateDone = 2 };
    static constexpr float kOintmentFadeIn = 0.5f;
    static constexpr float kWipeFadeOut = 1.0f;
    static constexpr const char* kOintmentSound = "sound/ointment.mp3";

    ENGINE_CREATE_FUNC(RedPointsScarNode)
    engine::layout::ClickCallback onLocateClickCallback(const std::string&) override { return {}; }
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    bool init() override;
    void onEnter() override;
    /// Spots are the children tagged 1..3, marks 4..6; remaining: the spots found.
    void initOnTransitionEnd() override;
    virtual RedPointsScarState getState() const { return _state; }
    virtual void setState(RedPointsScarState state) { _state = state; }

    /// Ointment on, or wipe of, the first spot or mark (by phase) under a world point.
    void fadePointsInRect(const engine::Vec2& worldPoint);
    /// The name of the next spot (phase 0) or mark (phase 1); empty when there is none.
    std::string getGuideNodeName() const;
    int getRemaining() const { return _remaining; }

protected:
    RedPointsScarNode() = default;
    static engine::Node* firstUnder(const std::vector<engine::Node*>& nodes, const engine::Vec2& worldPoint, size_t& index);
    void markWiped();

    RedPointsScarState _state = kStateOintment;
    std::vector<engine::Node*> _spots;  // children
    std::vector<engine::Node*> _marks;  // children
    int _remaining = 0;
};
