#pragma once
// The game's application object: the host creates one, launches it, and tells it when the game
// goes to the background and comes back. The game derives from it.
#include <string>

#include "engine/core/Device.h"

namespace engine {

class Application {
public:
    /// The newest application object (hosts make exactly one); nullptr when there is none.
    static Application* getInstance();

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Called once by the host after the engine is up: the game sets itself up and runs its first
    /// scene. False ends the launch.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The game leaves the screen (home button, a call): the host pauses the frames after this.
    virtual void applicationDidEnterBackground() {}
    /// The game comes back: the host resumes the frames before this.
    virtual void applicationWillEnterForeground() {}

    TargetPlatform getTargetPlatform() const { return Device::getTargetPlatform(); }
    Language getCurrentLanguage() const { return Device::getCurrentLanguage(); }
    std::string getCurrentLanguageCode() const { return Device::getCurrentLanguageCode(); }
};

}  // namespace engine
