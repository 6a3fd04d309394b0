// Exported calls: retrieving, sending, posting and dispatching messages; timers; default
// processing.
#include <algorithm>
#include <vector>

#include "kernel/text.h"
#include "wince.h"
#include "windows/accelerators.h"
#include "windows/core.h"

using namespace unit;
using namespace unit::windows;

namespace {

// Timers shorter than this run at this period, as on the platform.
constexpr UINT kMinTimerPeriod = 10;

const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

// The filter of GetMessageW and PeekMessageW; false (with the error) for a window that is not
// the calling thread's.
bool MakeFilter(HWND hWnd, UINT min, UINT max, MessageFilter* filter) {
  *filter = MessageFilter{hWnd, min, max};
  if (!hWnd || hWnd == kThreadMessagesOnly) return true;
  auto window = Manager().Resolve(hWnd);
  if (!window) return false;
  if (window->thread != CurrentThread()) {
    SetError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  return true;
}

std::vector<std::shared_ptr<Window>> BroadcastTargets() {
  // Every top-level window of every process, hidden ones included, child windows not.
  std::vector<std::shared_ptr<Window>> targets;
  for (Window* window : Manager().topLevels())
    if (window->thread && !window->destroying)
      targets.push_back(std::static_pointer_cast<Window>(window->shared_from_this()));
  return targets;
}

// A sent broadcast: each receiving thread handles all of its windows in one turn, in z-order,
// so that the CPU changes hands once for each thread rather than once for each window. The
// threads take their turns in the z-order of their uppermost windows.
void SendToAll(const std::vector<std::shared_ptr<Window>>& targets, UINT message, WPARAM wParam, LPARAM lParam) {
  std::vector<std::vector<std::shared_ptr<Window>>> byThread;
  for (const auto& window : targets) {
    auto group = std::find_if(byThread.begin(), byThread.end(),
                              [&](const auto& windows) { return windows.front()->thread == window->thread; });
    if (group == byThread.end())
      byThread.push_back({window});
    else
      group->push_back(window);
  }
  for (const auto& windows : byThread) {
    // A window that an earlier handler destroyed is left out; the thread's turn goes through
    // any of its windows that remain.
    auto alive = std::find_if(windows.begin(), windows.end(), [](const auto& w) { return !w->destroyed; });
    if (alive == windows.end()) continue;
    // The work holds its own list: a sender that is ended while it waits takes its lists with it.
    CarryOut(**alive, [windows, message, wParam, lParam]() -> LRESULT {
      for (const auto& window : windows)
        if (!window->destroyed) CallProc(*window, message, wParam, lParam);
      return 0;
    });
  }
}

bool ModifiersMatch(BYTE virt) {
  const KeyState& keys = Manager().Current().keys;
  auto down = [&](BYTE vk) { return (keys[vk] & 0x80) != 0; };
  return down(VK_SHIFT) == ((virt & FSHIFT) != 0) && down(VK_CONTROL) == ((virt & FCONTROL) != 0) &&
         down(VK_MENU) == ((virt & FALT) != 0);
}

}  // namespace

extern "C" {

BOOL WINAPI GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  UNIT_CALL("GetMessageW");
  if (!lpMsg) {
    SetError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  MessageFilter filter;
  if (!MakeFilter(hWnd, wMsgFilterMin, wMsgFilterMax, &filter)) return -1;
  Retrieve(lpMsg, filter, true, true);
  return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  UNIT_CALL("PeekMessageW");
  if (!lpMsg) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MessageFilter filter;
  if (!MakeFilter(hWnd, wMsgFilterMin, wMsgFilterMax, &filter)) return FALSE;
  return Retrieve(lpMsg, filter, (wRemoveMsg & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

// A key-down answers TRUE whether or not it makes a character; every other message FALSE.
BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
  UNIT_CALL("TranslateMessage");
  if (!lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN)) return FALSE;
  ThreadState& state = Manager().Current();
  const MSG& last = state.last;
  // A key message whose characters came with it (PostKeybdMessage) makes no more of them.
  if (state.lastTranslated && last.hwnd == lpMsg->hwnd && last.message == lpMsg->message &&
      last.wParam == lpMsg->wParam && last.lParam == lpMsg->lParam && last.time == lpMsg->time)
    return TRUE;
  const WCHAR ch = CharacterOf(state.keys, static_cast<BYTE>(lpMsg->wParam));
  if (ch) Post(*state.queue, lpMsg->hwnd, lpMsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, lpMsg->lParam);
  return TRUE;
}

LRESULT WINAPI DispatchMessageW(const MSG* lpMsg) {
  UNIT_CALL("DispatchMessageW");
  if (!lpMsg) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
    // Only a timer procedure that this thread set is called: the lParam of a message is not
    // trusted as code.
    ThreadState& state = Manager().Current();
    for (const Timer& timer : state.queue->timers) {
      if (timer.hwnd == lpMsg->hwnd && timer.id == lpMsg->wParam &&
          reinterpret_cast<LPARAM>(timer.proc) == lpMsg->lParam) {
        TIMERPROC proc = timer.proc;
        proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, static_cast<DWORD>(TheKernel().Now()));
        return 0;
      }
    }
    return 0;
  }
  if (!lpMsg->hwnd) return 0;
  auto window = Manager().Resolve(lpMsg->hwnd);
  if (!window) return 0;
  if (window->thread != CurrentThread()) {
    SetError(ERROR_WINDOW_OF_OTHER_THREAD);
    return 0;
  }
  if (TheKernel().tracer()) Dispatching(*lpMsg);
  return CallProc(*window, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

int WINAPI TranslateAcceleratorW(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg) {
  UNIT_CALL("TranslateAcceleratorW");
  auto table = Resolve<AcceleratorTable>(hAccTable, ObjectType::Accelerators);
  if (!table || !lpMsg) {
    if (table) SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const bool keyDown = lpMsg->message == WM_KEYDOWN || lpMsg->message == WM_SYSKEYDOWN;
  const bool character = lpMsg->message == WM_CHAR || lpMsg->message == WM_SYSCHAR;
  if (!keyDown && !character) return 0;
  auto window = Manager().Resolve(hWnd);
  if (!window) return 0;
  for (const ACCEL& accel : table->entries()) {
    const bool virtualKey = (accel.fVirt & FVIRTKEY) != 0;
    if (virtualKey ? !(keyDown && lpMsg->wParam == accel.key && ModifiersMatch(accel.fVirt))
                   : !(character && lpMsg->wParam == accel.key))
      continue;
    Send(*window, WM_COMMAND, MAKEWPARAM(accel.cmd, 1), 0);
    return 1;
  }
  return 0;
}

BOOL WINAPI PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  UNIT_CALL("PostMessageW");
  WindowManager& wm = Manager();
  if (hWnd == HWND_BROADCAST) {
    // As on Windows CE, messages of every range are broadcast, WM_USER and WM_APP ones included.
    for (const auto& window : BroadcastTargets()) Post(*window->queue, window->hwnd, Msg, wParam, lParam);
    return TRUE;
  }
  if (!hWnd) return Post(*wm.Current().queue, nullptr, Msg, wParam, lParam) ? TRUE : FALSE;
  // Posting calls no procedure, so the handle table's reference keeps the window meanwhile.
  Window* window = wm.Peek(hWnd);
  if (!window) return FALSE;
  if (!window->thread) return TRUE;  // the desktop takes it and does nothing
  if (!Post(*window->queue, window->hwnd, Msg, wParam, lParam)) return FALSE;
  return TRUE;
}

BOOL WINAPI PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  UNIT_CALL("PostThreadMessageW");
  Thread* thread = TheKernel().FindThread(idThread);
  if (!thread) {
    SetError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return Post(*Manager().StateOf(*thread).queue, nullptr, Msg, wParam, lParam) ? TRUE : FALSE;
}

void WINAPI PostQuitMessage(int nExitCode) {
  UNIT_CALL("PostQuitMessage");
  MessageQueue& queue = *Manager().Current().queue;
  queue.quit = true;
  queue.quitCode = nExitCode;
  queue.Arrive(QS_POSTMESSAGE);
}

LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  UNIT_CALL("SendMessageW");
  if (hWnd == HWND_BROADCAST) {
    SendToAll(BroadcastTargets(), Msg, wParam, lParam);
    return 0;
  }
  auto window = Manager().Resolve(hWnd);
  if (!window) return 0;
  return Send(*window, Msg, wParam, lParam);
}

LRESULT WINAPI SendMessageTimeoutW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags, UINT uTimeout,
                                   PDWORD_PTR lpdwResult) {
  UNIT_CALL("SendMessageTimeoutW");
  if (fuFlags & ~static_cast<UINT>(SMTO_BLOCK | SMTO_ABORTIFHUNG)) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const bool serve = !(fuFlags & SMTO_BLOCK);
  if (lpdwResult) *lpdwResult = 0;
  // Each window of a broadcast has the whole timeout; the call tells of none that timed out.
  if (hWnd == HWND_BROADCAST) {
    for (const auto& window : BroadcastTargets()) {
      if (window->destroyed || ((fuFlags & SMTO_ABORTIFHUNG) && IsHung(*window->thread))) continue;
      LRESULT ignored = 0;
      SendWithin(*window, Msg, wParam, lParam, uTimeout, serve, &ignored);
    }
    return TRUE;
  }
  auto window = Manager().Resolve(hWnd);
  if (!window) return 0;
  // A hung receiver is not waited for at all; one of the caller's own thread is called at once.
  if ((fuFlags & SMTO_ABORTIFHUNG) && window->thread && window->thread != CurrentThread() &&
      IsHung(*window->thread)) {
    SetError(ERROR_TIMEOUT);
    return 0;
  }
  LRESULT result = 0;
  if (!SendWithin(*window, Msg, wParam, lParam, uTimeout, serve, &result)) {
    SetError(ERROR_TIMEOUT);
    return 0;
  }
  if (lpdwResult) *lpdwResult = static_cast<DWORD_PTR>(result);
  return TRUE;
}

BOOL WINAPI InSendMessage(void) {
  UNIT_CALL("InSendMessage");
  const ThreadState& state = Manager().Current();
  return !state.receiving.empty() && state.receiving.back()->replyTo ? TRUE : FALSE;
}

BOOL WINAPI ReplyMessage(LRESULT lResult) {
  UNIT_CALL("ReplyMessage");
  const ThreadState& state = Manager().Current();
  if (state.receiving.empty()) return FALSE;
  SentMessage& record = *state.receiving.back();
  if (!record.replyTo || record.done) return FALSE;
  // The sender goes on with this result; what the handler returns later is dropped.
  record.Complete(lResult);
  return TRUE;
}

LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  UNIT_CALL("DefWindowProcW");
  auto window = Manager().Resolve(hWnd);
  if (!window) return 0;
  switch (Msg) {
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (BeginPaint(hWnd, &ps)) EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = window->cls->background;
      if (!brush || !wParam) return 0;
      const RECT client = window->client();
      return FillRect(reinterpret_cast<HDC>(wParam), &client, brush) ? 1 : 0;
    }
    case WM_WINDOWPOSCHANGED: {
      // The window is told of its new place in the messages of old.
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!pos) return 0;
      if (!(pos->flags & SWP_NOMOVE)) Send(*window, WM_MOVE, 0, MAKELPARAM(window->rect.left + window->frame().left, window->rect.top + window->frame().top));
      if (!(pos->flags & SWP_NOSIZE) && !window->destroyed)
        Send(*window, WM_SIZE, 0, MAKELPARAM(window->clientWidth(), window->clientHeight()));
      return 0;
    }
    case WM_SETTEXT:
      window->text = std::u16string(View(reinterpret_cast<LPCWSTR>(lParam)));
      DrawFrame(*window);
      return TRUE;
    case WM_GETTEXT:
      return CopyText(window->text, reinterpret_cast<LPWSTR>(lParam), wParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(window->text.size());
    default:
      return 0;
  }
}

