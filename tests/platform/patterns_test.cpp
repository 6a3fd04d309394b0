// Conformance of pattern brushes: CreatePatternBrush of a monochrome bitmap, drawn in the
// context's text colour (0 pixels) and background colour (1 pixels) as they are when it is drawn,
// and of a bitmap with colours; CreateDIBPatternBrushPt of a packed DIB; the pattern laid from the
// context's origin in FillRect, PatBlt, Rectangle and Ellipse; what GetObjectW tells of them and
// what the calls refuse. Pictures are rows of characters: 'r' red, 'b' blue, 'g' green, 'w' white.
#include <cstring>
#include <string>
#include <vector>

#include "canvas.h"
#include "harness.h"

namespace {

const std::vector<std::pair<uint16_t, char>> kLegend = {
    {0xF800, 'r'}, {0x001F, 'b'}, {0x07E0, 'g'}, {0xFFFF, 'w'}, {0x0000, 'k'}};

// A 4 x 2 monochrome pattern: rows 1000 and 0110 (rows padded to 16 bits, top row first).
HBITMAP MonochromePattern() {
  const BYTE bits[] = {0x80, 0x00, 0x60, 0x00};
  return CreateBitmap(4, 2, 1, 1, bits);
}

// A packed 24-bit DIB of 2 x 2, bottom-up: top row red, green; bottom row blue, white.
std::vector<BYTE> PackedDib() {
  std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + 2 * 8);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = 2;
  header->biHeight = 2;
  header->biPlanes = 1;
  header->biBitCount = 24;
  header->biCompression = BI_RGB;
  const BYTE rows[2][8] = {{0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0}, {0, 0, 0xFF, 0, 0xFF, 0, 0, 0}};  // BGR
  std::memcpy(dib.data() + sizeof(BITMAPINFOHEADER), rows, sizeof rows);
  return dib;
}

// A white canvas with red text on a blue background.
class Board {
 public:
  Board(int width, int height) : canvas_(width, height, 16), width_(width), height_(height) {
    canvas_.Fill16(0xFFFF, height);
    SetTextColor(canvas_.dc(), RGB(255, 0, 0));
    SetBkColor(canvas_.dc(), RGB(0, 0, 255));
  }
  HDC dc() const { return canvas_.dc(); }
  std::vector<std::string> Picture() const { return PictureOf(canvas_, width_, height_, kLegend); }

 private:
  Canvas canvas_;
  int width_, height_;
};

}  // namespace

TEST_F(PlatformTest, AMonochromePatternIsDrawnInTheContextsTextAndBackgroundColours) {
  HBITMAP bitmap = MonochromePattern();
  HBRUSH brush = CreatePatternBrush(bitmap);
  ASSERT_NE(brush, nullptr);
  // The brush keeps its own copy of the pattern.
  DeleteObject(bitmap);
  struct Case {
    const char* what;
    void (*draw)(HDC, HBRUSH);
    std::vector<std::string> picture;
  };
  const Case cases[] = {
      {"FillRect", [](HDC dc, HBRUSH b) { RECT r{0, 0, 8, 4}; FillRect(dc, &r, b); },
       {"brrrbrrrww", "rbbrrbbrww", "brrrbrrrww", "rbbrrbbrww", "wwwwwwwwww"}},
      {"FillRect away from the origin: the pattern stays where the context's origin lays it",
       [](HDC dc, HBRUSH b) { RECT r{3, 1, 9, 4}; FillRect(dc, &r, b); },
       {"wwwwwwwwww", "wwwrrbbrrw", "wwwrbrrrbw", "wwwrrbbrrw", "wwwwwwwwww"}},
      {"PatBlt", [](HDC dc, HBRUSH b) { HGDIOBJ old = SelectObject(dc, b); PatBlt(dc, 1, 0, 4, 2, PATCOPY); SelectObject(dc, old); },
       {"wrrrbwwwww", "wbbrrwwwww", "wwwwwwwwww", "wwwwwwwwww", "wwwwwwwwww"}},
      {"Rectangle without a pen",
       [](HDC dc, HBRUSH b) {
         HGDIOBJ oldBrush = SelectObject(dc, b);
         HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
         Rectangle(dc, 0, 0, 9, 5);
         SelectObject(dc, oldPen);
         SelectObject(dc, oldBrush);
       },
       {"brrrbrrrww", "rbbrrbbrww", "brrrbrrrww", "rbbrrbbrww", "wwwwwwwwww"}},
  };
  for (const Case& c : cases) {
    Board board(10, 5);
    c.draw(board.dc(), brush);
    EXPECT_EQ(board.Picture(), c.picture) << c.what;
  }
  // The colours are the context's when the brush is drawn, not when it was made or selected.
  Board board(10, 5);
  SetTextColor(board.dc(), RGB(0, 255, 0));
  SetBkColor(board.dc(), RGB(255, 255, 255));
  RECT r{0, 0, 4, 2};
  FillRect(board.dc(), &r, brush);
  EXPECT_EQ(board.Picture()[0], "wgggwwwwww");
  EXPECT_EQ(board.Picture()[1], "gwwgwwwwww");
  DeleteObject(brush);
}

