// A program of the kind a user of the unit writes, for the scenario of sounds: it beeps as it
// starts, and a tap on its window plays a chime of a second and a half, a waveform it writes to
// the storage itself, to its end.
#include <string.h>

#include "wince.h"

static const WCHAR s_szChime[] = TEXT("\\Chime.wav");

static void PutWord(BYTE* p, DWORD dwValue, int nBytes)
{
    for (int i = 0; i < nBytes; i++)
        p[i] = (BYTE)(dwValue >> (8 * i));
}

// 1500 ms of silence: 8000 samples a second of 8 bits, one channel.
static BOOL WriteChime(void)
{
    static BYTE s_abWave[44 + 12000];
    DWORD dwWritten;
    HANDLE hFile;
    BOOL bOk;

    memset(s_abWave, 0x80, sizeof(s_abWave));
    memcpy(s_abWave, "RIFF", 4);
    PutWord(s_abWave + 4, sizeof(s_abWave) - 8, 4);
    memcpy(s_abWave + 8, "WAVEfmt ", 8);
    PutWord(s_abWave + 16, 16, 4);
    PutWord(s_abWave + 20, 1, 2);
    PutWord(s_abWave + 22, 1, 2);
    PutWord(s_abWave + 24, 8000, 4);
    PutWord(s_abWave + 28, 8000, 4);
    PutWord(s_abWave + 32, 1, 2);
    PutWord(s_abWave + 34, 8, 2);
    memcpy(s_abWave + 36, "data", 4);
    PutWord(s_abWave + 40, 12000, 4);

    hFile = CreateFileW(s_szChime, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    bOk = WriteFile(hFile, s_abWave, sizeof(s_abWave), &dwWritten, NULL);
    CloseHandle(hFile);
    return bOk;
}

static LRESULT CALLBACK ChimeProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_LBUTTONUP:
    {
        DWORD dwStart = GetTickCount();
        if (PlaySoundW(s_szChime, NULL, SND_FILENAME | SND_NODEFAULT))
            NKDbgPrintfW(TEXT("[Chime] chimed for %u ms\r\n"), GetTickCount() - dwStart);
        else
            NKDbgPrintfW(TEXT("[Chime] no chime: %u\r\n"), GetLastError());
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int nCmdShow)
{
    WNDCLASSW wc = {0};
    HWND hWnd;
    MSG msg;

    wc.lpfnWndProc = ChimeProc;
    wc.hInstance = hInstance;
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = TEXT("Chime");
    if (!RegisterClassW(&wc) || !WriteChime())
        return 1;
    hWnd = CreateWindowExW(0, TEXT("Chime"), TEXT("Chime"), WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                           GetSystemMetrics(SM_CYSCREEN), NULL, NULL, hInstance, NULL);
    if (!hWnd)
        return 1;
    ShowWindow(hWnd, nCmdShow);
    MessageBeep(MB_ICONHAND);

    while (GetMessageW(&msg, NULL, 0, 0) > 0)
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
