/*
 * Runs the clinic's arrival sequence: a vehicle comes in, an elevator brings patients to the lobby
 * one ride at a time, and each tapped patient is sent to a random free bed. Three lists hold the
 * state: elevatorPatients shrinks with each ride, while lobbyPatients and freeBeds shrink with
 * each patient sent to bed. Two busy flags allow one ride and one walk at a time, and most steps
 * are chained by delayed callbacks rather than direct calls. Once no bed is free, a panel appears,
 * and both ways out mark the day as visited, so a later visit that day starts with the patients in
 * bed.
 */
#include "Map/HospitalClinicScene.h"

#include <algorithm>

#include "App/BXAD.h"
#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "Extension/RewardLayouts.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPSkeletonAnimation.h"
#include "Map/MapScene.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/WorkPlaceMapScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

QP_CCS_READER(HospitalClinicScene);

using engine::Vec2;

namespace {

// In tag order: bedName subtracts kFirstBedTag from a bed's tag and uses the result as an index
// here.
constexpr const char* kBedNames[] = {"firstBed", "secondBed", "thirdBed", "fourthBed"};
constexpr int kBeds = 4;
constexpr float kZoomScale = 1.3f;
constexpr float kZoomSeconds = 0.5f;
constexpr float kBuildingRise = 75.0f;
constexpr float kVehicleRise = 70.0f;
constexpr float kArrivalDelay = 0.2f;
constexpr float kDoorGuideDelay = 1.0f;
constexpr float kHelicopterGain = 0.7f;

GameDataService* gameData() { return qp::Singleton<GameDataService>::getInstance(); }
engine::AudioEngine* audio() { return engine::AudioEngine::getInstance(); }

/// A random entry of a list that is not empty, taken out of it; the generator is seeded from the clock.
int takeRandom(std::vector<int>& list) {
    // The list must not be empty, since the index is a remainder by its size; the callers check
    // that first. Taking the value out is what keeps a patient or a bed from being drawn twice.
    engine::Random::srand(static_cast<unsigned>(engine::Clock::time()));
    const size_t index = static_cast<size_t>(engine::Random::rand()) % list.size();
    const int value = list[index];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    return value;
}

// Does nothing if the value is not in the list.
void removeValue(std::vector<int>& list, int value) { list.erase(std::remove(list.begin(), list.end(), value), list.end()); }

/// A node's centre in world coordinates.
Vec2 worldCentre(engine::Node* node) {
    // The middle of the content size is a point in the node's own space, so converting it takes
    // the node's position, scale and parents into account. The guide then points correctly even
    // after the building has been enlarged.
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

}  // namespace

engine::Scene* HospitalClinicScene::scene() {
    return scenelayout::sceneOfLayout<HospitalClinicScene>(kLayout, "HospitalClinicScene");
}

bool HospitalClinicScene::init() { return LXIAPScene::init(); }

engine::layout::ClickCallback HospitalClinicScene::onLocateClickCallback(const std::string& name) {
    // Ties the callback names stored in the layout to methods; the names must match those in the
    // layout file exactly.
    return qp::locateClickCallback(this, name,
                                   {{"closeCallback", &HospitalClinicScene::closeCallback},
                                    {"playCallback", &HospitalClinicScene::playCallback},
                                    {"elevatorDoor", &HospitalClinicScene::openTheDoor},
                                    {"peopleButton", &HospitalClinicScene::peopleMove}});
}

std::string HospitalClinicScene::bedName(int tag) {
    const int index = tag - kFirstBedTag;
    // A tag outside the four beds gives an empty name, which bedNode takes to mean that there is
    // no such bed.
    return index >= 0 && index < kBeds ? kBedNames[index] : "";
}

std::string HospitalClinicScene::lyingPicture(int picture) {
    // Pictures are numbered from 1 and patients from 0, so patient 0 gets hospital_rwt_1.png.
    return "Images/map/hospital/hospital_rwt_" + std::to_string(picture + 1) + ".png";
}

// ---- the layout's nodes -----------------------------------------------------------------------------

engine::Node* HospitalClinicScene::seek(const std::string& name) {
    // Looks the node up afresh on each call and logs a missing one, so callers need only test for
    // null.
    engine::Node* node = rewards::seek(this, name);
    if (!node) engine::log("HospitalClinicScene: no \"%s\"", name.c_str());
    return node;
}

engine::Node* HospitalClinicScene::patientNode(int tag) {
    engine::Node* patients = seek("patientsLayout");
    engine::Node* node = patients ? patients->getChildByTag(tag) : nullptr;
    if (patients && !node) engine::log("HospitalClinicScene: no patient %d", tag);
    return node;
}

engine::Node* HospitalClinicScene::bedNode(int tag) {
    const std::string name = bedName(tag);
    if (name.empty()) {
        engine::log("HospitalClinicScene: no bed %d", tag);
        return nullptr;
    }
    return seek(name);
}

void HospitalClinicScene::showGuide(const std::string& name, engine::Node* at) {
    auto* guides = dynamic_cast<GameGuideLayer*>(rewards::seek(this, "GameGuideLayer"));
    // The lookup here skips the logging seek, so a layout without a guide layer stays silent and
    // simply shows no hints.
    if (guides && at) guides->showClickGuide(worldCentre(at), name);
}

void HospitalClinicScene::hideGuide(const std::string& name) {
    if (auto* guides = dynamic_cast<GameGuideLayer*>(rewards::seek(this, "GameGuideLayer"))) guides->hideGuide(name);
}

// Guarantees that the next step is reached: at the last frame if the timeline plays, or
// immediately if it cannot be found. A caller must therefore be ready for `then` to run before
// this method returns.
void HospitalClinicScene::playOnceThen(engine::Node* target, const std::string& animation, std::function<void()> then) {
    engine::layout::Timeline* timeline = rewards::playTimeline(target, kLayout, animation, false);
    if (!timeline) {
        then();  // nothing to wait for
        return;
    }
    timeline->setLastFrameCallFunc([timeline, then] {
        timeline->clearLastFrameCallFunc();
        then();
    });
}

void HospitalClinicScene::changeTextureLater(const std::string& node, const std::string& picture, float delay,
                                             const std::string& key) {
    // The sprite is looked up by name when the delay ends, not when the change is planned. The key
    // identifies the pending job, so the steps of one animation need different keys to wait side
    // by side.
    scheduleOnce(
        [this, node, picture](float) {
            if (auto* sprite = dynamic_cast<engine::Sprite*>(seek(node))) sprite->setTexture(picture);
        },
        delay, key);
}

// ---- arrival ----------------------------------------------------------------------------------------

void HospitalClinicScene::onEnter() {
    LXIAPScene::onEnter();
    BXAD::showAD(false, true, 0);
    audio()->setMusicVolume(0.3f);
    // The ad call and the quieter music apply to each entry; everything below builds the visit and
    // must happen once, or vehicles and patients would be set up twice.
    if (!getOnEnterFirstLoad()) return;
    setOnEnterFirstLoad(false);

    GameDataService* data = gameData();
    // The counter goes up before it is read, so _visit includes the present visit.
    data->setIncreaseEnterTimes();
    _visit = data->getEnterTimes();
    elevatorBusy = false;
    patientBusy = false;

    engine::Node* vehicles = seek("vehicleLayout");
    // Without the layout node the size is zero, and the null checks below keep the vehicle from
    // being added.
    const engine::Size size = vehicles ? vehicles->getContentSize() : engine::Size::ZERO;
    if (helicopterArrives()) {
        helicopter = QPSkeletonAnimation::createWithFile(kHelicopterSkeleton, kHelicopterAtlas, 0.5f * sizeScale);
        if (helicopter && vehicles) {
            helicopter->addAnimation(0, "helicopter", true);
            helicopter->setPosition(Vec2(size.width * 0.6f, size.height * 0.85f));
            vehicles->addChild(helicopter);
        }
        rewards::playTimeline(this, kLayout, "skyMapPos", false);
        // Loops until arrivalFinished stops all effects; the ambulance sound in the other branch
        // plays a single time.
        audio()->playEffect("sound/helicopter.mp3", true);
    } else {
        ambulance = QPSkeletonAnimation::createWithFile(kAmbulanceSkeleton, kAmbulanceAtlas, 0.5f * sizeScale);
        if (ambulance && vehicles) {
            ambulance->addAnimation(0, "ambulance", true);
            ambulance->setPosition(Vec2(size.width * 0.3f, size.height * 0.1f));
            vehicles->addChild(ambulance);
        }
        if (engine::Node* clouds = seek("yunLayout")) clouds->setVisible(false);
        audio()->playEffect("sound/ambulance.mp3");
    }
    // A vehicle that could not be added to the layout is not kept.
    if (helicopter && !helicopter->getParent()) helicopter = nullptr;
    if (ambulance && !ambulance->getParent()) ambulance = nullptr;

    freeBeds.clear();
    // Each child of the bed layout counts as a free bed under its own tag, so the list follows the
    // layout and not kBeds.
    if (engine::Node* beds = seek("bedLayout"))
        for (engine::Node* bed : beds->getChildren()) freeBeds.push_back(bed->getTag());
    // These are the tags of the walking figures, and the next list holds the tags of the same
    // patients seated in the lobby. The two differ by kFirstWalkerTag, which peopleAction
    // subtracts and peopleMove adds.
    elevatorPatients = {10, 11, 12, 13};
    lobbyPatients = {0, 1, 2, 3};

    // The loop also empties elevatorPatients when there are enough beds, so opening the door later
    // brings nobody out.
    if (data->getTodayEnter()) {
        // Back the same day: every patient is in bed already.
        for (int round = 0; round < kBeds && !elevatorPatients.empty() && !freeBeds.empty(); ++round) {
            const int patient = takeRandom(elevatorPatients);
            const int bed = takeRandom(freeBeds);
            peopleInBed(patient - kFirstWalkerTag, bed);
            // The lying figure is revealed on the bed tagged patient + 290, so 10 to 13 give 300
            // to 303. This need not be the bed that received its picture in the same round.
            if (engine::Node* shown = bedNode(patient + 290)) {
                if (engine::Node* lying = shown->getChildByTag(kLyingPatientTag)) {
                    lying->setVisible(true);
                    lying->setOpacity(255);
                }
            }
        }
    }
}

void HospitalClinicScene::onEnterTransitionDidFinish() {
    LXIAPScene::onEnterTransitionDidFinish();
    if (!getOnEnterTransitionDidFinishedFirstLoad()) return;
    setOnEnterTransitionDidFinishedFirstLoad(false);
    if (engine::Node* clouds = seek("yunLayout")) rewards::playTimeline(clouds, kLayout, "yun", true);
    // The arrival starts only once the scene transition is over, so its beginning is not lost
    // behind the transition. arrivalFinished follows when the chosen timeline ends.
    scheduleOnce(
        [this](float) {
            playOnceThen(this, helicopterArrives() ? "planeAndMapMove" : "carAndMapMove", [this] { arrivalFinished(); });
        },
        kArrivalDelay, "mapMoves");
}

void HospitalClinicScene::arrivalFinished() {
    // Ends the vehicle's arrival sound. The helicopter's loop is then started again at a lower
    // gain of 0.7, while the ambulance gets no new sound and its animation is stopped.
    audio()->stopAllEffects();
    if (helicopterArrives())
        audio()->playEffect("sound/helicopter.mp3", true, 1.0f, 0.0f, kHelicopterGain);
    else if (ambulance)
        ambulance->clearTracks();
    localAmplificationOfHospital(1);
    if (auto* door = dynamic_cast<engine::ui::Widget*>(seek("elevatorDoor"))) door->setEnabled(true);
    // On the first visit of the day the player is pointed to the elevator after a second; on a
    // return visit the patients are settled, and the panel comes up straight away.
    if (!gameData()->getTodayEnter())
        scheduleOnce([this](float) { showGuide("door", seek("door")); }, kDoorGuideDelay, "door");
    else
        showUpperPanel(0);
}

void HospitalClinicScene::localAmplificationOfHospital(int zoom) {
    // Only the value 1 zooms; any other leaves the view as it is.
    if (zoom != 1) return;
    if (engine::Node* building = seek("hospital_bg2")) {
        // Growing and rising are separate actions so that they run together over the same half
        // second. The rise is multiplied by sizeScale to suit the screen, 75 units at a scale of
        // 1.
        building->runAction(engine::ScaleTo::create(kZoomSeconds, kZoomScale));
        building->runAction(engine::MoveBy::create(kZoomSeconds, Vec2(0, kBuildingRise * sizeScale)));
    }
    if (engine::Node* vehicles = seek("vehicleLayout")) {
        vehicles->runAction(engine::ScaleTo::create(kZoomSeconds, kZoomScale));
        vehicles->runAction(engine::MoveBy::create(kZoomSeconds, Vec2(0, kVehicleRise * sizeScale)));
    }
}

// ---- the elevator -----------------------------------------------------------------------------------

void HospitalClinicScene::openTheDoor(engine::Ref*) {
    // A tap during a ride is ignored, since a second ride would take another patient and reuse the
    // same timer keys.
    if (elevatorBusy) return;
    audio()->playEffect("sound/elevatorDoor.mp3");
    hideGuide("door");
    elevatorBusy = true;
    elevatorDoorAnimation();
    // The patient must leave the list before the callback below tests it for being empty, so
    // kPeopleDelay has to stay shorter than kElevatorSeconds.
    scheduleOnce(engine::scheduleSelector(&HospitalClinicScene::peopleAction), kPeopleDelay);
    scheduleOnce(
        [this](float) {
            showGuide("door", seek("door"));
            elevatorBusy = false;
            // After the last ride the hint moves from the door to the first waiting patient,
            // unless the clinic was already visited today.
            if (elevatorPatients.empty()) {
                hideGuide("door");
                if (!gameData()->getTodayEnter()) patientClick();
            }
        },
        kElevatorSeconds, "dianti");
}

void HospitalClinicScene::elevatorDoorAnimation() {
    // Picture 2 serves on the way to picture 3 and on the way back, and picture 3 stays from 0.4 s
    // to 0.8 s. The keys are reused by the next ride, so kElevatorSeconds should not drop below
    // the 1.0 s this takes.
    changeTextureLater("door", "Images/map/hospital/hospital_yy_2.png", 0.2f, "dianti1");
    changeTextureLater("door", "Images/map/hospital/hospital_yy_3.png", 0.4f, "dianti2");
    changeTextureLater("door", "Images/map/hospital/hospital_yy_2.png", 0.8f, "dianti3");
    changeTextureLater("door", "Images/map/hospital/hospital_yy_1.png", 1.0f, "dianti4");
}

void HospitalClinicScene::peopleAction(float) {
    if (elevatorPatients.empty()) return;
    // The patient is taken off the list even if the walking figure turns out to be missing, so the
    // rides still come to an end.
    const int patient = takeRandom(elevatorPatients);
    arrivingPatient = patient;
    engine::Node* walker = patientNode(patient);
    if (!walker) return;
    walker->setVisible(true);
    // Runs when the walk ends and swaps the walking figure for the seated one. The patient is
    // captured by value, because arrivingPatient is overwritten by the next ride.
    auto seated = [this, patient] {
        if (engine::Node* walking = patientNode(patient)) walking->runAction(engine::FadeOut::create(0.2f));
        if (engine::Node* lobby = patientNode(patient - kFirstWalkerTag)) {
            lobby->setVisible(true);
            lobby->runAction(engine::FadeIn::create(0.4f));
        }
        // The walker is hidden only after its 0.2 s fade, which would otherwise be cut short; the
        // seated figure is still fading in at that moment.
        scheduleOnce(
            [this, patient](float) {
                audio()->playEffect("sound/sitDown.mp3");
                if (engine::Node* walking = patientNode(patient)) walking->setVisible(false);
            },
            0.2f, "people1");
    };
    playOnceThen(walker, "people", seated);
}

// ---- the lobby and the wards ------------------------------------------------------------------------

void HospitalClinicScene::patientClick() {
    if (lobbyPatients.empty()) return;
    // Hints follow list order: once patient 0 has gone to bed, the next hint is "click1". The name
    // is remembered because peopleMove must hide this hint even when another patient is tapped.
    const int next = lobbyPatients.front();
    guideName = "click" + std::to_string(next);
    showGuide(guideName, patientNode(next));
}

void HospitalClinicScene::peopleMove(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    // The button carries the patient's number as its tag; -1 stands for no button and is not in
    // the list, so it fails the check below.
    const int patient = button ? button->getTag() : -1;
    // Only a patient waiting in the lobby, and only while a bed is free.
    const bool waiting = std::find(lobbyPatients.begin(), lobbyPatients.end(), patient) != lobbyPatients.end();
    if (!patientBusy && waiting && !freeBeds.empty()) {
        audio()->playEffect("sound/openTheDoor.mp3");
        hideGuide(guideName);
        patientBusy = true;

        // The bed and the patient leave their lists at once, before the walk is shown, so neither
        // can be chosen again.
        chosenBed = takeRandom(freeBeds);
        removeValue(lobbyPatients, patient);
        walkingPatient = patient + kFirstWalkerTag;
        if (button->getParent()) button->getParent()->setVisible(false);

        // The bed decides the door: tags below kSecondDoorBedTag lie behind the first one, the
        // rest behind the second.
        const std::string door = chosenBed < kSecondDoorBedTag ? "hospital_door1" : "hospital_door2";
        doorAnimation(door);
        engine::Node* doorNode = seek(door);
        const Vec2 at = doorNode ? doorNode->getPosition() : Vec2::ZERO;
        if (engine::Node* walker = patientNode(walkingPatient)) {
            // The same figure was used for the walk from the elevator, which left it faded out and
            // hidden. Its actions, position, opacity and scale are therefore all reset before it
            // appears at the door.
            walker->stopAllActions();
            walker->setPosition(Vec2(at.x, at.y - 10));
            walker->setOpacity(255);
            walker->setVisible(true);
            walker->setScale(0.7f);
            walker->runAction(engine::ScaleTo::create(0.2f, 1.0f));
            // The move and the fade take 0.6 s in turn, while the growth from 0.7 to full size
            // runs beside them in the first 0.2 s.
            walker->runAction(engine::Sequence::create(
                engine::MoveTo::create(0.3f, Vec2(at.x - 15 * sizeScale, at.y - 10)), engine::FadeOut::create(0.3f)));
        }
        // Only the picture is set now; the lying figure is made visible in the callback below,
        // after kToBedSeconds.
        peopleInBed(patient, chosenBed);

        // Copies for the delayed callback, so it works on this patient even if the members change
        // meanwhile.
        const int bed = chosenBed, walking = walkingPatient;
        scheduleOnce(
            [this, bed, walking](float) {
                if (engine::Node* shown = bedNode(bed)) {
                    if (engine::Node* lying = shown->getChildByTag(kLyingPatientTag)) {
                        lying->setVisible(true);
                        lying->runAction(engine::FadeIn::create(0.2f));
                    }
                }
                if (engine::Node* walker = patientNode(walking)) walker->setVisible(false);
                patientBusy = false;
                // While patients remain in the elevator, the hint belongs to the door, so the next
                // lobby hint waits until they are all out.
                if (elevatorPatients.empty()) patientClick();
            },
            kToBedSeconds, "goToBed");
    }
    // Stands outside the block above so that it also sees the bed just taken: the tap that fills
    // the last bed brings the panel, after kPanelDelay.
    if (freeBeds.empty()) scheduleOnce(engine::scheduleSelector(&HospitalClinicScene::showUpperPanel), kPanelDelay);
}

void HospitalClinicScene::doorAnimation(std::string name) {
    // An empty name falls back to the first door. Both doors share the three keys, so their
    // animations must not overlap; patientBusy keeps the walks apart.
    doorName = name.empty() ? "hospital_door1" : name;
    changeTextureLater(doorName, "Images/map/hospital/hospital_door_2.png", 0.15f, "jiaohuan1");
    changeTextureLater(doorName, "Images/map/hospital/hospital_door_3.png", 0.3f, "jiaohuan2");
    changeTextureLater(doorName, "Images/map/hospital/hospital_door_1.png", 0.45f, "jiaohuan3");
}

void HospitalClinicScene::peopleInBed(int picture, int bed) {
    // Changes the picture without showing it, which is left to the caller. A missing bed has
    // already been logged by bedNode, so only a bed without a picture is reported here.
    engine::Node* node = bedNode(bed);
    auto* lying = node ? dynamic_cast<engine::Sprite*>(node->getChildByTag(kLyingPatientTag)) : nullptr;
    if (lying)
        lying->setTexture(lyingPicture(picture));
    else if (node)
        engine::log("HospitalClinicScene: bed %d has no patient picture", bed);
}

// ---- leaving ----------------------------------------------------------------------------------------

void HospitalClinicScene::showUpperPanel(float) {
    // The float parameter is unused; it lets the method serve as a scheduled selector as well as a
    // direct call from arrivalFinished.
    engine::Node* panel = seek("UpperPanel");
    if (!panel) return;
    panel->setVisible(true);
    panel->runAction(engine::FadeIn::create(0.5f));
    // The button animation waits 0.8 s, so the panel's half-second fade is over before it starts.
    scheduleOnce([this, panel](float) { rewards::playTimeline(panel, kLayout, "button", false); }, 0.8f, "button");
}

void HospitalClinicScene::playCallback(engine::Ref*) {
    gameData()->setTodayEnter(true);
    audio()->stopAllEffects();
    // The scene stays up for kLeaveDelay, and a disabled button cannot start a second departure in
    // that time.
    if (auto* play = dynamic_cast<engine::ui::Widget*>(seek("Button_play"))) play->setEnabled(false);
    scheduleOnce([](float) { engine::Director::getInstance()->replaceScene(WorkPlaceMapScene::scene()); }, kLeaveDelay,
                 "toWorkPlace");
}

void HospitalClinicScene::closeCallback(engine::Ref*) {
    // Set even when some patients are still waiting, so the next visit that day puts them to bed
    // without the arrival steps.
    gameData()->setTodayEnter(true);
    audio()->stopAllEffects();
    // Must follow stopAllEffects, which would otherwise silence the button sound as well.
    audio()->playEffect("sound/sub_button.mp3");
    engine::Director::getInstance()->replaceScene(MapScene::scene());
}
