// The hospital seen from the street: the arrival by helicopter and by ambulance in turn, the zoom on the
// building, the day's first visit filling the four beds (elevator, lobby, ward doors), the panel's play to
// the clinic floor and its close to the map; a later visit the same day starts with full beds.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "App/GameDataService.h"
#include "Extension/DailyBonusService.h"
#include "Framework/QPSkeletonAnimation.h"
#include "Map/HospitalClinicScene.h"
#include "Map/MapScene.h"
#include "ScenePlay.h"
#include "UICommon/GameGuideLayer.h"
#include "WorkPlace/WorkPlaceMapScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"

namespace {

GameDataService* data() { return qp::Singleton<GameDataService>::getInstance(); }

/// 0.2 s before the arrival starts, 2 s of it (120 frames), and the frame its end is heard on.
constexpr double kArrival = 0.2 + 122.0 / 60.0;

class Hospital : public ScenePlay {
protected:
    /// Day 2 at the hospital; the exterior was entered `enterTimes` times before; `today`: already today.
    void openHospital(int enterTimes, bool today) {
        launch([enterTimes, today] {
            DailyBonusServiceAux::setGotDailyBonus();
            data()->setCurrentDay(2);
            data()->setMainLevel(GameDataService::WPL);
            data()->setMainLevelDirty(false);
            engine::UserDefault::getInstance()->setIntegerForKey("EnterTimes", enterTimes);
            data()->setTodayEnter(today);
            return HospitalClinicScene::scene();
        });
        ASSERT_NE(hospital(), nullptr);
    }
    HospitalClinicScene* hospital() const { return top<HospitalClinicScene>(); }
    engine::Node* node(const std::string& name) const { return driver->findIncludingHidden(name); }
    bool guideShown(const std::string& name) const {
        auto* layer = dynamic_cast<GameGuideLayer*>(node("GameGuideLayer"));
        GameGuideNode* guide = layer ? layer->getGuide(name) : nullptr;
        return guide && guide->getFinger() && guide->getFinger()->isVisible() && guide->isVisible();
    }
    /// The lying picture bed `name` shows, or "" while it shows none.
    std::string lying(const std::string& bedName) const {
        engine::Node* bed = node(bedName);
        auto* picture = bed ? dynamic_cast<engine::Sprite*>(bed->getChildByTag(HospitalClinicScene::kLyingPatientTag)) : nullptr;
        if (!picture || !picture->isVisible() || picture->getOpacity() != 255 || !picture->getTexture()) return "";
        const std::string& path = picture->getTexture()->getPath();
        return path.substr(path.rfind('/') + 1);
    }
    std::set<std::string> bedPictures() const {
        std::set<std::string> out;
        for (const char* bed : {"firstBed", "secondBed", "thirdBed", "fourthBed"})
            if (std::string p = lying(bed); !p.empty()) out.insert(p);
        return out;
    }
    std::string doorTexture() const {
        auto* door = dynamic_cast<engine::Sprite*>(node("door"));
        const std::string path = door && door->getTexture() ? door->getTexture()->getPath() : "";
        return path.substr(path.rfind('/') + 1);
    }
};

}  // namespace

