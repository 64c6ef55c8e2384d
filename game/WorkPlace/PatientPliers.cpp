/*
 * Looks up the four plier sprites by name once and later changes their pictures through the kept
 * pointers, so setTexture has no effect until find has run.
 */
#include "WorkPlace/PatientPliers.h"

#include "Framework/QPUIHelper.h"
#include "engine/render/Sprite.h"

void PatientPliers::find(engine::Node* face) {
    auto* ui = qp::Singleton<qp::QPUIHelper>::getInstance();
    auto sprite = [&](const char* name) { return dynamic_cast<engine::Sprite*>(ui->seekNodeByName(face, name)); };
    one = sprite("plierOne");
    oneCorner = sprite("plierOneCorner");
    two = sprite("plierTwo");
    twoCorner = sprite("plierTwoCorner");
}

void PatientPliers::setTexture(int which, const std::string& plier, const std::string& corner) const {
    // PlierPullScene gives empty names for a design outside 1 to 4, which leaves the current
    // pictures on.
    if (plier.empty() || corner.empty() || (which != 1 && which != 2)) return;
    engine::Sprite* sprite = which == 1 ? one : two;
    engine::Sprite* piece = which == 1 ? oneCorner : twoCorner;
    if (sprite) sprite->setTexture(plier);
    if (piece) piece->setTexture(corner);
}
