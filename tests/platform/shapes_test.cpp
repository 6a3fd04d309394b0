// Conformance of pens, lines and filled shapes: the pens CE 5.0 has, the current position,
// lines that leave out their last pixel, dashes and their gaps, rectangles, rounded rectangles,
// ellipses and polygons outlined with the pen and filled with the brush, and what each call
// refuses. Pictures are drawn as rows of characters: '.' white, '#' the pen, 'o' the brush, '-'
// the background colour.
#include <string>
#include <vector>

#include "canvas.h"
#include "harness.h"

namespace {

constexpr COLORREF kBrushColor = RGB(0, 0, 255);
constexpr COLORREF kBackground = RGB(255, 0, 0);
const std::vector<std::pair<uint16_t, char>> kLegend = {{0xFFFF, '.'}, {0x0000, '#'}, {0x001F, 'o'}, {0xF800, '-'}};

// A white canvas with a black pen of `style` and `width` and a blue brush selected.
class Board {
 public:
  Board(int width, int height, int penStyle = PS_SOLID, int penWidth = 1)
      : canvas_(width, height, 16), width_(width), height_(height) {
    canvas_.Fill16(0xFFFF, height);
    pen_ = CreatePen(penStyle, penWidth, RGB(0, 0, 0));
    brush_ = CreateSolidBrush(kBrushColor);
    oldPen_ = SelectObject(canvas_.dc(), pen_);
    oldBrush_ = SelectObject(canvas_.dc(), brush_);
    SetBkColor(canvas_.dc(), kBackground);
  }
  ~Board() {
    SelectObject(canvas_.dc(), oldPen_);
    SelectObject(canvas_.dc(), oldBrush_);
    DeleteObject(pen_);
    DeleteObject(brush_);
  }
  HDC dc() const { return canvas_.dc(); }
  std::vector<std::string> Picture() const { return PictureOf(canvas_, width_, height_, kLegend); }
  int Count(char c) const {
    int n = 0;
    for (const std::string& row : Picture())
      for (char p : row) n += p == c;
    return n;
  }

 private:
  Canvas canvas_;
  int width_, height_;
  HPEN pen_;
  HBRUSH brush_;
  HGDIOBJ oldPen_, oldBrush_;
};

}  // namespace

