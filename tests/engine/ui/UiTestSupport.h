#pragma once
// What the widget tests share: a running scene, pictures made in memory, touches injected through the
// director's event dispatcher (world points; the frame is the 320x480 design area), and a journal.
#include "PictureSupport.h"
#include "SceneSupport.h"

namespace uitest {

using ndtest::Journal;
using ndtest::kFrame;
using ndtest::makePicture;

struct UiTest : ndtest::SceneTest {
    void tap(engine::Vec2 p) {
        down(p);
        up(p);
    }
};

inline const char* name(int type) {
    static const char* names[] = {"began", "moved", "ended", "cancelled"};
    return type >= 0 && type < 4 ? names[type] : "?";
}

}  // namespace uitest
