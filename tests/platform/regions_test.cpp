// Conformance of regions and clipping: what a region holds after each way of combining two,
// its box and complexity, and the clip region of a context limiting fills, blits, lines, shapes
// and text; IntersectClipRect, ExcludeClipRect, GetClipBox and GetClipRgn.
#include <string>
#include <vector>

#include "canvas.h"
#include "harness.h"

namespace {

const std::vector<std::pair<uint16_t, char>> kLegend = {{0xFFFF, '.'}, {0x0000, '#'}, {0x001F, 'o'}};

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST_F(PlatformTest, RegionsCombineAndTellWhatTheyHold) {
  struct Case {
    const char* what;
    int mode;
    int complexity;
    RECT box;
    std::vector<POINT> in, out;
  };
  // Two overlapping squares: (0, 0)-(10, 10) and (5, 5)-(15, 15).
  const Case cases[] = {
      {"and", RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {{5, 5}, {9, 9}}, {{4, 4}, {10, 10}, {12, 12}}},
      {"or", RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {{0, 0}, {7, 7}, {14, 14}}, {{14, 0}, {0, 14}, {15, 15}}},
      {"xor", RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {{0, 0}, {14, 14}}, {{7, 7}, {14, 0}}},
      {"diff", RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {{0, 0}, {9, 4}, {4, 9}}, {{5, 5}, {9, 9}, {12, 12}}},
      {"copy", RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, {{0, 0}, {9, 9}}, {{10, 10}}},
  };
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(15, 15, 5, 5);  // corners in either order
  for (const Case& c : cases) {
    HRGN dest = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(dest, a, b, c.mode), c.complexity) << c.what;
    RECT box;
    EXPECT_EQ(GetRgnBox(dest, &box), c.complexity) << c.what;
    EXPECT_TRUE(SameRect(box, c.box)) << c.what;
    for (const POINT& p : c.in) EXPECT_TRUE(PtInRegion(dest, p.x, p.y)) << c.what << " " << p.x << "," << p.y;
    for (const POINT& p : c.out) EXPECT_FALSE(PtInRegion(dest, p.x, p.y)) << c.what << " " << p.x << "," << p.y;
    EXPECT_EQ(GetObjectType(dest), (DWORD)OBJ_REGION);
    DeleteObject(dest);
  }
  // The same pixels are the same region however they were made.
  HRGN joined = CreateRectRgn(0, 0, 0, 0), halves = CreateRectRgn(0, 0, 5, 10), right = CreateRectRgn(5, 0, 10, 10);
  CombineRgn(joined, halves, right, RGN_OR);
  EXPECT_EQ(CombineRgn(joined, halves, right, RGN_OR), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(joined, a));
  EXPECT_EQ(OffsetRgn(joined, 3, -2), SIMPLEREGION);
  RECT box;
  GetRgnBox(joined, &box);
  EXPECT_TRUE(SameRect(box, RECT{3, -2, 13, 8}));
  const RECT probe{12, 7, 20, 20}, away{14, 9, 20, 20};
  EXPECT_TRUE(RectInRegion(joined, &probe));
  EXPECT_FALSE(RectInRegion(joined, &away));
  EXPECT_TRUE(SetRectRgn(joined, 1, 1, 1, 8));
  EXPECT_EQ(GetRgnBox(joined, &box), NULLREGION);
  const RECT r{2, 3, 4, 5};
  HRGN indirect = CreateRectRgnIndirect(&r);
  EXPECT_TRUE(PtInRegion(indirect, 3, 4));

  // What is not a region is refused.
  HBRUSH brush = CreateSolidBrush(0);
  SetLastError(0);
  EXPECT_EQ(CombineRgn(a, reinterpret_cast<HRGN>(brush), b, RGN_OR), ERROR);
  EXPECT_EQ(GetLastError(), PerPlatform<DWORD>(ERROR_INVALID_HANDLE, 0));
  EXPECT_FALSE(PtInRegion(NULL, 0, 0));
  if (OnTheUnit()) {
    EXPECT_EQ(CombineRgn(a, a, b, 9), ERROR);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  }
  for (HGDIOBJ o : {(HGDIOBJ)a, (HGDIOBJ)b, (HGDIOBJ)joined, (HGDIOBJ)halves, (HGDIOBJ)right, (HGDIOBJ)indirect,
                    (HGDIOBJ)brush})
    DeleteObject(o);
}

TEST_F(PlatformTest, AClipRegionLimitsEveryDrawingCall) {
  Canvas canvas(12, 6, 16);
  canvas.Fill16(0xFFFF, 6);
  HDC dc = canvas.dc();
  // Two squares that touch at a corner.
  HRGN left = CreateRectRgn(1, 1, 5, 4), right = CreateRectRgn(5, 4, 11, 6), clip = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(clip, left, right, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(SelectClipRgn(dc, clip), COMPLEXREGION);
  DeleteObject(clip);  // the context keeps its own copy
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_TRUE(SameRect(box, RECT{1, 1, 11, 6}));

  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  const RECT all{0, 0, 12, 6};
  FillRect(dc, &all, blue);
  MoveToEx(dc, 0, 2, NULL);
  LineTo(dc, 12, 2);
  const std::vector<std::string> expected = {
      "............",  //
      ".oooo.......",  //
      ".####.......",  //
      ".oooo.......",  //
      ".....oooooo.",  //
      ".....oooooo.",  //
  };
  EXPECT_EQ(PictureOf(canvas, 12, 6, kLegend), expected);

  // A blit and a pixel keep to it too.
  canvas.Fill16(0xFFFF, 6);
  EXPECT_TRUE(PatBlt(dc, 0, 0, 12, 6, BLACKNESS));
  EXPECT_EQ(canvas.at16(0, 0), 0xFFFF);
  EXPECT_EQ(canvas.at16(2, 2), 0x0000);
  EXPECT_EQ(canvas.at16(8, 2), 0xFFFF);
  EXPECT_EQ(SetPixel(dc, 8, 2, RGB(0, 0, 255)), PerPlatform<COLORREF>(CLR_INVALID, RGB(0, 0, 255)));
  EXPECT_EQ(canvas.at16(8, 2), 0xFFFF);

  // Narrowed and cut into; gone again with a null region.
  EXPECT_EQ(IntersectClipRect(dc, 0, 0, 12, 3), SIMPLEREGION);
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_TRUE(SameRect(box, RECT{1, 1, 5, 3}));
  EXPECT_EQ(ExcludeClipRect(dc, 2, 0, 3, 12), COMPLEXREGION);
  HRGN now = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(dc, now), 1);
  EXPECT_FALSE(PtInRegion(now, 2, 2));
  EXPECT_TRUE(PtInRegion(now, 3, 2));
  EXPECT_EQ(SelectClipRgn(dc, NULL), SIMPLEREGION);
  EXPECT_EQ(GetClipRgn(dc, now), 0);
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_TRUE(SameRect(box, RECT{0, 0, 12, 6}));

  // FillRgn paints a region's pixels with a brush.
  canvas.Fill16(0xFFFF, 6);
  EXPECT_TRUE(FillRgn(dc, right, blue));
  EXPECT_EQ(canvas.at16(5, 4), 0x001F);
  EXPECT_EQ(canvas.at16(4, 4), 0xFFFF);
  for (HGDIOBJ o : {(HGDIOBJ)left, (HGDIOBJ)right, (HGDIOBJ)now, (HGDIOBJ)blue}) DeleteObject(o);
}