TEST_F(PlatformTest, PensAreMadeAsThePlatformHasThem) {
  struct Case {
    int style, width;
    UINT storedStyle;  // what GetObjectW reports
    COLORREF storedColor;
  };
  const Case cases[] = {
      {PS_SOLID, 0, PS_SOLID, RGB(1, 2, 3)}, {PS_SOLID, 4, PS_SOLID, RGB(1, 2, 3)},
      {PS_DASH, 1, PS_DASH, RGB(1, 2, 3)},
      // A null pen keeps no colour.
      {PS_NULL, 1, PS_NULL, 0},
      // A dashed pen wider than a pixel draws solid; it keeps the style it was asked for.
      {PS_DASH, 3, PS_DASH, RGB(1, 2, 3)},
  };
  for (const Case& c : cases) {
    HPEN pen = CreatePen(c.style, c.width, RGB(1, 2, 3));
    ASSERT_NE(pen, nullptr) << c.style << " " << c.width;
    EXPECT_EQ(GetObjectType(pen), (DWORD)OBJ_PEN);
    LOGPEN record{};
    EXPECT_EQ(GetObjectW(pen, sizeof record, &record), (int)sizeof record);
    EXPECT_EQ(record.lopnStyle, c.storedStyle);
    EXPECT_EQ(record.lopnWidth.x, c.width);
    EXPECT_EQ(record.lopnColor, c.storedColor) << c.style << " " << c.width;
    DeleteObject(pen);
  }
  LOGPEN indirect{PS_SOLID, POINT{2, 0}, RGB(9, 8, 7)};
  HPEN pen = CreatePenIndirect(&indirect);
  LOGPEN back{};
  GetObjectW(pen, sizeof back, &back);
  EXPECT_EQ(back.lopnWidth.x, 2);
  EXPECT_EQ(back.lopnColor, RGB(9, 8, 7));
  DeleteObject(pen);

  // The stock pens are one pixel wide (width 0 in their record).
  GetObjectW(GetStockObject(WHITE_PEN), sizeof back, &back);
  EXPECT_EQ(back.lopnStyle, (UINT)PS_SOLID);
  EXPECT_EQ(back.lopnColor, RGB(255, 255, 255));
  GetObjectW(GetStockObject(NULL_PEN), sizeof back, &back);
  EXPECT_EQ(back.lopnStyle, (UINT)PS_NULL);

  // CE 5.0 has no dotted, dash-dot or inside-frame pens.
  SetLastError(0);
  HPEN dotted = CreatePen(2 /* the desktop's PS_DOT */, 1, 0);
  if (OnTheUnit()) {
    EXPECT_EQ(dotted, nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  } else {
    EXPECT_NE(dotted, nullptr);
    DeleteObject(dotted);
  }
  if (OnTheUnit()) {
    SetLastError(0);
    EXPECT_EQ(CreatePenIndirect(NULL), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  }
}

TEST_F(PlatformTest, LinesLeaveOutTheirLastPixelAndMoveTheCurrentPosition) {
  Board board(12, 8);
  POINT at{-1, -1};
  EXPECT_TRUE(GetCurrentPositionEx(board.dc(), &at));
  EXPECT_EQ(at.x, 0);
  EXPECT_EQ(at.y, 0);
  EXPECT_TRUE(MoveToEx(board.dc(), 1, 1, &at));
  EXPECT_EQ(at.x, 0);
  EXPECT_TRUE(LineTo(board.dc(), 6, 1));  // across
  EXPECT_TRUE(LineTo(board.dc(), 6, 6));  // down
  EXPECT_TRUE(LineTo(board.dc(), 2, 2));  // back up at 45 degrees
  EXPECT_TRUE(GetCurrentPositionEx(board.dc(), &at));
  EXPECT_EQ(at.x, 2);
  EXPECT_EQ(at.y, 2);
  const POINT zigzag[] = {{8, 1}, {10, 3}, {8, 5}, {10, 7}};
  EXPECT_TRUE(Polyline(board.dc(), zigzag, 4));
  // Polyline neither uses nor moves the current position.
  EXPECT_TRUE(GetCurrentPositionEx(board.dc(), &at));
  EXPECT_EQ(at.x, 2);
  const std::vector<std::string> expected = {
      "............",  //
      ".######.#...",  //
      "......#..#..",  //
      "...#..#...#.",  //
      "....#.#..#..",  //
      ".....##.#...",  //
      "......#..#..",  //
      "............",  //
  };
  EXPECT_EQ(board.Picture(), expected);
}

TEST_F(PlatformTest, DashedPensLeaveGapsThatTakeTheBackgroundWhenOpaque) {
  struct Case {
    int mode;
    int dashes, gaps;  // pixels of the 60-pixel line
  };
  // 18 drawn, 6 left: 18 + 6 + 18 + 6 + 12 over 60 pixels.
  const Case cases[] = {{OPAQUE, 48, 12}, {TRANSPARENT, 48, 0}};
  for (const Case& c : cases) {
    Board board(64, 2, PS_DASH, 1);
    SetBkMode(board.dc(), c.mode);
    MoveToEx(board.dc(), 0, 0, NULL);
    LineTo(board.dc(), 60, 0);
    const std::string row = board.Picture()[0];
    EXPECT_EQ(board.Count('#'), c.dashes) << row;
    EXPECT_EQ(board.Count('-'), c.gaps) << row;
    EXPECT_EQ(row.substr(0, 26), c.mode == OPAQUE ? "##################------##" : "##################......##");
  }
  // A wide dashed pen draws solid.
  Board wide(64, 4, PS_DASH, 2);
  MoveToEx(wide.dc(), 0, 1, NULL);
  LineTo(wide.dc(), 40, 1);
  EXPECT_EQ(wide.Count('-'), 0);
  EXPECT_GE(wide.Count('#'), 80);
}

TEST_F(PlatformTest, RectanglesAreOutlinedWithThePenAndFilledWithTheBrush) {
  Board board(16, 6);
  EXPECT_TRUE(Rectangle(board.dc(), 1, 1, 7, 5));
  SelectObject(board.dc(), GetStockObject(NULL_PEN));
  // Without a pen the brush fills one pixel less to the right and at the bottom; the corners
  // may come in either order.
  EXPECT_TRUE(Rectangle(board.dc(), 14, 5, 9, 1));
  const std::vector<std::string> expected = {
      "................",  //
      ".######..oooo...",  //
      ".#oooo#..oooo...",  //
      ".#oooo#..oooo...",  //
      ".######.........",  //
      "................",  //
  };
  EXPECT_EQ(board.Picture(), expected);

  // A hollow brush leaves the inside alone; a dashed outline runs round the corners from the
  // top right, anticlockwise: 18 pixels drawn, then the gap of the last 4.
  Board hollow(8, 5, PS_DASH, 1);
  SelectObject(hollow.dc(), GetStockObject(NULL_BRUSH));
  Rectangle(hollow.dc(), 0, 0, 8, 5);
  const std::vector<std::string> outline = {
      "########",  //
      "#......-",  //
      "#......-",  //
      "#......-",  //
      "#######-",  //
  };
  EXPECT_EQ(hollow.Picture(), outline);
}

TEST_F(PlatformTest, EllipsesAndRoundedRectanglesKeepToTheirBox) {
  Board board(24, 12);
  EXPECT_TRUE(Ellipse(board.dc(), 1, 1, 11, 11));
  EXPECT_TRUE(RoundRect(board.dc(), 13, 1, 23, 11, 4, 4));
  const std::vector<std::string> picture = board.Picture();
  // Both stay inside their box and touch each of its sides with the pen; the middle is the
  // brush's.
  for (int y = 0; y < 12; ++y) {
    EXPECT_EQ(picture[y][0], '.');
    EXPECT_EQ(picture[y][11], '.');
    EXPECT_EQ(picture[y][12], '.');
    EXPECT_EQ(picture[y][23], '.');
  }
  EXPECT_EQ(picture[0], std::string(24, '.'));
  EXPECT_EQ(picture[11], std::string(24, '.'));
  for (int x : {5, 6, 17, 18}) {
    EXPECT_EQ(picture[1][x], '#') << x;
    EXPECT_EQ(picture[10][x], '#') << x;
    EXPECT_EQ(picture[6][x], 'o') << x;
  }
  for (int y : {5, 6}) {
    EXPECT_EQ(picture[y][1], '#');
    EXPECT_EQ(picture[y][10], '#');
    EXPECT_EQ(picture[y][13], '#');
    EXPECT_EQ(picture[y][22], '#');
  }
  // The ellipse leaves its box's corners; the rounded rectangle only the very corner.
  for (const auto& [x, y] : {std::pair{1, 1}, {3, 1}, {1, 3}, {8, 1}, {10, 3}, {1, 8}, {8, 10}, {10, 8}})
    EXPECT_EQ(picture[y][x], '.') << x << "," << y;
  EXPECT_EQ(picture[1][13], '.');
  EXPECT_EQ(picture[1][14], '#');
  EXPECT_EQ(picture[2][13], '#');
  EXPECT_EQ(picture[3][15], 'o');
  // Square corners make a rounded rectangle a rectangle.
  Board square(8, 6), plain(8, 6);
  RoundRect(square.dc(), 1, 1, 7, 5, 0, 0);
  Rectangle(plain.dc(), 1, 1, 7, 5);
  EXPECT_EQ(square.Picture(), plain.Picture());
}

TEST_F(PlatformTest, PolygonsFillByTheAlternateRule) {
  Board board(13, 13);
  // A five-pointed star drawn in one stroke: its middle is crossed twice and stays empty.
  const POINT star[] = {{6, 0}, {10, 12}, {0, 4}, {12, 4}, {2, 12}};
  SelectObject(board.dc(), GetStockObject(NULL_PEN));
  EXPECT_TRUE(Polygon(board.dc(), star, 5));
  const std::vector<std::string> picture = board.Picture();
  EXPECT_EQ(picture[7][6], '.');  // the pentagon in the middle
  EXPECT_EQ(picture[2][6], 'o');  // the top point
  EXPECT_EQ(picture[4][2], 'o');  // the left point
  EXPECT_EQ(picture[10][3], 'o');  // the lower left point

  // With a pen the outline closes the figure; the current position is not used.
  Board triangle(8, 6);
  const POINT corners[] = {{1, 1}, {6, 1}, {1, 5}};
  MoveToEx(triangle.dc(), 7, 5, NULL);
  EXPECT_TRUE(Polygon(triangle.dc(), corners, 3));
  POINT at;
  GetCurrentPositionEx(triangle.dc(), &at);
  EXPECT_EQ(at.x, 7);
  const std::vector<std::string> expected = {
      "........",  //
      ".######.",  //
      ".#ooo#..",  //
      ".#o##...",  //
      ".##.....",  //
      ".#......",  //
  };
  EXPECT_EQ(triangle.Picture(), expected);
}

TEST_F(PlatformTest, WidePensCoverTheirWidthAcrossTheLine) {
  struct Case {
    int width;
    int top, bottom;  // the rows the horizontal line at y = 5 covers
  };
  const Case cases[] = {{1, 5, 5}, {2, 4, 5}, {3, 4, 6}, {5, 3, 7}};
  for (const Case& c : cases) {
    Board board(30, 11, PS_SOLID, c.width);
    MoveToEx(board.dc(), 10, 5, NULL);
    LineTo(board.dc(), 20, 5);
    const std::vector<std::string> picture = board.Picture();
    for (int y = 0; y < 11; ++y) EXPECT_EQ(picture[y][15], y >= c.top && y <= c.bottom ? '#' : '.') << c.width << " " << y;
  }
}

TEST_F(PlatformTest, ShapeCallsCheckTheirArguments) {
  Board board(4, 4);
  const POINT two[] = {{0, 0}, {3, 3}};
  SetLastError(0);
  EXPECT_FALSE(Polyline(board.dc(), two, 1));
  EXPECT_FALSE(Polygon(board.dc(), two, 1));
  if (OnTheUnit()) {
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(Polyline(board.dc(), NULL, 2));
    EXPECT_FALSE(GetCurrentPositionEx(board.dc(), NULL));
  }
  HDC dead = CreateCompatibleDC(NULL);
  DeleteDC(dead);
  for (HDC dc : {dead, (HDC)NULL}) {
    SetLastError(0);
    EXPECT_FALSE(MoveToEx(dc, 1, 1, NULL));
    EXPECT_FALSE(LineTo(dc, 1, 1));
    EXPECT_FALSE(Polyline(dc, two, 2));
    EXPECT_FALSE(Polygon(dc, two, 2));
    EXPECT_FALSE(Rectangle(dc, 0, 0, 2, 2));
    EXPECT_FALSE(RoundRect(dc, 0, 0, 2, 2, 1, 1));
    EXPECT_FALSE(Ellipse(dc, 0, 0, 2, 2));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  }
  // Far-off coordinates are clipped before anything is walked.
  MoveToEx(board.dc(), -2000000000, -2000000000, NULL);
  EXPECT_TRUE(LineTo(board.dc(), 2000000000, 2000000000));
  EXPECT_TRUE(Ellipse(board.dc(), -2000000000, -2000000000, 2000000000, 2000000000));
  EXPECT_EQ(board.Picture()[1][1], 'o');
}
