// The screen of the stand-in: windows composed in z-order, the video plane above them, PNG
// screenshots, the display driver's escapes, and the GDI's calls for the window manager and the
// loader. These tests use the stand-in's own headers.
#include <cstring>
#include <filesystem>
#include <vector>

#include "gdi/color.h"
#include "gdi/gdi.h"
#include "gdi/png.h"
#include "gdi/screen.h"
#include "harness.h"
#include "kernel/kernel.h"

using unit::gdi::ScreenWindow;
using unit::gdi::Surface;

namespace {

unit::gdi::Screen& TheScreen() { return unit::TheKernel().Get<unit::gdi::Screen>(); }

std::shared_ptr<Surface> Filled(const RECT& rect, uint16_t color) {
  auto surface = std::make_shared<Surface>(rect.right - rect.left, rect.bottom - rect.top);
  surface->Fill(color);
  return surface;
}

ScreenWindow Window(const RECT& rect, uint16_t color, bool topmost = false) {
  ScreenWindow w;
  w.surface = Filled(rect, color);
  w.rect = rect;
  w.topmost = topmost;
  return w;
}

std::string TempPath(const char* name) { return (std::filesystem::path(::testing::TempDir()) / name).string(); }

}  // namespace

TEST_F(PlatformTest, ScreenComposesWindowsInZOrderWithChildrenInsideTheirParents) {
  const uint16_t desktop = 0x0010, frame = 0x8410, client = 0x07E0, child = 0xF800, hiddenChild = 0xFFE0,
                 other = 0x001F, topmost = 0xF81F, taskbar = 0x4208, hidden = 0xFFFF;
  // The main window: a 2-pixel frame around a client area painted through a window context,
  // whose clip keeps a fill far larger than the window inside the client area.
  const RECT mainRect{50, 40, 450, 340};
  auto mainSurface = Filled(mainRect, frame);
  HDC dc = unit::gdi::CreateSurfaceDc(mainSurface, POINT{2, 2}, RECT{2, 2, 398, 298}, 77);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(unit::gdi::SurfaceDcTag(dc), 77u);
  HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  RECT everything{-1000, -1000, 1000, 1000};
  FillRect(dc, &everything, brush);
  EXPECT_TRUE(unit::gdi::DeleteSurfaceDc(dc));
  EXPECT_FALSE(unit::gdi::DeleteSurfaceDc(dc));
  DeleteObject(brush);

  ScreenWindow main;
  main.surface = mainSurface;
  main.rect = mainRect;
  main.children.push_back(Window({400, 300, 520, 380}, child));  // reaches out of its parent
  main.children.push_back(Window({60, 50, 100, 90}, hiddenChild));
  main.children.back().visible = false;
  ScreenWindow hiddenWindow = Window({0, 0, 800, 480}, hidden);
  hiddenWindow.visible = false;
  // Z-order, uppermost first: the taskbar and a topmost window belong to the topmost band,
  // which lies above every other window even where the list puts it lower.
  std::vector<ScreenWindow> windows = {Window({0, 454, 800, 480}, taskbar, true), hiddenWindow,
                                       Window({300, 100, 600, 250}, other), main,
                                       Window({500, 50, 700, 200}, topmost, true)};
  TheScreen().SetDesktopColor(desktop);
  TheScreen().SetWindowSource([&] { return windows; });

  Surface expected(800, 480);
  expected.Fill(desktop);
  expected.Fill(mainRect, frame);
  expected.Fill({52, 42, 448, 338}, client);
  expected.Fill({400, 300, 450, 340}, child);
  expected.Fill({300, 100, 600, 250}, other);
  expected.Fill({500, 50, 700, 200}, topmost);
  expected.Fill({0, 454, 800, 480}, taskbar);
  const Surface screen = TheScreen().Compose();
  ASSERT_EQ(screen.width(), 800);
  ASSERT_EQ(screen.height(), 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 800; ++x)
      ASSERT_EQ(screen.At(x, y), expected.At(x, y)) << "pixel " << x << "," << y;

  // One window alone: its children within it, nothing of what covers it.
  Surface alone(400, 300);
  alone.Fill(frame);
  alone.Fill({2, 2, 398, 298}, client);
  alone.Fill({350, 260, 400, 300}, child);
  EXPECT_TRUE(TheScreen().ComposeWindow(main) == alone);

  // A screenshot reads back as the same pixels.
  const std::string path = TempPath("unit_screen_test.png");
  ASSERT_TRUE(TheScreen().SavePng(path));
  auto read = unit::gdi::ReadPng(path);
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(*read == screen);
  std::filesystem::remove(path);
}

TEST_F(PlatformTest, VideoPlaneLiesAboveTheWindowsUntilItIsTakenDown) {
  const RECT whole{0, 0, 800, 480};
  std::vector<ScreenWindow> windows = {Window(whole, 0x07E0, true)};
  TheScreen().SetWindowSource([&] { return windows; });

  auto& video = TheScreen().video();
  video.picture().Fill(0x001F);
  video.Show({100, 120, 740, 600});  // clipped to the screen
  Surface screen = TheScreen().Compose();
  EXPECT_EQ(screen.At(100, 120), 0x001F);
  EXPECT_EQ(screen.At(739, 479), 0x001F);
  EXPECT_EQ(screen.At(99, 120), 0x07E0);
  EXPECT_EQ(screen.At(740, 300), 0x07E0);
  EXPECT_EQ(video.area().bottom, 480);

  // Taken down, the plane shows the windows as they are; taking it down again changes nothing.
  video.Hide();
  EXPECT_FALSE(video.shown());
  EXPECT_EQ(TheScreen().Compose().At(300, 300), 0x07E0);
  video.Hide();
  EXPECT_EQ(TheScreen().Compose().At(300, 300), 0x07E0);
}

