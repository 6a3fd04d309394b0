// Exported calls: text and the colours and background mode it is drawn with.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "gdi/access.h"
#include "gdi/font.h"
#include "gdi/rects.h"
#include "gdi/textdraw.h"
#include "gdi/textlayout.h"
#include "kernel/kernel.h"
#include "kernel/text.h"
#include "wince/errors.h"
#include "wince/gdi.h"

using namespace unit;
using namespace unit::gdi;

namespace {

int FontSize(const DeviceContext& dc) { return dc.font.object ? dc.font.object->pixelSize() : kSystemFontPixels; }

// The font must be there for any text call; a unit without it fails them all alike.
FontEngine* Fonts() {
  FontEngine& fonts = TheKernel().Get<FontEngine>();
  if (fonts.Ready()) return &fonts;
  SetError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

std::optional<COLORREF> OpaqueBackground(const DeviceContext& dc) {
  if (dc.bkMode == OPAQUE) return dc.bkColor;
  return std::nullopt;
}

}  // namespace

extern "C" {

int WINAPI DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  UNIT_CALL("DrawTextW");
  auto dc = ResolveDc(hdc);
  if (!dc) return 0;
  if (lprc == nullptr || cchText < -1 || (lpchText == nullptr && cchText != 0)) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  FontEngine* fonts = Fonts();
  if (!fonts) return 0;
  const std::u16string_view text =
      cchText == -1 ? View(lpchText) : std::u16string_view(lpchText, static_cast<size_t>(cchText));
  const int size = FontSize(*dc);
  const FontMetrics& metrics = fonts->Metrics(size);

  // With DT_TABSTOP the second byte of the format is the tab stop in characters, and the
  // flags that otherwise live there do not apply.
  int tabChars = 8;
  if (format & DT_TABSTOP) {
    tabChars = static_cast<int>((format >> 8) & 0xFF);
    format &= ~0xFF00u;
  }
  TextLayoutOptions options;
  options.singleLine = (format & DT_SINGLELINE) != 0;
  options.wordBreak = (format & DT_WORDBREAK) != 0;
  options.prefix = (format & DT_NOPREFIX) == 0;
  options.tabStop = (format & DT_EXPANDTABS) ? tabChars * metrics.aveCharWidth : 0;
  options.width = static_cast<int>(std::clamp<int64_t>(int64_t{lprc->right} - lprc->left, 0, INT32_MAX));

  const int lineHeight = metrics.height;
  // No text is one empty line, as tall as any other: a success answers a height, never 0.
  if (text.empty()) {
    if (format & DT_CALCRECT) {
      lprc->right = lprc->left;
      lprc->bottom = lprc->top + lineHeight;
    }
    return lineHeight;
  }
  const std::vector<TextLine> lines = LayoutText(*fonts, size, text, options);
  const int height = lineHeight * static_cast<int>(lines.size());

  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const TextLine& line : lines) widest = std::max(widest, line.width);
    lprc->right = lprc->left + widest;
    lprc->bottom = lprc->top + height;
    return height;
  }

  const DeviceContext::Target t = dc->target();
  const RECT box = ClampedRect(int64_t{lprc->left} + t.origin.x, int64_t{lprc->top} + t.origin.y,
                               int64_t{lprc->right} + t.origin.x, int64_t{lprc->bottom} + t.origin.y);
  const RECT clip = (format & DT_NOCLIP) ? t.clip : Intersect(t.clip, box);
  t.Damage(clip);
  LineStyle style;
  style.pixelSize = size;
  style.color = dc->textColor;
  style.background = OpaqueBackground(*dc);
  style.tabStop = options.tabStop;
  DrawTextLines(t.raster, clip, *fonts, box, lines, lineHeight, format, options.singleLine, style);
  return height;
}

BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                        const int* lpDx) {
  UNIT_CALL("ExtTextOutW");
  auto dc = ResolveDc(hdc);
  if (!dc) return FALSE;
  if ((c > 0 && lpString == nullptr) || ((options & (ETO_OPAQUE | ETO_CLIPPED)) && lprect == nullptr) ||
      c > (1u << 24)) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FontEngine* fonts = Fonts();
  if (!fonts) return FALSE;
  const DeviceContext::Target t = dc->target();
  RECT clip = t.clip;
  if (lprect) {
    const RECT box = ClampedRect(int64_t{lprect->left} + t.origin.x, int64_t{lprect->top} + t.origin.y,
                                 int64_t{lprect->right} + t.origin.x, int64_t{lprect->bottom} + t.origin.y);
    if (options & ETO_OPAQUE) {
      FillColor(t.raster, t.clip, box, dc->bkColor);
      t.Damage(box);
    }
    if (options & ETO_CLIPPED) clip = Intersect(clip, box);
  }
  if (c == 0) return TRUE;
  t.Damage(clip);
  LineStyle style;
  style.pixelSize = FontSize(*dc);
  style.color = dc->textColor;
  style.background = OpaqueBackground(*dc);
  style.dx = lpDx;
  const RECT at = ClampedRect(int64_t{x} + t.origin.x, int64_t{y} + t.origin.y, 0, 0);
  DrawLine(t.raster, clip, *fonts, POINT{at.left, at.top}, std::u16string_view(lpString, c), style);
  return TRUE;
}

BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
  UNIT_CALL("GetTextExtentPoint32W");
  auto dc = ResolveDc(hdc);
  if (!dc) return FALSE;
  if (psizl == nullptr || c < 0 || (c > 0 && lpString == nullptr)) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FontEngine* fonts = Fonts();
  if (!fonts) return FALSE;
  const int size = FontSize(*dc);
  psizl->cx = c ? LineWidth(*fonts, size, std::u16string_view(lpString, static_cast<size_t>(c))) : 0;
  psizl->cy = fonts->Metrics(size).height;
  return TRUE;
}

BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) {
  UNIT_CALL("GetTextMetricsW");
  auto dc = ResolveDc(hdc);
  if (!dc) return FALSE;
  if (lptm == nullptr) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FontEngine* fonts = Fonts();
  if (!fonts) return FALSE;
  const FontMetrics& m = fonts->Metrics(FontSize(*dc));
  *lptm = TEXTMETRICW{};
  lptm->tmHeight = m.height;
  lptm->tmAscent = m.ascent;
  lptm->tmDescent = m.descent;
  lptm->tmInternalLeading = m.internalLeading;
  lptm->tmExternalLeading = 0;
  lptm->tmAveCharWidth = m.aveCharWidth;
  lptm->tmMaxCharWidth = m.maxCharWidth;
  lptm->tmWeight = 400;
  lptm->tmDigitizedAspectX = 96;
  lptm->tmDigitizedAspectY = 96;
  lptm->tmFirstChar = 0x20;
  lptm->tmLastChar = 0xFFFC;
  lptm->tmDefaultChar = 0x1F;
  lptm->tmBreakChar = 0x20;
  lptm->tmPitchAndFamily = 0x26;  // variable pitch, a TrueType outline font, sans serif
  lptm->tmCharSet = 0;
  return TRUE;
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
  UNIT_CALL("SetTextColor");
  auto dc = ResolveDc(hdc);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->textColor, color);
}

COLORREF WINAPI GetTextColor(HDC hdc) {
  UNIT_CALL("GetTextColor");
  auto dc = ResolveDc(hdc);
  return dc ? dc->textColor : CLR_INVALID;
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
  UNIT_CALL("SetBkColor");
  auto dc = ResolveDc(hdc);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->bkColor, color);
}

COLORREF WINAPI GetBkColor(HDC hdc) {
  UNIT_CALL("GetBkColor");
  auto dc = ResolveDc(hdc);
  return dc ? dc->bkColor : CLR_INVALID;
}

int WINAPI SetBkMode(HDC hdc, int mode) {
  UNIT_CALL("SetBkMode");
  auto dc = ResolveDc(hdc);
  if (!dc) return 0;
  if (mode != TRANSPARENT && mode != OPAQUE) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return std::exchange(dc->bkMode, mode);
}

int WINAPI GetBkMode(HDC hdc) {
  UNIT_CALL("GetBkMode");
  auto dc = ResolveDc(hdc);
  return dc ? dc->bkMode : 0;
}

}  // extern "C"
