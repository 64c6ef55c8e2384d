// The woman's case from the clinic floor and back: her room's card, the check-in with the comb and the
// stethoscope, the eyelid pliers, her eye treatment tool by tool, the eye test and its next button; then a
// new floor on which the nurse walks on to the task before the man's room.
#include <string>

#include "CaseRoadPlay.h"
#include "WorkPlace/CureFrontEyesScene.h"
#include "WorkPlace/CureWomanFrontEyesScarScene.h"
#include "WorkPlace/NeedleScarNode.h"
#include "WorkPlace/PreCureWomanScene.h"

namespace {

constexpr const char* kWomanTitle = "Against Wind";

class WomanCaseRoad : public CaseRoadPlay {
protected:
    // The day's hospital after the dressing room and the task before the woman's room.
    void SetUp() override { openFloorAt(GameDataService::RoomWoman, kWomanTitle); }
    void use(const char* tool, const char* target, double seconds) {
        ASSERT_TRUE(driver->drag(tool, target, 0.25));
        driver->advance(seconds);
    }
};

TEST_F(WomanCaseRoad, FromTheFloorThroughHerWholeCaseToTheNextTask) {
    const int userLevel = data()->getUserLevel();
    // Her room, its card, play.
    playRoomFromTheFloor(GameDataService::RoomWoman, kWomanTitle);
    auto* checkIn = waitFor<PreCureWomanScene>();
    ASSERT_NE(checkIn, nullptr);

    // The check-in: the comb through her hair, the stethoscope on her heart; the curtain, her pliers.
    driver->advance(0.5 + 0.65);
    use("comb", "hair", 3.7 + 0.7);
    ASSERT_EQ(checkIn->getStepCount(), 2);
    use("stethoscope", "heart", 0.3 + 1.0);
    auto* pliers = waitFor<CureFrontEyesScene>();
    ASSERT_NE(pliers, nullptr);
    EXPECT_EQ(data()->patientType, 0);
    FrontEyesPatientNode* face = pliers->getPatient();
    driver->advance(0.6);
    attachPliers(face);
    auto* eyes = waitFor<CureWomanFrontEyesScarScene>();
    ASSERT_NE(eyes, nullptr);
    EXPECT_EQ(eyes->getPatient(), face);

    // Her eyes: the blower, the water gun, the tissue, the cotton swab, the tweezers.
    driver->advance(0.5 + 0.65);
    use("cuiqiji", "rect1", 2.5);
    use("cuiqiji", "rect2", 2.5 + 0.7);
    use("gun", "lieRect1", 2.0);
    use("gun", "lieRect2", 2.0 + 0.7);
    use("tissue", "tear1", 2.6);
    use("tissue", "tear2", 2.6 + 0.7);
    use("mianhuabang", "yanshirect1", 3.0);
    use("mianhuabang", "yanshirect2", 3.0 + 0.7);
    ASSERT_EQ(eyes->getStepCount(), 5);
    for (int k : {1, 2, 3, 4}) pullNeedle(k);
    EXPECT_EQ(eyes->getNeedleScar()->getUnCompleteCount(), 0);

    // The curtain to her eye test; its next closes the case.
    passEyeTestAndGoOn(3);
    expectTheNextTaskOnANewFloor(GameDataService::RoomWoman, kWomanTitle, userLevel);
}

}  // namespace