TEST_F(PlatformTest, ColourPatternsKeepTheirColoursInFillsAndShapes) {
  // A DIB's pattern, in its own colours whatever the context's; an ellipse's inside is the
  // pattern where it lies.
  const std::vector<BYTE> dib = PackedDib();
  HBRUSH fromDib = CreateDIBPatternBrushPt(dib.data(), DIB_RGB_COLORS);
  ASSERT_NE(fromDib, nullptr);
  Board board(10, 5);
  RECT r{0, 0, 5, 4};
  FillRect(board.dc(), &r, fromDib);
  const std::vector<std::string> tiled = {"rgrgwwwwww", "bwbwwwwwww", "rgrgwwwwww", "bwbwwwwwww", "wwwwwwwwww"};
  std::vector<std::string> expected = {"rgrgrwwwww", "bwbwbwwwww", "rgrgrwwwww", "bwbwbwwwww", "wwwwwwwwww"};
  EXPECT_EQ(board.Picture(), expected);

  Board shapes(12, 12);
  HGDIOBJ oldBrush = SelectObject(shapes.dc(), fromDib);
  HGDIOBJ oldPen = SelectObject(shapes.dc(), GetStockObject(NULL_PEN));
  Ellipse(shapes.dc(), 0, 0, 12, 12);
  SelectObject(shapes.dc(), oldPen);
  SelectObject(shapes.dc(), oldBrush);
  const std::vector<std::string> ellipse = shapes.Picture();
  EXPECT_EQ(ellipse[0][0], 'w') << "outside the ellipse";
  for (int y = 4; y < 8; ++y)
    for (int x = 4; x < 8; ++x) EXPECT_EQ(ellipse[y][x], tiled[y % 2][x % 2]) << x << ", " << y;

  // A pattern of a bitmap with colours: the canvas's own pixels, copied when the brush is made.
  Board source(2, 1);
  SetPixel(source.dc(), 0, 0, RGB(255, 0, 0));
  SetPixel(source.dc(), 1, 0, RGB(0, 255, 0));
  HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(source.dc(), OBJ_BITMAP));
  HBRUSH fromBitmap = CreatePatternBrush(bitmap);
  ASSERT_NE(fromBitmap, nullptr);
  SetPixel(source.dc(), 0, 0, RGB(0, 0, 255));
  Board filled(10, 5);
  RECT line{0, 0, 5, 1};
  FillRect(filled.dc(), &line, fromBitmap);
  EXPECT_EQ(filled.Picture()[0], "rgrgrwwwww");

  // What GetObjectW tells of a pattern brush: its style, and the bitmap it was made from.
  LOGBRUSH record{};
  ASSERT_EQ(GetObjectW(fromBitmap, sizeof record, &record), (int)sizeof record);
  EXPECT_EQ(record.lbStyle, (UINT)BS_PATTERN);
  EXPECT_EQ((ULONG_PTR)record.lbHatch, (ULONG_PTR)bitmap);
  ASSERT_EQ(GetObjectW(fromDib, sizeof record, &record), (int)sizeof record);
  EXPECT_EQ(record.lbStyle, (UINT)BS_DIBPATTERN);
  EXPECT_EQ(record.lbColor, (COLORREF)DIB_RGB_COLORS);
  DeleteObject(fromBitmap);
  DeleteObject(fromDib);
}

TEST_F(PlatformTest, PatternBrushCallsRefuseWhatIsNoPattern) {
  HBRUSH solid = CreateSolidBrush(RGB(1, 2, 3));
  std::vector<BYTE> dib = PackedDib();
  reinterpret_cast<BITMAPINFOHEADER*>(dib.data())->biSize = 7;  // no header has that size
  struct Case {
    const char* what;
    HBRUSH made;
  };
  const Case cases[] = {
      {"no bitmap", CreatePatternBrush(NULL)},
      {"a brush for a bitmap", CreatePatternBrush(reinterpret_cast<HBITMAP>(solid))},
      {"no DIB", CreateDIBPatternBrushPt(NULL, DIB_RGB_COLORS)},
      {"a header no version has", CreateDIBPatternBrushPt(dib.data(), DIB_RGB_COLORS)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.made, nullptr) << c.what;
  if (OnTheUnit()) {
    SetLastError(0);
    EXPECT_EQ(CreatePatternBrush(NULL), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    SetLastError(0);
    EXPECT_EQ(CreateDIBPatternBrushPt(PackedDib().data(), 7), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  }
  DeleteObject(solid);
}
