// Conformance of the system colours: the default scheme, the brushes of GetSysColorBrush,
// (HBRUSH)(COLOR_x + 1) wherever a brush fills, SetSysColors and what it tells the windows.
#include <vector>

#include "canvas.h"
#include "harness.h"
#include "msgseq.h"

namespace {

const int kElements[] = {COLOR_SCROLLBAR,   COLOR_BACKGROUND, COLOR_ACTIVECAPTION, COLOR_INACTIVECAPTION,
                         COLOR_MENU,        COLOR_WINDOW,     COLOR_WINDOWFRAME,   COLOR_MENUTEXT,
                         COLOR_WINDOWTEXT,  COLOR_CAPTIONTEXT, COLOR_ACTIVEBORDER, COLOR_INACTIVEBORDER,
                         COLOR_APPWORKSPACE, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, COLOR_BTNFACE,
                         COLOR_BTNSHADOW,   COLOR_GRAYTEXT,   COLOR_BTNTEXT,       COLOR_INACTIVECAPTIONTEXT,
                         COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT,      COLOR_INFOTEXT,
                         COLOR_INFOBK};

struct LogBrushRecord {
  UINT style;
  COLORREF color;
  ULONG_PTR hatch;
};

COLORREF BrushColor(HBRUSH brush) {
  LogBrushRecord record{};
  GetObjectW(brush, sizeof record, &record);
  return record.color;
}

// The colour an RGB565 pixel holds for `c`.
uint16_t Pixel565(COLORREF c) {
  return static_cast<uint16_t>(((GetRValue(c) >> 3) << 11) | ((GetGValue(c) >> 2) << 5) | (GetBValue(c) >> 3));
}

}  // namespace

