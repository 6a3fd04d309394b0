// The EDIT class: a line of text, or with ES_MULTILINE a page of lines, that the user types into
// and selects with the pen and the keys. The text itself (edit_text.h) lives in a record of the
// control's own, which goes with its window; the window text mirrors it, so that anyone may read
// it with GetWindowTextW. Every change the user makes tells the parent
// with EN_UPDATE before it is drawn and EN_CHANGE after. The caret is drawn with the text, a line
// high and a pixel wide, wherever the control has the focus; it does not blink, so that a picture
// of the screen shows it the same at any moment.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kernel/text.h"
#include "windows/controls/controls.h"
#include "windows/controls/edit_text.h"
#include "windows/controls/state.h"

namespace unit::controls {
namespace {

constexpr int kMargin = 1;                // between the client area's left and right edges and the text
constexpr size_t kInitialLimit = 30000;   // what the user may type into a new control
constexpr size_t kSingleLineMost = 0x7FFE;
constexpr size_t kMultiLineDefault = 0xFFFF;
constexpr size_t kMultiLineMost = 0x7FFFFFFE;

struct Edit {
  EditText text;
  size_t limit = kInitialLimit;
  WCHAR password = 0;
  int scrollX = 0;        // how many pixels the text is moved to the left
  size_t topLine = 0;     // the first line shown
  bool focused = false;
  bool tracking = false;  // the pen went down on the control and selects as it moves
};

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }
bool Multiline(HWND hwnd) { return (StyleOf(hwnd) & ES_MULTILINE) != 0; }

// The control's record goes with its window (controls/state.h), made at WM_CREATE.
Edit* Create(HWND hwnd) {
  Edit* e = MakeState<Edit>(hwnd);
  if (!e) return nullptr;
  e->text = EditText(Multiline(hwnd));
  // A page that does not scroll across wraps its lines at the control's width.
  if ((StyleOf(hwnd) & (ES_MULTILINE | ES_AUTOHSCROLL)) == ES_MULTILINE) {
    e->text.SetWrap([hwnd](std::u16string_view line) -> size_t {
      HDC dc = GetDC(hwnd);
      RECT client;
      GetClientRect(hwnd, &client);
      INT fit = 0;
      SIZE extent{};
      GetTextExtentExPointW(dc, line.data(), static_cast<int>(line.size()), client.right - 2 * kMargin, &fit, nullptr,
                            &extent);
      ReleaseDC(hwnd, dc);
      return static_cast<size_t>(std::max(0, fit));
    });
  }
  return e;
}

// The upper-case and lower-case forms of a letter of Basic Latin, Latin-1 and Cyrillic, the
// scripts of the keyboard's layers.
char16_t UpperOf(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
  return c;
}
char16_t LowerOf(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 0x20);
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 0x50);
  return c;
}

// A context for measuring and drawing the control's text, with the font it draws in.
class TextContext {
 public:
  explicit TextContext(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
  ~TextContext() { ReleaseDC(hwnd_, dc_); }
  TextContext(const TextContext&) = delete;
  TextContext& operator=(const TextContext&) = delete;
  HDC dc() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_;
};

int LineHeight(HDC dc) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  return metrics.tmHeight > 0 ? metrics.tmHeight : 16;
}

int AverageWidth(HDC dc) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  return metrics.tmAveCharWidth > 0 ? metrics.tmAveCharWidth : 8;
}

// What a line shows: its characters, or as many password characters.
std::u16string Shown(const Edit& e, size_t line) {
  const std::u16string_view text = e.text.Line(line);
  if (e.password) return std::u16string(text.size(), e.password);
  return std::u16string(text);
}

int Width(HDC dc, std::u16string_view text) {
  if (text.empty()) return 0;
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &extent);
  return extent.cx;
}

int ClientWidth(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  return client.right - client.left;
}

