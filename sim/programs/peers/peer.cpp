// The other video programs of the unit, as far as the camera viewer meets them: the video player
// (window class VIDEO_QUINTAR), the mobile-TV player (class MERIDOX) and the mobile-data program
// (title TOLVANE). One source, built once per program with its names (PEER_TAG, PEER_CLASS,
// PEER_TITLE: plain literals, which TEXT() widens) and, for the mobile-TV player, PEER_DIRECTDRAW.
//
// Each keeps a hidden top-level window and writes one debug line for every broadcast it receives:
// "[MERIDOX] MTK3351_AV-IN 0 at 4100\r\n", the message's name, its wParam and the unit time.
//
// The mobile-TV player draws through DirectDraw: the display driver signals its start and stop
// events around that use. It holds the screen from its start; told by "MTK3351_AV-IN" with wParam
// 0 to let go, it takes PEER_RELEASE_MS to tear its surfaces down before DirectDraw use stops, and
// takes the screen again on wParam 1. Started with the command line "hold" it never lets go, as a
// player stuck in its playback would.
#include "wince.h"

#ifndef PEER_DIRECTDRAW
#define PEER_DIRECTDRAW 0
#endif
#define PEER_RELEASE_MS 120

#define WM_AVIN_BEGIN 0x9201
#define WM_AVIN_END 0x9202

namespace {

UINT g_avInMessage;
#if PEER_DIRECTDRAW
HANDLE g_ddrawStart;
HANDLE g_ddrawStop;
BOOL g_holdsScreen;
BOOL g_neverLetsGo;

void UseDirectDraw(BOOL start) {
  if (g_holdsScreen == start || (!start && g_neverLetsGo)) return;
  if (!start) Sleep(PEER_RELEASE_MS);
  g_holdsScreen = start;
  SetEvent(start ? g_ddrawStart : g_ddrawStop);
  NKDbgPrintfW(TEXT("[%s] DirectDraw %s at %u\r\n"), TEXT(PEER_TAG), start ? TEXT("start") : TEXT("stop"),
               GetTickCount());
}
#endif

void Record(LPCWSTR name, WPARAM wParam) {
  NKDbgPrintfW(TEXT("[%s] %s %u at %u\r\n"), TEXT(PEER_TAG), name, (unsigned)wParam, GetTickCount());
}

LRESULT CALLBACK PeerWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_AVIN_BEGIN) {
    Record(TEXT("WM_AVIN_BEGIN"), wParam);
    return 0;
  }
  if (message == WM_AVIN_END) {
    Record(TEXT("WM_AVIN_END"), wParam);
    return 0;
  }
  if (g_avInMessage != 0 && message == g_avInMessage) {
    Record(TEXT("MTK3351_AV-IN"), wParam);
#if PEER_DIRECTDRAW
    UseDirectDraw(wParam != 0);
#endif
    return 0;
  }
  if (message == WM_DESTROY) {
#if PEER_DIRECTDRAW
    g_neverLetsGo = FALSE;
    UseDirectDraw(FALSE);
#endif
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hWnd, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int) {
#if PEER_DIRECTDRAW
  g_neverLetsGo = lpCmdLine != NULL && wcscmp(lpCmdLine, TEXT("hold")) == 0;
#else
  (void)lpCmdLine;
#endif
  g_avInMessage = RegisterWindowMessageW(TEXT("MTK3351_AV-IN"));

  WNDCLASSW wc = {};
  wc.lpfnWndProc = PeerWndProc;
  wc.hInstance = hInstance;
  wc.lpszClassName = TEXT(PEER_CLASS);
  if (!RegisterClassW(&wc)) return 1;

  // Created hidden: the program plays in the background as far as the viewer is concerned.
  HWND hWnd = CreateWindowExW(0, TEXT(PEER_CLASS), TEXT(PEER_TITLE), WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                              GetSystemMetrics(SM_CYSCREEN), NULL, NULL, hInstance, NULL);
  if (hWnd == NULL) return 1;
  NKDbgPrintfW(TEXT("[%s] started at %u\r\n"), TEXT(PEER_TAG), GetTickCount());

#if PEER_DIRECTDRAW
  // The display driver created the events at boot; these open the same objects.
  g_ddrawStart = CreateEventW(NULL, FALSE, FALSE, TEXT("MT3351_DDRAW_SATRT"));
  g_ddrawStop = CreateEventW(NULL, FALSE, FALSE, TEXT("MT3351_DDRAW_STOP"));
  UseDirectDraw(TRUE);
#endif

  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return (int)msg.wParam;
}
