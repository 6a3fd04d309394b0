#include "windows/frame.h"

#include <algorithm>
#include <string>

#include "gdi/gdi.h"
#include "gdi/rects.h"
#include "wince.h"
#include "windows/core.h"

namespace unit::windows {
namespace {

constexpr int kButtonMargin = 2;
constexpr int kButtonSide = kCaptionHeight - 2 * kButtonMargin;
constexpr int kOkButtonWidth = 2 * kButtonSide;
constexpr int kCaptionTextIndent = 4;

bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// The width of the line round the window: WS_BORDER's thin one, or a double frame.
int BorderWidth(DWORD style, DWORD exStyle) {
  if (exStyle & WS_EX_DLGMODALFRAME) return kDialogFrameWidth;
  if ((style & WS_CAPTION) == WS_DLGFRAME) return kDialogFrameWidth;
  if (style & WS_BORDER) return kBorderWidth;
  return 0;
}

int ClientEdgeWidth(DWORD exStyle) {
  if (exStyle & WS_EX_CLIENTEDGE) return kEdgeWidth;
  if (exStyle & WS_EX_STATICEDGE) return 1;
  return 0;
}

RECT Inset(const RECT& r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// A ring one pixel wide just inside `r`: its top and left in one colour, its bottom and right in
// another (COLOR_ values).
void Edge(HDC dc, const RECT& r, int topLeft, int bottomRight) {
  if (gdi::IsEmpty(r)) return;
  const RECT top{r.left, r.top, r.right, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom};
  const RECT bottom{r.left, r.bottom - 1, r.right, r.bottom}, right{r.right - 1, r.top, r.right, r.bottom};
  FillRect(dc, &top, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(topLeft + 1)));
  FillRect(dc, &left, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(topLeft + 1)));
  FillRect(dc, &bottom, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(bottomRight + 1)));
  FillRect(dc, &right, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(bottomRight + 1)));
}

void Fill(HDC dc, const RECT& r, int color) {
  FillRect(dc, &r, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(color + 1)));
}