int VisibleLines(HWND hwnd, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  return std::max(1, static_cast<int>(client.bottom - client.top) / LineHeight(dc));
}

// Where a line's first character stands in the client area: the margin, the alignment of a
// multi-line control, less the scrolling.
int LineX(HWND hwnd, const Edit& e, HDC dc, size_t line) {
  int x = kMargin;
  const DWORD style = StyleOf(hwnd);
  if ((style & ES_MULTILINE) && (style & 3) != ES_LEFT) {
    const int room = ClientWidth(hwnd) - 2 * kMargin - Width(dc, Shown(e, line));
    if (room > 0) x += (style & 3) == ES_CENTER ? room / 2 : room;
  }
  return x - e.scrollX;
}

int OffsetX(HWND hwnd, const Edit& e, HDC dc, size_t offset) {
  const size_t line = e.text.LineOf(offset);
  const std::u16string shown = Shown(e, line);
  return LineX(hwnd, e, dc, line) + Width(dc, std::u16string_view(shown).substr(0, offset - e.text.LineStart(line)));
}

// The offset nearest to a point of the client area.
size_t OffsetAt(HWND hwnd, const Edit& e, HDC dc, POINT pt) {
  size_t line = e.topLine;
  if (pt.y > 0) line += static_cast<size_t>(pt.y / LineHeight(dc));
  if (pt.y < 0 && e.topLine > 0) line = e.topLine - 1;
  line = std::min(line, e.text.LineCount() - 1);
  const std::u16string shown = Shown(e, line);
  const int x = pt.x - LineX(hwnd, e, dc, line);
  size_t at = 0;
  if (!shown.empty()) {
    std::vector<INT> ends(shown.size());
    INT fit = 0;
    SIZE extent{};
    GetTextExtentExPointW(dc, shown.c_str(), static_cast<int>(shown.size()), 0, &fit, ends.data(), &extent);
    // Past the middle of a character is after it.
    while (at < shown.size()) {
      const int left = at ? ends[at - 1] : 0;
      if (x < (left + ends[at] + 1) / 2) break;
      ++at;
    }
  }
  return e.text.LineStart(line) + at;
}

// Scrolls so that the caret is in sight: by ten characters at a time across (ES_AUTOHSCROLL),
// by lines up and down.
void ScrollToCaret(HWND hwnd, Edit& e) {
  TextContext tc(hwnd);
  const DWORD style = StyleOf(hwnd);
  const size_t line = e.text.LineOf(e.text.caret());
  if (style & ES_MULTILINE) {
    const size_t visible = static_cast<size_t>(VisibleLines(hwnd, tc.dc()));
    if (line < e.topLine) e.topLine = line;
    if (line >= e.topLine + visible) e.topLine = line - visible + 1;
  }
  if (!(style & ES_AUTOHSCROLL)) {
    e.scrollX = 0;
    return;
  }
  const int width = ClientWidth(hwnd) - 2 * kMargin;
  const int step = std::min(10 * AverageWidth(tc.dc()), std::max(1, width / 2));
  const int x = OffsetX(hwnd, e, tc.dc(), e.text.caret()) + e.scrollX - kMargin;
  if (x < e.scrollX) e.scrollX = std::max(0, x - step);
  if (x > e.scrollX + width - 1) e.scrollX = x - width + step;
}

// Whether the text fits a control that does not scroll: a single line without ES_AUTOHSCROLL in
// its width, a page without ES_AUTOVSCROLL in its height.
bool Fits(HWND hwnd, const Edit& e) {
  const DWORD style = StyleOf(hwnd);
  TextContext tc(hwnd);
  if (style & ES_MULTILINE)
    return (style & ES_AUTOVSCROLL) || e.text.LineCount() <= static_cast<size_t>(VisibleLines(hwnd, tc.dc()));
  return (style & ES_AUTOHSCROLL) || Width(tc.dc(), Shown(e, 0)) <= ClientWidth(hwnd) - 2 * kMargin;
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, NULL, TRUE); }

