// Exported calls: icons drawn. An icon's image is a DIB twice as high as the icon, its colour rows
// and then its AND mask; it is drawn as the platform does, the mask ANDed onto the destination
// and the image XORed over it, each stretched to the size asked for.
#include <cstring>
#include <vector>

#include "gdi/gdi.h"
#include "kernel/kernel.h"
#include "loader/icons.h"
#include "loader/resource_objects.h"
#include "wince.h"

namespace unit {
namespace {

constexpr int kSide = 32;

// The image's two halves as packed DIBs of their own: the colour rows with their header and
// table, and the AND mask as a 1-bit DIB with a black and a white entry.
struct IconHalves {
  std::vector<uint8_t> color, mask;
};

bool Split(std::span<const uint8_t> image, IconHalves& out) {
  BITMAPINFOHEADER header;
  if (image.size() < sizeof header) return false;
  std::memcpy(&header, image.data(), sizeof header);
  if (header.biSize < sizeof header || header.biWidth <= 0 || header.biHeight <= 0 || header.biHeight % 2 ||
      header.biWidth > 256 || header.biHeight > 512)
    return false;
  const int width = header.biWidth, height = header.biHeight / 2;
  const size_t colors = header.biBitCount <= 8 ? (header.biClrUsed ? header.biClrUsed : size_t{1} << header.biBitCount) : 0;
  const size_t tableBytes = header.biSize + colors * sizeof(RGBQUAD);
  const size_t stride = (static_cast<size_t>(width) * header.biBitCount + 31) / 32 * 4;
  const size_t maskStride = (static_cast<size_t>(width) + 31) / 32 * 4;
  if (image.size() < tableBytes + stride * height + maskStride * height) return false;
  BITMAPINFOHEADER half = header;
  half.biHeight = height;
  half.biSizeImage = 0;
  out.color.assign(image.begin(), image.begin() + tableBytes + stride * height);
  std::memcpy(out.color.data(), &half, sizeof half);
  BITMAPINFOHEADER mask = {};
  mask.biSize = sizeof mask;
  mask.biWidth = width;
  mask.biHeight = height;
  mask.biPlanes = 1;
  mask.biBitCount = 1;
  mask.biCompression = BI_RGB;
  const RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  out.mask.resize(sizeof mask + sizeof table + maskStride * height);
  std::memcpy(out.mask.data(), &mask, sizeof mask);
  std::memcpy(out.mask.data() + sizeof mask, table, sizeof table);
  std::memcpy(out.mask.data() + sizeof mask + sizeof table, image.data() + tableBytes + stride * height,
              maskStride * height);
  return true;
}

// Copies a packed DIB onto the context with a raster operation, stretched to the rectangle.
bool Put(HDC hdc, const std::vector<uint8_t>& dib, int x, int y, int cx, int cy, DWORD rop) {
  HBITMAP bitmap = gdi::CreateBitmapFromDib(dib.data(), dib.size());
  if (!bitmap) return false;
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  HDC memory = CreateCompatibleDC(hdc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const BOOL done = StretchBlt(hdc, x, y, cx, cy, memory, 0, 0, info.bmWidth, info.bmHeight, rop);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
  return done != FALSE;
}

}  // namespace

HICON ApplicationIcon() {
  // 32 bits a pixel, bottom-up, then the mask: a transparent pixel round the edge.
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = kSide;
  header.biHeight = 2 * kSide;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  auto icon = std::make_shared<IconObject>();
  icon->width = icon->height = kSide;
  std::vector<uint8_t>& image = icon->own;
  image.resize(sizeof header + kSide * kSide * 4 + kSide * 4);
  std::memcpy(image.data(), &header, sizeof header);
  uint8_t* pixels = image.data() + sizeof header;
  uint8_t* mask = pixels + kSide * kSide * 4;
  for (int row = 0; row < kSide; ++row) {
    const int y = kSide - 1 - row;  // bottom-up
    for (int x = 0; x < kSide; ++x) {
      const bool edge = x == 0 || y == 0 || x == kSide - 1 || y == kSide - 1;
      const bool frame = x == 1 || y == 1 || x == kSide - 2 || y == kSide - 2;
      uint32_t color = 0xFFFFFF;           // the body
      if (y >= 2 && y < 9) color = 0x000080;  // the title bar, navy
      if (frame) color = 0x000000;
      if (edge) {
        color = 0;
        mask[row * 4 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
      std::memcpy(pixels + (row * kSide + x) * 4, &color, 4);
    }
  }
  icon->image = image;
  return static_cast<HICON>(MakeHandle(icon));
}

}  // namespace unit

using namespace unit;

extern "C" {

BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,
                       HBRUSH hbrFlickerFreeDraw, UINT diFlags) {
  UNIT_CALL("DrawIconEx");
  (void)istepIfAniCur;
  auto icon = Resolve<IconObject>(hIcon, ObjectType::Icon);
  if (!icon) return FALSE;
  if (GetObjectType(hdc) == 0) return FALSE;
  if ((diFlags & DI_NORMAL) == 0 || cxWidth < 0 || cyWidth < 0) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  IconHalves halves;
  if (!Split(icon->image, halves)) {
    SetError(ERROR_INVALID_DATA);
    return FALSE;
  }
  const int cx = cxWidth ? cxWidth : icon->width, cy = cyWidth ? cyWidth : icon->height;
  if (hbrFlickerFreeDraw) {
    const RECT r{xLeft, yTop, xLeft + cx, yTop + cy};
    FillRect(hdc, &r, hbrFlickerFreeDraw);
  }
  // With the mask alone the mask is copied; with the image alone the image is.
  const DWORD maskRop = (diFlags & DI_IMAGE) ? SRCAND : SRCCOPY;
  const DWORD imageRop = (diFlags & DI_MASK) ? SRCINVERT : SRCCOPY;
  if ((diFlags & DI_MASK) && !Put(hdc, halves.mask, xLeft, yTop, cx, cy, maskRop)) return FALSE;
  if ((diFlags & DI_IMAGE) && !Put(hdc, halves.color, xLeft, yTop, cx, cy, imageRop)) return FALSE;
  return TRUE;
}

BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
  UNIT_CALL("DrawIcon");
  return DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, nullptr, DI_NORMAL);
}

}  // extern "C"
