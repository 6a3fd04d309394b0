// The clipboard, which every program of the unit shares: its calls, the standard formats, and the
// messages that ask an edit control to cut, copy, paste, clear or undo. Data is given to the
// clipboard as a block of local memory (LocalAlloc), which the clipboard then owns and frees.
#pragma once

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Standard clipboard formats
#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
#define CF_PENDATA 10
#define CF_RIFF 11
#define CF_WAVE 12
#define CF_UNICODETEXT 13

// Messages an edit control (or a combo box's) takes: the selection to the clipboard in
// CF_UNICODETEXT, the clipboard's text in its place, the selection deleted, the last change undone.
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304

BOOL WINAPI OpenClipboard(HWND hWndNewOwner);
BOOL WINAPI CloseClipboard(void);
BOOL WINAPI EmptyClipboard(void);
HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem);
HANDLE WINAPI GetClipboardData(UINT uFormat);
BOOL WINAPI IsClipboardFormatAvailable(UINT format);
int WINAPI CountClipboardFormats(void);
UINT WINAPI EnumClipboardFormats(UINT format);
HWND WINAPI GetClipboardOwner(void);
HWND WINAPI GetOpenClipboardWindow(void);

#ifdef __cplusplus
}
#endif