// The window text follows the control's, so that it reads the same from any process.
void Mirror(HWND hwnd, const Edit& e) { DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(e.text.text().c_str())); }

void Changed(HWND hwnd, Edit& e) {
  Mirror(hwnd, e);
  ScrollToCaret(hwnd, e);
  Notify(hwnd, EN_UPDATE);
  Redraw(hwnd);
  UpdateWindow(hwnd);
  Notify(hwnd, EN_CHANGE);
}

void SelectionMoved(HWND hwnd, Edit& e) {
  ScrollToCaret(hwnd, e);
  Redraw(hwnd);
}

// Puts `with` in place of the selection as the user would: not into a read-only control, cased
// as the style says, cut at the limit (EN_MAXTEXT) and refused where it would not fit. Returns
// whether the text changed.
bool UserReplace(HWND hwnd, Edit& e, std::u16string with, bool typing) {
  const DWORD style = StyleOf(hwnd);
  if (style & ES_READONLY) return false;
  if (style & ES_UPPERCASE)
    for (char16_t& c : with) c = UpperOf(c);
  if (style & ES_LOWERCASE)
    for (char16_t& c : with) c = LowerOf(c);
  const size_t kept = e.text.size() - (e.text.end() - e.text.start());
  const size_t room = e.limit > kept ? e.limit - kept : 0;
  bool full = false;
  if (with.size() > room) {
    size_t cut = room;
    if (cut > 0 && with[cut - 1] == u'\r' && cut < with.size() && with[cut] == u'\n') --cut;
    with.resize(cut);
    full = true;
  }
  if (with.empty() && !e.text.HasSelection()) {
    if (full) Notify(hwnd, EN_MAXTEXT);
    return false;
  }
  const EditText before = e.text;
  e.text.Replace(with, true, typing);
  if (!Fits(hwnd, e)) {
    e.text = before;
    Notify(hwnd, EN_MAXTEXT);
    return false;
  }
  Changed(hwnd, e);
  if (full) Notify(hwnd, EN_MAXTEXT);
  return true;
}

void Copy(HWND hwnd, const Edit& e) {
  // A password is not given away.
  if (!e.text.HasSelection() || e.password) return;
  const std::u16string_view selected = e.text.Selected();
  if (!OpenClipboard(hwnd)) return;
  EmptyClipboard();
  if (HLOCAL block = LocalAlloc(LMEM_FIXED, (selected.size() + 1) * sizeof(WCHAR))) {
    WCHAR* out = static_cast<WCHAR*>(block);
    std::copy(selected.begin(), selected.end(), out);
    out[selected.size()] = 0;
    if (!SetClipboardData(CF_UNICODETEXT, block)) LocalFree(block);
  }
  CloseClipboard();
}

void Paste(HWND hwnd, Edit& e) {
  if (!OpenClipboard(hwnd)) return;
  std::u16string text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    const size_t most = LocalSize(data) / sizeof(WCHAR);
    const WCHAR* in = static_cast<const WCHAR*>(data);
    for (size_t i = 0; i < most && in[i]; ++i) text.push_back(in[i]);
  }
  CloseClipboard();
  // A single line takes the clipboard's text up to its first line break.
  if (!Multiline(hwnd)) text.resize(std::min(text.size(), text.find_first_of(u"\r\n")));
  e.text.EndTyping();
  if (!text.empty()) UserReplace(hwnd, e, std::move(text), false);
}

void Clear(HWND hwnd, Edit& e) {
  if (!e.text.HasSelection()) return;
  e.text.EndTyping();
  UserReplace(hwnd, e, u"", false);
}

void Undo(HWND hwnd, Edit& e) {
  if (!e.text.CanUndo()) return;
  e.text.Undo();
  Changed(hwnd, e);
}

bool KeyDown(int vk) { return GetKeyState(vk) < 0; }

