/*
 * Plays the lying patient's part up to the quilt being pulled. The first entry starts the
 * uncovered blinking; the quilt's touch then plays the cover animation, whose end reports to the
 * scene and turns the patient sad.
 */
#include "WorkPlace/LiePatientNodes.h"

#include "Framework/QPCcsReader.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/PatientDelegate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/layout/Timeline.h"

QP_CCS_READER(LiePatientWomanNode);
QP_CCS_READER(PatientManNode);

engine::layout::TouchCallback LiePatientNode::onLocateTouchCallback(const std::string& name) {
    return qp::locateTouchCallback(this, name, {{"cover", &LiePatientNode::coverQuilt}});
}

bool LiePatientNode::init() { return BasePatientNode::init(); }

void LiePatientNode::onEnter() {
    BasePatientNode::onEnter();
    if (!getOnEnterFirstLoad()) return;  // back from a pushed scene: nothing starts again
    setOnEnterFirstLoad(false);
    _covered = false;
    engine::layout::Timeline* timeline = scenelayout::timeline(_layoutFile);
    if (!timeline) return;
    setTimeline(timeline);
    // The timeline advances only while a node runs it, so this comes before the first expression.
    runAction(timeline);
    playExpression("noCoverBlink", true);
}

void LiePatientNode::coverQuilt(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::BEGAN) return;
    if (_delegate) _delegate->hideGuide();
    playExpression("cover", false);
    if (_timeline) {
        // The timeline calls back from the patient's own actions, which end with the patient.
        _timeline->setAnimationEndCallFunc("cover", [this] {
            if (_delegate) _delegate->cover();
            sad();
        });
        // Set only at the touch, so a "happy" played before it has no fall back to sad from here.
        _timeline->setAnimationEndCallFunc("happy", [this] { sad(); });
    }
    // True from the touch on, while the scene hears cover() only when the animation ends.
    _covered = true;
    // Stops a second touch from restarting the animation and reporting cover() again.
    if (auto* quilt = dynamic_cast<engine::ui::Widget*>(getChildByName("quilt"))) quilt->setEnabled(false);
    engine::AudioEngine::getInstance()->playEffect(kCoverSound, false, 1.0f, 0.0f, 1.0f);
}
