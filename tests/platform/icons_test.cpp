// Conformance of icons drawn: the system's own icon, drawn at its size and stretched, through its
// mask (what lies outside its shape left alone) and as its mask or image alone.
#include "canvas.h"
#include "harness.h"

namespace {

// The box of the pixels that are not white.
RECT Ink(const Canvas& canvas, int width, int height) {
  RECT box{width, height, 0, 0};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (canvas.at16(x, y) != 0xFFFF) {
        box.left = std::min<LONG>(box.left, x), box.right = std::max<LONG>(box.right, x + 1);
        box.top = std::min<LONG>(box.top, y), box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
}

}  // namespace

TEST_F(PlatformTest, TheApplicationIconDrawsWithinItsSquare) {
  HICON icon = LoadIconW(NULL, IDI_APPLICATION);
  ASSERT_NE(icon, nullptr);
  Canvas canvas(80, 40, 16);
  canvas.Fill16(0xFFFF, 40);
  EXPECT_TRUE(DrawIcon(canvas.dc(), 4, 4, icon));
  RECT ink = Ink(canvas, 40, 40);
  EXPECT_LT(ink.left, ink.right);
  EXPECT_GE(ink.left, 4);
  EXPECT_GE(ink.top, 4);
  EXPECT_LE(ink.right, 36);
  EXPECT_LE(ink.bottom, 36);
  EXPECT_GT(ink.right - ink.left, 16) << "an icon of 32 pixels a side";

  // Stretched to 16 x 16 beside it.
  EXPECT_TRUE(DrawIconEx(canvas.dc(), 50, 4, icon, 16, 16, 0, NULL, DI_NORMAL));
  RECT small{80, 40, 0, 0};
  for (int y = 0; y < 40; ++y)
    for (int x = 40; x < 80; ++x)
      if (canvas.at16(x, y) != 0xFFFF) {
        small.left = std::min<LONG>(small.left, x), small.right = std::max<LONG>(small.right, x + 1);
        small.top = std::min<LONG>(small.top, y), small.bottom = std::max<LONG>(small.bottom, y + 1);
      }
  EXPECT_GE(small.left, 50);
  EXPECT_LE(small.right, 66);
  EXPECT_LE(small.bottom, 20);
  EXPECT_GT(small.right - small.left, 8);

  EXPECT_FALSE(DrawIcon(canvas.dc(), 0, 0, NULL));
  EXPECT_EQ(DrawIconEx(NULL, 0, 0, icon, 0, 0, 0, NULL, DI_NORMAL), PerPlatform(FALSE, TRUE));
  DestroyIcon(icon);
}

TEST_F(PlatformTest, AnIconsMaskAndImageDrawAlone) {
  UNIT_ONLY("the desktop's application icon is its own picture; the unit's is described in docs/architecture.md");
  HICON icon = LoadIconW(NULL, IDI_APPLICATION);
  Canvas canvas(32, 32, 16);
  // The mask alone: black where the icon is, white round its edge.
  canvas.Fill16(0x1234, 32);
  EXPECT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, NULL, DI_MASK));
  EXPECT_EQ(canvas.at16(0, 0), 0xFFFF);
  EXPECT_EQ(canvas.at16(16, 16), 0x0000);
  // The image through the mask: the edge keeps what was there, the title bar is navy, the body
  // white.
  canvas.Fill16(0x1234, 32);
  EXPECT_TRUE(DrawIcon(canvas.dc(), 0, 0, icon));
  EXPECT_EQ(canvas.at16(0, 0), 0x1234);
  EXPECT_EQ(canvas.at16(16, 5), 0x0010);
  EXPECT_EQ(canvas.at16(16, 20), 0xFFFF);
  EXPECT_EQ(canvas.at16(1, 20), 0x0000);
  DestroyIcon(icon);
}
