/*
 * Turns a loaded nurse layout into one of two dialogues by showing and hiding nodes by name, then
 * plays its entrance animation. Nodes that are not found are skipped. A caller has to add the
 * layer to a running scene before asking for the next button, because the pointer is filled in
 * onEnter and is null until then.
 */
#include "WorkPlace/NRListeningGameGuideLayer.h"

#include <string>

#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "UICommon/SceneLayout.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Button.h"

QP_CCS_READER(NRListeningGameGuideLayer);

NRListeningGameGuideLayer* NRListeningGameGuideLayer::layerWithCSLoader() {
    return dynamic_cast<NRListeningGameGuideLayer*>(scenelayout::loadAtWindowSize(kLayoutFile));
}

engine::Node* NRListeningGameGuideLayer::find(const std::string& name) {
    return qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(this, name);
}

void NRListeningGameGuideLayer::setShown(const char* name, bool shown) {
    if (engine::Node* node = find(name)) node->setVisible(shown);
}

// The cast gives null when "secenButton" is absent or is not a button, so callers test
// getNextButton before binding a listener.
void NRListeningGameGuideLayer::onEnter() {
    engine::Layer::onEnter();
    _nextButton = dynamic_cast<engine::ui::Button*>(find("secenButton"));
}

void NRListeningGameGuideLayer::dressUpNurse() {
    setShown("body_0_0", true);
    setShown("body_0", false);
    setShown("hair_1", true);
    setShown("hair", false);
    setShown("makeup_mz_5", true);
}

void NRListeningGameGuideLayer::showCongratulationDiolague() {
    dressUpNurse();
    setShown("dialogue", false);
    setShown("targetScore", false);
    setShown("congratulations", true);
    if (engine::Node* next = find("secenButton")) next->setVisible(true);
    setShown("covershade", true);
    if (engine::layout::Timeline* timeline = scenelayout::timeline(kLayoutFile)) {
        runAction(timeline);
        timeline->play("animation", false);
    }
}

// Only the nurse's look changes here. The bubble, the texts, the next button and the shade stay as
// the layout or an earlier call left them.
void NRListeningGameGuideLayer::showTargetDiolague() {
    dressUpNurse();
    engine::layout::Timeline* timeline = scenelayout::timeline(kLayoutFile);
    if (!timeline) return;
    runAction(timeline);
    // Set before play, so the end of the entrance is not missed. The waiting loop starts from this
    // callback, once the entrance has played out.
    timeline->setLastFrameCallFunc([this] {
        if (engine::layout::Timeline* loop = scenelayout::timeline(kLayoutFile)) {
            runAction(loop);
            loop->play("runLoop", true);
        }
    });
    timeline->play("animation", false);
}

void NRListeningGameGuideLayer::setBlockWords(const std::string& text) { scenelayout::setNodeText(find("congratulations"), text); }

void NRListeningGameGuideLayer::setTargetNum(int n) { scenelayout::setNodeText(find("targetScore"), std::to_string(n)); }
