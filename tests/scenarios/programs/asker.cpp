// A program that asks twice, for the scenarios that answer from outside: a message box with Yes,
// No and Cancel, then the dialog of its resources. It tells the debug log each answer and ends.
#include "wince.h"

#define IDD_ASK 100

static BOOL CALLBACK AskProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (uMsg == WM_INITDIALOG)
        return TRUE;
    if (uMsg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(hDlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow)
{
    (void)hPrevInstance;
    (void)lpCmdLine;
    (void)nCmdShow;
    int nAnswer = MessageBoxW(NULL, TEXT("Save the changes?"), TEXT("Asker"), MB_YESNOCANCEL | MB_ICONQUESTION);
    NKDbgPrintfW(TEXT("[Asker] box %d\r\n"), nAnswer);
    INT_PTR nKept = DialogBoxParamW(hInstance, MAKEINTRESOURCEW(IDD_ASK), NULL, AskProc, 0);
    NKDbgPrintfW(TEXT("[Asker] dialog %d\r\n"), (int)nKept);
    return 0;
}