// The keys that move the caret, with Shift to select; Delete, and Shift+Delete, Ctrl+Insert and
// Shift+Insert for the clipboard.
void OnKey(HWND hwnd, Edit& e, WPARAM vk) {
  const bool shift = KeyDown(VK_SHIFT), ctrl = KeyDown(VK_CONTROL);
  const EditText& t = e.text;
  const size_t caret = t.caret();
  const size_t line = t.LineOf(caret);
  auto moveTo = [&](size_t to) {
    e.text.MoveTo(to, shift);
    SelectionMoved(hwnd, e);
  };
  // The offset in `other` line nearest below the caret's place across.
  auto sameColumn = [&](size_t other) {
    TextContext tc(hwnd);
    const int x = OffsetX(hwnd, e, tc.dc(), caret);
    const int y = static_cast<int>(other - e.topLine) * LineHeight(tc.dc());
    return OffsetAt(hwnd, e, tc.dc(), POINT{x, y});
  };
  switch (vk) {
    case VK_LEFT:
      return moveTo(t.Before(caret));
    case VK_RIGHT:
      return moveTo(t.After(caret));
    case VK_HOME:
      return moveTo(ctrl ? 0 : t.LineStart(line));
    case VK_END:
      return moveTo(ctrl ? t.size() : t.LineStart(line) + t.LineLength(line));
    case VK_UP:
    case VK_PRIOR:
      if (!Multiline(hwnd)) return moveTo(t.Before(caret));
      if (line == 0) return moveTo(0);
      return moveTo(sameColumn(line - 1));
    case VK_DOWN:
    case VK_NEXT:
      if (!Multiline(hwnd)) return moveTo(t.After(caret));
      if (line + 1 >= t.LineCount()) return moveTo(t.size());
      return moveTo(sameColumn(line + 1));
    case VK_DELETE:
      if (shift) {
        Copy(hwnd, e);
        return Clear(hwnd, e);
      }
      e.text.EndTyping();
      if (!t.HasSelection()) e.text.Select(caret, t.After(caret));
      if (!UserReplace(hwnd, e, u"", false)) e.text.Select(caret, caret);
      return;
    case VK_INSERT:
      if (ctrl) return Copy(hwnd, e);
      if (shift) return Paste(hwnd, e);
      return;
    default:
      return;
  }
}

// Typed characters: printable ones go in, Backspace takes one out, Enter starts a line in a
// multi-line control, and the control characters of Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z copy,
// paste, cut and undo.
void OnChar(HWND hwnd, Edit& e, WCHAR c) {
  const DWORD style = StyleOf(hwnd);
  switch (c) {
    case 0x03:
      return Copy(hwnd, e);
    case 0x16:
      return Paste(hwnd, e);
    case 0x18:
      if (style & ES_READONLY) return;
      Copy(hwnd, e);
      return Clear(hwnd, e);
    case 0x1A:
      if (style & ES_READONLY) return;
      return Undo(hwnd, e);
    case 0x08: {
      const size_t caret = e.text.caret();
      if (!e.text.HasSelection()) {
        if (caret == 0) return;
        e.text.Select(e.text.Before(caret), caret);
      }
      if (!UserReplace(hwnd, e, u"", true)) e.text.Select(caret, caret);
      return;
    }
    case u'\r':
      if (style & ES_MULTILINE) UserReplace(hwnd, e, u"\r\n", false);
      return;
    case u'\t':
      if (style & ES_MULTILINE) UserReplace(hwnd, e, u"\t", true);
      return;
    default:
      break;
  }
  if (c < 0x20 || c == 0x7F) return;
  if ((style & ES_NUMBER) && (c < u'0' || c > u'9')) return;
  UserReplace(hwnd, e, std::u16string(1, c), true);
}

