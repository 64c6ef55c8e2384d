/*
 * Freezes and releases the particle systems among a layer's direct children by unscheduling and
 * scheduling their updates.
 */
#include "UICommon/CelebrateParticlesLayer.h"

#include "Framework/QPCcsReader.h"
#include "engine/render/ParticleSystem.h"

QP_CCS_READER(CelebrateParticlesLayer);

void CelebrateParticlesLayer::onEnter() {
    Layer::onEnter();
    // Comes after the base entry, so that updates started during that entry are cancelled too.
    stop();
}

void CelebrateParticlesLayer::play() {
    for (engine::Node* child : getChildren())
        if (auto* particles = dynamic_cast<engine::ParticleSystem*>(child)) particles->scheduleUpdate();
}

void CelebrateParticlesLayer::stop() {
    for (engine::Node* child : getChildren())
        if (auto* particles = dynamic_cast<engine::ParticleSystem*>(child)) particles->unscheduleUpdate();
}
