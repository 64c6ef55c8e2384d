#pragma once
// The seated patients of the check-in scenes and the eye test. A scene layout nests the patient's own
// layout ("Ccs/Charactor/SitPatient/<Class>.csb"); on its first entry the patient finds its pupils and
// loads the timeline of that same file (animations "openMouth", "sad", "happy", "blink", "closeEyes",
// "drink", "eat", "openMouthForEat"), parked on frame 0. The scene starts the first expression. After
// "happy" the patient falls back to "sad", looping.
#include <string>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "WorkPlace/BasePatientNode.h"

class PatientDelegate;

class SitPatientNode : public engine::layout::CallbackProvider, public qp::QPCcsFileInit, public BasePatientNode {
public:
    engine::layout::ClickCallback onLocateClickCallback(const std::string&) override { return {}; }
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    bool init() override;
    virtual PatientDelegate* getDelegate() const { return _delegate; }
    virtual void setDelegate(PatientDelegate* delegate) { _delegate = delegate; }
    void onEnter() override;

    /// The layout file whose timeline carries this patient's expressions.
    const char* getLayoutFile() const { return _layoutFile; }

protected:
    explicit SitPatientNode(const char* layoutFile) : _layoutFile(layoutFile) {}

    PatientDelegate* _delegate = nullptr;
    const char* _layoutFile;
};

/// One seated patient: the shared class with its own layout file.
template <const char* Layout>
using SitPatientNodeOf = PatientNodeOf<SitPatientNode, Layout>;

inline constexpr char kSitPatientManLayout[] = "Ccs/Charactor/SitPatient/SitPatientManNode.csb";
inline constexpr char kSitPatientOldManLayout[] = "Ccs/Charactor/SitPatient/SitPatientOldManNode.csb";
inline constexpr char kSitPatientOldWomanLayout[] = "Ccs/Charactor/SitPatient/SitPatientOldWomanNode.csb";
inline constexpr char kSitPatientWomanLayout[] = "Ccs/Charactor/SitPatient/SitPatientWomanNode.csb";

using SitPatientManNode = SitPatientNodeOf<kSitPatientManLayout>;
using SitPatientOldManNode = SitPatientNodeOf<kSitPatientOldManLayout>;
using SitPatientOldWomanNode = SitPatientNodeOf<kSitPatientOldWomanLayout>;
using SitPatientWomanNode = SitPatientNodeOf<kSitPatientWomanLayout>;
