// The drawing board of the SDK's example program (tests/sdk/example/board_draw.c) drawn on a
// bitmap: its rows of pens and shapes come out pixel for pixel the same on both platforms; its
// text, in each platform's own font, stays inside the boxes it is placed in.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "canvas.h"
#include "harness.h"

// The board's drawing, built into this program from the example's source; its size and rows as
// tests/sdk/example/board.h gives them.
extern "C" void DrawBoard(HDC hdc);

namespace {

constexpr int BOARD_WIDTH = 560;
constexpr int BOARD_HEIGHT = 300;
constexpr int BOARD_TEXT_TOP = 210;

// FNV-1a over the pixels of a cell.
uint32_t Digest(const Canvas& canvas, const RECT& cell) {
  uint32_t h = 2166136261u;
  for (int y = cell.top; y < cell.bottom; ++y)
    for (int x = cell.left; x < cell.right; ++x) {
      const uint16_t p = canvas.at16(x, y);
      h = (h ^ (p & 0xFF)) * 16777619u;
      h = (h ^ (p >> 8)) * 16777619u;
    }
  return h;
}

int Count(const Canvas& canvas, const RECT& cell, uint16_t pixel) {
  int n = 0;
  for (int y = cell.top; y < cell.bottom; ++y)
    for (int x = cell.left; x < cell.right; ++x) n += canvas.at16(x, y) == pixel;
  return n;
}

}  // namespace

TEST_F(PlatformTest, TheBoardDrawsTheSameShapesOnBothPlatforms) {
  Canvas canvas(BOARD_WIDTH, BOARD_HEIGHT, 16);
  canvas.Fill16(0xFFFF, BOARD_HEIGHT);
  DrawBoard(canvas.dc());

  // Where the platforms draw the same pixels.
  struct Exact {
    const char* what;
    RECT cell;
    uint32_t digest;
  };
  const Exact exact[] = {
      {"solid pens of four widths, between their ends", {30, 10, 170, 110}, 2903291373u},
      {"dashes, a fan of lines and a polyline", {190, 0, 560, 110}, 3526067985u},
      {"a rectangle", {15, 105, 95, 195}, 1301969541u},
      {"a rounded rectangle", {95, 105, 175, 195}, 356581461u},
      {"a rectangle without a pen", {265, 105, 345, 195}, 900454536u},
      {"a star by the alternate rule", {450, 105, 550, 195}, 4137744259u},
  };
  for (const Exact& e : exact) EXPECT_EQ(Digest(canvas, e.cell), e.digest) << e.what;
  // Where they round the curves their own way (docs/platforms.md): the pen and the brush
  // cover as much within a few per cent.
  struct Near {
    const char* what;
    RECT cell;
    uint16_t pixel;
    int count;  // on the unit
  };
  const Near curves[] = {
      {"an ellipse's outline", {175, 105, 262, 195}, 0x0000, 232},
      {"an ellipse's fill", {175, 105, 262, 195}, 0x001F, 4792},
      {"a wide pen round an ellipse", {345, 105, 435, 195}, 0x8010, 736},
  };
  for (const Near& n : curves) {
    const int count = Count(canvas, n.cell, n.pixel);
    if (OnTheUnit())
      EXPECT_EQ(count, n.count) << n.what;
    else
      EXPECT_NEAR(count, n.count, n.count / 5) << n.what;
  }

  // The text boxes: nothing drawn between them, the text inside each.
  for (int y = BOARD_TEXT_TOP; y < BOARD_TEXT_TOP + 70; ++y)
    for (int box = 0; box < 3; ++box)
      for (int x = 20 + 132 * box + 120; x < 20 + 132 * (box + 1); ++x)
        EXPECT_EQ(canvas.at16(x, y), 0xFFFF) << x << "," << y;
  for (int box = 0; box < 4; ++box) {
    const RECT inside{23 + 132 * box, BOARD_TEXT_TOP + 3, 137 + 132 * box, BOARD_TEXT_TOP + 67};
    EXPECT_GT((inside.right - inside.left) * (inside.bottom - inside.top) - Count(canvas, inside, 0xFFFF), 50)
        << "the text of box " << box;
  }
}