TEST_F(Hospital, TheFirstVisitArrivesByHelicopterFillsTheFourBedsAndPlayOpensTheClinicFloor) {
    openHospital(0, false);
    driver->step();
    EXPECT_EQ(data()->getEnterTimes(), 1);
    EXPECT_EQ(hospital()->getVisit(), 1);
    EXPECT_FLOAT_EQ(driver->audio().getMusicVolume(), 0.3f);
    QPSkeletonAnimation* helicopter = hospital()->getHelicopter();
    ASSERT_NE(helicopter, nullptr);
    EXPECT_EQ(hospital()->getAmbulance(), nullptr);
    EXPECT_EQ(helicopter->getParent(), node("vehicleLayout"));
    ASSERT_NE(helicopter->getCurrent(0), nullptr);
    EXPECT_EQ(helicopter->getCurrent(0)->getAnimationName(), "helicopter");
    EXPECT_TRUE(helicopter->getCurrent(0)->getLoop());
    const engine::Size vehicles = node("vehicleLayout")->getContentSize();
    EXPECT_EQ(helicopter->getPosition(), engine::Vec2(vehicles.width * 0.6f, vehicles.height * 0.85f));
    const auto loops = driver->audio().getCalls("playEffect");
    ASSERT_FALSE(loops.empty());
    EXPECT_EQ(loops[0].file, "sound/helicopter.mp3");
    EXPECT_TRUE(loops[0].loop);
    EXPECT_TRUE(node("yunLayout")->isVisible());
    // The sky first: the building waits below.
    EXPECT_LT(node("hospital_bg2")->getPositionY(), 0);
    auto* elevator = dynamic_cast<engine::ui::Widget*>(node("elevatorDoor"));
    ASSERT_NE(elevator, nullptr);
    EXPECT_FALSE(elevator->isEnabled());
    EXPECT_TRUE(driver->saveScreenshot((ndtest::testFolder() / "hospital-sky.png").string()));

    // The arrival: the map comes down to the building; then the zoom and the door opens to taps.
    driver->audio().clearCalls();
    driver->advance(1.2);
    EXPECT_FALSE(elevator->isEnabled());
    EXPECT_TRUE(driver->saveScreenshot((ndtest::testFolder() / "hospital-arrival.png").string()));
    driver->advance(kArrival - 1.2);
    EXPECT_TRUE(elevator->isEnabled());
    const auto after = driver->audio().getCalls();
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[0].function, "stopAllEffects");
    EXPECT_EQ(after[1].file, "sound/helicopter.mp3");
    EXPECT_TRUE(after[1].loop);
    EXPECT_FLOAT_EQ(after[1].gain, 0.7f);
    driver->advance(0.55);
    EXPECT_FLOAT_EQ(node("hospital_bg2")->getScale(), 1.3f);
    EXPECT_FLOAT_EQ(node("hospital_bg2")->getPositionY(), 75.0f);
    EXPECT_FLOAT_EQ(node("vehicleLayout")->getScale(), 1.3f);
    EXPECT_FLOAT_EQ(node("vehicleLayout")->getPositionY(), 70.0f);
    EXPECT_FALSE(guideShown("door"));
    driver->advance(0.5);
    EXPECT_TRUE(guideShown("door"));
    EXPECT_TRUE(driver->saveScreenshot((ndtest::testFolder() / "hospital-door.png").string()));

    // Four openings of the elevator, one patient out each; a tap while the door moves does nothing.
    std::set<int> out;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("opening " + std::to_string(round + 1));
        driver->audio().clearCalls();
        ASSERT_TRUE(driver->tap("elevatorDoor"));
        driver->step();
        EXPECT_TRUE(hospital()->isElevatorBusy());
        EXPECT_FALSE(guideShown("door"));
        EXPECT_TRUE(driver->tap("elevatorDoor"));
        driver->step();
        EXPECT_EQ(played("sound/elevatorDoor.mp3"), 1);
        driver->advance(0.4);
        EXPECT_EQ(doorTexture(), "hospital_yy_3.png");
        driver->advance(0.3);  // 0.6 s: the patient steps out
        const int patient = hospital()->getArrivingPatient();
        EXPECT_TRUE(patient >= 10 && patient <= 13) << patient;
        EXPECT_TRUE(out.insert(patient).second) << "each patient comes out once";
        EXPECT_TRUE(node("walkingPatient" + std::to_string(patient))->isVisible());
        driver->advance(0.7);  // the walk, the fade into the seat, the sit-down
        EXPECT_EQ(played("sound/sitDown.mp3"), 1);
        EXPECT_FALSE(node("walkingPatient" + std::to_string(patient))->isVisible());
        engine::Node* seated = node("lobbyPatient" + std::to_string(patient - 10));
        EXPECT_TRUE(seated->isVisible());
        EXPECT_EQ(doorTexture(), "hospital_yy_1.png");
        driver->advance(0.4);  // 1.7 s after the tap
        EXPECT_EQ(seated->getOpacity(), 255);
        EXPECT_FALSE(hospital()->isElevatorBusy());
        EXPECT_EQ(guideShown("door"), round < 3) << "after the last patient the door's guide goes";
    }
    EXPECT_TRUE(hospital()->getElevatorPatients().empty());
    // Now the guide points at the first lobby patient.
    EXPECT_EQ(hospital()->getGuideName(), "click0");
    EXPECT_TRUE(guideShown("click0"));

    // Four patients to bed; a second patient tapped while one walks stays in the lobby.
    std::set<int> beds;
    for (int patient = 0; patient < 4; ++patient) {
        SCOPED_TRACE("patient " + std::to_string(patient));
        driver->audio().clearCalls();
        ASSERT_TRUE(driver->tap("patientButton" + std::to_string(patient)));
        driver->step();
        EXPECT_TRUE(hospital()->isPatientBusy());
        EXPECT_FALSE(guideShown("click" + std::to_string(patient)));
        EXPECT_FALSE(node("lobbyPatient" + std::to_string(patient))->isVisible());
        EXPECT_EQ(played("sound/openTheDoor.mp3"), 1);
        const int bed = hospital()->getChosenBed();
        EXPECT_TRUE(bed >= 300 && bed <= 303) << bed;
        EXPECT_TRUE(beds.insert(bed).second);
        EXPECT_EQ(hospital()->getWalkingPatient(), patient + 10);
        EXPECT_EQ(hospital()->getDoorName(), bed < 302 ? "hospital_door1" : "hospital_door2");
        if (patient < 3) {
            ASSERT_TRUE(driver->tap("patientButton" + std::to_string(patient + 1)));
            driver->step();
            EXPECT_TRUE(node("lobbyPatient" + std::to_string(patient + 1))->isVisible());
            EXPECT_EQ(hospital()->getLobbyPatients().size(), static_cast<size_t>(3 - patient));
        }
        driver->advance(0.85);  // 0.6 s to bed, 0.2 s of fading in
        EXPECT_FALSE(hospital()->isPatientBusy());
        EXPECT_EQ(lying(HospitalClinicScene::bedName(bed)), "hospital_rwt_" + std::to_string(patient + 1) + ".png");
        EXPECT_FALSE(node("walkingPatient" + std::to_string(patient + 10))->isVisible());
        if (patient < 3) {
            EXPECT_TRUE(guideShown("click" + std::to_string(patient + 1)));
        }
    }
    EXPECT_EQ(bedPictures().size(), 4u);
    EXPECT_TRUE(hospital()->getFreeBeds().empty());

    // 1.7 s after the last bed the upper panel comes up, and its play button beats.
    engine::Node* panel = node("UpperPanel");
    EXPECT_FALSE(panel->isVisible());
    driver->advance(1.0);  // 1.7 s since the last tap
    EXPECT_TRUE(panel->isVisible());
    driver->advance(0.6);
    EXPECT_EQ(panel->getOpacity(), 255);
    driver->advance(0.5);
    EXPECT_GT(node("Button_play")->getScale(), 1.0f);
    EXPECT_TRUE(driver->saveScreenshot((ndtest::testFolder() / "hospital-full.png").string()));

    driver->audio().clearCalls();
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap("Button_play"));
    driver->step();
    EXPECT_TRUE(data()->getTodayEnter());
    EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(node("Button_play"))->isEnabled());
    ASSERT_FALSE(driver->audio().getCalls().empty());
    EXPECT_EQ(driver->audio().getCalls("stopAllEffects").size(), 1u);
    driver->advance(0.5);
    EXPECT_NE(hospital(), nullptr);
    driver->advance(0.2);
    EXPECT_NE(top<WorkPlaceMapScene>(), nullptr);
}

