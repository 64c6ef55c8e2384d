#include "MiniGames/Jump/MiniGameJumpPatterns.h"

// The level's platform patterns. Each is rows x columns cells, row by row from the lowest row (cell of row
// r, column c at r x columns + c); 1 is a platform. The distances are in design points before halving.
namespace MiniGameJump {

const int matrix0[] = {
    1, 1, 1, 1, 1, 1, 1, 1,  // row 0: oooooooo
    0, 1, 1, 1, 1, 1, 1, 1,  // row 1: .ooooooo
    0, 0, 1, 1, 1, 1, 1, 1,  // row 2: ..oooooo
    0, 0, 0, 1, 1, 1, 1, 1,  // row 3: ...ooooo
    0, 0, 0, 0, 1, 1, 1, 1,  // row 4: ....oooo
    0, 0, 0, 0, 0, 1, 1, 1,  // row 5: .....ooo
    0, 0, 0, 0, 0, 0, 1, 1,  // row 6: ......oo
    0, 0, 0, 0, 0, 0, 0, 1,  // row 7: .......o
    1, 0, 0, 0, 0, 0, 0, 0,  // row 8: o.......
    1, 1, 0, 0, 0, 0, 0, 0,  // row 9: oo......
    1, 1, 1, 0, 0, 0, 0, 0,  // row 10: ooo.....
    1, 1, 1, 1, 0, 0, 0, 0,  // row 11: oooo....
    1, 1, 1, 1, 1, 0, 0, 0,  // row 12: ooooo...
    1, 1, 1, 1, 1, 1, 0, 0,  // row 13: oooooo..
};
const int matrix1[] = {
    1, 1, 1, 1,  // row 0: oooo
    1, 1, 1, 1,  // row 1: oooo
    1, 1, 1, 1,  // row 2: oooo
    1, 1, 1, 1,  // row 3: oooo
    1, 1, 1, 1,  // row 4: oooo
    1, 1, 1, 1,  // row 5: oooo
    1, 1, 1, 1,  // row 6: oooo
    1, 1, 1, 1,  // row 7: oooo
    1, 1, 1, 1,  // row 8: oooo
    1, 1, 1, 1,  // row 9: oooo
    1, 1, 1, 1,  // row 10: oooo
    1, 1, 1, 1,  // row 11: oooo
    1, 1, 1, 1,  // row 12: oooo
    1, 1, 1, 1,  // row 13: oooo
    1, 1, 1, 1,  // row 14: oooo
    1, 1, 1, 1,  // row 15: oooo
    1, 1, 1, 1,  // row 16: oooo
    1, 1, 1, 1,  // row 17: oooo
    1, 1, 1, 1,  // row 18: oooo
    1, 1, 1, 1,  // row 19: oooo
};
const int matrix2[] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // row 0: oooooooooo
    0, 1, 1, 1, 1, 1, 1, 1, 1, 0,  // row 1: .oooooooo.
    0, 0, 1, 1, 1, 1, 1, 1, 0, 0,  // row 2: ..oooooo..
    0, 0, 0, 1, 1, 1, 1, 0, 0, 0,  // row 3: ...oooo...
    0, 0, 0, 0, 1, 1, 0, 0, 0, 0,  // row 4: ....oo....
};
const int matrix3[] = {
    1, 0, 1,  // row 0: o.o
    0, 1, 0,  // row 1: .o.
    1, 0, 1,  // row 2: o.o
};
const int matrix4[] = {
    1, 1, 0, 0, 0,  // row 0: oo...
    0, 1, 1, 0, 0,  // row 1: .oo..
    0, 0, 1, 1, 0,  // row 2: ..oo.
    0, 0, 0, 1, 1,  // row 3: ...oo
    0, 0, 1, 1, 0,  // row 4: ..oo.
    0, 1, 1, 0, 0,  // row 5: .oo..
    1, 1, 0, 0, 0,  // row 6: oo...
    0, 1, 1, 0, 0,  // row 7: .oo..
    0, 0, 1, 1, 0,  // row 8: ..oo.
    0, 0, 0, 1, 1,  // row 9: ...oo
    0, 0, 1, 1, 0,  // row 10: ..oo.
    0, 1, 1, 0, 0,  // row 11: .oo..
    1, 1, 0, 0, 0,  // row 12: oo...
};
const int matrix5[] = {
    0, 0, 0, 1, 1,  // row 0: ...oo
    0, 0, 1, 1, 0,  // row 1: ..oo.
    0, 1, 1, 0, 0,  // row 2: .oo..
    1, 1, 0, 0, 0,  // row 3: oo...
    0, 1, 1, 0, 0,  // row 4: .oo..
    0, 0, 1, 1, 0,  // row 5: ..oo.
    0, 0, 0, 1, 1,  // row 6: ...oo
    0, 0, 1, 1, 0,  // row 7: ..oo.
    0, 1, 1, 0, 0,  // row 8: .oo..
    1, 1, 0, 0, 0,  // row 9: oo...
    0, 1, 1, 0, 0,  // row 10: .oo..
    0, 0, 1, 1, 0,  // row 11: ..oo.
    0, 0, 0, 1, 1,  // row 12: ...oo
};
const int matrix6[] = {
    0, 0, 0, 1, 0, 0, 0,  // row 0: ...o...
    0, 0, 1, 1, 1, 0, 0,  // row 1: ..ooo..
    0, 1, 1, 1, 1, 1, 0,  // row 2: .ooooo.
    1, 1, 1, 1, 1, 1, 1,  // row 3: ooooooo
    0, 1, 1, 1, 1, 1, 0,  // row 4: .ooooo.
    0, 0, 1, 1, 1, 0, 0,  // row 5: ..ooo..
    0, 0, 0, 1, 0, 0, 0,  // row 6: ...o...
};
const int matrix7[] = {
    1,  // row 0: o
    1,  // row 1: o
    1,  // row 2: o
    1,  // row 3: o
    1,  // row 4: o
    1,  // row 5: o
    1,  // row 6: o
    1,  // row 7: o
    1,  // row 8: o
    1,  // row 9: o
    1,  // row 10: o
    1,  // row 11: o
    1,  // row 12: o
    1,  // row 13: o
    1,  // row 14: o
    1,  // row 15: o
    1,  // row 16: o
    1,  // row 17: o
    1,  // row 18: o
    1,  // row 19: o
};
const int matrix8[] = {
    1,  // row 0: o
    1,  // row 1: o
    1,  // row 2: o
    1,  // row 3: o
    1,  // row 4: o
    1,  // row 5: o
    1,  // row 6: o
    1,  // row 7: o
    1,  // row 8: o
    1,  // row 9: o
    1,  // row 10: o
    1,  // row 11: o
    1,  // row 12: o
    1,  // row 13: o
    1,  // row 14: o
    1,  // row 15: o
    1,  // row 16: o
    1,  // row 17: o
    1,  // row 18: o
    1,  // row 19: o
};
const int matrix9[] = {
    1, 0, 0,  // row 0: o..
    1, 0, 0,  // row 1: o..
    1, 0, 0,  // row 2: o..
    1, 0, 0,  // row 3: o..
    1, 0, 0,  // row 4: o..
    0, 1, 0,  // row 5: .o.
    0, 1, 0,  // row 6: .o.
    0, 1, 0,  // row 7: .o.
    0, 1, 0,  // row 8: .o.
    0, 1, 0,  // row 9: .o.
    0, 0, 1,  // row 10: ..o
    0, 0, 1,  // row 11: ..o
    0, 0, 1,  // row 12: ..o
    0, 0, 1,  // row 13: ..o
    0, 0, 1,  // row 14: ..o
};
const int matrix10[] = {
    0, 0, 1,  // row 0: ..o
    0, 0, 1,  // row 1: ..o
    0, 0, 1,  // row 2: ..o
    0, 0, 1,  // row 3: ..o
    0, 0, 1,  // row 4: ..o
    0, 1, 0,  // row 5: .o.
    0, 1, 0,  // row 6: .o.
    0, 1, 0,  // row 7: .o.
    0, 1, 0,  // row 8: .o.
    0, 1, 0,  // row 9: .o.
    1, 0, 0,  // row 10: o..
    1, 0, 0,  // row 11: o..
    1, 0, 0,  // row 12: o..
    1, 0, 0,  // row 13: o..
    1, 0, 0,  // row 14: o..
};
const int matrix11[] = {
    1, 0,  // row 0: o.
    0, 1,  // row 1: .o
    1, 0,  // row 2: o.
    0, 1,  // row 3: .o
    1, 0,  // row 4: o.
    0, 1,  // row 5: .o
    1, 0,  // row 6: o.
    0, 1,  // row 7: .o
};
const int matrix12[] = {
    1,  // row 0: o
};
const int matrix13[] = {
    1, 0, 0, 1,  // row 0: o..o
};
const int matrix14[] = {
    0, 0, 0, 1, 0, 0, 0,  // row 0: ...o...
    0, 0, 1, 0, 1, 0, 0,  // row 1: ..o.o..
    0, 1, 0, 0, 0, 1, 0,  // row 2: .o...o.
    1, 0, 0, 0, 0, 0, 1,  // row 3: o.....o
};
const int matrix15[] = {
    0, 1, 1, 0, 0, 0, 0,  // row 0: .oo....
    0, 0, 0, 0, 1, 1, 0,  // row 1: ....oo.
    0, 0, 1, 1, 0, 0, 0,  // row 2: ..oo...
    0, 0, 0, 0, 0, 1, 1,  // row 3: .....oo
    1, 1, 0, 0, 0, 0, 0,  // row 4: oo.....
};
const int matrix16[] = {
    1, 1,  // row 0: oo
};
const int matrix17[] = {
    0, 0, 1,  // row 0: ..o
    0, 1, 0,  // row 1: .o.
    1, 0, 0,  // row 2: o..
    1, 0, 0,  // row 3: o..
    1, 0, 0,  // row 4: o..
    1, 0, 0,  // row 5: o..
    0, 1, 0,  // row 6: .o.
    0, 0, 1,  // row 7: ..o
    0, 1, 0,  // row 8: .o.
    1, 0, 0,  // row 9: o..
    1, 0, 0,  // row 10: o..
    1, 0, 0,  // row 11: o..
    1, 0, 0,  // row 12: o..
};
const int matrix18[] = {
    0, 1, 0, 0, 0, 0,  // row 0: .o....
    0, 0, 0, 0, 0, 1,  // row 1: .....o
    1, 0, 0, 0, 0, 0,  // row 2: o.....
    0, 0, 0, 0, 1, 0,  // row 3: ....o.
};
const int matrix19[] = {
    0, 1, 0,  // row 0: .o.
    0, 1, 0,  // row 1: .o.
    0, 1, 0,  // row 2: .o.
    0, 1, 0,  // row 3: .o.
    0, 1, 0,  // row 4: .o.
    0, 1, 0,  // row 5: .o.
    0, 0, 0,  // row 6: ...
    0, 0, 0,  // row 7: ...
    0, 0, 0,  // row 8: ...
    1, 0, 1,  // row 9: o.o
    1, 0, 1,  // row 10: o.o
    1, 0, 1,  // row 11: o.o
    1, 0, 1,  // row 12: o.o
    1, 0, 1,  // row 13: o.o
    1, 0, 1,  // row 14: o.o
    0, 0, 0,  // row 15: ...
    0, 0, 0,  // row 16: ...
    0, 0, 0,  // row 17: ...
    0, 0, 1,  // row 18: ..o
    0, 0, 1,  // row 19: ..o
    0, 0, 1,  // row 20: ..o
    0, 0, 1,  // row 21: ..o
    0, 0, 1,  // row 22: ..o
    0, 0, 1,  // row 23: ..o
};
const int matrix20[] = {
    0, 1, 0,  // row 0: .o.
    0, 1, 0,  // row 1: .o.
    0, 1, 0,  // row 2: .o.
    0, 1, 0,  // row 3: .o.
    0, 1, 0,  // row 4: .o.
    0, 1, 0,  // row 5: .o.
    0, 0, 0,  // row 6: ...
    0, 0, 0,  // row 7: ...
    0, 0, 0,  // row 8: ...
    1, 0, 1,  // row 9: o.o
    1, 0, 1,  // row 10: o.o
    1, 0, 1,  // row 11: o.o
    1, 0, 1,  // row 12: o.o
    1, 0, 1,  // row 13: o.o
    1, 0, 1,  // row 14: o.o
    0, 0, 0,  // row 15: ...
    0, 0, 0,  // row 16: ...
    0, 0, 0,  // row 17: ...
    1, 0, 0,  // row 18: o..
    1, 0, 0,  // row 19: o..
    1, 0, 0,  // row 20: o..
    1, 0, 0,  // row 21: o..
    1, 0, 0,  // row 22: o..
    1, 0, 0,  // row 23: o..
};
const int matrixWidth[kPatterns] = {14, 20, 5, 3, 13, 13, 7, 20, 20, 15, 15, 8, 1, 1, 4, 5, 1, 13, 4, 24, 24};
const int matrixHeight[kPatterns] = {8, 4, 10, 3, 5, 5, 7, 1, 1, 3, 3, 2, 1, 4, 7, 7, 2, 3, 6, 3, 3};
const int matrixDisX[kPatterns] = {10, 20, 5, 50, 5, 5, 5, 0, 0, 200, 200, 300, 0, 120, 20, 35, 350, 230, 40, 225, 225};
const int matrixDisY[kPatterns] = {10, 25, 200, 50, 50, 50, 5, 40, 40, 160, 160, 200, 0, 0, 200, 200, 0, 200, 200, 0, 0};
const float matrixDisOffX[kPatterns] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, -0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
const int matrixRandomMax[kPatterns] = {90, 340, 4, 360, 320, 320, 190, 10, 10, 60, 60, 220, 580, 40, 100, 10, 170, 0, 30, 10, 10};
const int* const matrixCells[kPatterns] = {matrix0, matrix1, matrix2, matrix3, matrix4, matrix5, matrix6, matrix7, matrix8, matrix9, matrix10, matrix11, matrix12, matrix13, matrix14, matrix15, matrix16, matrix17, matrix18, matrix19, matrix20};

}  // namespace MiniGameJump
