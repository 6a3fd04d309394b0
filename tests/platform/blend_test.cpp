// Conformance of the copies that do more than a raster operation: TransparentBlt (and
// TransparentImage from a bitmap) leaving out one colour, AlphaBlend with a constant and with the
// source's own alpha, and StretchDIBits and SetDIBitsToDevice from a program's bits.
#include <cstdlib>
#include <vector>

#include "canvas.h"
#include "harness.h"

namespace {

uint16_t P(COLORREF c) {
  return static_cast<uint16_t>(((GetRValue(c) >> 3) << 11) | ((GetGValue(c) >> 2) << 5) | (GetBValue(c) >> 3));
}

const uint16_t kRed = P(RGB(255, 0, 0)), kGreen = P(RGB(0, 255, 0)), kBlue = P(RGB(0, 0, 255)), kWhite = 0xFFFF;

// A 32-bit top-down DIB's header for `width` x `height`.
BITMAPINFO Info32(int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace

TEST_F(PlatformTest, TransparentBltLeavesOutOneColour) {
  Canvas source(4, 1, 16), dest(8, 2, 16);
  const uint16_t row[] = {kRed, kGreen, kRed, kBlue};
  for (int x = 0; x < 4; ++x) source.at16(x, 0) = row[x];
  dest.Fill16(kWhite, 2);
  EXPECT_TRUE(TransparentBlt(dest.dc(), 0, 0, 4, 1, source.dc(), 0, 0, 4, 1, RGB(255, 0, 0)));
  // Stretched to twice the size on the second row.
  EXPECT_TRUE(TransparentBlt(dest.dc(), 0, 1, 8, 1, source.dc(), 0, 0, 4, 1, RGB(255, 0, 0)));
  const std::vector<uint16_t> expected = {kWhite, kGreen, kWhite, kBlue,  kWhite, kWhite, kWhite, kWhite,
                                          kWhite, kWhite, kGreen, kGreen, kWhite, kWhite, kBlue,  kBlue};
  EXPECT_EQ(dest.Pixels16(2), expected);
  SetLastError(0);
  EXPECT_EQ(TransparentBlt(dest.dc(), 0, 0, 0, 1, source.dc(), 0, 0, 4, 1, 0), PerPlatform(FALSE, TRUE));
  if (OnTheUnit()) EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);

  // The handheld platform's TransparentImage takes a bitmap for its source as well as a context;
  // the bitmap is in no context for it.
  dest.Fill16(kWhite, 2);
  HBITMAP spare = CreateBitmap(1, 1, 1, 1, NULL);
  HGDIOBJ held = SelectObject(source.dc(), spare);
  EXPECT_TRUE(TransparentImage(dest.dc(), 4, 0, 4, 1, source.bitmap(), 0, 0, 4, 1, RGB(0, 255, 0)));
  SelectObject(source.dc(), held);
  DeleteObject(spare);
  EXPECT_EQ(dest.at16(4, 0), kRed);
  EXPECT_EQ(dest.at16(5, 0), kWhite);
  EXPECT_EQ(dest.at16(7, 0), kBlue);
}

TEST_F(PlatformTest, AlphaBlendMixesTheSourceOverTheDestination) {
  Canvas black(2, 1, 16), dest(6, 1, 16);
  black.Fill16(0x0000, 1);
  dest.Fill16(kWhite, 1);
  BLENDFUNCTION half = {AC_SRC_OVER, 0, 128, 0}, whole = {AC_SRC_OVER, 0, 255, 0};
  EXPECT_TRUE(AlphaBlend(dest.dc(), 0, 0, 2, 1, black.dc(), 0, 0, 2, 1, half));
  EXPECT_TRUE(AlphaBlend(dest.dc(), 2, 0, 2, 1, black.dc(), 0, 0, 2, 1, whole));
  // Half of white is grey, 127 or 128 in each channel as the 16-bit pixel keeps it.
  const uint16_t grey = dest.at16(0, 0);
  EXPECT_LE(std::abs(((grey >> 11) & 0x1F) - 15), 1) << std::hex << grey;
  EXPECT_LE(std::abs(((grey >> 5) & 0x3F) - 31), 1) << std::hex << grey;
  EXPECT_EQ(dest.at16(2, 0), 0x0000);
  EXPECT_EQ(dest.at16(4, 0), kWhite);

  // A 32-bit source with its own (premultiplied) alpha: transparent, opaque red.
  Canvas alpha(2, 1, 32);
  uint32_t* pixels = reinterpret_cast<uint32_t*>(alpha.row(0));
  pixels[0] = 0x00000000;
  pixels[1] = 0xFFFF0000;
  BLENDFUNCTION own = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_TRUE(AlphaBlend(dest.dc(), 4, 0, 2, 1, alpha.dc(), 0, 0, 2, 1, own));
  EXPECT_EQ(dest.at16(4, 0), kWhite);
  EXPECT_EQ(dest.at16(5, 0), kRed);

  // A source rectangle beyond the source is refused.
  EXPECT_FALSE(AlphaBlend(dest.dc(), 0, 0, 2, 1, black.dc(), 1, 0, 2, 1, half));
}

TEST_F(PlatformTest, DibBitsGoStraightToAContext) {
  // A 2 x 2 bottom-up picture: its first row in memory is the bottom one.
  const uint32_t bits[] = {0x0000FF, 0x00FF00,   // bottom: blue, green
                           0xFF0000, 0xFFFFFF};  // top: red, white
  BITMAPINFO info = Info32(2, 2);
  Canvas dest(6, 4, 16);
  dest.Fill16(0x0000, 4);
  EXPECT_NE(StretchDIBits(dest.dc(), 0, 0, 4, 4, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(dest.at16(0, 0), kRed);
  EXPECT_EQ(dest.at16(3, 1), kWhite);
  EXPECT_EQ(dest.at16(1, 2), kBlue);
  EXPECT_EQ(dest.at16(3, 3), kGreen);
  EXPECT_EQ(SetDIBitsToDevice(dest.dc(), 4, 0, 2, 2, 0, 0, 0, 2, bits, &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(dest.at16(4, 0), kRed);
  EXPECT_EQ(dest.at16(5, 1), kGreen);
  SetLastError(0);
  EXPECT_EQ(StretchDIBits(dest.dc(), 0, 0, 4, 4, 0, 0, 2, 2, bits, NULL, DIB_RGB_COLORS, SRCCOPY), 0);
}
