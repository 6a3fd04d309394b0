// Exported calls: device contexts and the objects selected into them.
#include <algorithm>
#include <cstring>

#include "gdi/access.h"
#include "gdi/screen.h"
#include "gdi/stock.h"
#include "kernel/kernel.h"
#include "wince/errors.h"
#include "wince/gdi.h"

using namespace unit;
using namespace unit::gdi;

namespace {

// The records GetObjectW fills in, laid out as the platform's 32-bit LOGBRUSH, LOGPEN and
// LOGFONTW.
struct LogBrush32 {
  UINT style;  // BS_SOLID, BS_NULL, BS_PATTERN or BS_DIBPATTERN
  COLORREF color;
  uint32_t hatch;
};
struct LogPen32 {
  UINT style;
  POINT width;
  COLORREF color;
};
static_assert(sizeof(LogBrush32) == 12 && sizeof(LogPen32) == 16 && sizeof(LOGFONTW) == 92);

// The whole record or nothing: a buffer too small for it is refused.
int CopyOut(const void* record, int size, int c, void* pv) {
  if (pv == nullptr) return size;
  if (c < size) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::memcpy(pv, record, static_cast<size_t>(size));
  return size;
}

// A DIB section's record: its BITMAP and the header it was made from, the masks given only when
// they are not those a plain RGB layout of its depth has.
DIBSECTION SectionRecord(const Bitmap& bitmap, const BITMAP& record) {
  const DibLayout layout = bitmap.layout();
  DIBSECTION section{};
  section.dsBm = record;
  BITMAPINFOHEADER& header = section.dsBmih;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = layout.width;
  header.biHeight = layout.bottomUp ? layout.height : -layout.height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(layout.bpp);
  header.biSizeImage = static_cast<DWORD>(layout.ImageBytes());
  header.biClrUsed = static_cast<DWORD>(layout.palette.size());
  const bool plain = (layout.bpp == 16 && layout.redMask == 0x7C00 && layout.greenMask == 0x03E0 &&
                      layout.blueMask == 0x001F) ||
                     (layout.bpp == 32 && layout.redMask == 0xFF0000 && layout.greenMask == 0x00FF00 &&
                      layout.blueMask == 0x0000FF);
  header.biCompression = (layout.bpp == 16 || layout.bpp == 32) && !plain ? BI_BITFIELDS : BI_RGB;
  if (layout.bpp == 16 || layout.bpp == 32) {
    section.dsBitfields[0] = layout.redMask;
    section.dsBitfields[1] = layout.greenMask;
    section.dsBitfields[2] = layout.blueMask;
  }
  return section;
}

}  // namespace

