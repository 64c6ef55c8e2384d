#pragma once
// A layer of particle systems placed by a layout (the result layer's "FileNode_celebrate"). Its particles
// stay frozen from its entry until play(): a visible layer emits nothing before it is told to.
#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "engine/core/Layer.h"

class CelebrateParticlesLayer : public engine::layout::CallbackProvider,
                                public qp::QPCcsFileInit,
                                public engine::Layer {
public:
    static constexpr const char* kLayoutFile =
        "Ccs/Extension/UICommon/DisplayUILayer/CelebrateParticlesLayer.csb";

    ENGINE_CREATE_FUNC(CelebrateParticlesLayer)

    void onEnter() override;
    /// Every child particle system emits and moves.
    void play();
    /// Every child particle system freezes where it stands.
    void stop();

protected:
    CelebrateParticlesLayer() = default;
};
