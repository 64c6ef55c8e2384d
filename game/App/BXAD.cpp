/*
 * Passes the banner calls on to bxjni, converting the height to design units and checking the
 * remote switch before asking about stickee ads.
 */
#include "App/BXAD.h"

#include "App/AppConfig.h"
#include "App/BXJniCalls.h"
#include "engine/core/Director.h"

void BXAD::showAD(bool show, bool flag, int option) { bxjni::showAD(show, flag, option); }
void BXAD::removeAD() { bxjni::removeAD(); }

float BXAD::getAdHeight() {
    const float pixels = bxjni::getAdHeight();
    engine::Director* director = engine::Director::getInstance();
    const float frameHeight = director->getFrameSize().height;
    // The negated comparison also catches NaN.
    if (!(frameHeight > 0.f)) return 0.f;
    // With 100 pixels, a window height of 960 and a frame height of 1920 the result is 50.
    return pixels * director->getWinSize().height / frameHeight;
}

bool BXAD::isStickeeReady() {
    if (!AppConfig::getInstance()->getIsStickee()) return false;
    return bxjni::isStickeeReady();
}

void BXAD::showMCAdStickeeDirectly(bool show, int option) { bxjni::showMCAdStickee(show, option); }
void BXAD::loadAD() { bxjni::loadAD(); }
void BXAD::showTJ() { bxjni::showTJ(); }
