#pragma once
// The demo ward game-host plays with --demo (the engine on its own, without the game): a title, a
// ball that rolls to and fro, a play button that counts its taps (with a click), and a heart to drag onto the
// bed (with a chime). Node names for scripts: PlayButton, TapCount, Heart, Bed, Ball, Title.
#include "engine/core/Application.h"

namespace gamehost {

class DemoApp : public engine::Application {
public:
    /// Sets the design resolution (360 x 640 points, fixed width) and runs the ward.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

}  // namespace gamehost
