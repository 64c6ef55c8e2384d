/*
 * Gives the four seated patients one shared first entry, which attaches the timeline of each one's
 * own layout and turns the end of "happy" into sad().
 */
#include "WorkPlace/SitPatientNodes.h"

#include "Framework/QPCcsReader.h"
#include "UICommon/SceneLayout.h"
#include "engine/layout/Timeline.h"

QP_CCS_READER(SitPatientManNode);
QP_CCS_READER(SitPatientOldManNode);
QP_CCS_READER(SitPatientOldWomanNode);
QP_CCS_READER(SitPatientWomanNode);

bool SitPatientNode::init() { return BasePatientNode::init(); }

void SitPatientNode::onEnter() {
    BasePatientNode::onEnter();
    if (!getOnEnterFirstLoad()) return;
    // Cleared before the timeline is loaded, so an entry that finds none is not tried again.
    setOnEnterFirstLoad(false);
    engine::layout::Timeline* timeline = scenelayout::parkedTimeline(this, _layoutFile);
    if (!timeline) return;
    setTimeline(timeline);
    // The timeline calls back from the patient's own actions, which end with the patient.
    timeline->setAnimationEndCallFunc("happy", [this] { sad(); });
}