extern "C" {

HDC WINAPI CreateCompatibleDC(HDC hdc) {
  UNIT_CALL("CreateCompatibleDC");
  if (hdc != nullptr && !ResolveDc(hdc)) return nullptr;
  auto dc = std::make_shared<DeviceContext>();
  TheKernel().Get<StockObjects>().SetDefaults(*dc);
  return static_cast<HDC>(MakeHandle(std::move(dc)));
}

BOOL WINAPI DeleteDC(HDC hdc) {
  UNIT_CALL("DeleteDC");
  if (!ResolveDc(hdc)) return FALSE;
  // The context goes when its last user lets go of it; its selections go with it, so the
  // bitmap it held can be deleted afterwards.
  TheKernel().handles().Remove(ToValue(hdc));
  return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
  UNIT_CALL("SelectObject");
  auto dc = ResolveDc(hdc);
  if (!dc) return nullptr;
  auto object = ResolveGdiObject(h);
  if (!object) return nullptr;
  const HandleValue handle = ToValue(h);
  switch (object->type()) {
    case ObjectType::Bitmap: {
      auto bitmap = std::static_pointer_cast<Bitmap>(object);
      if (dc->kind() != DeviceContext::Kind::Memory) {
        SetError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      // A bitmap is drawn on through one context at a time (the shared default bitmap aside).
      if (!bitmap->stock() && bitmap->selections() > 0 && dc->bitmap.object != bitmap) {
        SetError(ERROR_BUSY);
        return nullptr;
      }
      return ToHandle<HGDIOBJ>(dc->Select(dc->bitmap, std::move(bitmap), handle).handle);
    }
    case ObjectType::Brush:
      return ToHandle<HGDIOBJ>(dc->Select(dc->brush, std::static_pointer_cast<Brush>(object), handle).handle);
    case ObjectType::Pen:
      return ToHandle<HGDIOBJ>(dc->Select(dc->pen, std::static_pointer_cast<Pen>(object), handle).handle);
    case ObjectType::Font:
      return ToHandle<HGDIOBJ>(dc->Select(dc->font, std::static_pointer_cast<Font>(object), handle).handle);
    case ObjectType::Region:
      // A region selected is the context's clip region; the answer is its complexity.
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(hdc, static_cast<HRGN>(h))));
    default:
      // Contexts are not selectable and palettes have calls of their own.
      SetError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
  UNIT_CALL("DeleteObject");
  auto object = ResolveGdiObject(ho);
  if (!object) return FALSE;
  if (object->type() == ObjectType::DeviceContext) {
    SetError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto& gdiObject = static_cast<GdiObject&>(*object);
  // Stock objects stay; deleting one succeeds and does nothing, as on the platform.
  if (gdiObject.stock()) return TRUE;
  if (gdiObject.selections() > 0) {
    SetError(ERROR_BUSY);
    return FALSE;
  }
  TheKernel().handles().Remove(ToValue(ho));
  return TRUE;
}

HGDIOBJ WINAPI GetStockObject(int i) {
  UNIT_CALL("GetStockObject");
  void* object = TheKernel().Get<StockObjects>().Get(i);
  if (!object) SetError(ERROR_INVALID_PARAMETER);
  return object;
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
  UNIT_CALL("GetCurrentObject");
  auto dc = ResolveDc(hdc);
  if (!dc) return nullptr;
  HandleValue handle = 0;
  switch (type) {
    case OBJ_PEN: handle = dc->pen.handle; break;
    case OBJ_BRUSH: handle = dc->brush.handle; break;
    case OBJ_FONT: handle = dc->font.handle; break;
    case OBJ_BITMAP: handle = dc->bitmap.handle; break;
    case OBJ_PAL: return TheKernel().Get<StockObjects>().Get(DEFAULT_PALETTE);
    default: break;
  }
  if (handle == 0) SetError(ERROR_INVALID_PARAMETER);
  return ToHandle<HGDIOBJ>(handle);
}

int WINAPI GetObjectW(HGDIOBJ h, int c, LPVOID pv) {
  UNIT_CALL("GetObjectW");
  auto object = ResolveGdiObject(h);
  if (!object) return 0;
  switch (object->type()) {
    case ObjectType::Bitmap: {
      auto& bitmap = static_cast<Bitmap&>(*object);
      BITMAP record{};
      record.bmType = 0;
      record.bmWidth = bitmap.width();
      record.bmHeight = bitmap.height();
      record.bmWidthBytes = static_cast<LONG>(bitmap.widthBytes());
      record.bmPlanes = 1;
      record.bmBitsPixel = static_cast<WORD>(bitmap.bpp());
      // Only a DIB section's pixels are the program's to reach.
      record.bmBits = bitmap.isSection() ? bitmap.bits() : nullptr;
      // A DIB section answers its DIBSECTION to a buffer that holds one, its BITMAP otherwise.
      if (bitmap.isSection() && pv != nullptr && c >= static_cast<int>(sizeof(DIBSECTION))) {
        const DIBSECTION section = SectionRecord(bitmap, record);
        return CopyOut(&section, sizeof section, c, pv);
      }
      return CopyOut(&record, sizeof record, c, pv);
    }
    case ObjectType::Brush: {
      const auto& brush = static_cast<Brush&>(*object);
      const auto color = brush.color();
      // A pattern brush names its bitmap; a DIB's pattern names how its colours were given.
      LogBrush32 record{static_cast<UINT>(color ? BS_SOLID : BS_NULL), color.value_or(0), 0};
      if (brush.tile()) record = brush.fromDib() ? LogBrush32{BS_DIBPATTERN, DIB_RGB_COLORS, 0}
                                                 : LogBrush32{BS_PATTERN, 0, brush.bitmapHandle()};
      return CopyOut(&record, sizeof record, c, pv);
    }
    case ObjectType::Pen: {
      const auto& pen = static_cast<Pen&>(*object);
      const UINT style = pen.style() == Pen::Style::Null ? PS_NULL : pen.style() == Pen::Style::Dash ? PS_DASH : PS_SOLID;
      LogPen32 record{style, POINT{pen.width(), 0}, pen.colorValue()};
      return CopyOut(&record, sizeof record, c, pv);
    }
    case ObjectType::Font: {
      const LOGFONTW& record = static_cast<Font&>(*object).record();
      return CopyOut(&record, sizeof record, c, pv);
    }
    default:
      if (object->type() == ObjectType::Internal) {  // the palette: its entry count
        const WORD entries = 20;
        return CopyOut(&entries, sizeof entries, c, pv);
      }
      SetError(ERROR_INVALID_HANDLE);
      return 0;
  }
}

DWORD WINAPI GetObjectType(HGDIOBJ h) {
  UNIT_CALL("GetObjectType");
  auto object = ResolveGdiObject(h);
  if (!object) return 0;
  switch (object->type()) {
    case ObjectType::DeviceContext:
      return static_cast<DeviceContext&>(*object).kind() == DeviceContext::Kind::Memory ? OBJ_MEMDC : OBJ_DC;
    case ObjectType::Bitmap: return OBJ_BITMAP;
    case ObjectType::Brush: return OBJ_BRUSH;
    case ObjectType::Pen: return OBJ_PEN;
    case ObjectType::Font: return OBJ_FONT;
    case ObjectType::Region: return OBJ_REGION;
    default: return OBJ_PAL;
  }
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
  UNIT_CALL("GetDeviceCaps");
  if (!ResolveDc(hdc)) return 0;
  // Every context is the display's or compatible with it.
  const Screen& screen = TheKernel().Get<Screen>();
  switch (index) {
    case HORZRES: return screen.width();
    case VERTRES: return screen.height();
    case BITSPIXEL: return 16;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
  }
}

int WINAPI ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData) {
  UNIT_CALL("ExtEscape");
  if (!ResolveDc(hdc)) return -1;
  if (cjInput < 0 || cjOutput < 0 || (cjInput > 0 && lpInData == nullptr) || (cjOutput > 0 && lpOutData == nullptr)) {
    SetError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  const std::span<const uint8_t> in(reinterpret_cast<const uint8_t*>(lpInData), static_cast<size_t>(cjInput));
  const std::span<uint8_t> out(reinterpret_cast<uint8_t*>(lpOutData), static_cast<size_t>(cjOutput));
  return TheKernel().Get<Screen>().Escape(iEscape, in, out);
}

}  // extern "C"
