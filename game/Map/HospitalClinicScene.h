#pragma once
// The hospital seen from the street, where the day's work at the clinic begins; the town map's hospital
// opens it. The nurse arrives by helicopter and by ambulance in turn (the helicopter first), the view
// closes in on the building, and on the day's first visit she fills the hospital: each tap on the
// elevator lets one of four patients out into the lobby, and each tap on a waiting patient sends that
// patient through a ward door into one of the four beds. With every bed taken, the upper panel comes
// up: play opens the clinic floor, close returns to the town map. Later visits the same day start with
// the beds full and bring the panel up right after the arrival.
//
// Layout "Ccs/Map/HospitalClinicScene/HospitalClinicScene.csb": "vehicleLayout" (the arriving vehicle),
// "yunLayout" (the clouds), "hospital_bg2" (the building), the elevator "door" with its button
// "elevatorDoor" ("elevatorDoor", enabled once the arrival is over), the ward doors "hospital_door1" and
// "hospital_door2", "patientsLayout" (lobby patients tagged 0 to 3, each with a "peopleButton" button of
// its tag; walking figures tagged 10 to 13), "bedLayout" (beds 300 to 303, "firstBed" to "fourthBed", each
// with the lying patient tagged 1000), "UpperPanel" with "Button_play" ("playCallback") and its close
// button ("closeCallback"), "GameGuideLayer"; timeline animations "skyMapPos", "yun", "planeAndMapMove",
// "carAndMapMove", "people" and "button".
#include <functional>
#include <string>
#include <vector>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "UICommon/LXIAPScene.h"

namespace engine {
class Scene;
}

class QPSkeletonAnimation;

class HospitalClinicScene : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public LXIAPScene {
public:
    static constexpr const char* kLayout = "Ccs/Map/HospitalClinicScene/HospitalClinicScene.csb";
    static constexpr const char* kHelicopterSkeleton = "Images/body/helicopter/helicopter.json";
    static constexpr const char* kHelicopterAtlas = "Images/body/helicopter/helicopter.atlas";
    static constexpr const char* kAmbulanceSkeleton = "Images/body/ambulance/ambulance.json";
    static constexpr const char* kAmbulanceAtlas = "Images/body/ambulance/ambulance.atlas";
    static constexpr int kLyingPatientTag = 1000;
    static constexpr int kFirstBedTag = 300;
    /// Beds from this tag on lie behind the second ward door.
    static constexpr int kSecondDoorBedTag = 302;
    static constexpr int kFirstWalkerTag = 10;
    static constexpr float kElevatorSeconds = 1.7f;
    static constexpr float kPeopleDelay = 0.6f;
    static constexpr float kToBedSeconds = 0.6f;
    static constexpr float kPanelDelay = 1.7f;
    static constexpr float kLeaveDelay = 0.6f;

    ENGINE_CREATE_FUNC(HospitalClinicScene)
    /// A new scene holding the hospital's layout at the window size.
    static engine::Scene* scene();

    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    void closeCallback(engine::Ref* sender);
    void playCallback(engine::Ref* sender);
    /// The elevator door: lets the next patient out (ignored while the door is opening).
    void openTheDoor(engine::Ref* sender);
    /// A lobby patient: sends that patient to a free bed (ignored while another is on the way).
    void peopleMove(engine::Ref* sender);

    /// 1: the view closes in on the building; any other value does nothing.
    void localAmplificationOfHospital(int zoom);
    void elevatorDoorAnimation();
    void doorAnimation(std::string name);
    /// One patient out of the elevator and onto a lobby seat.
    void peopleAction(float dt);
    /// Bed `bed` (300 to 303) shows the lying picture of lobby patient `picture` (0 to 3).
    void peopleInBed(int picture, int bed);
    /// The tap guide on the next lobby patient.
    void patientClick();
    void showUpperPanel(float dt);

    // ---- what the scene holds (for its owner and tests) ----
    const std::vector<int>& getFreeBeds() const { return freeBeds; }
    const std::vector<int>& getElevatorPatients() const { return elevatorPatients; }
    const std::vector<int>& getLobbyPatients() const { return lobbyPatients; }
    int getArrivingPatient() const { return arrivingPatient; }
    int getChosenBed() const { return chosenBed; }
    int getWalkingPatient() const { return walkingPatient; }
    bool isElevatorBusy() const { return elevatorBusy; }
    bool isPatientBusy() const { return patientBusy; }
    const std::string& getDoorName() const { return doorName; }
    const std::string& getGuideName() const { return guideName; }
    /// The visit number the arrival was chosen by ("EnterTimes" after this entry raised it).
    int getVisit() const { return _visit; }
    QPSkeletonAnimation* getHelicopter() const { return helicopter; }
    QPSkeletonAnimation* getAmbulance() const { return ambulance; }
    /// The name of bed `tag` ("firstBed" for 300 to "fourthBed" for 303; "" for other tags).
    static std::string bedName(int tag);
    /// The lying picture of lobby patient `picture` (0 to 3).
    static std::string lyingPicture(int picture);

protected:
    HospitalClinicScene() = default;

    bool helicopterArrives() const { return _visit % 2 != 0; }
    /// The end of the arrival: the zoom, the elevator open, then the guide or the panel.
    void arrivalFinished();
    engine::Node* seek(const std::string& name);
    engine::Node* patientNode(int tag);
    engine::Node* bedNode(int tag);
    void showGuide(const std::string& name, engine::Node* at);
    void hideGuide(const std::string& name);
    /// Plays the layout's `animation` once on `target`, then `then` (at once when it cannot be played).
    void playOnceThen(engine::Node* target, const std::string& animation, std::function<void()> then);
    /// Changes a sprite's picture after `delay` (a one-shot keyed `key`).
    void changeTextureLater(const std::string& node, const std::string& picture, float delay, const std::string& key);

    std::vector<int> freeBeds;
    std::vector<int> elevatorPatients;
    std::vector<int> lobbyPatients;
    int arrivingPatient = -1;
    int chosenBed = -1;
    int walkingPatient = -1;
    bool elevatorBusy = false;
    bool patientBusy = false;
    std::string doorName;
    std::string guideName;
    QPSkeletonAnimation* ambulance = nullptr;   // a child of "vehicleLayout"
    QPSkeletonAnimation* helicopter = nullptr;  // a child of "vehicleLayout"
    int _visit = 0;
};
