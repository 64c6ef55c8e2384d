#pragma once
// The eye test that ends every eye case. The patient sits again; a sign (a hand gesture, "testGesture")
// is shown and the player taps the one of three answer buttons ("gestureButton1" to "3", tags 0 to 2)
// that matches it. Five right answers fill the bar ("scheduleLoadingBar", "Text_1" "n/5") and show the
// result layer; its next button closes the case (the book's entry unlocked, the hospital's sub-level
// raised, a new clinic floor), its restart button begins the same case again at its check-in.
//
// Test ids, with the layout of each: 0 the man ("Ccs/WorkPlace/CureManScene/CureManFrontEyesTestScene.csb"),
// 1 the old man, 2 the old woman, 3 the woman (Cure<OldMan|OldWoman|Woman>Scene/Cure<...>FrontEyesTestScene).
// The layout's animations: "enter", "in" (the buttons come in), "out" (they go).
#include <string>
#include <vector>

#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "UICommon/LXIAPScene.h"
#include "WorkPlace/ClinicTestCase.h"

namespace engine {
class Scene;
namespace layout {
class Timeline;
}
namespace ui {
class Button;
}
}  // namespace engine

class BasePatientNode;

class CureFrontEyesTestScene : public engine::layout::CallbackProvider,
                               public qp::QPCcsFileInit,
                               public LXIAPScene,
                               public ClinicTestScene {
public:
    static constexpr int kRightAnswersToPass = 5;
    static constexpr int kSigns = 9;     ///< the signs asked for: the first nine pictures
    static constexpr int kPictures = 10;  ///< the pictures an answer can show
    static constexpr int kButtons = 3;

    using Case = ClinicTestCase;
    /// The case of a test id (0 to 3), or null.
    static const Case* caseOf(int testId);

    ENGINE_CREATE_FUNC(CureFrontEyesTestScene)
    /// A new scene holding the test of `testId`; an empty scene (logged) for an id outside 0 to 3.
    static engine::Scene* scene(int testId);

    engine::layout::ClickCallback onLocateClickCallback(const std::string& name) override;
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    int getTestId() const { return _sceneId; }

    void makeGesture();
    void buttonCallback(engine::Ref* sender);
    void playParticle(engine::Node* node);
    void nextCallback(engine::Ref* sender);
    void retryCallback(engine::Ref* sender);
    void backCallback(engine::Ref* sender);
    void shareCallback(engine::Ref* sender);
    void initGuide() {}
    void doneCallback(engine::Ref*) {}

    // ---- reading the test ----
    int getTarget() const { return _target; }
    int getRightButton() const { return _rightButton; }
    int getRightAnswers() const { return _rightAnswers; }
    const std::vector<int>& getOptions() const { return _options; }
    engine::ui::Button* getAnswerButton(int index) const;
    static std::string signPicture(int index);
    static std::string answerPicture(int index);

protected:
    CureFrontEyesTestScene() = default;
    ~CureFrontEyesTestScene() override;
    engine::Node* find(const std::string& name);
    void firstEntry();
    void setButtonsEnabled(bool enabled);
    void showResult();
    void answeredRight(engine::ui::Button* button);
    void answeredWrong(engine::ui::Button* button);

    BasePatientNode* _patient = nullptr;  // in the layout
    engine::layout::Timeline* _timeline = nullptr;  // retained, run on the layer
    int _target = 0;
    int _rightButton = 0;
    int _rightAnswers = 0;
    std::vector<int> _options;
    std::vector<std::string> _signs;
    std::vector<std::string> _answers;
    bool _entered = false;
    bool _leaving = false;
};
