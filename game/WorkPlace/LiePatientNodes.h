#pragma once
// The patients who lie in bed: the woman of the fever case and the man of the cold case. Each comes from
// its own layout ("Ccs/Patient/LiePatient/<...>.csb"), which holds the pupils "leftEye" and "rightEye", the
// quilt "quilt" (a widget whose touch callback is "cover") and the expressions "noCoverBlink", "cover",
// "happy", "sad", "blink", "openMouth", "closeEyes", "drink".
//
// Uncovered, the patient blinks ("noCoverBlink", looping). A touch on the quilt tells the scene to hide
// its hint, plays "cover" once and answers no more touches; when "cover" ends the scene hears cover() and
// the patient turns sad (looping). From then on every "happy" falls back to "sad". The scene sets itself
// as the delegate before the patient enters.
#include <string>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "WorkPlace/BasePatientNode.h"
#include "engine/ui/Widget.h"

class PatientDelegate;

class LiePatientNode : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public BasePatientNode {
public:
    static constexpr const char* kCoverSound = "sound/coverQuilt.mp3";

    engine::layout::TouchCallback onLocateTouchCallback(const std::string& name) override;
    engine::layout::ClickCallback onLocateClickCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    bool init() override;
    virtual PatientDelegate* getDelegate() const { return _delegate; }
    virtual void setDelegate(PatientDelegate* delegate) { _delegate = delegate; }
    /// First entry: the expressions from the patient's layout, blinking uncovered.
    void onEnter() override;
    virtual bool getCovered() const { return _covered; }
    virtual void setCovered(bool covered) { _covered = covered; }

    /// The quilt's touch: only its beginning pulls the quilt over the patient.
    void coverQuilt(engine::Ref* sender, engine::ui::TouchEventType type);

    /// The layout file whose timeline carries this patient's expressions.
    const char* getLayoutFile() const { return _layoutFile; }

protected:
    explicit LiePatientNode(const char* layoutFile) : _layoutFile(layoutFile) {}

    PatientDelegate* _delegate = nullptr;  // the scene, not owned
    bool _covered = false;
    const char* _layoutFile;
};

/// One lying patient: the shared class with its own layout file.
template <const char* Layout>
using LiePatientNodeOf = PatientNodeOf<LiePatientNode, Layout>;

inline constexpr char kLiePatientWomanLayout[] = "Ccs/Patient/LiePatient/LiePatientWomanNode.csb";
inline constexpr char kLiePatientManLayout[] = "Ccs/Patient/LiePatient/LiePatientManNode.csb";

using LiePatientWomanNode = LiePatientNodeOf<kLiePatientWomanLayout>;
using PatientManNode = LiePatientNodeOf<kLiePatientManLayout>;
