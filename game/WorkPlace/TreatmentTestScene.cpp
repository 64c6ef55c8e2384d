/*
 * Plays a two-step test as a treatment scene. testFrame turns a case record into the frame; after
 * the first transition the layout's opening runs, and only then do the tools and hints appear. The
 * two flags in _done are the shared state: markDone sets them and showNextHint stops once both are
 * true. closeWith ends the test with a second animation that leads into the result layer.
 */
#include "WorkPlace/TreatmentTestScene.h"

#include "App/BXAD.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/layout/Timeline.h"

TreatmentScene::TreatmentFrame TreatmentTestScene::testFrame(const Case& test, std::vector<ToolSpec> tools) {
    for (ToolSpec& tool : tools) tool.guide = GuideKind::None;  // the test's hints are its own
    TreatmentFrame f = frameOf(Kind::Test, test.layout, std::move(tools));
    f.shelf.clear();
    f.firstToolNo = 0;
    f.allToolsAtOnce = true;
    f.caseTitle = test.title;
    f.caseRoom = test.room;
    f.checkIn = test.checkIn;
    return f;
}

engine::Scene* TreatmentTestScene::unknownTest(int id) {
    engine::log("treatment test: no test %d", id);
    return engine::Scene::create();
}

void TreatmentTestScene::onFirstEntry() {
    _done.assign(2, false);
    if (BasePatientNode* patient = getPatient()) patient->blink();
}

void TreatmentTestScene::onEnter() {
    TreatmentSceneOf<BasePatientNode>::onEnter();
    resetPatientEyes();
}

void TreatmentTestScene::onEnterTransitionDidFinish() {
    TreatmentSceneOf<BasePatientNode>::onEnterTransitionDidFinish();
    if (!getOnEnterTransitionDidFinishedFirstLoad()) return;
    setOnEnterTransitionDidFinishedFirstLoad(false);
    // Runs at the opening's last frame, or at once when there is none, so the tools cannot be used
    // while the opening plays.
    auto setUp = [this] {
        setUpTools();
        initGuide();
    };
    engine::layout::Timeline* opening = getTimeline();
    if (!opening || !opening->isAnimationInfoExists(_opening)) return setUp();
    opening->setAnimationEndCallFunc(_opening, setUp);
    opening->play(_opening, false);
}

void TreatmentTestScene::showNextHint() {
    if (_done[0] && _done[1]) return;
    if (GameGuideLayer* guides = getGuideLayer()) {
        guides->hideAll();
        // Only a hint the scene registered is shown again (an unknown name would make a stray guide).
        if (guides->getGuide(nextHint())) guides->showClickGuide(engine::Vec2::ZERO, nextHint());
    }
}

bool TreatmentTestScene::markDone(int no) {
    // A number other than 0 or 1 changes nothing, and marking a tool twice is harmless; either way
    // the return value still reports both flags.
    if (no >= 0 && no < 2) _done[static_cast<size_t>(no)] = true;
    return _done[0] && _done[1];
}

void TreatmentTestScene::closeWith(const char* animation) {
    auto done = [this] {
        showResultLayer();
        BXAD::showAD(false, true, 0);
    };
    engine::layout::Timeline* closing = scenelayout::timeline(_sceneName);
    // Without the animation no end callback would come, so the result layer is shown directly.
    if (!closing || !closing->isAnimationInfoExists(animation)) return done();
    runAction(closing);
    closing->setAnimationEndCallFunc(animation, done);
    closing->play(animation, false);
}

void TreatmentTestScene::backCallback(engine::Ref* sender) {
    // Once _leaving is set, further taps are dropped before any sound plays.
    if (_leaving) return;
    playSound(kTouchSound);  // the frame's back plays it a second time
    TreatmentSceneOf<BasePatientNode>::backCallback(sender);
}

void TreatmentTestScene::shareCallback(engine::Ref* sender) {
    playSound(kTouchSound);
    TreatmentSceneOf<BasePatientNode>::shareCallback(sender);
}
