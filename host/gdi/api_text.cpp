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

// Calls `draw` with `clip` or, under a clip region, with each of its rectangles within it.
template <class Draw>
void ForEachPiece(const DeviceContext::Target& t, const RECT& clip, Draw&& draw) {
  if (t.pieces.empty()) {
    draw(clip);
    return;
  }
  for (const RECT& piece : t.pieces) {
    const RECT part = Intersect(clip, piece);
    if (!IsEmpty(part)) draw(part);
  }
}

FontSpec FontOf(const DeviceContext& dc) { return dc.font.object ? dc.font.object->spec() : FontSpec{}; }

// The line style of the context's font and colours.
LineStyle StyleOf(const DeviceContext& dc) {
  LineStyle style;
  style.font = FontOf(dc);
  style.color = dc.textColor;
  style.background = dc.bkMode == OPAQUE ? std::optional<COLORREF>(dc.bkColor) : std::nullopt;
  if (dc.font.object) {
    style.underlined = dc.font.object->underlined();
    style.struckOut = dc.font.object->struckOut();
  }
  return style;
}

// The font must be there for any text call; a unit without it fails them all alike.
FontEngine* Fonts() {
  FontEngine& fonts = TheKernel().Get<FontEngine>();
  if (fonts.Ready()) return &fonts;
  SetError(ERROR_FILE_NOT_FOUND);
  return nullptr;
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
  const FontSpec size = FontOf(*dc);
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
  options.endEllipsis = (format & DT_END_ELLIPSIS) != 0;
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
  LineStyle style = StyleOf(*dc);
  style.tabStop = options.tabStop;
  ForEachPiece(t, clip, [&](const RECT& piece) {
    DrawTextLines(t.raster, piece, *fonts, box, lines, lineHeight, format, options.singleLine, style);
  });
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
      ForEachPiece(t, t.clip, [&](const RECT& piece) { FillColor(t.raster, piece, box, dc->bkColor); });
      t.Damage(box);
    }
    if (options & ETO_CLIPPED) clip = Intersect(clip, box);
  }
  if (c == 0) return TRUE;
  t.Damage(clip);
  LineStyle style = StyleOf(*dc);
  style.dx = lpDx;
  const std::u16string_view text(lpString, c);
  // The reference point is the current position with TA_UPDATECP; the alignment says where it
  // lies on the line's cell.
  const bool updateCp = (dc->textAlign & TA_UPDATECP) != 0;
  int64_t px = updateCp ? dc->position.x : x, py = updateCp ? dc->position.y : y;
  int width = 0;
  if (lpDx)
    for (UINT i = 0; i < c; ++i) width += lpDx[i];
  else
    width = LineWidth(*fonts, style.font, text);
  const UINT horizontal = dc->textAlign & TA_CENTER, vertical = dc->textAlign & TA_BASELINE;
  int64_t left = px;
  if (horizontal == TA_RIGHT) left = px - width;
  if (horizontal == TA_CENTER) left = px - width / 2;
  const FontMetrics& metrics = fonts->Metrics(style.font);
  int64_t top = py;
  if (vertical == TA_BASELINE) top = py - metrics.ascent;
  if (vertical == TA_BOTTOM) top = py - metrics.height;
  if (updateCp) {
    if (horizontal == TA_LEFT) dc->position.x = static_cast<LONG>(px + width);
    if (horizontal == TA_RIGHT) dc->position.x = static_cast<LONG>(px - width);
  }
  const RECT at = ClampedRect(left + t.origin.x, top + t.origin.y, 0, 0);
  ForEachPiece(t, clip, [&](const RECT& piece) { DrawLine(t.raster, piece, *fonts, POINT{at.left, at.top}, text, style); });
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
  const FontSpec size = FontOf(*dc);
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
  const FontSpec font = FontOf(*dc);
  const FontMetrics& m = fonts->Metrics(font);
  *lptm = TEXTMETRICW{};
  lptm->tmHeight = m.height;
  lptm->tmAscent = m.ascent;
  lptm->tmDescent = m.descent;
  lptm->tmInternalLeading = m.internalLeading;
  lptm->tmExternalLeading = 0;
  lptm->tmAveCharWidth = m.aveCharWidth;
  lptm->tmMaxCharWidth = m.maxCharWidth;
  lptm->tmWeight = font.bold ? FW_BOLD : FW_NORMAL;
  lptm->tmItalic = font.italic ? 1 : 0;
  lptm->tmUnderlined = dc->font.object && dc->font.object->underlined() ? 1 : 0;
  lptm->tmStruckOut = dc->font.object && dc->font.object->struckOut() ? 1 : 0;
  lptm->tmDigitizedAspectX = 96;
  lptm->tmDigitizedAspectY = 96;
  lptm->tmFirstChar = 0x20;
  lptm->tmLastChar = 0xFFFC;
  lptm->tmDefaultChar = 0x1F;
  lptm->tmBreakChar = 0x20;
  lptm->tmPitchAndFamily = TextMetricPitchAndFamily(fonts->Faces()[static_cast<size_t>(font.face)]);
  lptm->tmCharSet = 0;
  return TRUE;
}

BOOL WINAPI GetTextExtentExPointW(HDC hdc, LPCWSTR lpszStr, int cchString, int nMaxExtent, LPINT lpnFit, LPINT alpDx,
                                  LPSIZE lpSize) {
  UNIT_CALL("GetTextExtentExPointW");
  auto dc = ResolveDc(hdc);
  if (!dc) return FALSE;
  if (lpSize == nullptr || cchString < 0 || (cchString > 0 && lpszStr == nullptr)) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FontEngine* fonts = Fonts();
  if (!fonts) return FALSE;
  // The extent after each character, and how many fit within nMaxExtent when lpnFit asks.
  const FontSpec font = FontOf(*dc);
  int extent = 0, fit = 0;
  for (int i = 0; i < cchString; ++i) {
    extent += LineWidth(*fonts, font, std::u16string_view(lpszStr + i, 1));
    if (alpDx) alpDx[i] = extent;
    if (extent <= nMaxExtent) fit = i + 1;
  }
  if (lpnFit) *lpnFit = fit;
  lpSize->cx = extent;
  lpSize->cy = fonts->Metrics(font).height;
  return TRUE;
}

UINT WINAPI SetTextAlign(HDC hdc, UINT fMode) {
  UNIT_CALL("SetTextAlign");
  auto dc = ResolveDc(hdc);
  if (!dc) return GDI_ERROR;
  if (fMode & ~static_cast<UINT>(TA_UPDATECP | TA_CENTER | TA_BASELINE)) {
    SetError(ERROR_INVALID_PARAMETER);
    return GDI_ERROR;
  }
  return std::exchange(dc->textAlign, fMode);
}

UINT WINAPI GetTextAlign(HDC hdc) {
  UNIT_CALL("GetTextAlign");
  auto dc = ResolveDc(hdc);
  return dc ? dc->textAlign : GDI_ERROR;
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