TEST_F(Hospital, ALaterVisitTheSameDayArrivesByAmbulanceWithFullBedsAndThePanelUp) {
    openHospital(1, true);
    driver->step();
    EXPECT_EQ(hospital()->getVisit(), 2);
    QPSkeletonAnimation* ambulance = hospital()->getAmbulance();
    ASSERT_NE(ambulance, nullptr);
    EXPECT_EQ(hospital()->getHelicopter(), nullptr);
    const engine::Size vehicles = node("vehicleLayout")->getContentSize();
    EXPECT_EQ(ambulance->getPosition(), engine::Vec2(vehicles.width * 0.3f, vehicles.height * 0.1f));
    ASSERT_NE(ambulance->getCurrent(0), nullptr);
    EXPECT_EQ(ambulance->getCurrent(0)->getAnimationName(), "ambulance");
    EXPECT_FALSE(node("yunLayout")->isVisible());
    const auto sounds = driver->audio().getCalls("playEffect");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].file, "sound/ambulance.mp3");
    EXPECT_FALSE(sounds[0].loop);
    // Every bed shows one of the four patients from the start.
    EXPECT_EQ(bedPictures().size(), 4u);
    EXPECT_TRUE(hospital()->getFreeBeds().empty());
    EXPECT_TRUE(hospital()->getElevatorPatients().empty());
    for (int patient = 0; patient < 4; ++patient)
        EXPECT_FALSE(node("lobbyPatient" + std::to_string(patient))->isVisible());

    driver->advance(kArrival);
    EXPECT_EQ(ambulance->getCurrent(0), nullptr) << "the ambulance stands still once it has arrived";
    EXPECT_TRUE(node("UpperPanel")->isVisible());
    driver->advance(1.5);
    EXPECT_FALSE(guideShown("door"));
    EXPECT_TRUE(driver->saveScreenshot((ndtest::testFolder() / "hospital-again.png").string()));

    // The elevator has nobody left to let out.
    ASSERT_TRUE(driver->tap("elevatorDoor"));
    driver->advance(1.8);
    EXPECT_FALSE(hospital()->isElevatorBusy());
    EXPECT_FALSE(guideShown("door"));
    EXPECT_EQ(hospital()->getArrivingPatient(), -1);

    driver->audio().clearCalls();
    ASSERT_TRUE(driver->tap("closeButton"));
    driver->step();
    EXPECT_NE(top<MapScene>(), nullptr);
    const auto calls = driver->audio().getCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].function, "stopAllEffects");
    EXPECT_EQ(calls[1].file, "sound/sub_button.mp3");
}

TEST_F(Hospital, TheVehicleAlternatesFromVisitToVisitAndClosingMarksTheDay) {
    for (int before : {2, 3}) {
        SCOPED_TRACE("entered " + std::to_string(before) + " times before");
        if (driver) {
            play::clearOverlay();
            driver.reset();
        }
        openHospital(before, false);
        driver->step();
        EXPECT_EQ(hospital()->getHelicopter() != nullptr, before % 2 == 0);
        EXPECT_EQ(hospital()->getAmbulance() != nullptr, before % 2 != 0);
        // Leaving before the beds are full still counts as today's visit.
        hospital()->closeCallback(nullptr);
        driver->step();
        EXPECT_TRUE(data()->getTodayEnter());
        EXPECT_NE(top<MapScene>(), nullptr);
    }
}
