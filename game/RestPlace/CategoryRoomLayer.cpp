/*
 * Clears the first-load flag, after the scene base has handled the transition's end with the flag
 * still as it was.
 */
#include "RestPlace/CategoryRoomLayer.h"

void CategoryRoomLayer::onEnterTransitionDidFinish() {
    LXIAPScene::onEnterTransitionDidFinish();
    setOnEnterTransitionDidFinishedFirstLoad(false);
}
