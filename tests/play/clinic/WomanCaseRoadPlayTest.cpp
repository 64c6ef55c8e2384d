// The woman's case from the clinic floor and back: her room's card, the check-in with the comb and the
// stethoscope, the eyelid pliers, her eye treatment tool by tool, the eye test and its next button; then a
// new floor on which the nurse walks on to the task before the man's room.
#include <string>

#include "CaseRoadPlay.h"

namespace {

constexpr const char* kWomanTitle = "Against Wind";

class WomanCaseRoad : public CaseRoadPlay {
protected:
    // The day's hospital after the dressing room and the task before the woman's room.
    void SetUp() override { openFloorAt(GameDataService::RoomWoman, kWomanTitle); }
};

TEST_F(WomanCaseRoad, FromTheFloorThroughHerWholeCaseToTheNextTask) {
    const int userLevel = data()->getUserLevel();
    // Her room, its card, play.
    playRoomFromTheFloor(GameDataService::RoomWoman, kWomanTitle);
    // The check-in, the pliers, her eyes tool by tool, the eye test; its next closes the case.
    playWomanCaseFromTheCheckIn();
    expectTheNextTaskOnANewFloor(GameDataService::RoomWoman, kWomanTitle, userLevel);
}

}  // namespace