TEST_F(PlatformTest, ExtEscapeGoesToTheDisplayDriver) {
  HDC dc = CreateCompatibleDC(NULL);
  DWORD power = 4;
  EXPECT_EQ(ExtEscape(dc, 0x321004, 0, NULL, 4, reinterpret_cast<LPSTR>(&power)), 0)
      << "without a driver hook no escape is implemented";
  EXPECT_EQ(power, 4u);

  std::vector<uint8_t> seenInput;
  TheScreen().SetEscapeHandler([&](int escape, std::span<const uint8_t> in, std::span<uint8_t> out) {
    if (escape != 0x321004 || out.size() < 4) return 0;
    seenInput.assign(in.begin(), in.end());
    const DWORD state = 0;
    std::memcpy(out.data(), &state, 4);
    return 1;
  });
  const char input[2] = {5, 6};
  EXPECT_EQ(ExtEscape(dc, 0x321004, 2, input, 4, reinterpret_cast<LPSTR>(&power)), 1);
  EXPECT_EQ(power, 0u);
  EXPECT_EQ(seenInput, (std::vector<uint8_t>{5, 6}));
  EXPECT_EQ(ExtEscape(dc, 0x1234, 0, NULL, 0, NULL), 0);
  DeleteDC(dc);
}

TEST_F(PlatformTest, BitmapFromAPackedDibKeepsItsPalette) {
  // A 2 x 1 bitmap resource of 8 bits: header, two palette entries, one padded row.
  std::vector<uint8_t> dib(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD) + 4);
  const BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 2, 1, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
  const RGBQUAD palette[2] = {{0, 0, 0, 0}, {0x56, 0x34, 0x12, 0}};
  std::memcpy(dib.data(), &header, sizeof header);
  std::memcpy(dib.data() + sizeof header, palette, sizeof palette);
  dib[sizeof header + sizeof palette + 1] = 1;

  HBITMAP bitmap = unit::gdi::CreateBitmapFromDib(dib.data(), dib.size());
  ASSERT_NE(bitmap, nullptr);
  BITMAP record{};
  GetObjectW(bitmap, sizeof record, &record);
  EXPECT_EQ(record.bmBitsPixel, 8);
  HDC memory = CreateCompatibleDC(NULL);
  HGDIOBJ old = SelectObject(memory, bitmap);

  auto surface = std::make_shared<Surface>(4, 2);
  surface->Fill(0x1234);
  HDC window = unit::gdi::CreateSurfaceDc(surface, POINT{1, 1}, RECT{0, 0, 4, 2});
  BitBlt(window, 0, 0, 2, 1, memory, 0, 0, SRCCOPY);
  EXPECT_EQ(surface->At(1, 1), 0x0000);
  EXPECT_EQ(surface->At(2, 1), 0x11AA);
  BitBlt(window, 0, 0, 2, 1, memory, 0, 0, NOTSRCCOPY);
  EXPECT_EQ(surface->At(2, 1), 0xEE55);
  // The window moved: the same context now draws at its new place.
  EXPECT_TRUE(unit::gdi::UpdateSurfaceDc(window, POINT{0, 0}, RECT{0, 0, 1, 1}));
  BitBlt(window, 0, 0, 2, 1, memory, 0, 0, SRCCOPY);
  EXPECT_EQ(surface->At(0, 0), 0x0000);
  EXPECT_EQ(surface->At(1, 0), 0x1234) << "outside the new clip";
  SelectObject(memory, old);
  DeleteObject(bitmap);
  unit::gdi::UpdateSurfaceDc(window, POINT{0, 1}, RECT{0, 0, 4, 2});

  // The old 12-byte header with its 3-byte palette entries.
  const uint8_t core[] = {12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0x56, 0x34, 0x12, 0x40, 0, 0, 0};
  HBITMAP coreBitmap = unit::gdi::CreateBitmapFromDib(core, sizeof core);
  ASSERT_NE(coreBitmap, nullptr);
  old = SelectObject(memory, coreBitmap);
  BitBlt(window, 0, 0, 2, 1, memory, 0, 0, SRCCOPY);
  EXPECT_EQ(surface->At(1, 1), 0x11AA);
  SelectObject(memory, old);
  DeleteObject(coreBitmap);
  unit::gdi::DeleteSurfaceDc(window);
  DeleteDC(memory);

  // A resource cut short, or no resource at all.
  EXPECT_EQ(unit::gdi::CreateBitmapFromDib(dib.data(), dib.size() - 1), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_DATA);
  EXPECT_EQ(unit::gdi::CreateBitmapFromDib(dib.data(), 20), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_DATA);
  EXPECT_EQ(unit::gdi::CreateBitmapFromDib(nullptr, 100), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}
