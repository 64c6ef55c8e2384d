#pragma once
// The seated patients' shared part: the face's expressions, played by name from the patient's own
// timeline, and the two pupils ("leftEye", "rightEye") that look toward a point.
//
//     patient->sad();                      // "sad", looping
//     patient->moveEyes(touch->getLocation());
//     patient->resetEyes();
//
// Each expression replaces the animation that runs; a once-played one stops on its last frame. An
// expression whose animation the timeline does not have changes nothing. The derived class sets the
// timeline on its first entry; until then the expressions do nothing.
#include <string>

#include "engine/core/Node.h"

namespace engine::layout {
class Timeline;
}

class BasePatientNode : public engine::Node {
public:
    /// How far (design units, times sizeScale) a pupil stands from rest toward the point.
    static constexpr float kPupilReach = 5.0f;

    bool init() override;
    void onEnter() override;

    void openMouth();
    void sad();
    void happy();
    void blink();
    void closeEyes();
    void drink();
    /// Only for the man (patient type 1); nothing for the others.
    void eat();
    void openMouthForEat();

    /// Both pupils toward a world point, each kPupilReach x sizeScale from its rest position.
    void moveEyes(const engine::Vec2& worldPoint);
    void resetEyes();

    engine::layout::Timeline* getTimeline() const { return _timeline; }
    engine::Node* getLeftEye() const { return _leftEye; }
    engine::Node* getRightEye() const { return _rightEye; }

    /// Plays the named animation of the patient's timeline; false (and nothing changes) when there is no
    /// timeline or no such animation.
    bool playExpression(const std::string& name, bool loop);

protected:
    BasePatientNode() = default;
    ~BasePatientNode() override;
    /// Keeps (retains) the timeline that the expressions play.
    void setTimeline(engine::layout::Timeline* timeline);

    engine::layout::Timeline* _timeline = nullptr;  // retained
    engine::Node* _leftEye = nullptr;
    engine::Node* _rightEye = nullptr;
    engine::Vec2 _leftRest;
    engine::Vec2 _rightRest;
    bool _patientFirstEnter = false;
};

/// One patient of a family (SitPatientNode, LiePatientNode): the family's class with its own layout file.
template <class Family, const char* Layout>
class PatientNodeOf : public Family {
public:
    static constexpr const char* kLayoutFile = Layout;
    ENGINE_CREATE_FUNC(PatientNodeOf)

protected:
    PatientNodeOf() : Family(Layout) {}
};

namespace patienteyes {
/// Where a pupil at rest `rest` stands when it looks toward `target` (both in its parent's space):
/// `reach` from rest along the unit direction; at rest when the two points are one.
engine::Vec2 lookToward(const engine::Vec2& rest, const engine::Vec2& target, float reach);
}  // namespace patienteyes
