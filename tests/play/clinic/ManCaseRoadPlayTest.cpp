// The man's case from the clinic floor and back: his room's card, the check-in, the eyelid pliers, the
// eye-scar treatment with both of its games, the eye test and its next button; then a new floor on which
// the nurse walks on to the next task, where the chest comes up.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CaseRoadPlay.h"
#include "host/runner/HostScript.h"

namespace {

constexpr const char* kManTitle = "Deep Night Job";

class ManCaseRoad : public CaseRoadPlay {
protected:
    // The day's hospital after the woman's case and the task before the man's room.
    void SetUp() override { openFloorAt(GameDataService::RoomMan, kManTitle); }
};

TEST_F(ManCaseRoad, FromTheFloorThroughHisWholeCaseToTheNextTask) {
    const int userLevel = data()->getUserLevel();
    // 1, 2: the man's room, its card, play.
    playRoomFromTheFloor(GameDataService::RoomMan, kManTitle);
    // 3 to 6: the check-in, the pliers, the tools with the medicine maker and eye focusing, the eye test;
    // its next closes the case.
    playManCaseFromTheCheckIn();
    expectTheNextTaskOnANewFloor(GameDataService::RoomMan, kManTitle, userLevel);
}

TEST_F(ManCaseRoad, TheScriptedRoadEndsOnTheNextFloor) {
    // The road as the game host plays a script: taps, drags and waits by node name.
    std::ifstream file(ND_SOURCE_DIR "/tests/play/clinic/data/man-case.txt");
    ASSERT_TRUE(file) << "the script is kept with the tests";
    std::stringstream text;
    text << file.rdbuf();
    const host::HostScript script = host::HostScript::parse(text.str());
    ASSERT_EQ(script.error, "");
    const int userLevel = data()->getUserLevel();
    showScene(WorkPlaceMapScene::scene());
    const std::vector<std::string> problems = driver->play(script);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(data()->patientType, 1);
    expectTheNextTaskOnANewFloor(GameDataService::RoomMan, kManTitle, userLevel, 0.0);
}

}  // namespace
