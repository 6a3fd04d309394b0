// Drawing the keyboard from the two layer images: any rectangle of it, one key pressed or
// released, or the whole keyboard. Nothing is drawn from lines or text; a change of layer or
// case is only another source image or offset.
#include "digipad.h"

static HDC IM_LayerDC(void)
{
    return g_bRussianLayout ? g_hdcCyrillic : g_hdcLatin;
}

// Exactly one of Caps Lock and Shift shows the upper case; both together cancel out.
static int IM_CaseOffset(void)
{
    return ((g_bCapsLock != 0) != (g_bShift != 0)) ? UPPER_CASE_OFFSET : 0;
}

void IM_DrawArea(HDC hdc, const RECT *prc)
{
    IM_TRACE(TRACE_ENTRY,
             (TEXT("+IM_DrawArea(0x%08X, 0x%08X(%d,%d,%d,%d))\r\n"), (DWORD)(UINT_PTR)hdc,
              (DWORD)(UINT_PTR)prc, (int)prc->left, (int)prc->top, (int)prc->right, (int)prc->bottom));

    BitBlt(hdc, prc->left, prc->top, prc->right - prc->left, prc->bottom - prc->top, IM_LayerDC(), prc->left,
           prc->top + IM_CaseOffset(), SRCCOPY);

    // Keys that are down are drawn whole, even where they reach outside the painted area.
    if (g_nPressedKeys != 0)
    {
        for (int nRow = 0; nRow < KEY_ROWS; nRow++)
        {
            const KeyRecord *pRow = g_KeyTable[nRow];
            for (int nSlot = 0; pRow[nSlot].vk != KEY_TERMINATOR; nSlot++)
            {
                if (pRow[nSlot].flags & KF_DOWN)
                {
                    RECT rc;
                    IM_GetKeyRect(nRow, nSlot, &rc);
                    IM_DrawKey(&rc, TRUE);
                }
            }
        }
    }
}

// The copy covers the key's cell but for its left column and top row, which are background
// between the faces. Drawing a key released restores exactly what drawing it pressed inverted.
void IM_DrawKey(const RECT *prc, BOOL bPressed)
{
    // Without a window GetDC would give the whole screen.
    if (!g_hwndIM)
    {
        return;
    }

    HDC hdc = GetDC(g_hwndIM);
    RECT rc = *prc;

    InflateRect(&rc, -1, -1);
    BitBlt(hdc, rc.left, rc.top, rc.right - rc.left + 1, rc.bottom - rc.top + 1, IM_LayerDC(), rc.left,
           rc.top + IM_CaseOffset(), bPressed ? NOTSRCCOPY : SRCCOPY);
    ReleaseDC(g_hwndIM, hdc);
}

void IM_RedrawKeyboard(void)
{
    // Empty unless GetClientRect fills it, so a window that is gone paints nothing; without a
    // window at all GetDC would give the whole screen.
    RECT rc = {0, 0, 0, 0};

    if (!g_hwndIM)
    {
        return;
    }

    GetClientRect(g_hwndIM, &rc);
    HDC hdc = GetDC(g_hwndIM);
    IM_DrawArea(hdc, &rc);
    ReleaseDC(g_hwndIM, hdc);
}