TEST_F(PlatformTest, SystemColoursComeWithABrushOfEach) {
  for (int element : kElements) {
    HBRUSH brush = GetSysColorBrush(element);
    ASSERT_NE(brush, nullptr) << element;
    EXPECT_EQ(GetObjectType(brush), (DWORD)OBJ_BRUSH);
    EXPECT_EQ(BrushColor(brush), GetSysColor(element)) << element;
    EXPECT_EQ(GetSysColorBrush(element), brush) << "one brush a colour";
    // The system's brushes are not the program's to delete.
    DeleteObject(brush);
    EXPECT_EQ(GetObjectType(brush), (DWORD)OBJ_BRUSH);
  }
  // The aliases name the same elements.
  EXPECT_EQ(COLOR_3DFACE, COLOR_BTNFACE);
  EXPECT_EQ(COLOR_DESKTOP, COLOR_BACKGROUND);
  EXPECT_EQ(COLOR_3DHILIGHT, COLOR_BTNHIGHLIGHT);

#ifdef SYS_COLOR_INDEX_FLAG  // the handheld platform's own values, which the desktop headers leave out
  // The handheld platform's values carry a flag of their own, and its default scheme.
  EXPECT_EQ(COLOR_BTNFACE, 15 | SYS_COLOR_INDEX_FLAG);
  struct Default {
    int element;
    COLORREF color;
  };
  const Default scheme[] = {
      {COLOR_BACKGROUND, RGB(0, 128, 128)},    {COLOR_ACTIVECAPTION, RGB(0, 0, 128)},
      {COLOR_WINDOW, RGB(255, 255, 255)},      {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
      {COLOR_CAPTIONTEXT, RGB(255, 255, 255)}, {COLOR_BTNFACE, RGB(192, 192, 192)},
      {COLOR_BTNSHADOW, RGB(128, 128, 128)},   {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
      {COLOR_HIGHLIGHT, RGB(0, 0, 128)},       {COLOR_INFOBK, RGB(255, 255, 225)},
      {COLOR_STATIC, RGB(192, 192, 192)},      {COLOR_STATICTEXT, RGB(0, 0, 0)},
  };
  for (const Default& d : scheme) EXPECT_EQ(GetSysColor(d.element), d.color) << d.element;
  SetLastError(0);
  EXPECT_EQ(GetSysColorBrush(C_SYS_COLOR_TYPES | SYS_COLOR_INDEX_FLAG), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetSysColor(-1), 0u);
#endif
}

TEST_F(PlatformTest, ASystemColourPlusOneFillsAsItsBrush) {
  Canvas canvas(8, 2, 16);
  canvas.Fill16(0, 2);
  RECT left{0, 0, 4, 2}, right{4, 0, 8, 2};
  EXPECT_TRUE(FillRect(canvas.dc(), &left, (HBRUSH)(COLOR_WINDOW + 1)));
  EXPECT_TRUE(FillRect(canvas.dc(), &right, (HBRUSH)(COLOR_HIGHLIGHT + 1)));
  EXPECT_EQ(canvas.at16(1, 1), Pixel565(GetSysColor(COLOR_WINDOW)));
  EXPECT_EQ(canvas.at16(6, 0), Pixel565(GetSysColor(COLOR_HIGHLIGHT)));
}

namespace {

int g_colorChanges = 0;
LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SYSCOLORCHANGE) ++g_colorChanges;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

TEST_F(PlatformTest, SetSysColorsChangesTheColoursTheirBrushesAndTellsTheWindows) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = CountingProc;
  wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  wc.lpszClassName = TEXT("ColourWatcher");
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND window = CreateWindowExW(0, TEXT("ColourWatcher"), TEXT(""), WS_VISIBLE, 0, 0, 100, 100, NULL, NULL, NULL, NULL);
  ASSERT_NE(window, nullptr);
  HWND child = CreateWindowExW(0, TEXT("ColourWatcher"), TEXT(""), WS_CHILD | WS_VISIBLE, 50, 50, 30, 30, window, NULL,
                               NULL, NULL);
  ASSERT_NE(child, nullptr);
  msgseq::Pump();
  const COLORREF before = GetSysColor(COLOR_BTNFACE);
  HBRUSH brush = GetSysColorBrush(COLOR_BTNFACE);
  HDC dc = GetDC(window);
  const COLORREF painted = GetPixel(dc, 20, 20);
  EXPECT_EQ(Pixel565(painted), Pixel565(before)) << "the class brush of a system colour erases";

  const INT element = COLOR_BTNFACE;
  const COLORREF green = RGB(0, 160, 0);
  g_colorChanges = 0;
  EXPECT_TRUE(SetSysColors(1, &element, &green));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), green);
  // The desktop documents that the brush follows its colour; Wine makes a new one and deletes
  // the old.
  if (OnTheUnit()) EXPECT_EQ(BrushColor(brush), green) << "the brush follows its colour";
  EXPECT_EQ(BrushColor(GetSysColorBrush(COLOR_BTNFACE)), green);
  msgseq::Pump();
  EXPECT_EQ(g_colorChanges, 1);
  EXPECT_EQ(Pixel565(GetPixel(dc, 20, 20)), Pixel565(green)) << "the window repainted with the new colour";
  ReleaseDC(window, dc);
  HDC childDc = GetDC(child);
  EXPECT_EQ(Pixel565(GetPixel(childDc, 10, 10)), Pixel565(green)) << "and so did its child";
  ReleaseDC(child, childDc);
  EXPECT_TRUE(SetSysColors(1, &element, &before));

  if (OnTheUnit()) {
    // Nothing changes when one of the elements is not a system colour.
    const INT elements[] = {COLOR_BTNFACE, 77};
    const COLORREF colours[] = {green, green};
    SetLastError(0);
    EXPECT_FALSE(SetSysColors(2, elements, colours));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), before);
    EXPECT_FALSE(SetSysColors(1, NULL, colours));
  }
  DestroyWindow(window);
  UnregisterClassW(TEXT("ColourWatcher"), NULL);
}
