// The screen of the stand-in: windows composed in z-order, the video plane above them, PNG
// screenshots, the display driver's escapes, and the GDI's calls for the window manager and the
// loader. These tests use the stand-in's own headers.
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "gdi/color.h"
#include "gdi/gdi.h"
#include "gdi/png.h"
#include "gdi/rects.h"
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

namespace {

// The screen as composing everything from scratch gives it: the desktop, every window bottom to
// top, the video plane above.
Surface ComposedAfresh(const std::vector<ScreenWindow>& windows, uint16_t desktop) {
  Surface expected(800, 480);
  expected.Fill(desktop);
  unit::gdi::ComposeWindows(expected, POINT{0, 0}, windows, expected.bounds());
  auto& video = TheScreen().video();
  if (video.shown()) expected.CopyFrom(video.picture(), 0, 0, video.area());
  return expected;
}

long Area(const std::vector<RECT>& rects) {
  long area = 0;
  for (const RECT& r : rects) area += (r.right - r.left) * (r.bottom - r.top);
  return area;
}

}  // namespace

// Composition redraws only what changed and can be seen, and gives the same pixels as composing
// everything anew after every kind of change: windows moved, hidden, shown, raised, resized,
// destroyed and drawn on; children; the topmost band; the video plane up, moved and down; the
// screen's own context.
TEST_F(PlatformTest, ComposingWhatChangedGivesThePixelsOfComposingEverything) {
  uint16_t desktop = 0x0010;
  std::vector<ScreenWindow> windows = {Window({0, 440, 800, 480}, 0x4208, true),  // taskbar
                                       Window({100, 80, 500, 380}, 0x07E0), Window({300, 200, 700, 420}, 0x001F),
                                       Window({0, 0, 800, 480}, 0x8410)};
  ScreenWindow& main = windows[1];  // until the z-order changes below
  main.children.push_back(Window({120, 100, 220, 180}, 0xF800));
  main.children.push_back(Window({450, 300, 560, 400}, 0xFFE0));  // reaches out of its parent
  TheScreen().SetDesktopColor(desktop);
  TheScreen().SetWindowSource([&] { return windows; });
  auto& video = TheScreen().video();
  video.picture().Fill(0xF81F);

  auto drawOn = [](ScreenWindow& w, RECT area, uint16_t color) {
    auto surface = std::const_pointer_cast<Surface>(w.surface);
    HDC dc = unit::gdi::CreateSurfaceDc(surface, POINT{0, 0}, surface->bounds());
    HBRUSH brush = CreateSolidBrush(RGB((color >> 11) << 3, ((color >> 5) & 63) << 2, (color & 31) << 3));
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    unit::gdi::DeleteSurfaceDc(dc);
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    long mostRedrawn;  // pixels, to show that only the change was composed
  };
  const std::vector<Step> steps = {
      {"first composition", [] {}, 800 * 480},
      {"nothing changed", [] {}, 0},
      {"a window drawn on all over", [&] { drawOn(windows[3], RECT{0, 0, 800, 480}, 0x1111); },
       800 * 480 - (400 * 300 + 400 * 220 - 200 * 180) - 800 * 40},
      {"a window drawn on where others cover it", [&] { drawOn(windows[3], RECT{350, 250, 450, 350}, 0x1212); }, 0},
      {"a key's cell drawn in a window half under another",
       [&] { drawOn(windows[2], RECT{0, 0, 31, 32}, 0x2222); drawOn(main, RECT{380, 280, 400, 300}, 0x3333); },
       31 * 32 + 20 * 20},
      {"a window moved", [&] { main.rect = unit::gdi::Offset(main.rect, 40, -30); }, 2 * 400 * 300},
      {"a child moved within its parent", [&] { main.children[0].rect = unit::gdi::Offset(main.children[0].rect, 50, 0); },
       2 * 100 * 80},
      {"a child hidden", [&] { main.children[0].visible = false; }, 100 * 80},
      {"a window hidden", [&] { windows[2].visible = false; }, 400 * 220},
      {"a window shown again", [&] { windows[2].visible = true; }, 400 * 220},
      {"a window raised above another", [&] { std::swap(windows[1], windows[2]); }, 2 * 800 * 480},
      {"an ordinary window put first in the list stays under the topmost band",
       [&] { std::rotate(windows.begin(), windows.begin() + 2, windows.begin() + 3); }, 2 * 800 * 480},
      {"the taskbar drawn on", [&] { drawOn(windows[1], RECT{0, 0, 40, 40}, 0x5555); }, 800 * 480},
      {"a window resized", [&] {
         auto surface = std::const_pointer_cast<Surface>(windows[2].surface);
         surface->Resize(200, 100);
         windows[2].rect.right = windows[2].rect.left + 250;  // wider than its surface
         windows[2].rect.bottom = windows[2].rect.top + 100;
       }, 2 * 800 * 480},
      {"the video plane up", [&] { video.Show({200, 100, 600, 400}); }, 400 * 300},
      {"a window drawn on under the video plane", [&] { drawOn(windows[3], RECT{0, 0, 800, 480}, 0x6666); },
       800 * 480},
      {"the picture drawn", [&] { video.picture().Fill({0, 0, 800, 240}, 0x0F0F); }, 400 * 140},
      {"the video plane moved", [&] { video.Show({0, 0, 300, 200}); }, 400 * 300 + 300 * 200},
      {"the picture drawn while the plane is down, then the plane up", [&] {
         video.Hide();
         TheScreen().Compose();
         video.picture().Fill(0x7BEF);
         video.Show({0, 0, 800, 480});
       }, 800 * 480},
      {"the video plane down", [&] { video.Hide(); }, 800 * 480},
      {"the screen's own context drawn on", [&] {
         HDC dc = unit::gdi::CreateScreenDc();
         HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
         RECT r{10, 10, 60, 60};
         FillRect(dc, &r, brush);
         DeleteObject(brush);
         unit::gdi::DeleteSurfaceDc(dc);
       }, 50 * 50},
      {"a window destroyed", [&] { windows.erase(windows.begin() + 3); }, 800 * 480},
      {"the desktop colour changed", [&] { TheScreen().SetDesktopColor(desktop = 0x0841); }, 800 * 480},
  };
  for (const Step& step : steps) {
    step.change();
    const Surface& screen = TheScreen().Compose();
    const Surface expected = ComposedAfresh(windows, desktop);
    ASSERT_TRUE(screen == expected) << step.what;
    EXPECT_LE(Area(TheScreen().lastComposed()), step.mostRedrawn) << step.what;
  }
  TheScreen().Compose();
  EXPECT_TRUE(TheScreen().lastComposed().empty()) << "a screen that did not change is not composed again";
}