// A raised button in the title bar with its face, and the glyph drawn by `glyph`.
template <class Glyph>
void Button(HDC dc, const RECT& r, Glyph&& glyph) {
  if (gdi::IsEmpty(r)) return;
  Fill(dc, r, COLOR_BTNFACE);
  Edge(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
  Edge(dc, Inset(r, 1), COLOR_3DLIGHT, COLOR_BTNSHADOW);
  glyph(Inset(r, 2));
}

void ButtonText(HDC dc, RECT r, const WCHAR* text) {
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  DrawTextW(dc, text, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
}

// The close button's cross: two strokes two pixels wide, corner to corner.
void Cross(HDC dc, const RECT& r) {
  HPEN pen = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_BTNTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  const int inset = 4;
  MoveToEx(dc, r.left + inset, r.top + inset, nullptr);
  LineTo(dc, r.right - inset, r.bottom - inset);
  MoveToEx(dc, r.right - inset, r.top + inset, nullptr);
  LineTo(dc, r.left + inset, r.bottom - inset);
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

FrameLayout LayoutFrame(DWORD style, DWORD exStyle, int width, int height) {
  FrameLayout layout;
  int outer = (exStyle & WS_EX_WINDOWEDGE) ? kEdgeWidth : 0;
  outer += BorderWidth(style, exStyle);
  RECT in{outer, outer, outer, outer};
  if (HasCaption(style)) {
    layout.caption = RECT{in.left, in.top, std::max<LONG>(in.left, width - in.right), in.top + kCaptionHeight};
    in.top += kCaptionHeight;
    LONG right = layout.caption.right - kButtonMargin;
    auto place = [&](RECT& button, int buttonWidth) {
      if (right - buttonWidth < layout.caption.left) return;
      button = RECT{right - buttonWidth, layout.caption.top + kButtonMargin, right,
                    layout.caption.top + kButtonMargin + kButtonSide};
      right -= buttonWidth + kButtonMargin;
    };
    if (style & WS_SYSMENU) place(layout.close, kButtonSide);
    if (exStyle & WS_EX_CAPTIONOKBTN) place(layout.ok, kOkButtonWidth);
    if (exStyle & WS_EX_CONTEXTHELP) place(layout.help, kButtonSide);
  }
  const int edge = ClientEdgeWidth(exStyle);
  in = RECT{in.left + edge, in.top + edge, in.right + edge, in.bottom + edge};
  const int bar = (style & WS_VSCROLL) ? kScrollBarWidth : 0;
  const int hbar = (style & WS_HSCROLL) ? kScrollBarWidth : 0;
  const LONG right = width - in.right, bottom = height - in.bottom;
  if (bar) layout.vscroll = RECT{right - bar, in.top, right, bottom - hbar};
  if (hbar) layout.hscroll = RECT{in.left, bottom - hbar, right - bar, bottom};
  if (bar && hbar) layout.corner = RECT{right - bar, bottom - hbar, right, bottom};
  in.right += bar;
  in.bottom += hbar;
  layout.insets = in;
  return layout;
}

RECT FrameInsets(DWORD style, DWORD exStyle) { return LayoutFrame(style, exStyle, 0, 0).insets; }

FramePart HitFrame(const Window& window, POINT point) {
  const FrameLayout layout = LayoutFrame(window.style, window.exStyle, window.width(), window.height());
  const RECT client = gdi::Offset(window.client(), layout.insets.left, layout.insets.top);
  auto in = [&](const RECT& r) {
    return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
  };
  if (in(client)) return FramePart::Client;
  if (in(layout.close)) return FramePart::Close;
  if (in(layout.ok)) return FramePart::Ok;
  if (in(layout.help)) return FramePart::Help;
  if (in(layout.vscroll)) return FramePart::VScroll;
  if (in(layout.hscroll)) return FramePart::HScroll;
  if (in(layout.caption)) return FramePart::Caption;
  return FramePart::Border;
}

void DrawFrame(Window& window) {
  const RECT insets = window.frame();
  if (insets.left == 0 && insets.top == 0 && insets.right == 0 && insets.bottom == 0) return;
  Window& top = window.top();
  if (!top.surface || window.destroyed) return;
  const FrameLayout layout = LayoutFrame(window.style, window.exStyle, window.width(), window.height());
  // The frame is drawn within the window's rectangle and its ancestors' client areas.
  const POINT origin = window.WindowSurfaceOrigin();
  RECT clip = gdi::SizedRect(origin.x, origin.y, window.width(), window.height());
  for (const Window* p = window.parent; p; p = p->parent) {
    const POINT o = p->SurfaceOrigin();
    clip = gdi::Intersect(clip, gdi::Offset(p->client(), o.x, o.y));
  }
  HDC dc = gdi::CreateSurfaceDc(top.surface, origin, clip);
  if (!dc) return;
  RECT r{0, 0, window.width(), window.height()};
  if (window.exStyle & WS_EX_WINDOWEDGE) {
    Edge(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    Edge(dc, Inset(r, 1), COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    r = Inset(r, kEdgeWidth);
  }
  const int border = BorderWidth(window.style, window.exStyle);
  if (border == kBorderWidth) {
    Edge(dc, r, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
  } else if (border == kDialogFrameWidth) {
    Edge(dc, r, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
    Edge(dc, Inset(r, 1), COLOR_BTNFACE, COLOR_BTNFACE);
    Edge(dc, Inset(r, 2), COLOR_BTNFACE, COLOR_BTNFACE);
  }
  if (!gdi::IsEmpty(layout.caption)) {
    const bool active = Manager().foreground == &top;
    Fill(dc, layout.caption, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    RECT text = layout.caption;
    text.left += kCaptionTextIndent;
    for (const RECT* b : {&layout.close, &layout.ok, &layout.help})
      if (!gdi::IsEmpty(*b)) text.right = std::min(text.right, b->left - kButtonMargin);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    const std::u16string title = window.text;
    DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &text,
              DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX);
    Button(dc, layout.close, [dc](const RECT& face) { Cross(dc, face); });
    Button(dc, layout.ok, [dc](const RECT& face) { ButtonText(dc, face, u"OK"); });
    Button(dc, layout.help, [dc](const RECT& face) { ButtonText(dc, face, u"?"); });
  }
  const int edge = ClientEdgeWidth(window.exStyle);
  if (edge > 0) {
    const RECT around{insets.left - edge, insets.top - edge, window.width() - insets.right + edge,
                      window.height() - insets.bottom + edge};
    Edge(dc, around, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    if (edge == kEdgeWidth) Edge(dc, Inset(around, 1), COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  }
  if (!gdi::IsEmpty(layout.vscroll)) DrawScrollBar(dc, layout.vscroll, true, window.scrollBars[SB_VERT]);
  if (!gdi::IsEmpty(layout.hscroll)) DrawScrollBar(dc, layout.hscroll, false, window.scrollBars[SB_HORZ]);
  if (!gdi::IsEmpty(layout.corner)) Fill(dc, layout.corner, COLOR_BTNFACE);
  gdi::DeleteSurfaceDc(dc);
}

}  // namespace unit::windows
