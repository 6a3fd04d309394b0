// The module state of the keyboard and the hit test that maps a pen point to a key.
#include "digipad.h"

// The keyboard opens on the Cyrillic layer until the first Showing has looked up the language.
BOOL g_bRussianLayout = 1;
IIMCallback *g_pCallback = NULL;
BOOL g_bShift = 0;
BOOL g_bCtrl = 0;
BOOL g_bAlt = 0;
BOOL g_bCapsLock = 0;
int g_nPressedKeys = 0;
int g_nHitRow = 0;
int g_nHitColumn = 0;
KeyRecord *g_pCapturedKey = NULL;
RECT g_rcCapturedKey = {0, 0, 0, 0};
int g_nPenX = 0;
int g_nPenY = 0;
BOOL g_bIgnoreButtonUp = 0;
HWND g_hwndIM = NULL;
CInputMethod *g_pSelectedIM = NULL;
HDC g_hdcLatin = NULL;
HBITMAP g_hbmLatin = NULL;
HBITMAP g_hbmLatinOld = NULL;
HDC g_hdcCyrillic = NULL;
HBITMAP g_hbmCyrillic = NULL;
HBITMAP g_hbmCyrillicOld = NULL;
DWORD g_dwTraceMask = 0;
HINSTANCE g_hInstance = NULL;
int g_cchText = 0;
WCHAR *g_pszText = NULL;

// The rectangle of the key in slot nSlot of row nRow: it reaches to the next record's left edge.
void IM_GetKeyRect(int nRow, int nSlot, RECT *prc)
{
    const KeyRecord *pRow = g_KeyTable[nRow];

    prc->left = pRow[nSlot].xLeft;
    prc->top = g_RowEdges[nRow];
    prc->right = pRow[nSlot + 1].xLeft;
    prc->bottom = g_RowEdges[nRow + 1];
}

// On entry prc->left and prc->top hold the pen point. A point on a boundary belongs to the row
// above and to the key on the left. Finding the language key switches the layer here, so the key
// is drawn pressed from the new layer at once.
KeyRecord *IM_FindKey(RECT *prc)
{
    LONG x = prc->left;
    LONG y = prc->top;
    int nRow = 0;
    int nSlot = 0;

    while (nRow < KEY_ROWS && y > g_RowEdges[nRow + 1])
    {
        nRow++;
    }
    if (nRow == KEY_ROWS)
    {
        return NULL;
    }

    KeyRecord *pRow = g_KeyTable[nRow];
    while (x > pRow[nSlot + 1].xLeft)
    {
        if (pRow[nSlot + 1].vk == KEY_TERMINATOR)
        {
            return NULL;
        }
        nSlot++;
    }

    IM_TRACE(TRACE_DETAIL, (TEXT("%d,%d -> %d,%d\r\n"), (int)y, (int)x, nRow, nSlot));

    KeyRecord *pKey = &pRow[nSlot];
    if (pKey->xLeft == 33 && g_RowEdges[nRow] == 128)
    {
        g_bRussianLayout = (g_bRussianLayout == 0);
    }

    IM_GetKeyRect(nRow, nSlot, prc);
    g_nHitRow = nRow;
    g_nHitColumn = nSlot;
    return pKey;
}
