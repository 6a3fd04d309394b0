// A unit program that faults on purpose, the way its command line says, for the tests of what the
// unit does when a program crashes or hangs:
//   null-write  writes through a null pointer        abort    calls abort()
//   assert      fails an assert                      divide   divides an integer by zero
//   illegal     runs an illegal instruction          throw    throws a C++ exception nobody catches
//   window      writes through a null pointer in its window procedure, called by DispatchMessageW
//   thread      a second thread writes through a null pointer while the first waits for it
//   string      hands the C runtime's wcslen a null string
//   recurse     calls itself until the stack runs out
//   spin        holds the CPU for ever without calling the platform
//   heap        overruns a block of the C library's heap, whose free then aborts with the heap's lock held
#undef NDEBUG  // the assert is the fault
#include <assert.h>
#include <stdlib.h>
#include <malloc.h>

#include <stdexcept>

#include "wince.h"

static volatile int g_zero;
static volatile int* volatile g_nowhere;
static volatile int g_spinning = 1;

extern "C" __attribute__((noinline)) void CrashNullWrite(void) { *g_nowhere = 42; }

extern "C" __attribute__((noinline)) void CrashAbort(void) { abort(); }

extern "C" __attribute__((noinline)) void CrashAssert(void) { assert(g_zero == 1 && "the zero is one"); }

extern "C" __attribute__((noinline)) int CrashDivide(int value) { return value / g_zero; }

extern "C" __attribute__((noinline)) void CrashIllegal(void) { __builtin_trap(); }

__attribute__((noinline)) void CrashThrow(void) { throw std::runtime_error("nobody catches this"); }

extern "C" __attribute__((noinline)) size_t CrashString(void) { return wcslen((LPCWSTR)g_nowhere) + g_zero; }

extern "C" __attribute__((noinline)) int CrashRecurse(int depth)
{
    volatile char frame[512];
    frame[0] = (char)depth;
    return CrashRecurse(depth + 1) + frame[0];
}

// Clears the in-use mark that the block after a large block keeps of it: freeing the large block
// finds the heap damaged and aborts inside the allocator, with the heap's lock held.
extern "C" __attribute__((noinline)) void CrashHeap(void)
{
    unsigned char* volatile block = (unsigned char*)malloc(4000);
    unsigned char* volatile next = (unsigned char*)malloc(4000);
    size_t* mark = (size_t*)(block + malloc_usable_size(block));
    *mark &= ~(size_t)1;
    free(block);
    free(next);
}

extern "C" __attribute__((noinline)) void Spin(void) {
    while (g_spinning)
        ;
}

static LRESULT CALLBACK CrasherProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_USER + 1)
    {
        CrashNullWrite();
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

static DWORD WINAPI FaultingThread(LPVOID)
{
    Sleep(10);
    CrashNullWrite();
    return 0;
}

static int Is(LPCWSTR text, LPCWSTR word)
{
    return text && wcsncmp(text, word, wcslen(word)) == 0;
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int)
{
    NKDbgPrintfW(TEXT("crasher: %s\r\n"), lpCmdLine ? lpCmdLine : TEXT(""));
    if (Is(lpCmdLine, TEXT("null-write"))) CrashNullWrite();
    else if (Is(lpCmdLine, TEXT("abort"))) CrashAbort();
    else if (Is(lpCmdLine, TEXT("assert"))) CrashAssert();
    else if (Is(lpCmdLine, TEXT("divide"))) return CrashDivide(7);
    else if (Is(lpCmdLine, TEXT("illegal"))) CrashIllegal();
    else if (Is(lpCmdLine, TEXT("throw"))) CrashThrow();
    else if (Is(lpCmdLine, TEXT("string"))) return (int)CrashString();
    else if (Is(lpCmdLine, TEXT("recurse"))) return CrashRecurse(0);
    else if (Is(lpCmdLine, TEXT("spin"))) Spin();
    else if (Is(lpCmdLine, TEXT("heap"))) CrashHeap();
    else if (Is(lpCmdLine, TEXT("thread")))
    {
        HANDLE thread = CreateThread(NULL, 0, FaultingThread, NULL, 0, NULL);
        WaitForSingleObject(thread, INFINITE);
        NKDbgPrintfW(TEXT("crasher: the main thread goes on after the fault\r\n"));
    }
    else if (Is(lpCmdLine, TEXT("window")))
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = CrasherProc;
        wc.hInstance = hInstance;
        wc.lpszClassName = TEXT("Crasher");
        RegisterClassW(&wc);
        HWND hwnd = CreateWindowExW(0, TEXT("Crasher"), TEXT("Crasher"), WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                    hInstance, NULL);
        PostMessageW(hwnd, WM_USER + 1, 0, 0);
        MSG msg;
        while (GetMessageW(&msg, NULL, 0, 0))
            DispatchMessageW(&msg);
    }
    NKDbgPrintfW(TEXT("crasher: still running\r\n"));
    return 0;
}
