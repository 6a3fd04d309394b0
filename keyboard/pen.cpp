// The keyboard window's procedure: pen taps become key presses and releases that go to the
// input panel through its callback, with the latching modifier keys and their automatic release.
#include "digipad.h"

// Key-event flags of SendVirtualKey: every event is silent, a release carries the key-up bit.
#define VKF_PRESS KEYEVENTF_SILENT
#define VKF_RELEASE (KEYEVENTF_SILENT | KEYEVENTF_KEYUP)

// Alt is reported both as "any Alt" and as the left Alt, the key on the keyboard.
#define KEYSTATE_ALT (KeyShiftAnyAltFlag | KeyShiftLeftAltFlag)

// The latch that each modifier key moves with its press and release.
static const struct
{
    DWORD vk;
    BOOL *pbLatch;
} s_Latches[] = {
    {VK_SHIFT, &g_bShift},
    {VK_CONTROL, &g_bCtrl},
    {VK_CAPITAL, &g_bCapsLock},
    {VK_LMENU, &g_bAlt},
};

static void IM_SetLatch(DWORD vk, BOOL bDown)
{
    for (size_t i = 0; i < sizeof(s_Latches) / sizeof(s_Latches[0]); i++)
    {
        if (s_Latches[i].vk == vk)
        {
            *s_Latches[i].pbLatch = bDown ? 1 : 0;
        }
    }
}

static BOOL IM_IsLanguageKey(const KeyRecord *pKey)
{
    return pKey->xLeft == 33 && pKey->chNormal == 0;
}

// Keys with a shifted character that still go out as characters on the Cyrillic layer.
static BOOL IM_IsCyrillicExempt(DWORD vk)
{
    return vk == VK_SPACE || vk == VK_BACK || vk == VK_RETURN || vk == VK_TAB;
}

static BOOL IM_IsShiftedCase(void)
{
    return (g_bCapsLock != 0) != (g_bShift != 0);
}

// The Cyrillic character of the key that the last hit test found, or null where the row
// strings have none. Row 0 starts at slot 0; rows 1 to 3 begin with Tab, Caps Lock or Shift.
static const WCHAR *IM_CyrillicChar(BOOL bUpper)
{
    int nRow = g_nHitRow;
    int nIndex = (nRow == 0) ? g_nHitColumn : g_nHitColumn - 1;

    if (nRow < 0 || nRow > 3 || nIndex < 0)
    {
        return NULL;
    }
    const WCHAR *psz = g_CyrillicRows[bUpper ? nRow + 4 : nRow];
    if ((size_t)nIndex >= wcslen(psz))
    {
        return NULL;
    }
    return psz + nIndex;
}

