#pragma once
// The patient of the nose cases, face on: two pupils that follow the tools, the two nose pliers with their
// corner pieces, the places the pliers go, a scar container and the face's expressions. The plier scene
// finds it in its own layout, puts the pliers on and hands it, alive, to the patient's nose treatment,
// which shows it on its "CharactorPanel"; the first-entry work runs once, so everything carries over.
//
// On its first entry it loads the timeline of the face of the current patient type
// ("Ccs/Charactor/FrontNosePatient/FrontNosePatient<Woman|Man|OldWoman|OldMan>Node.csb", animations
// "blink", "closeEyes", "happy", "sneeze"), parked on frame 0, and finds "leftEye", "rightEye",
// "plierOne", "plierOneCorner", "plierTwo", "plierTwoCorner". With any other patient type it has no
// timeline and its expressions change nothing.
#include <string>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "WorkPlace/BasePatientNode.h"
#include "WorkPlace/PatientPliers.h"

namespace engine {
class Sprite;
}

class FrontNosePatientNode : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public BasePatientNode {
public:
    ENGINE_CREATE_FUNC(FrontNosePatientNode)
    /// The face layout of a patient type (0 woman, 1 man, 2 old woman, 3 old man); null for any other.
    static const char* faceLayout(int patientType);

    engine::layout::ClickCallback onLocateClickCallback(const std::string&) override { return {}; }
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    bool init() override;
    void onEnter() override;

    // moveEyes, resetEyes, blink ("blink", looping) and closeEyes ("closeEyes", once) are the patients'.
    /// "happy", once.
    void smallEarAndHappy() { happy(); }
    /// "sneeze", once.
    void sneeze();

    /// Plier 1 or 2: the plier shows `plier` and its corner piece `corner`, when both names are given;
    /// anything else changes nothing.
    void setPlierTexture(int which, const std::string& plier, const std::string& corner);
    engine::Sprite* getPlierOne() const { return _pliers.one; }
    engine::Sprite* getPlierOneCorner() const { return _pliers.oneCorner; }
    engine::Sprite* getPlierTwo() const { return _pliers.two; }
    engine::Sprite* getPlierTwoCorner() const { return _pliers.twoCorner; }
    /// Where plier one / plier two go (looked up on each call).
    engine::Node* getPlierOneEndNode();
    engine::Node* getPlierTwoEndNode();

    /// Hides "scarPanel" (the treatment scenes take the face over with it hidden).
    void setScarPanelVisible();
    /// Both hide "scarNode".
    void hideScar();
    void showScar();

protected:
    FrontNosePatientNode() = default;
    engine::Node* find(const std::string& name);

    PatientPliers _pliers;
};
