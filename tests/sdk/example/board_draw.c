/* The drawing board. Every figure keeps to its own cell, so that a check can compare the rows of
 * pens and shapes pixel for pixel and the text, whose fonts differ between platforms, apart. */
#include "board.h"

static void Line(HDC hdc, int x0, int y0, int x1, int y1)
{
    MoveToEx(hdc, x0, y0, NULL);
    LineTo(hdc, x1, y1);
}

/* A pen of each kind: solid at four widths, dashed with opaque and transparent gaps, a fan of
 * lines from one point and a zigzag polyline. */
static void DrawPens(HDC hdc)
{
    static const int widths[] = { 0, 1, 3, 6 };
    static const POINT zigzag[] = { { 440, 20 }, { 460, 80 }, { 480, 20 }, { 500, 80 }, { 520, 20 }, { 540, 80 } };
    HPEN hpen, hpenOld;
    int i;

    for (i = 0; i < 4; i++) {
        hpen = CreatePen(PS_SOLID, widths[i], RGB(0, 0, 128));
        hpenOld = (HPEN)SelectObject(hdc, hpen);
        Line(hdc, 20, BOARD_PENS_TOP + 10 + 16 * i, 180, BOARD_PENS_TOP + 10 + 16 * i);
        SelectObject(hdc, hpenOld);
        DeleteObject(hpen);
    }

    hpen = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
    hpenOld = (HPEN)SelectObject(hdc, hpen);
    SetBkColor(hdc, RGB(255, 255, 0));
    SetBkMode(hdc, OPAQUE);
    Line(hdc, 200, BOARD_PENS_TOP + 10, 400, BOARD_PENS_TOP + 10);
    SetBkMode(hdc, TRANSPARENT);
    Line(hdc, 200, BOARD_PENS_TOP + 26, 400, BOARD_PENS_TOP + 26);
    SelectObject(hdc, hpenOld);
    DeleteObject(hpen);

    hpen = CreatePen(PS_SOLID, 1, RGB(128, 0, 0));
    hpenOld = (HPEN)SelectObject(hdc, hpen);
    for (i = 0; i <= 8; i++)
        Line(hdc, 200, BOARD_PENS_TOP + 40, 200 + 25 * i, BOARD_PENS_TOP + 90);
    Polyline(hdc, zigzag, sizeof(zigzag) / sizeof(zigzag[0]));
    SelectObject(hdc, hpenOld);
    DeleteObject(hpen);
}

/* The four filled shapes with the black pen and a brush of their own, a shape without a pen and
 * one without a brush, and a five-pointed star filled by the alternate rule. */
static void DrawShapes(HDC hdc)
{
    static const POINT star[] = { { 500, 110 }, { 528, 190 }, { 456, 140 }, { 544, 140 }, { 472, 190 } };
    const int top = BOARD_SHAPES_TOP, bottom = BOARD_SHAPES_TOP + 80;
    HBRUSH hbrRed = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH hbrGreen = CreateSolidBrush(RGB(0, 160, 0));
    HBRUSH hbrBlue = CreateSolidBrush(RGB(0, 0, 255));
    HBRUSH hbrOld = (HBRUSH)SelectObject(hdc, hbrRed);
    HPEN hpenOld = (HPEN)SelectObject(hdc, GetStockObject(BLACK_PEN));
    HPEN hpenWide;

    Rectangle(hdc, 20, top, 90, bottom);
    SelectObject(hdc, hbrGreen);
    RoundRect(hdc, 100, top, 170, bottom, 24, 24);
    SelectObject(hdc, hbrBlue);
    Ellipse(hdc, 180, top, 260, bottom);
    SelectObject(hdc, GetStockObject(NULL_PEN));
    Rectangle(hdc, 270, top, 340, bottom);
    SelectObject(hdc, GetStockObject(NULL_BRUSH));
    hpenWide = CreatePen(PS_SOLID, 3, RGB(128, 0, 128));
    SelectObject(hdc, hpenWide);
    Ellipse(hdc, 350, top + 4, 430, bottom - 4);
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    SelectObject(hdc, hbrRed);
    Polygon(hdc, star, sizeof(star) / sizeof(star[0]));

    SelectObject(hdc, hpenOld);
    SelectObject(hdc, hbrOld);
    DeleteObject(hpenWide);
    DeleteObject(hbrRed);
    DeleteObject(hbrGreen);
    DeleteObject(hbrBlue);
}

/* Text placed in framed boxes, each in a font of its own: left, centred and right, at the top, in
 * the middle and at the bottom of a single line's box, and a wrapped paragraph; bold, italic,
 * underlined and larger than the system font. */
static void DrawTexts(HDC hdc)
{
    static const struct {
        UINT uFormat;
        LONG lHeight;
        LONG lWeight;
        BYTE bItalic;
        BYTE bUnderline;
        LPCWSTR pszText;
    } boxes[] = {
        { DT_LEFT | DT_TOP | DT_SINGLELINE, -13, FW_BOLD, 0, 0, L"left top" },
        { DT_CENTER | DT_VCENTER | DT_SINGLELINE, -18, FW_NORMAL, 1, 0, L"centre" },
        { DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, -13, FW_NORMAL, 0, 1, L"right bottom" },
        { DT_CENTER | DT_WORDBREAK, 0, FW_NORMAL, 0, 0, L"words that wrap in their box" },
    };
    HBRUSH hbrOld = (HBRUSH)SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    HPEN hpenOld = (HPEN)SelectObject(hdc, GetStockObject(BLACK_PEN));
    HFONT hfontOld = (HFONT)GetCurrentObject(hdc, OBJ_FONT);
    int i;

    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(0, 0, 0));
    for (i = 0; i < 4; i++) {
        LOGFONTW lf = { 0 };
        HFONT hfont;
        RECT rc;
        lf.lfHeight = boxes[i].lHeight;
        lf.lfWeight = boxes[i].lWeight;
        lf.lfItalic = boxes[i].bItalic;
        lf.lfUnderline = boxes[i].bUnderline;
        hfont = CreateFontIndirectW(&lf);
        rc.left = 20 + 132 * i;
        rc.top = BOARD_TEXT_TOP;
        rc.right = rc.left + 120;
        rc.bottom = rc.top + 70;
        Rectangle(hdc, rc.left, rc.top, rc.right, rc.bottom);
        InflateRect(&rc, -3, -3);
        SelectObject(hdc, hfont);
        DrawTextW(hdc, boxes[i].pszText, -1, &rc, boxes[i].uFormat);
        SelectObject(hdc, hfontOld);
        DeleteObject(hfont);
    }
    SelectObject(hdc, hpenOld);
    SelectObject(hdc, hbrOld);
}

void DrawBoard(HDC hdc)
{
    DrawPens(hdc);
    DrawShapes(hdc);
    DrawTexts(hdc);
}
