#pragma once
// The close-up of a patient's face in the eye cases: the four eyelid pliers, the eyeballs, the big eyes and
// the scar layer. One face lives through a whole case: the plier scene hands it, alive, to the eye-scar
// scene, so its timeline, pliers and rest positions carry over.
//
// Its tree comes from the face layout that a scene nests ("Ccs/Charactor/FrontEyesPatient/
// FrontEyesPatient<Woman|Man|OldWoman|OldMan>Node.csb"); on its first entry it loads the timeline of the
// face of the current patient type (animations "blink", "pullOpen") and finds "EyeballL", "EyeballR",
// "bigEyeL", "bigEyeR", "plierOneTop", "plierOneBottom", "plierTwoTop", "plierTwoBottom". Plier one is the
// left eye's pair, plier two the right eye's.
#include <array>
#include <string>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "engine/core/Node.h"

namespace engine {
class Sprite;
namespace layout {
class Timeline;
}
}  // namespace engine

class FrontEyesPatientNode : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public engine::Node {
public:
    static constexpr float kEyeballReach = 5.0f;
    static constexpr float kBigEyeReach = 10.0f;

    ENGINE_CREATE_FUNC(FrontEyesPatientNode)
    /// The face layout of a patient type (0 woman, 1 man, 2 old woman, 3 old man); null for any other.
    static const char* faceLayout(int patientType);

    engine::layout::ClickCallback onLocateClickCallback(const std::string&) override { return {}; }
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    bool init() override;
    void onEnter() override;

    /// "blink", looping.
    void blink();
    /// "pullOpen", once.
    void openEyes();

    /// The eyeballs toward a world point, kEyeballReach x sizeScale from rest.
    void moveEyes(const engine::Vec2& worldPoint);
    /// The big eyes toward a world point, each converted into its own parent, kBigEyeReach x sizeScale.
    void moveBigEyes(const engine::Vec2& worldPoint);
    /// Eyeballs and big eyes back at rest.
    void resetEyes();

    /// plier 1 to 4: plier one top, one bottom, two top, two bottom. When both names are non-empty the
    /// sprite shows the picture `first` (`second` is only tested). Any other plier changes nothing.
    void setPlierTexture(int plier, const std::string& first, const std::string& second);
    engine::Sprite* getPlierOneTop() const { return _pliers[0]; }
    engine::Sprite* getPlierOneBottom() const { return _pliers[1]; }
    engine::Sprite* getPlierTwoTop() const { return _pliers[2]; }
    engine::Sprite* getPlierTwoBottom() const { return _pliers[3]; }
    /// Where the left / right pliers are dropped (looked up on each call).
    engine::Node* getPlierOneEndNode();
    engine::Node* getPlierTwoEndNode();

    /// Both hide "FileNode_1".
    void hideScar();
    void showScar();
    /// Hides "scarPanels" (the eye-scar scenes take the face over with it hidden).
    void setScarPanelVisible();

    engine::layout::Timeline* getTimeline() const { return _timeline; }
    engine::Node* getEyeballL() const { return _eyeballL; }
    engine::Node* getEyeballR() const { return _eyeballR; }
    engine::Node* getBigEye(int index) const { return index >= 0 && index < 2 ? _bigEyes[index] : nullptr; }

protected:
    FrontEyesPatientNode() = default;
    ~FrontEyesPatientNode() override;
    engine::Node* find(const std::string& name);

    engine::layout::Timeline* _timeline = nullptr;  // retained
    std::array<engine::Sprite*, 4> _pliers{};
    engine::Node* _eyeballL = nullptr;
    engine::Node* _eyeballR = nullptr;
    engine::Vec2 _eyeballLRest;
    engine::Vec2 _eyeballRRest;
    std::array<engine::Node*, 2> _bigEyes{};
    std::array<engine::Vec2, 2> _bigEyeRests{};
};
