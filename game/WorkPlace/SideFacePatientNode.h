#pragma once
// The patient of the ear cases, seen from the side: one eyeball that looks toward the tools, the two ear
// pliers with their corner pieces (whose pictures the plier scene sets), a red ear that fades in and out,
// the places where the oxygen mask and the two pliers go, and the face's expressions. The ear plier scene
// finds it in its own layout ("SideFacePatientNode") and hands it, alive, to the patient's ear treatment,
// which moves it into its own layout; the first-entry work runs once, so everything carries over.
//
// On its first entry it loads the timeline of the face of the current patient type
// ("Ccs/Patient/SideFacePatient/SideFacePatient<Woman|Man|OldWoman|OldMan>Node.csb", animations
// "closeEyes", "blink", "pain", "happy", "bigEarState"), parked on frame 0, and finds "eyeBall" (keeping
// where it stands as its rest), "plierOne", "plierOneCorner", "plierTwo", "plierTwoCorner" and the red
// ear "reaEar". With any other patient type it has no timeline and its expressions change nothing.
#include <string>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "WorkPlace/PatientPliers.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace engine {
class Sprite;
namespace layout {
class Timeline;
}
}  // namespace engine

class SideFacePatientNode : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public engine::Node {
public:
    /// How far (design units, times sizeScale) the eyeball stands from rest toward the point.
    static constexpr float kEyeReach = 6.0f;

    ENGINE_CREATE_FUNC(SideFacePatientNode)
    /// The face layout of a patient type (0 woman, 1 man, 2 old woman, 3 old man); null for any other.
    static const char* faceLayout(int patientType);

    engine::layout::ClickCallback onLocateClickCallback(const std::string&) override { return {}; }
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    bool init() override;
    void onEnter() override;

    /// The eyeball toward a world point, kEyeReach x sizeScale from its rest; at rest for its own place.
    void moveEyes(const engine::Vec2& worldPoint);
    void resetEyes();

    /// "closeEyes", once.
    void closeEyes();
    /// "blink", looping.
    void blink();
    /// "pain", once.
    void bigEarAndPainful();
    /// "happy", once.
    void smallEarAndHappy();
    /// "bigEarState", once.
    void bigEarState();

    /// Plier 1 or 2: the plier shows `plier` and its corner piece `corner`, when both names are given;
    /// anything else changes nothing.
    void setPlierTexture(int which, const std::string& plier, const std::string& corner);
    /// Shows or hides the red ear.
    void setRedEarVisible(bool visible);
    /// Fades the red ear to `opacity` (0 to 1; outside, the nearest end) over `duration` seconds.
    void changRedEar(float duration, float opacity);

    /// The drop targets and the mask in place, looked up on each call.
    engine::Node* getOxygenMaskEndNode();
    engine::Node* getOxygenMask();
    engine::Node* getPlierOneEndNode();
    engine::Node* getPlierTwoEndNode();

    /// Takes "scarPanel" away for good (the treatment scenes take the face over without it); nothing once
    /// it is gone.
    void setScarPanelVisible();

    engine::layout::Timeline* getTimeline() const { return _timeline.get(); }
    engine::Node* getEyeBall() const { return _eyeBall; }
    engine::Vec2 getEyeRest() const { return engine::Vec2(_eyeRestX, _eyeRestY); }
    engine::Sprite* getPlierOne() const { return _pliers.one; }
    engine::Sprite* getPlierOneCorner() const { return _pliers.oneCorner; }
    engine::Sprite* getPlierTwo() const { return _pliers.two; }
    engine::Sprite* getPlierTwoCorner() const { return _pliers.twoCorner; }
    engine::Sprite* getRedEar() const { return _redEar; }

protected:
    SideFacePatientNode() = default;
    engine::Node* find(const std::string& name);
    void play(const char* animation, bool loop);

    engine::RefPtr<engine::layout::Timeline> _timeline;
    engine::Node* _eyeBall = nullptr;
    float _eyeRestX = 0;
    float _eyeRestY = 0;
    PatientPliers _pliers;
    engine::Sprite* _redEar = nullptr;
};
