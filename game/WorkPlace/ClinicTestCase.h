#pragma once
// What the tests that end the clinic's cases (the eye test, the smell test, the listening scene) know of
// the case they end, and the name and number each test scene keeps: the path of its layout and its test
// id (0 the man, 1 the old man, 2 the old woman, 3 the woman).
#include <string>

namespace engine {
class Scene;
}

/// One patient's test: its layout, the check-in that begins the case again, the case's collection-book
/// entry and its clinic room.
struct ClinicTestCase {
    const char* layout;
    engine::Scene* (*checkIn)();
    const char* title;
    int room;
};

/// The scene name and number of a test scene.
class ClinicTestScene {
public:
    virtual ~ClinicTestScene() = default;
    virtual const std::string& getSceneName() const { return _sceneName; }
    virtual void setSceneName(std::string name) { _sceneName = std::move(name); }
    virtual int getSceneID() const { return _sceneId; }
    virtual void setSceneID(int id) { _sceneId = id; }

protected:
    std::string _sceneName;
    int _sceneId = 0;
};