LRESULT WINAPI CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  UNIT_CALL("CallWindowProcW");
  // GetWindowLongW(GWL_WNDPROC) hands out tokens; a procedure's own address works as well.
  // A token that went through a LONG comes back zero- or sign-extended.
  // A value that went through a LONG may also be the low half of the caller's own procedure.
  const uint64_t value = reinterpret_cast<uintptr_t>(lpPrevWndFunc);
  const bool narrow = (value >> 32) == 0 || (value >> 32) == 0xFFFFFFFFu;
  WNDPROC proc =
      narrow ? ProcFromLong(static_cast<LONG>(value & 0xFFFFFFFFu), __builtin_return_address(0)) : lpPrevWndFunc;
  if (!proc) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return proc(hWnd, Msg, wParam, lParam);
}

DWORD WINAPI MsgWaitForMultipleObjectsEx(DWORD nCount, const HANDLE* pHandles, DWORD dwMilliseconds, DWORD dwWakeMask,
                                         DWORD dwFlags) {
  UNIT_CALL("MsgWaitForMultipleObjectsEx");
  if (nCount >= MAXIMUM_WAIT_OBJECTS || (nCount > 0 && !pHandles) || (dwFlags & ~MWMO_INPUTAVAILABLE) ||
      (dwWakeMask & ~QS_ALLINPUT)) {
    SetError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<Waitable>> objects;
  std::vector<Waitable*> waits;
  for (DWORD i = 0; i < nCount; ++i) {
    auto object = ResolveWaitable(pHandles[i]);
    if (!object) return WAIT_FAILED;
    waits.push_back(object.get());
    objects.push_back(std::move(object));
  }
  ThreadState& state = Manager().Current();
  MessageQueue& queue = *state.queue;
  waits.push_back(&queue);
  const uint64_t start = TheKernel().Now();
  for (;;) {
    // Timers become due by themselves: the wait must end in time to see them.
    const uint64_t now = TheKernel().Now();
    uint64_t wake = dwMilliseconds == INFINITE ? UINT64_MAX : start + dwMilliseconds;
    if (dwWakeMask & QS_TIMER) wake = std::min(wake, std::max(queue.NextTimer(), now));
    const uint32_t timeout =
        wake == UINT64_MAX ? INFINITE : static_cast<uint32_t>(std::min<uint64_t>(wake - now, 0xFFFFFFFE));
    queue.waiting = MessageQueue::WaitCondition{dwWakeMask, (dwFlags & MWMO_INPUTAVAILABLE) == 0, {}, nullptr};
    // Waiting for timers that have gone off before, and for nothing else with a time limit, is ticking.
    const bool ticking = dwMilliseconds == INFINITE && (dwWakeMask & QS_TIMER) && queue.TimersTick();
    state.looking = (dwWakeMask & QS_SENDMESSAGE) != 0;
    const uint32_t result = WaitFor(waits, false, timeout, ticking);
    state.looking = false;
    queue.waiting.mask = 0;
    if (result != WAIT_TIMEOUT) return result;
    if (dwMilliseconds != INFINITE && TheKernel().Now() >= start + dwMilliseconds) return WAIT_TIMEOUT;
  }
}

DWORD WINAPI GetMessagePos(void) {
  UNIT_CALL("GetMessagePos");
  const MSG& last = Manager().Current().last;
  return static_cast<DWORD>(MAKELONG(last.pt.x, last.pt.y));
}

LONG WINAPI GetMessageTime(void) {
  UNIT_CALL("GetMessageTime");
  return static_cast<LONG>(Manager().Current().last.time);
}

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  UNIT_CALL("SetTimer");
  if (hWnd) {
    auto window = Manager().Resolve(hWnd);
    if (!window) return 0;
    if (window->thread != CurrentThread()) {
      SetError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  MessageQueue& queue = *Manager().Current().queue;
  // A period of INFINITE makes a timer that never goes off and that KillTimer cannot destroy (the
  // device's SetTimer page); any other is at least kMinTimerPeriod, as the desktop documents.
  const bool never = uElapse == INFINITE;
  const UINT elapse = never ? INFINITE : std::clamp<UINT>(uElapse, kMinTimerPeriod, 0x7FFFFFFF);
  auto existing = queue.timers.end();
  if (hWnd) {
    existing = std::find_if(queue.timers.begin(), queue.timers.end(),
                            [&](const Timer& t) { return t.hwnd == hWnd && t.id == nIDEvent; });
  } else {
    // A thread timer's nIDEvent is ignored: each one is new, with an identifier of its own.
    nIDEvent = 1;
    while (std::any_of(queue.timers.begin(), queue.timers.end(),
                       [&](const Timer& t) { return !t.hwnd && t.id == nIDEvent; }))
      ++nIDEvent;
  }
  Timer timer{hWnd, nIDEvent, elapse, lpTimerFunc, never ? UINT64_MAX : TheKernel().Now() + elapse};
  // A timer that never goes off gives its thread nothing to do.
  timer.fired = never;
  if (existing != queue.timers.end()) {
    // Set again, it goes on as the timer it was.
    timer.fired = timer.fired || existing->fired;
    *existing = timer;
  } else {
    queue.timers.push_back(timer);
  }
  return nIDEvent ? nIDEvent : 1;
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  UNIT_CALL("KillTimer");
  MessageQueue& queue = *Manager().Current().queue;
  auto timer = std::find_if(queue.timers.begin(), queue.timers.end(),
                            [&](const Timer& t) { return t.hwnd == hWnd && t.id == uIDEvent; });
  // A timer set with a period of INFINITE stays (the device's SetTimer page).
  if (timer == queue.timers.end() || timer->elapse == INFINITE) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  queue.timers.erase(timer);
  return TRUE;
}

}  // extern "C"
