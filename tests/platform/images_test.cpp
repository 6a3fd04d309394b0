// Conformance of LoadImageW: a module's bitmaps at their own size, its icons at the size asked
// for, and what the call refuses: sizes for a bitmap, load flags CE does not have, kinds of image
// there are not.
#include <vector>

#include "canvas.h"
#include "harness.h"

namespace {

// The pixels of a bitmap as they come out on a 16-bit canvas.
std::vector<uint16_t> PixelsOf(HBITMAP bitmap, int width, int height) {
  Canvas canvas(width, height, 16);
  HDC source = CreateCompatibleDC(NULL);
  HGDIOBJ old = SelectObject(source, bitmap);
  BitBlt(canvas.dc(), 0, 0, width, height, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
  return canvas.Pixels16(height);
}

}  // namespace

TEST_F(PlatformTest, LoadImageLoadsAModulesBitmapsAndIcons) {
  HMODULE probe = LoadLibraryW(TEXT("probe.dll"));
  ASSERT_NE(probe, nullptr);
  HINSTANCE instance = (HINSTANCE)probe;
  // A bitmap resource: the bitmap LoadBitmapW gives, with or without the flags CE behaves as.
  for (UINT flags : {0u, (UINT)(LR_DEFAULTCOLOR | LR_DEFAULTSIZE)}) {
    HBITMAP image = (HBITMAP)LoadImageW(instance, MAKEINTRESOURCEW(300), IMAGE_BITMAP, 0, 0, flags);
    ASSERT_NE(image, nullptr) << flags;
    BITMAP info = {};
    ASSERT_EQ(GetObjectW(image, sizeof info, &info), (int)sizeof info);
    EXPECT_EQ(info.bmWidth, 6);
    EXPECT_EQ(info.bmHeight, 3);
    HBITMAP loaded = LoadBitmapW(instance, MAKEINTRESOURCEW(300));
    EXPECT_EQ(PixelsOf(image, 6, 3), PixelsOf(loaded, 6, 3));
    DeleteObject(loaded);
    DeleteObject(image);
  }
  // An icon of the group, at the system's size or at the size asked for.
  for (int size : {0, 16, 32}) {
    HICON icon = (HICON)LoadImageW(instance, MAKEINTRESOURCEW(107), IMAGE_ICON, size, size, 0);
    ASSERT_NE(icon, nullptr) << size;
    Canvas canvas(32, 32, 16);
    EXPECT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, NULL, DI_NORMAL));
    EXPECT_TRUE(DestroyIcon(icon));
  }
  // What is not there.
  SetLastError(0);
  EXPECT_EQ(LoadImageW(instance, MAKEINTRESOURCEW(301), IMAGE_BITMAP, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(LoadImageW(instance, MAKEINTRESOURCEW(108), IMAGE_ICON, 0, 0, 0), nullptr);
  EXPECT_EQ(LoadImageW(instance, MAKEINTRESOURCEW(300), IMAGE_CURSOR, 0, 0, 0), nullptr) << "no cursors";
  EXPECT_EQ(LoadImageW(instance, MAKEINTRESOURCEW(300), 7, 0, 0, 0), nullptr) << "no such kind of image";
  // A bitmap at another size, and a file's name for LR_LOADFROMFILE (0x0010), which the desktop
  // has: CE loads bitmaps from resources alone, as they are.
  HANDLE stretched = LoadImageW(instance, MAKEINTRESOURCEW(300), IMAGE_BITMAP, 12, 6, 0);
  EXPECT_EQ(stretched != nullptr, !OnTheUnit());
  if (stretched) DeleteObject(stretched);
  SetLastError(0);
  EXPECT_EQ(LoadImageW(NULL, TEXT("\\no such picture.bmp"), IMAGE_BITMAP, 0, 0, 0x0010), nullptr);
  if (OnTheUnit()) EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  FreeLibrary(probe);
}
