/*
 * Drives the nurse's dialogue with the helpers declared beside the mini-game guide. The first
 * onEnter() finds the button and adds the girl; the caller then sets the text and chooses the
 * version with the target picture, which is animated, or the one without it, which stands still.
 */
#include "UICommon/NurseGuideLayer.h"

#include "Extension/RewardLayouts.h"
#include "Framework/QPCSLoader.h"
#include "Framework/QPCcsReader.h"
#include "UICommon/MiniGameGuideLayer.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

QP_CCS_READER(NurseGuideLayer);

NurseGuideLayer* NurseGuideLayer::layerWithCSLoader() {
    auto* layer = dynamic_cast<NurseGuideLayer*>(qp::QPCSLoader::createNodeWithVisibleSize(kLayout));
    if (!layer) engine::log("%s: no nurse guide", kLayout);
    return layer;
}

void NurseGuideLayer::onEnter() {
    Layer::onEnter();
    // A second entry keeps the girl and the button found on the first, including a button the
    // caller has set since.
    if (!getOnEnterFirstLoad()) return;
    setOnEnterFirstLoad(false);
    _nextButton = rewards::seekButton(this, "secenButton");
    _charactor = guides::addWorkPlaceGirl(this);
}

void NurseGuideLayer::setDialogueText(const std::string& text) {
    if (!rewards::setText(rewards::seek(this, "dialogue"), text)) engine::log("%s: no \"dialogue\" text", kLayout);
}

void NurseGuideLayer::showTargetDiolague() {
    for (const char* name : {"secenButton", "covershade"})
        if (engine::Node* node = rewards::seek(this, name)) node->setVisible(true);
    guides::playThenLoop(this, kLayout);
}

void NurseGuideLayer::showWithoutTargetDiolague() {
    for (const char* name : {"secenButton", "covershade"})
        if (engine::Node* node = rewards::seek(this, name)) node->setVisible(true);
    // showTargetDiolague() does not turn these two nodes back on, so hiding them lasts for later
    // calls on the same layer.
    for (const char* name : {"FileNode_1", "Sprite_56"})
        if (engine::Node* node = rewards::seek(this, name)) node->setVisible(false);
}
