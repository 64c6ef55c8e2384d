#pragma once
// The drawing pad's copy of the screen scale factor (1.0 until launch; the launch sets it to
// sizeScale).
struct GZConstant {
    static float s_scale;
};
