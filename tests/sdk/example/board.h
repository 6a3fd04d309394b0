/* The drawing board: pens, lines, filled shapes and text alignments drawn with the platform's GDI,
 * shared by the Board program and the checks that hold its pixels on the unit and the desktop. */
#ifndef BOARD_H
#define BOARD_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#define BOARD_WIDTH 560
#define BOARD_HEIGHT 300
/* The board's rows: the pens, the shapes and the text boxes. */
#define BOARD_PENS_TOP 10
#define BOARD_SHAPES_TOP 110
#define BOARD_TEXT_TOP 210

void DrawBoard(HDC hdc);

#ifdef __cplusplus
}
#endif

#endif