void Paint(HWND hwnd, Edit& e) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(hwnd, &client);
  const DWORD style = StyleOf(hwnd);
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  // A control the user cannot change is drawn, and coloured by its parent, as a static one.
  const bool still = (style & ES_READONLY) || !enabled;
  HBRUSH back = still ? ControlColors(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_STATICTEXT, COLOR_STATIC)
                      : ControlColors(hwnd, dc, WM_CTLCOLOREDIT, COLOR_WINDOWTEXT, COLOR_WINDOW);
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  FillRect(dc, &client, back);
  SetBkMode(dc, TRANSPARENT);

  const int height = LineHeight(dc);
  const bool showSelection = e.text.HasSelection() && (e.focused || (style & ES_NOHIDESEL));
  for (size_t line = e.topLine; line < e.text.LineCount(); ++line) {
    const int y = static_cast<int>(line - e.topLine) * height;
    if (y >= client.bottom) break;
    const std::u16string shown = Shown(e, line);
    const int x = LineX(hwnd, e, dc, line);
    ExtTextOutW(dc, x, y, ETO_CLIPPED, &client, shown.c_str(), static_cast<UINT>(shown.size()), nullptr);
    if (!showSelection) continue;
    const size_t first = e.text.LineStart(line), last = first + shown.size();
    const size_t from = std::max(first, e.text.start()), to = std::min(last, e.text.end());
    if (from >= to) continue;
    const std::u16string_view part = std::u16string_view(shown).substr(from - first, to - from);
    const int left = x + Width(dc, std::u16string_view(shown).substr(0, from - first));
    RECT band{left, y, left + Width(dc, part), y + height};
    FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
    const COLORREF ink = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    ExtTextOutW(dc, left, y, ETO_CLIPPED, &client, part.data(), static_cast<UINT>(part.size()), nullptr);
    SetTextColor(dc, ink);
  }

  if (e.focused) {
    const size_t line = e.text.LineOf(e.text.caret());
    if (line >= e.topLine) {
      const int x = OffsetX(hwnd, e, dc, e.text.caret());
      const int y = static_cast<int>(line - e.topLine) * height;
      RECT caret{x, y, x + 1, y + height};
      FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
  }
  EndPaint(hwnd, &ps);
}