BOOL IM_KeyEvent(BOOL bDown, KeyRecord *pKey, const RECT *prc)
{
    HRESULT hr = S_OK;

    if (bDown)
    {
        pKey->flags |= KF_DOWN;
        g_nPressedKeys++;
    }
    else
    {
        pKey->flags &= ~KF_DOWN;
        g_nPressedKeys--;
    }

    UINT uKeyState = bDown ? KeyStateDownFlag : KeyShiftNoCharacterFlag;
    DWORD dwVkFlags = bDown ? VKF_PRESS : VKF_RELEASE;

    if (pKey->flags & KF_SENDVK)
    {
        if (g_pCallback)
        {
            hr = g_pCallback->SendVirtualKey((BYTE)(pKey->vk & 0xFF), dwVkFlags);
        }
    }
    else
    {
        UINT *puChar;
        BOOL bUpper = FALSE;

        if (pKey->chNormal == 0 && pKey->chShifted == 0)
        {
            uKeyState |= KeyShiftNoCharacterFlag;
        }
        if (g_bAlt)
        {
            uKeyState |= KEYSTATE_ALT;
        }
        // Ctrl wins over Shift and Caps Lock; Caps Lock shifts every character key, digits and
        // punctuation included, exactly as Shift does.
        if (g_bCtrl)
        {
            uKeyState |= KeyShiftAnyCtrlFlag;
            if (pKey->chControl == KEY_NOCHAR)
            {
                uKeyState |= KeyShiftNoCharacterFlag;
            }
            puChar = (UINT *)&pKey->chControl;
        }
        else if (IM_IsShiftedCase())
        {
            uKeyState |= KeyShiftAnyShiftFlag;
            puChar = (UINT *)&pKey->chShifted;
            bUpper = TRUE;
        }
        else
        {
            puChar = (UINT *)&pKey->chNormal;
        }

        if (g_bRussianLayout && !IM_IsCyrillicExempt(pKey->vk) && pKey->chShifted != 0)
        {
            // A Cyrillic character goes out whole at the press; its release sends nothing.
            if (bDown && g_pCallback)
            {
                const WCHAR *pch = IM_CyrillicChar(bUpper);
                if (pch)
                {
                    hr = g_pCallback->SendString((BSTR)pch, 1);
                }
            }
        }
        else if (g_pCallback)
        {
            UINT uShift = uKeyState;
            hr = g_pCallback->SendCharEvents(pKey->vk, uKeyState, 1, &uShift, puChar);
        }
    }

    IM_SetLatch(pKey->vk, bDown);

    // The latch is already moved, so the redraw shows the other case image.
    if (pKey->flags & KF_REDRAWALL)
    {
        IM_RedrawKeyboard();
    }
    IM_DrawKey(prc, bDown);

    // A released key takes the latched modifiers with it, one by one and 100 ms apart, so that
    // the application sees each modifier go up after the key it modified. Caps Lock stays.
    // Each release runs this walk again; the outer walk then finds those keys already up.
    if (!bDown)
    {
        for (int nRow = 0; nRow < KEY_ROWS && g_nPressedKeys != 0; nRow++)
        {
            KeyRecord *pRow = g_KeyTable[nRow];
            for (int nSlot = 0; pRow[nSlot].vk != KEY_TERMINATOR && g_nPressedKeys != 0; nSlot++)
            {
                KeyRecord *pOther = &pRow[nSlot];
                if ((pOther->flags & KF_DOWN) && pOther->vk != VK_CAPITAL)
                {
                    RECT rc;
                    Sleep(100);
                    IM_GetKeyRect(nRow, nSlot, &rc);
                    IM_KeyEvent(FALSE, pOther, &rc);
                }
            }
        }
    }

    return SUCCEEDED(hr);
}

// Lets go of every latched Shift, Ctrl and Alt at once, for a keyboard that is going away: a
// modifier whose key-up never comes would stay down in the unit's key state for good. Nothing is
// drawn. Caps Lock is left to its own rule: each of its taps already gave the panel a complete
// press and release, and its latch only says which case the keyboard shows.
void IM_ReleaseLatchedModifiers(void)
{
    for (int nRow = 0; nRow < KEY_ROWS; nRow++)
    {
        KeyRecord *pRow = g_KeyTable[nRow];
        for (int nSlot = 0; pRow[nSlot].vk != KEY_TERMINATOR; nSlot++)
        {
            KeyRecord *pKey = &pRow[nSlot];
            if ((pKey->flags & (KF_LATCH | KF_DOWN)) == (KF_LATCH | KF_DOWN) && pKey->vk != VK_CAPITAL)
            {
                pKey->flags &= ~KF_DOWN;
                g_nPressedKeys--;
                if (g_pCallback)
                {
                    g_pCallback->SendVirtualKey((BYTE)(pKey->vk & 0xFF), VKF_RELEASE);
                }
                IM_SetLatch(pKey->vk, FALSE);
            }
        }
    }
}

