#pragma once
// Play tests of the clinic: each test puts its own scene on the screen in place of whatever a test before
// it left there, and leaves an empty scene behind.
#include "../ScenePlay.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

class ClinicPlay : public ScenePlay {
protected:
    /// Launches the driver (once) and replaces the running scene with `scene`, entered.
    void showScene(engine::Scene* scene) {
        start();
        engine::Director::getInstance()->replaceScene(scene);
        driver->step();
    }
    /// Launches the driver (once): the asset pack is on the search paths from here on.
    void start() {
        if (!driver) launch([] { return engine::Scene::create(); });
    }
    /// A scene holding `node` (entered once shown).
    void showNode(engine::Node* node) {
        engine::Scene* scene = engine::Scene::create();
        if (node) scene->addChild(node);
        showScene(scene);
    }
    void TearDown() override {
        if (!driver) return;
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        driver->step(2);
    }
};