POINT PointOf(LPARAM lParam) { return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

// A word is a run of characters that are not spaces; the pen's double tap selects the one under it.
void SelectWord(Edit& e, size_t at) {
  const std::u16string& text = e.text.text();
  auto space = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  size_t from = at, to = at;
  while (from > 0 && !space(text[from - 1])) --from;
  while (to < text.size() && !space(text[to])) ++to;
  e.text.Select(from, to);
}

// The messages that answer for a line: EM_LINEINDEX, EM_LINELENGTH, EM_GETLINE, EM_LINEFROMCHAR.
LRESULT LineMessage(HWND hwnd, Edit& e, UINT message, WPARAM wParam, LPARAM lParam) {
  const EditText& t = e.text;
  const bool multi = Multiline(hwnd);
  switch (message) {
    case EM_LINEINDEX: {
      if (!multi) return 0;
      const size_t line = static_cast<int>(wParam) == -1 ? t.LineOf(t.caret()) : wParam;
      return line < t.LineCount() ? static_cast<LRESULT>(t.LineStart(line)) : -1;
    }
    case EM_LINELENGTH: {
      if (!multi) return static_cast<LRESULT>(t.size());
      if (static_cast<int>(wParam) == -1) {
        // The characters of the selection's lines that are not selected.
        const size_t first = t.LineOf(t.start()), last = t.LineOf(t.end());
        return static_cast<LRESULT>((t.start() - t.LineStart(first)) +
                                    (t.LineStart(last) + t.LineLength(last) - t.end()));
      }
      if (wParam > t.size()) return 0;
      return static_cast<LRESULT>(t.LineLength(t.LineOf(wParam)));
    }
    case EM_GETLINE: {
      if (!lParam) return 0;
      WCHAR* buffer = reinterpret_cast<WCHAR*>(lParam);
      const size_t room = buffer[0];
      const size_t line = multi ? wParam : 0;
      if (line >= t.LineCount()) return 0;
      const std::u16string_view text = t.Line(line);
      const size_t count = std::min(room, text.size());
      std::copy_n(text.begin(), count, buffer);
      return static_cast<LRESULT>(count);
    }
    case EM_LINEFROMCHAR: {
      if (!multi) return 0;
      const size_t at = static_cast<int>(wParam) == -1 ? t.start() : std::min<size_t>(wParam, t.size());
      return static_cast<LRESULT>(t.LineOf(at));
    }
    default:
      return 0;
  }
}

}  // namespace

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Edit* state = message == WM_CREATE ? Create(hwnd) : StateOf<Edit>(hwnd);
  if (!state) return DefWindowProcW(hwnd, message, wParam, lParam);
  Edit& e = *state;
  const DWORD style = StyleOf(hwnd);
  switch (message) {
    case WM_CREATE: {
      std::u16string text(static_cast<size_t>(GetWindowTextLengthW(hwnd)), u'\0');
      if (!text.empty()) GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size() + 1));
      e.text.Set(std::move(text));
      // A password is a single line's style.
      if ((style & ES_PASSWORD) && !(style & ES_MULTILINE)) e.password = u'*';
      return 0;
    }
    case WM_PAINT:
      Paint(hwnd, e);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint fills the whole control
    case WM_SIZE:
      e.text.Rewrap();
      ScrollToCaret(hwnd, e);
      Redraw(hwnd);
      return 0;
    case WM_SETFOCUS:
      e.focused = true;
      Redraw(hwnd);
      Notify(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e.focused = false;
      e.text.EndTyping();
      Redraw(hwnd);
      Notify(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      Redraw(hwnd);
      return 0;

    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      TextContext tc(hwnd);
      const size_t at = OffsetAt(hwnd, e, tc.dc(), PointOf(lParam));
      if (message == WM_LBUTTONDBLCLK)
        SelectWord(e, at);
      else
        e.text.MoveTo(at, KeyDown(VK_SHIFT));
      e.tracking = true;
      SetCapture(hwnd);
      SelectionMoved(hwnd, e);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (e.tracking) {
        TextContext tc(hwnd);
        e.text.MoveTo(OffsetAt(hwnd, e, tc.dc(), PointOf(lParam)), true);
        SelectionMoved(hwnd, e);
      }
      return 0;
    case WM_LBUTTONUP:
      if (e.tracking) {
        e.tracking = false;
        ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      e.tracking = false;
      return 0;

    case WM_KEYDOWN:
      OnKey(hwnd, e, wParam);
      return 0;
    case WM_CHAR:
      OnChar(hwnd, e, static_cast<WCHAR>(wParam));
      return 0;

    case WM_SETTEXT:
      e.text.Set(std::u16string(View(reinterpret_cast<const char16_t*>(lParam))));
      e.scrollX = 0;
      e.topLine = 0;
      Mirror(hwnd, e);
      Redraw(hwnd);
      // A multi-line control does not tell of a text it was given.
      if (!(style & ES_MULTILINE)) {
        Notify(hwnd, EN_UPDATE);
        Notify(hwnd, EN_CHANGE);
      }
      return TRUE;

    case WM_CUT:
      if (style & ES_READONLY) return 0;
      Copy(hwnd, e);
      Clear(hwnd, e);
      return 0;
    case WM_COPY:
      Copy(hwnd, e);
      return 0;
    case WM_PASTE:
      Paste(hwnd, e);
      return 0;
    case WM_CLEAR:
      Clear(hwnd, e);
      return 0;
    case WM_UNDO:
    case EM_UNDO:
      if (!e.text.CanUndo()) return FALSE;
      Undo(hwnd, e);
      return TRUE;

    case EM_GETSEL: {
      const size_t start = e.text.start(), end = e.text.end();
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
      return (start > 0xFFFF || end > 0xFFFF) ? -1 : static_cast<LRESULT>(MAKELONG(start, end));
    }
    case EM_SETSEL: {
      const int from = static_cast<int>(wParam), to = static_cast<int>(lParam);
      // A start of -1 takes the selection away; an end of -1 is the end of the text.
      if (from == -1)
        e.text.Select(e.text.caret(), e.text.caret());
      else
        e.text.Select(static_cast<size_t>(std::max(0, from)), to < 0 ? e.text.size() : static_cast<size_t>(to));
      Redraw(hwnd);
      return 0;
    }
    case EM_REPLACESEL: {
      std::u16string with(View(reinterpret_cast<const char16_t*>(lParam)));
      if (with.empty() && !e.text.HasSelection()) return 0;
      e.text.EndTyping();
      const size_t kept = e.text.size() - (e.text.end() - e.text.start());
      const size_t room = std::max(e.limit, kept) - kept;
      const bool full = with.size() > room;
      if (full) with.resize(room);
      e.text.Replace(with, wParam != 0);
      Changed(hwnd, e);
      if (full) Notify(hwnd, EN_MAXTEXT);
      return 0;
    }
    case EM_LIMITTEXT: {
      const bool multi = (style & ES_MULTILINE) != 0;
      if (wParam == 0)
        e.limit = multi ? kMultiLineDefault : kSingleLineMost;
      else
        e.limit = std::min<size_t>(static_cast<size_t>(static_cast<UINT>(wParam)), multi ? kMultiLineMost : kSingleLineMost);
      return 0;
    }
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(e.limit);
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(e.text.LineCount());
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_GETLINE:
    case EM_LINEFROMCHAR:
      return LineMessage(hwnd, e, message, wParam, lParam);
    case EM_GETFIRSTVISIBLELINE:
      return static_cast<LRESULT>(e.topLine);
    case EM_LINESCROLL:
      if (!(style & ES_MULTILINE)) return FALSE;
      e.topLine = static_cast<size_t>(std::clamp<long long>(static_cast<long long>(e.topLine) + static_cast<int>(lParam), 0,
                                                           static_cast<long long>(e.text.LineCount()) - 1));
      Redraw(hwnd);
      return TRUE;
    case EM_SCROLLCARET:
      ScrollToCaret(hwnd, e);
      Redraw(hwnd);
      return TRUE;
    case EM_GETMODIFY:
      return e.text.modified() ? TRUE : FALSE;
    case EM_SETMODIFY:
      e.text.SetModified(wParam != 0);
      return 0;
    case EM_CANUNDO:
      return e.text.CanUndo() ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      e.text.EmptyUndo();
      return 0;
    case EM_SETREADONLY:
      SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
      Redraw(hwnd);
      return TRUE;
    case EM_SETPASSWORDCHAR:
      if (style & ES_MULTILINE) return 0;
      e.password = static_cast<WCHAR>(wParam);
      // Without a password character the control is no longer a password's.
      SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(wParam ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD)));
      ScrollToCaret(hwnd, e);
      Redraw(hwnd);
      return 0;
    case EM_GETPASSWORDCHAR:
      return e.password;
    case EM_POSFROMCHAR: {
      if (wParam > e.text.size()) return -1;
      TextContext tc(hwnd);
      const size_t line = e.text.LineOf(wParam);
      const int x = OffsetX(hwnd, e, tc.dc(), wParam);
      const int y = (static_cast<int>(line) - static_cast<int>(e.topLine)) * LineHeight(tc.dc());
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
    }
    case EM_CHARFROMPOS: {
      TextContext tc(hwnd);
      const size_t at = OffsetAt(hwnd, e, tc.dc(), PointOf(lParam));
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(at), static_cast<WORD>(e.text.LineOf(at))));
    }
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace unit::controls
