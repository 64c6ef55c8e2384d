#pragma once
// The tests that end the nose and ear chains (the smell test, the listening scene): the patient of the
// layout ("patient") sits by a table with two things on it, numbered 0 and 1, that the player brings to
// the patient in any order; each can be used once. The hint names the one still to bring (the first
// one's while it is left, else the second one's). After the scene's opening (an animation of its layout,
// played once its entering transition has ended the first time) the two tools and their hints are set up;
// at the end an animation of the layout closes the scene and the result layer shows, whose next closes the
// case and whose restart begins it again at its check-in.
//
// A test scene is made for a test id (0 the man, 1 the old man, 2 the old woman, 3 the woman) with
// sceneOfTest<T>(id); it keeps the path of its layout as its scene name and the id as its scene id.
#include <string>
#include <vector>

#include "WorkPlace/ClinicTestCase.h"
#include "WorkPlace/TreatmentScene.h"

class TreatmentTestScene : public TreatmentSceneOf<BasePatientNode>, public ClinicTestScene {
public:
    using Case = ClinicTestCase;
    static constexpr int kTests = 4;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    /// "sound/touch.mp3" twice, then the frame's back (a failed mission "quit").
    void backCallback(engine::Ref* sender) override;
    /// "sound/touch.mp3", then the picture of "BgPanel" shared.
    void shareCallback(engine::Ref* sender) override;
    void doneCallback(engine::Ref*) {}
    void peopleMake(const std::string&) {}

    /// Whether tool `no` (0 or 1) has been used.
    bool isDone(int no) const { return no >= 0 && no < 2 && _done[static_cast<size_t>(no)]; }
    /// The hint that names what is left to do.
    const std::string& nextHint() const { return _done[0] ? _hints[1] : _hints[0]; }

protected:
    /// The tests' frame: the Test kind of the case, the two tools on the layer numbered 0 and 1, both usable
    /// from the start, without the frame's guides; the hints `firstHint` and `secondHint`.
    static TreatmentFrame testFrame(const Case& test, std::vector<ToolSpec> tools);
    /// A new scene holding test `id` of `tests` (an empty scene, logged, for an id outside 0 to 3), its root a T.
    template <class T>
    static engine::Scene* sceneOfTest(const Case (&tests)[kTests], int id) {
        if (id < 0 || id >= kTests) return unknownTest(id);
        return makeScene(tests[id].layout, [](engine::Node* n) { return dynamic_cast<T*>(n) != nullptr; },
                         [&tests, id](ClinicWorkScene* work) {
                             auto* test = static_cast<TreatmentTestScene*>(work);
                             test->setSceneName(tests[id].layout);
                             test->setSceneID(id);
                         });
    }
    static engine::Scene* unknownTest(int id);
    /// The frame of this scene's test (its scene id; test 0's for an id outside 0 to 3) among `tests`, each
    /// with the tools that `tools()` gives: made once for each scene class T.
    template <class T, class Tools>
    const TreatmentFrame& testFrameOf(const Case (&tests)[kTests], Tools tools) const {
        static const TreatmentFrame frames[kTests] = {testFrame(tests[0], tools()), testFrame(tests[1], tools()),
                                                      testFrame(tests[2], tools()), testFrame(tests[3], tools())};
        return frames[_sceneId >= 0 && _sceneId < kTests ? _sceneId : 0];
    }

    TreatmentTestScene(const char* opening, std::string firstHint, std::string secondHint)
        : _opening(opening), _hints{std::move(firstHint), std::move(secondHint)} {}

    /// Registers the two hints (from where to where is the scene's) and hides the second.
    virtual void initGuide() = 0;
    /// Shows the hint of what is left (nothing once both are done).
    void showNextHint();
    /// Tool `no` has been used; true when both have.
    bool markDone(int no);
    /// The closing: `animation` of a fresh timeline of the layout, once, on the layer; at its last frame the
    /// result layer shows, the common bar and the banner hide.
    void closeWith(const char* animation);

    void onFirstEntry() override;

    std::vector<bool> _done{false, false};

private:
    const char* _opening;
    std::string _hints[2];
};
