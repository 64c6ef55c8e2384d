#pragma once
// A running scene for the framework's touch classes: touches injected through the director's event
// dispatcher at world points (the frame is the 320 x 480 design area), pictures made in memory, and a
// journal of what delegates heard.
#include "PictureSupport.h"
#include "SceneSupport.h"
#include "engine/core/Event.h"

using ndtest::Journal;
using ndtest::makePicture;

struct TouchTest : ndtest::SceneTest {
    void advance(float seconds) { tick(static_cast<int>(seconds * 60.0f + 0.5f)); }
    void tilt(double x, double y, double z) {
        engine::Acceleration a;
        a.x = x;
        a.y = y;
        a.z = z;
        // Samples closer than the sampling interval are dropped; the dispatcher outlives a test.
        static double time = 1000.0;
        a.timestamp = (time += 1.0);
        dispatcher()->handleAccelerationSample(a);
    }
};