static void IM_OnButtonDown(HWND hwnd, int x, int y)
{
    IM_TRACE(TRACE_PEN, (TEXT("Got WM_LBUTTONDOWN\r\n")));

    g_rcCapturedKey.left = x;
    g_nPenX = x;
    g_rcCapturedKey.top = y;
    g_nPenY = y;
    g_bIgnoreButtonUp = 0;

    g_pCapturedKey = IM_FindKey(&g_rcCapturedKey);
    if (g_pCapturedKey)
    {
        IM_TRACE(TRACE_DETAIL, (TEXT("Found pKey=0x%08X\r\n"), (DWORD)(UINT_PTR)g_pCapturedKey));
        IM_DrawKey(&g_rcCapturedKey, TRUE);
        // The button-up must reach this window wherever the pen is lifted.
        SetCapture(hwnd);
    }
    else
    {
        IM_TRACE(TRACE_DETAIL, (TEXT("ERROR: Get coord (%d,%d)but can't find key\r\n"), g_nPenX, g_nPenY));
    }
}

// The first click of a double-click has already latched or released a latching key, so the
// second is swallowed; on any other key it is a second full tap.
static void IM_OnDoubleClick(HWND hwnd, int x, int y)
{
    IM_TRACE(TRACE_PEN, (TEXT("Got WM_LBUTTONDBCLK\r\n")));

    g_rcCapturedKey.left = x;
    g_rcCapturedKey.top = y;

    g_pCapturedKey = IM_FindKey(&g_rcCapturedKey);
    if (!g_pCapturedKey)
    {
        return;
    }
    SetCapture(hwnd);
    if (g_pCapturedKey->flags & KF_LATCH)
    {
        g_bIgnoreButtonUp = 1;
    }
    else
    {
        IM_DrawKey(&g_rcCapturedKey, TRUE);
    }
}

static void IM_OnButtonUp(void)
{
    IM_TRACE(TRACE_PEN, (TEXT("Got WM_LBUTTONUP\r\n")));

    KeyRecord *pKey = g_pCapturedKey;
    if (g_bIgnoreButtonUp || !pKey)
    {
        ReleaseCapture();
        return;
    }

    // Every tap on Caps Lock gives the panel a complete press and release of the key, while
    // the keyboard's own latch alternates.
    if ((pKey->flags & (KF_LATCH | KF_DOWN)) == (KF_LATCH | KF_DOWN))
    {
        if (pKey->vk == VK_CAPITAL && g_pCallback)
        {
            g_pCallback->SendVirtualKey(VK_CAPITAL, VKF_PRESS);
        }
        IM_KeyEvent(FALSE, pKey, &g_rcCapturedKey);
    }
    else
    {
        IM_KeyEvent(TRUE, pKey, &g_rcCapturedKey);
        if (pKey->vk == VK_CAPITAL && g_pCallback)
        {
            g_pCallback->SendVirtualKey(VK_CAPITAL, VKF_RELEASE);
        }
        // The button-down already switched the layer; now the whole keyboard shows it.
        if (IM_IsLanguageKey(pKey))
        {
            IM_RedrawKeyboard();
        }
        // A latching key stays captured until the next button-down.
        if (!(pKey->flags & KF_LATCH))
        {
            IM_KeyEvent(FALSE, pKey, &g_rcCapturedKey);
            g_pCapturedKey = NULL;
        }
    }
    ReleaseCapture();
}

LRESULT IM_OnPenMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    UNREFERENCED_PARAMETER(wParam);
    int x = GET_X_LPARAM(lParam);
    int y = GET_Y_LPARAM(lParam);

    switch (msg)
    {
    case WM_LBUTTONDOWN:
        IM_OnButtonDown(hwnd, x, y);
        break;
    case WM_LBUTTONDBLCLK:
        IM_OnDoubleClick(hwnd, x, y);
        break;
    case WM_LBUTTONUP:
        IM_OnButtonUp();
        break;
    default:
        // Moves change nothing: the key captured at button-down is the one the button-up sends.
        break;
    }
    return 0;
}

LRESULT CALLBACK IM_WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg)
    {
    case WM_PAINT: {
        // A failed BeginPaint leaves an empty rectangle rather than whatever the stack held.
        PAINTSTRUCT ps;
        memset(&ps, 0, sizeof(ps));
        HDC hdc = BeginPaint(hwnd, &ps);
        IM_DrawArea(hdc, &ps.rcPaint);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return IM_OnPenMessage(hwnd, msg, wParam, lParam);
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}
