#pragma once
// The jump game's platform patterns: 21 small grids of platforms that the level stacks one above the other.
// For pattern t: `matrixWidth`[t] rows and `matrixHeight`[t] columns; its cells `matrixCells`[t] row by row
// from the lowest (row r, column c at r x columns + c; 1 a platform, 0 nothing); the gap between columns
// `matrixDisX`[t] and between rows `matrixDisY`[t], the shift of each row in platform widths
// `matrixDisOffX`[t] and the range of the random left margin `matrixRandomMax`[t]. Every use halves these
// four values and passes the half through dynamicValue().
namespace MiniGameJump {

constexpr int kPatterns = 21;

extern const int matrixWidth[kPatterns];
extern const int matrixHeight[kPatterns];
extern const int matrixDisX[kPatterns];
extern const int matrixDisY[kPatterns];
extern const float matrixDisOffX[kPatterns];
extern const int matrixRandomMax[kPatterns];
extern const int* const matrixCells[kPatterns];

/// Whether pattern t has a platform at row r, column c (false outside the pattern).
inline bool hasPlatform(int t, int r, int c) {
    if (t < 0 || t >= kPatterns || r < 0 || r >= matrixWidth[t] || c < 0 || c >= matrixHeight[t]) return false;
    return matrixCells[t][r * matrixHeight[t] + c] == 1;
}

}  // namespace MiniGameJump
