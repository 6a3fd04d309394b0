// The dialog manager. A dialog is a window of the system class "Dialog", whose procedure is
// DefDlgProcW: it gives each message to the program's DLGPROC first and does the default for what
// that leaves. The controls are made from the template in its order, which is also the order of
// the Tab key. The state of each dialog (its DLGPROC, whether it has ended and with what result,
// its default button, the control that had the focus) is kept by window.
#include "windows/dialogs/dialog.h"

#include <algorithm>
#include <map>

#include "kernel/text.h"
#include "windows/classes.h"
#include "windows/core.h"

namespace unit::windows {
namespace {

constexpr int kDialogExtra = 12;  // DWL_MSGRESULT, DWL_DLGPROC and DWL_USER
constexpr DWORD kNoFailCreate = 0x10;  // DS_NOFAILCREATE

struct DialogState {
  DLGPROC proc = nullptr;
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  int defId = 0;
  HWND focus = nullptr;  // the control to give the focus back to
};

class Dialogs final : public Service {
 public:
  explicit Dialogs(Kernel&) {}
  std::map<HandleValue, DialogState> byWindow;
  DialogState* pending = nullptr;  // the state of the dialog being made, until its first message
  DialogState* Find(HWND hwnd) {
    auto it = byWindow.find(ToValue(hwnd));
    return it == byWindow.end() ? nullptr : &it->second;
  }
};

Dialogs& TheDialogs() { return TheKernel().Get<Dialogs>(); }

int MulDivide(int value, int by, int over) { return value * by / over; }

// Messages whose answer is the DLGPROC's result itself, not DWL_MSGRESULT.
bool AnswersDirectly(UINT message) {
  switch (message) {
    case WM_INITDIALOG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return true;
    default:
      return false;
  }
}

bool IsPushButton(HWND control, DWORD type) {
  WCHAR cls[16];
  if (!GetClassNameW(control, cls, 16) || !EqualsNoCase(View(cls), u"BUTTON")) return false;
  return (static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)) & 0x0F) == type;
}

// The first control with BS_DEFPUSHBUTTON, for a dialog whose default nobody set.
int FindDefaultButton(HWND dialog) {
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (IsPushButton(c, BS_DEFPUSHBUTTON)) return GetDlgCtrlID(c);
  return 0;
}

void SetDefault(HWND dialog, DialogState& state, int id) {
  if (state.defId && state.defId != id)
    if (HWND old = GetDlgItem(dialog, state.defId); old && IsPushButton(old, BS_DEFPUSHBUTTON))
      SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (HWND now = GetDlgItem(dialog, id); now && IsPushButton(now, BS_PUSHBUTTON))
    SendMessageW(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  state.defId = id;
}

LRESULT DefaultHandling(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState* state = TheDialogs().Find(hwnd);
  switch (message) {
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel))
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case DM_GETDEFID: {
      const int id = state && state->defId ? state->defId : FindDefaultButton(hwnd);
      return id ? MAKELONG(id, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
      if (state) SetDefault(hwnd, *state, static_cast<int>(wParam));
      return TRUE;
    case WM_SETFOCUS: {
      HWND to = state && state->focus && IsChild(hwnd, state->focus) ? state->focus : GetNextDlgTabItem(hwnd, nullptr, FALSE);
      if (to) SetFocus(to);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE && state) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) state->focus = focus;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_CTLCOLORDLG:
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_STATIC));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_STATIC));
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      auto brush = reinterpret_cast<HBRUSH>(SendMessageW(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
      RECT client;
      GetClientRect(hwnd, &client);
      FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_STATIC));
      return 1;
    }
    case WM_DESTROY:
      TheDialogs().byWindow.erase(ToValue(hwnd));
      return DefWindowProcW(hwnd, message, wParam, lParam);
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

std::shared_ptr<WindowClass> DialogClass() {
  auto cls = AddSystemClass(u"Dialog", CS_DBLCLKS, DefDlgProcW);
  cls->windowExtra = kDialogExtra;
  return cls;
}

}  // namespace

