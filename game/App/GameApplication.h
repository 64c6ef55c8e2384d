#pragma once
// The application object: what the engine calls when the app is launched, sent to the background and
// brought back.
//
// Launch: the text store is made and willEnter set; missing files are not announced; a 900 x 640 view
// stands in when the host gave the engine none; the design size, scale factor and search paths follow
// the platform (on Android a design width of 320 with the height in the screen's proportion, scale 1,
// "sd" and "sd/Extensions"); frames every 1/60 s; the start scene runs; the remote configuration is
// asked for the app version; the cross-promotion list gets its installed-app check; the
// add-to-home-screen check runs 0.3 s later; the arcade's table is read (no bonuses, no level lock,
// diamonds; arcade level 25); the analytics user is refreshed.
// Background: willEnter cleared, frames stopped, music and effects paused.
// Foreground: frames, music and effects resumed; the configuration refreshed 0.4 s later and the
// analytics user 0.1 s later; after a background, willEnter set again and the check run once more.
//
// The screen geometry every scene relies on, fixed at launch:
//
//                          before launch   after launch on Android
//   kSizeDevice            320 x 480       320 x 480 (what scenes are laid out against)
//   kMiniGameSizeDevice    320 x 480       kSizeDevice (the arcade's design size)
//   qp::size               640 x 960       kSizeDevice
//   sizeScale              1.0             1.0 (distances and speeds are multiplied by it)
//   qp::scale              1.0             sizeScale x 0.5
//   GZConstant::s_scale    1.0             sizeScale
//   willEnter              false           true; false while the game is in the background
#include <string>
#include <vector>

#include "Framework/GZConstant.h"
#include "engine/core/Application.h"
#include "engine/core/Device.h"
#include "engine/core/Math.h"

namespace engine {
class Scene;
}

class WeakListener;

extern engine::Size kSizeDevice;
extern engine::Size kMiniGameSizeDevice;
extern float sizeScale;
extern bool willEnter;

namespace qp {
extern engine::Size size;
extern float scale;
}  // namespace qp

class GameApplication : public engine::Application {
public:
    GameApplication();
    ~GameApplication() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    /// Answers true; nothing calls it.
    virtual bool initInstance() { return true; }

    /// The timer target (null before launch).
    WeakListener* getListener() const { return _listener; }

    /// The screen set-up of a platform for a screen of `screen` pixels.
    struct ScreenSetup {
        engine::Size sizeDevice;
        float sizeScale = 1.0f;
        std::vector<std::string> searchPaths;
        engine::Size designResolution;
    };
    static ScreenSetup screenSetupFor(engine::TargetPlatform platform, const engine::Size& screen);

    /// The first scene: the start scene.
    static engine::Scene* createStartScene();
    /// The layout the start scene shows.
    static constexpr const char* kStartLayout = "Ccs/UICommon/StartScene/StartScene.csb";

private:
    WeakListener* _listener = nullptr;  // retained
};