SIZE DialogBaseUnits() {
  HDC dc = CreateCompatibleDC(nullptr);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // The average width of the letters, as the platform measures it for the dialog font.
  SIZE letters{};
  GetTextExtentPoint32W(dc, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
  DeleteDC(dc);
  return SIZE{std::max<LONG>(1, (letters.cx / 26 + 1) / 2), std::max<LONG>(1, metrics.tmHeight)};
}

bool IsDialog(HWND hwnd) { return TheDialogs().Find(hwnd) != nullptr; }

HWND CreateDialogCore(HINSTANCE instance, const DialogTemplate& dialog, HWND parent, DLGPROC proc, LPARAM param,
                      bool modal) {
  WindowManager& wm = Manager();
  std::shared_ptr<Window> parentWindow;
  if (parent) {
    parentWindow = wm.Resolve(parent);
    if (!parentWindow) return nullptr;
  }
  const bool child = (dialog.style & WS_CHILD) != 0;
  if (child && !parentWindow) {
    SetError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  std::shared_ptr<WindowClass> cls;
  if (dialog.cls.empty()) {
    cls = DialogClass();
  } else {
    cls = dialog.cls.ordinal ? FindClass(reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(dialog.cls.id))) : FindClass(dialog.cls.name.c_str());
    if (!cls) {
      SetError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
  }

  const SIZE base = DialogBaseUnits();
  auto px = [&](int x) { return MulDivide(x, base.cx, 4); };
  auto py = [&](int y) { return MulDivide(y, base.cy, 8); };
  DWORD style = dialog.style & ~WS_VISIBLE;
  if (!child) style |= WS_POPUP;
  RECT r{0, 0, px(dialog.cx), py(dialog.cy)};
  AdjustWindowRectEx(&r, style, FALSE, dialog.exStyle);
  const int width = r.right - r.left, height = r.bottom - r.top;
  int x = px(dialog.x), y = py(dialog.y);
  if (dialog.style & DS_CENTER) {
    x = (wm.screen().width() - width) / 2;
    y = std::max(0, (wm.screen().height() - height) / 2);
  } else if (parentWindow && !child) {
    const POINT origin = parentWindow->ScreenOrigin();
    x += origin.x;
    y += origin.y;
  }

  Dialogs& dialogs = TheDialogs();
  DialogState state;
  state.proc = proc;
  state.modal = modal;
  dialogs.pending = &state;
  HWND hwnd = CreateWindowCore(dialog.exStyle, cls, dialog.caption.c_str(), style, x, y, width, height,
                               child ? parentWindow.get() : nullptr, nullptr, instance,
                               reinterpret_cast<LPVOID>(param));
  if (dialogs.pending == &state) dialogs.pending = nullptr;
  if (!hwnd) return nullptr;
  // The state is the window's from here on (it may have bound itself at the first message).
  if (DialogState* bound = dialogs.Find(hwnd); !bound) dialogs.byWindow[ToValue(hwnd)] = state;
  if (!child && parentWindow)
    if (auto window = wm.Lookup(hwnd)) window->owner = parentWindow->top().hwnd;

  for (const TemplateControl& c : dialog.controls) {
    const std::u16string clsName =
        c.cls.ordinal ? SystemClassName(c.cls.id) : c.cls.name;
    const std::u16string text = c.text.ordinal ? std::u16string() : c.text.name;
    HWND control = CreateWindowExW(c.exStyle, clsName.c_str(), text.c_str(), c.style | WS_CHILD, px(c.x), py(c.y),
                                   px(c.cx), py(c.cy), hwnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(c.id)),
                                   instance, nullptr);
    if (!control && !(dialog.style & kNoFailCreate)) {
      const DWORD error = GetLastError();
      DestroyWindow(hwnd);
      SetError(error);
      return nullptr;
    }
  }
  if (DialogState* s = dialogs.Find(hwnd)) s->defId = FindDefaultButton(hwnd);

  HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
  if (SendMessageW(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && first) SetFocus(first);
  if (!IsWindow(hwnd)) return nullptr;
  if (!modal && (dialog.style & WS_VISIBLE)) ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

INT_PTR RunModal(HWND dialog, HWND owner) {
  WindowManager& wm = Manager();
  auto ownerWindow = owner ? wm.Lookup(owner) : nullptr;
  const HWND ownerTop = ownerWindow ? ownerWindow->top().hwnd : nullptr;
  const bool disabled = ownerTop && IsWindowEnabled(ownerTop);
  if (disabled) EnableWindow(ownerTop, FALSE);
  ShowWindow(dialog, SW_SHOW);
  SetForegroundWindow(dialog);
  bool quit = false;
  int quitCode = 0;
  MSG msg;
  for (;;) {
    DialogState* state = TheDialogs().Find(dialog);
    if (!state || state->ended || !IsWindow(dialog)) break;
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // The thread is asked to end: the dialog goes, and the request is left for its own loop.
      quit = got == 0;
      quitCode = static_cast<int>(msg.wParam);
      break;
    }
    if (!IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  DialogState* state = TheDialogs().Find(dialog);
  const INT_PTR result = state && state->ended ? state->result : 0;
  // The owner is enabled before the dialog goes, so that the activation returns to it.
  if (disabled && wm.Lookup(ownerTop)) EnableWindow(ownerTop, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (disabled && wm.Lookup(ownerTop)) SetForegroundWindow(ownerTop);
  if (quit) PostQuitMessage(quitCode);
  return result;
}

bool EndDialogCore(HWND hwnd, INT_PTR result) {
  DialogState* state = TheDialogs().Find(hwnd);
  if (!state) return false;
  state->ended = true;
  state->result = result;
  ShowWindow(hwnd, SW_HIDE);
  return true;
}

HWND FindDialog() {
  for (Window* window : Manager().topLevels())
    if (window->visible() && IsDialog(window->hwnd)) return window->hwnd;
  return nullptr;
}

bool PressDialogButton(HWND dialog, std::u16string_view label) {
  if (!IsDialog(dialog)) return false;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    WCHAR text[256];
    GetWindowTextW(c, text, 256);
    std::u16string plain;
    for (const char16_t* p = text; *p; ++p) {
      if (*p == u'&' && p[1]) ++p;
      plain.push_back(*p);
    }
    WCHAR cls[16];
    if (plain != label || !GetClassNameW(c, cls, 16) || !EqualsNoCase(View(cls), u"BUTTON")) continue;
    if (!IsWindowEnabled(c) || !IsWindowVisible(c)) return false;
    // Posted, so that the host does not wait on the dialog's thread; it is clicked when that runs.
    PostMessageW(c, BM_CLICK, 0, 0);
    return true;
  }
  return false;
}

}  // namespace unit::windows

extern "C" LRESULT WINAPI DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
  UNIT_CALL("DefDlgProcW");
  using namespace unit::windows;
  Dialogs& dialogs = TheDialogs();
  DialogState* state = dialogs.Find(hDlg);
  if (!state && dialogs.pending) {
    // The first message of a dialog being made: it takes its state.
    dialogs.byWindow[unit::ToValue(hDlg)] = *dialogs.pending;
    dialogs.pending = nullptr;
    state = dialogs.Find(hDlg);
  }
  if (state && state->proc) {
    DLGPROC proc = state->proc;
    const BOOL handled = proc(hDlg, Msg, wParam, lParam);
    if (handled) return AnswersDirectly(Msg) ? handled : GetWindowLongW(hDlg, DWL_MSGRESULT);
    if (Msg == WM_INITDIALOG) return FALSE;
  }
  return DefaultHandling(hDlg, Msg, wParam, lParam);
}
