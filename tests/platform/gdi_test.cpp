// Conformance of the GDI: memory contexts and selection, stock objects, block transfers and
// their raster operations, pixels, text placement, the RECT helpers and bad handles.
#include <algorithm>
#include <cstring>
#include <vector>

#include "canvas.h"
#include "harness.h"

namespace {

// RGBQUAD puts blue first while a COLORREF has red in its lowest byte, so the channels are
// reordered. RGB(0x12, 0x34, 0x56) becomes the bytes 56 34 12 00.
RGBQUAD Quad(COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; }

// A device bitmap can be selected only into a context of its own format: the screen's (16 bits
// on the unit).
HBITMAP ScreenBitmap(int width, int height) {
  // The screen's context is borrowed only to ask for its depth and is given back before the bitmap
  // is made.
  HDC screen = GetDC(NULL);
  int bits = GetDeviceCaps(screen, BITSPIXEL);
  ReleaseDC(NULL, screen);
  // No initial bits are passed, so the tests draw before they read a pixel. The caller deletes the
  // bitmap.
  return CreateBitmap(width, height, 1, bits, NULL);
}

// The text has 19 characters, the count passed with it below.
const WCHAR kExitNotice[] = TEXT("No Video, exit now!");

}  // namespace

TEST_F(PlatformTest, NewMemoryContextHoldsAOneByOneMonochromeBitmapAndDefaultState) {
  HDC dc = CreateCompatibleDC(NULL);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetObjectType(dc), (DWORD)OBJ_MEMDC);
  // GetCurrentObject reads the slot without changing it, so the bitmap stays selected while it is
  // examined.
  HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), (int)sizeof info);
  EXPECT_EQ(info.bmWidth, 1);
  EXPECT_EQ(info.bmHeight, 1);
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  // The bitmap is one pixel wide, so x = 1 already lies outside and has no colour.
  EXPECT_EQ(GetPixel(dc, 1, 0), CLR_INVALID);

  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  // A bitmap compatible with a new memory context is monochrome, like the bitmap it holds.
  HBITMAP compatible = CreateCompatibleBitmap(dc, 8, 8);
  ASSERT_EQ(GetObjectW(compatible, sizeof info, &info), (int)sizeof info);
  EXPECT_EQ(info.bmBitsPixel, 1);
  DeleteObject(compatible);
  EXPECT_TRUE(DeleteDC(dc));
}

// CreateBitmap makes device bitmaps of 1, 2, 4, 8, 16, 24 and 32 bits per pixel, with rows padded
// to 16 bits; their bits are the system's, and GetObjectW does not give them out. Wine makes a
// 2-bit request a 4-bit bitmap.
TEST_F(PlatformTest, CreateBitmapMakesEveryDepthTheHandheldOffers) {
  const struct {
    UINT bpp;
    WORD unit, desktop;  // bmBitsPixel
  } depths[] = {{1, 1, 1}, {2, 2, 4}, {4, 4, 4}, {8, 8, 8}, {16, 16, 16}, {24, 24, 24}, {32, 32, 32}};
  const uint8_t bits[64] = {0xFF, 0xFF, 0xFF, 0xFF};
  for (const auto& d : depths) {
    SCOPED_TRACE(testing::Message() << d.bpp << " bits per pixel");
    HBITMAP bitmap = CreateBitmap(3, 2, 1, d.bpp, bits);
    ASSERT_NE(bitmap, nullptr);
    BITMAP record{};
    record.bmBits = &record;
    ASSERT_EQ(GetObjectW(bitmap, sizeof record, &record), (int)sizeof record);
    const WORD made = PerPlatform(d.unit, d.desktop);
    EXPECT_EQ(record.bmBitsPixel, made);
    EXPECT_EQ(record.bmWidth, 3);
    EXPECT_EQ(record.bmHeight, 2);
    EXPECT_EQ(record.bmWidthBytes, (3 * made + 15) / 16 * 2);
    EXPECT_EQ(record.bmPlanes, 1);
    EXPECT_EQ(record.bmBits, nullptr);
    DeleteObject(bitmap);
  }
  // A DIB section's bits are the program's: GetObjectW gives them.
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 3, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* sectionBits = nullptr;
  HBITMAP section = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &sectionBits, NULL, 0);
  BITMAP record{};
  GetObjectW(section, sizeof record, &record);
  EXPECT_EQ(record.bmBits, sectionBits);
  EXPECT_EQ(record.bmWidthBytes, 12) << "a DIB section's rows are padded to 32 bits";
  DeleteObject(section);

  // With room for it, a DIB section answers its DIBSECTION: the BITMAP, the header it was made
  // from and its masks; with less, its BITMAP.
  struct {
    BITMAPINFOHEADER header;
    DWORD masks[3];
  } rgb565{{sizeof(BITMAPINFOHEADER), 5, 3, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0}, {0xF800, 0x07E0, 0x001F}};
  section = CreateDIBSection(NULL, reinterpret_cast<BITMAPINFO*>(&rgb565), DIB_RGB_COLORS, &sectionBits, NULL, 0);
  ASSERT_NE(section, nullptr);
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectW(section, sizeof ds, &ds), (int)sizeof ds);
  EXPECT_EQ(ds.dsBm.bmBits, sectionBits);
  EXPECT_EQ(ds.dsBm.bmWidth, 5);
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 12);
  EXPECT_EQ(ds.dsBmih.biSize, sizeof(BITMAPINFOHEADER));
  EXPECT_EQ(ds.dsBmih.biWidth, 5);
  EXPECT_EQ(ds.dsBmih.biHeight, 3);
  EXPECT_EQ(ds.dsBmih.biBitCount, 16);
  EXPECT_EQ(ds.dsBmih.biCompression, (DWORD)BI_BITFIELDS);
  EXPECT_EQ(ds.dsBmih.biSizeImage, 36u);
  EXPECT_EQ(ds.dsBitfields[0], 0xF800u);
  EXPECT_EQ(ds.dsBitfields[1], 0x07E0u);
  EXPECT_EQ(ds.dsBitfields[2], 0x001Fu);
  EXPECT_EQ(ds.dshSection, nullptr);
  EXPECT_EQ(ds.dsOffset, 0u);
  EXPECT_EQ(GetObjectW(section, sizeof(BITMAP) + 4, &ds), (int)sizeof(BITMAP));
  DeleteObject(section);
  if (OnTheUnit()) {
    EXPECT_EQ(CreateBitmap(3, 2, 1, 3, bits), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  }
}

TEST_F(PlatformTest, SelectObjectReturnsWhatItDisplacesAndSelectedBitmapsStay) {
  HDC dc = CreateCompatibleDC(NULL);
  HGDIOBJ defaultBitmap = GetCurrentObject(dc, OBJ_BITMAP);
  HBITMAP first = ScreenBitmap(4, 4);
  HBITMAP second = ScreenBitmap(4, 4);
  EXPECT_EQ(SelectObject(dc, first), defaultBitmap);
  EXPECT_EQ(SelectObject(dc, second), first);
  // Selecting the bitmap that is already there is allowed and returns that same bitmap.
  EXPECT_EQ(SelectObject(dc, second), second);

  // A bitmap drawn on through one context cannot be selected into another or deleted.
  HDC other = CreateCompatibleDC(NULL);
  // Wine takes the delete of a selected object and carries it out once the object is deselected.
  EXPECT_EQ(SelectObject(other, second), nullptr);
  // PerPlatform takes the unit's expectation first and the desktop's second.
  EXPECT_EQ(DeleteObject(second), PerPlatform(FALSE, TRUE));
  EXPECT_EQ(GetObjectType(second), (DWORD)OBJ_BITMAP) << "a refused delete leaves the bitmap usable";
  EXPECT_TRUE(DeleteObject(first)) << "a bitmap that was displaced can go";

  // The brush slot works the same way.
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  EXPECT_EQ(SelectObject(dc, red), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(DeleteObject(red), PerPlatform(FALSE, TRUE));
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), red);
  // The unit refused the earlier delete, so this one does the work. On the desktop the pending
  // delete was carried out when the brush was displaced, so nothing is left to delete.
  EXPECT_EQ(DeleteObject(red), PerPlatform(TRUE, FALSE));

  EXPECT_EQ(SelectObject(dc, defaultBitmap), second);
  EXPECT_EQ(DeleteObject(second), PerPlatform(TRUE, FALSE));
  // Both platforms end in the same state, whichever of the two deletes took effect.
  EXPECT_EQ(GetObjectType(second), 0u);

  // Deleting a context lets go of its bitmap.
  HBITMAP third = ScreenBitmap(2, 2);
  // This context is free to take a bitmap because its attempt to select the second one failed.
  SelectObject(other, third);
  EXPECT_TRUE(DeleteDC(other));
  // The bitmap was never deselected by hand, so this works only because deleting the context
  // released it.
  EXPECT_TRUE(DeleteObject(third));
  DeleteDC(dc);
}

TEST_F(PlatformTest, StockObjectsAreSharedAndNeverDeleted) {
  const struct {
    int index;
    DWORD type;
  } stock[] = {{WHITE_BRUSH, OBJ_BRUSH}, {LTGRAY_BRUSH, OBJ_BRUSH}, {GRAY_BRUSH, OBJ_BRUSH},
               {DKGRAY_BRUSH, OBJ_BRUSH}, {BLACK_BRUSH, OBJ_BRUSH},  {NULL_BRUSH, OBJ_BRUSH},
               {WHITE_PEN, OBJ_PEN},     {BLACK_PEN, OBJ_PEN},       {NULL_PEN, OBJ_PEN},
               {SYSTEM_FONT, OBJ_FONT},  {DEFAULT_PALETTE, OBJ_PAL}};
  for (const auto& s : stock) {
    HGDIOBJ object = GetStockObject(s.index);
    ASSERT_NE(object, nullptr) << s.index;
    EXPECT_EQ(GetStockObject(s.index), object) << s.index;
    // DeleteObject reports success on a stock object and does nothing; the type check that follows
    // proves the object is still alive.
    EXPECT_TRUE(DeleteObject(object)) << s.index;
    EXPECT_EQ(GetObjectType(object), s.type) << "still there after DeleteObject: " << s.index;
  }
  EXPECT_EQ(GetStockObject(HOLLOW_BRUSH), GetStockObject(NULL_BRUSH));
  // Index 9 is a gap in the numbering of the stock objects, between the pens and the fonts.
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(-1), nullptr);
}

TEST_F(PlatformTest, PalettizedSourceConvertsToRgb565ThenTheOperationApplies) {
  // Palette entry 2 is 0x123456: r >> 3, g >> 2, b >> 3 gives 0x11AA, and the complement is
  // taken of that 16-bit value.
  Canvas source(4, 1, 8, {Quad(RGB(0, 0, 0)), Quad(RGB(255, 255, 255)), Quad(RGB(0x12, 0x34, 0x56))});
  for (int x = 0; x < 4; ++x) source.at8(x, 0) = static_cast<uint8_t>(x % 3);
  Canvas dest(4, 2, 16);
  ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 4, 1, source.dc(), 0, 0, SRCCOPY));
  ASSERT_TRUE(BitBlt(dest.dc(), 0, 1, 4, 1, source.dc(), 0, 0, NOTSRCCOPY));
  EXPECT_EQ(dest.Pixels16(2), (std::vector<uint16_t>{0x0000, 0xFFFF, 0x11AA, 0x0000,  //
                                                     0xFFFF, 0x0000, 0xEE55, 0xFFFF}));

  // The same through a device bitmap of the screen's format, read back with GetPixel: on the unit
  // RGB565 (each channel widened back to 8 bits), on the desktop 32 bits (the palette's colour as
  // it is).
  HDC dc = CreateCompatibleDC(NULL);
  HBITMAP device = ScreenBitmap(4, 1);
  HGDIOBJ old = SelectObject(dc, device);
  BitBlt(dc, 0, 0, 4, 1, source.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(dc, 2, 0), PerPlatform(RGB(0x10, 0x34, 0x52), RGB(0x12, 0x34, 0x56)));
  BitBlt(dc, 0, 0, 4, 1, source.dc(), 0, 0, NOTSRCCOPY);
  EXPECT_EQ(GetPixel(dc, 2, 0), PerPlatform(RGB(0xEF, 0xCB, 0xAD), RGB(0xED, 0xCB, 0xA9)));
  SelectObject(dc, old);
  DeleteObject(device);
  DeleteDC(dc);
}

TEST_F(PlatformTest, EveryRasterOperationOnSixteenBitPixels) {
  const uint16_t S = 0x1234, D = 0xA5C3;
  // Each channel survives the conversion exactly: 248 >> 3 = 31 fills the red and blue fields and
  // green stays 0, giving 0xF800 | 0x001F.
  const uint16_t P = 0xF81F;  // RGB(248, 0, 248) as a brush
  // The expected values are computed in int, so ~S is 0xFFFFEDCB until the cast cuts it to 0xEDCB.
  const struct {
    DWORD rop;
    const char* name;
    uint16_t expected;
  } cases[] = {
      {SRCCOPY, "SRCCOPY", S},
      {SRCPAINT, "SRCPAINT", static_cast<uint16_t>(S | D)},
      {SRCAND, "SRCAND", static_cast<uint16_t>(S & D)},
      {SRCINVERT, "SRCINVERT", static_cast<uint16_t>(S ^ D)},
      {SRCERASE, "SRCERASE", static_cast<uint16_t>(S & ~D)},
      {NOTSRCCOPY, "NOTSRCCOPY", static_cast<uint16_t>(~S)},
      {NOTSRCERASE, "NOTSRCERASE", static_cast<uint16_t>(~(S | D))},
      {MERGECOPY, "MERGECOPY", static_cast<uint16_t>(P & S)},
      {MERGEPAINT, "MERGEPAINT", static_cast<uint16_t>(~S | D)},
      {PATCOPY, "PATCOPY", P},
      {PATPAINT, "PATPAINT", static_cast<uint16_t>(P | ~S | D)},
      {PATINVERT, "PATINVERT", static_cast<uint16_t>(P ^ D)},
      {DSTINVERT, "DSTINVERT", static_cast<uint16_t>(~D)},
      {BLACKNESS, "BLACKNESS", 0x0000},
      {WHITENESS, "WHITENESS", 0xFFFF},
  };
  Canvas source(3, 1, 16);
  source.Fill16(S, 1);
  Canvas dest(3, 1, 16);
  HBRUSH brush = CreateSolidBrush(RGB(248, 0, 248));
  HGDIOBJ oldBrush = SelectObject(dest.dc(), brush);
  for (const auto& c : cases) {
    // The operations that read the destination need the known value D, which the previous case has
    // overwritten.
    dest.Fill16(D, 1);
    // Only the middle one of three pixels is written, so a transfer that is too wide on either
    // side changes a neighbour.
    ASSERT_TRUE(BitBlt(dest.dc(), 1, 0, 1, 1, source.dc(), 0, 0, c.rop)) << c.name;
    EXPECT_EQ(dest.at16(1, 0), c.expected) << c.name;
    EXPECT_EQ(dest.at16(0, 0), D) << c.name << " stays inside its rectangle";
    EXPECT_EQ(dest.at16(2, 0), D) << c.name << " stays inside its rectangle";
  }
  // PatBlt takes the operations without a source, and refuses the others.
  dest.Fill16(D, 1);
  EXPECT_TRUE(PatBlt(dest.dc(), 0, 0, 3, 1, PATINVERT));
  EXPECT_EQ(dest.at16(0, 0), static_cast<uint16_t>(P ^ D));
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(PatBlt(dest.dc(), 0, 0, 3, 1, SRCCOPY));
  // Both platforms refuse the call, but only the unit sets an error; the desktop leaves the
  // cleared one as it was.
  EXPECT_EQ(GetLastError(), PerPlatform<DWORD>(ERROR_INVALID_PARAMETER, ERROR_SUCCESS));
  // With the hollow brush an operation that needs a pattern draws nothing.
  SelectObject(dest.dc(), GetStockObject(NULL_BRUSH));
  dest.Fill16(D, 1);
  EXPECT_TRUE(PatBlt(dest.dc(), 0, 0, 3, 1, PATCOPY));
  EXPECT_EQ(dest.at16(0, 0), D);
  // The original brush goes back first, so that ours is no longer selected when it is deleted and
  // when the canvas gives up its context.
  SelectObject(dest.dc(), oldBrush);
  DeleteObject(brush);
}

TEST_F(PlatformTest, SourceFormatsConvertToTheDestination) {
  const COLORREF a = RGB(0x12, 0x34, 0x56), b = RGB(0xFF, 0x80, 0x08);
  // The channels of b become 0xFF >> 3 = 31, 0x80 >> 2 = 32 and 0x08 >> 3 = 1, so 31 << 11 | 32 <<
  // 5 | 1 = 0xFC01.
  const uint16_t a565 = 0x11AA, b565 = 0xFC01;
  struct Case {
    int bpp;
    std::vector<RGBQUAD> palette;
    std::vector<uint8_t> row;  // two pixels: a then b
  };
  // Within a byte the leftmost pixel sits in the highest bits: 0x40 starts with the bits 0 and 1,
  // and 0x12 holds the indices 1 and 2. The rows of 24 and 32 bits store blue, green, red.
  const Case cases[] = {
      {1, {Quad(a), Quad(b)}, {0x40}},
      {4, {Quad(0), Quad(a), Quad(b)}, {0x12}},
      {8, {Quad(0), Quad(a), Quad(b)}, {1, 2}},
      {24, {}, {0x56, 0x34, 0x12, 0x08, 0x80, 0xFF}},
      {32, {}, {0x56, 0x34, 0x12, 0, 0x08, 0x80, 0xFF, 0}},
  };
  for (const Case& c : cases) {
    Canvas source(2, 1, c.bpp, c.palette);
    // Copies just the bytes of the two pixels; the padding of the row takes no part in the
    // transfer.
    std::memcpy(source.row(0), c.row.data(), c.row.size());
    Canvas dest(2, 1, 16);
    BitBlt(dest.dc(), 0, 0, 2, 1, source.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(dest.at16(0, 0), a565) << c.bpp << " bpp";
    EXPECT_EQ(dest.at16(1, 0), b565) << c.bpp << " bpp";
  }
  // Towards a colour table the nearest entry is taken.
  Canvas source(2, 1, 16);
  source.at16(0, 0) = a565;
  source.at16(1, 0) = b565;
  // Neither source colour is in this table exactly. The first is nearest to (0x10, 0x30, 0x50) at
  // index 2, the second to (0xF0, 0x80, 0) at index 1.
  Canvas indexed(2, 1, 8, {Quad(RGB(255, 255, 255)), Quad(RGB(0xF0, 0x80, 0)), Quad(RGB(0x10, 0x30, 0x50))});
  BitBlt(indexed.dc(), 0, 0, 2, 1, source.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(indexed.at8(0, 0), 2);
  EXPECT_EQ(indexed.at8(1, 0), 1);
}

TEST_F(PlatformTest, MonochromeBitmapsTakeTheContextColours) {
  // A monochrome source's 0 bits take the destination's text colour, its 1 bits the background
  // colour; a colour source gives 1 where it has the source's background colour.
  const BYTE bits[2] = {0x40, 0x00};  // 0 1, the row padded to 16 bits
  HBITMAP mono = CreateBitmap(2, 1, 1, 1, bits);
  HDC monoDc = CreateCompatibleDC(NULL);
  HGDIOBJ old = SelectObject(monoDc, mono);
  Canvas dest(2, 1, 16);
  // The two colours are set on the colour context, not on the monochrome one, because the
  // conversion uses those of the colour side in both directions.
  SetTextColor(dest.dc(), RGB(255, 0, 0));
  SetBkColor(dest.dc(), RGB(0, 0, 255));
  BitBlt(dest.dc(), 0, 0, 2, 1, monoDc, 0, 0, SRCCOPY);
  // The first pixel's bit is 0 and takes the red text colour; the second one's is 1 and takes the
  // blue background.
  EXPECT_EQ(dest.at16(0, 0), 0xF800);
  EXPECT_EQ(dest.at16(1, 0), 0x001F);

  // This canvas is now the source, so its background colour decides which pixels become 1. Red
  // matches the first pixel only, which therefore reads back as white.
  SetBkColor(dest.dc(), RGB(255, 0, 0));
  BitBlt(monoDc, 0, 0, 2, 1, dest.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(monoDc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(monoDc, 1, 0), RGB(0, 0, 0));
  SelectObject(monoDc, old);
  DeleteObject(mono);
  DeleteDC(monoDc);
}

TEST_F(PlatformTest, BlitsAreClippedToSourceAndDestination) {
  Canvas source(4, 4, 8, {Quad(0), Quad(RGB(255, 255, 255))});
  // Index 1 is white in the palette, so a destination pixel that was written can be told from one
  // that kept the mark.
  for (int y = 0; y < 4; ++y) std::memset(source.row(y), 1, 4);
  Canvas dest(4, 4, 16);
  const uint16_t mark = 0x1234;
  struct Case {
    int x, y, sx, sy;
    RECT written;  // the destination pixels that turn white
  };
  // Starting at source column 2 and row 1 leaves 2 columns and 3 rows, hence {0, 0, 2, 3}.
  // Starting at column -3, source column 0 lands on destination column 3, so clipping must not
  // shift the picture.
  const Case cases[] = {
      {-1, -1, 0, 0, {0, 0, 3, 3}},  // off the destination's top-left
      {2, 3, 0, 0, {2, 3, 4, 4}},    // off its bottom-right
      {0, 0, 2, 1, {0, 0, 2, 3}},    // reaching past the source's edges: those pixels stay
      {0, 0, -3, 0, {3, 0, 4, 4}},   // starting left of the source
      {5, 0, 0, 0, {0, 0, 0, 0}},    // entirely outside
  };
  for (const Case& c : cases) {
    dest.Fill16(mark, 4);
    // The call succeeds even when clipping leaves nothing to draw, as in the last case.
    EXPECT_TRUE(BitBlt(dest.dc(), c.x, c.y, 4, 4, source.dc(), c.sx, c.sy, SRCCOPY));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        POINT pt{x, y};
        // PtInRect leaves out the right and bottom edges, so the rectangles in the table are
        // half-open and the empty one contains no pixel.
        EXPECT_EQ(dest.at16(x, y), PtInRect(&c.written, pt) ? 0xFFFF : mark)
            << "blit to (" << c.x << "," << c.y << ") from (" << c.sx << "," << c.sy << "), pixel " << x << "," << y;
      }
  }
}

// StretchBlt takes the nearest source pixel for each destination pixel; a negative width or
// height on one side only mirrors, and reaches back from its origin, which it includes. Whole
// multiples are used, so the stretching mode does not matter (shrinking drops pixels equal to the
// ones kept); StretchBltShrinksByTheStretchingMode shrinks pixels that differ.
TEST_F(PlatformTest, StretchBltScalesAndMirrors) {
  Canvas small(2, 2, 16);  // 1 2 / 3 4
  // Pixel i lies in column i % 2 and row i / 2 and gets the value i + 1, so no pixel holds 0.
  for (int i = 0; i < 4; ++i) small.at16(i % 2, i / 2) = static_cast<uint16_t>(i + 1);
  Canvas blocks(4, 4, 16);  // the same in blocks of 2 x 2
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) blocks.at16(x, y) = static_cast<uint16_t>(1 + x / 2 + 2 * (y / 2));
  const uint16_t m = 0x7777;
  struct Case {
    const char* what;
    const Canvas* source;
    int x, y, w, h, sx, sy, sw, sh;
    std::vector<uint16_t> expected;  // 4 x 4 destination pixels, starting as m
  };
  // With x = 4 and width -4 the pixels 4, 3, 2, 1 receive 1, 1, 2, 2. Pixel 4 is off the canvas,
  // which leaves m, 2, 2, 1. In the clipped case the scale still follows the full width, so
  // columns 0 and 1 both show source pixel 2.
  const Case cases[] = {
      {"twice the size", &small, 0, 0, 4, 4, 0, 0, 2, 2, {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}},
      {"mirrored (destination)", &small, 3, 0, -4, 4, 0, 0, 2, 2, {2, 2, 1, 1, 2, 2, 1, 1, 4, 4, 3, 3, 4, 4, 3, 3}},
      {"mirrored (source)", &small, 0, 0, 4, 4, 1, 0, -2, 2, {2, 2, 1, 1, 2, 2, 1, 1, 4, 4, 3, 3, 4, 4, 3, 3}},
      {"upside down", &small, 0, 3, 4, -4, 0, 0, 2, 2, {3, 3, 4, 4, 3, 3, 4, 4, 1, 1, 2, 2, 1, 1, 2, 2}},
      {"mirrored twice", &small, 3, 0, -4, 2, 1, 0, -2, 1, {1, 1, 2, 2, 1, 1, 2, 2, m, m, m, m, m, m, m, m}},
      {"reaching past", &small, 4, 0, -4, 2, 0, 0, 2, 1, {m, 2, 2, 1, m, 2, 2, 1, m, m, m, m, m, m, m, m}},
      {"half the size", &blocks, 1, 1, 2, 2, 0, 0, 4, 4, {m, m, m, m, m, 1, 2, m, m, 3, 4, m, m, m, m, m}},
      {"wider only", &small, 0, 0, 4, 2, 0, 0, 2, 2, {1, 1, 2, 2, 3, 3, 4, 4, m, m, m, m, m, m, m, m}},
      {"clipped", &small, -2, 0, 4, 2, 0, 0, 2, 1, {2, 2, m, m, 2, 2, m, m, m, m, m, m, m, m, m, m}},
      {"empty", &small, 0, 0, 0, 4, 0, 0, 2, 2, {m, m, m, m, m, m, m, m, m, m, m, m, m, m, m, m}},
  };
  for (const Case& c : cases) {
    Canvas dest(4, 4, 16);
    // The mark differs from all source values, so pixels outside the target rectangle show whether
    // they were touched.
    dest.Fill16(m, 4);
    EXPECT_TRUE(StretchBlt(dest.dc(), c.x, c.y, c.w, c.h, c.source->dc(), c.sx, c.sy, c.sw, c.sh, SRCCOPY)) << c.what;
    EXPECT_EQ(dest.Pixels16(4), c.expected) << c.what;
  }
  // The operation applies to the stretched pixels.
  Canvas inverted(4, 4, 16);
  EXPECT_TRUE(StretchBlt(inverted.dc(), 0, 0, 4, 4, small.dc(), 0, 0, 2, 2, NOTSRCCOPY));
  EXPECT_EQ(inverted.Pixels16(4),
            (std::vector<uint16_t>{0xFFFE, 0xFFFE, 0xFFFD, 0xFFFD, 0xFFFE, 0xFFFE, 0xFFFD, 0xFFFD, 0xFFFC, 0xFFFC,
                                   0xFFFB, 0xFFFB, 0xFFFC, 0xFFFC, 0xFFFB, 0xFFFB}));
  // An 8-bit source is converted like a BitBlt's.
  Canvas indexed(1, 1, 8, {Quad(RGB(0x12, 0x34, 0x56))});
  indexed.at8(0, 0) = 0;
  Canvas dest(4, 4, 16);
  // One source pixel spreads over 3 x 2, so (2, 1) is the last pixel written and (3, 1) lies just
  // outside. The check for 0 there counts on a new section starting out zeroed.
  EXPECT_TRUE(StretchBlt(dest.dc(), 0, 0, 3, 2, indexed.dc(), 0, 0, 1, 1, SRCCOPY));
  EXPECT_EQ(dest.at16(2, 1), 0x11AA);
  EXPECT_EQ(dest.at16(3, 1), 0);
  EXPECT_FALSE(StretchBlt(dest.dc(), 0, 0, 4, 4, NULL, 0, 0, 1, 1, SRCCOPY)) << "no source";
}

// Shrinking, the default mode BLACKONWHITE gives each pixel the AND of the pixels it stands for;
// COLORONCOLOR keeps one of them and drops the others.
TEST_F(PlatformTest, StretchBltShrinksByTheStretchingMode) {
  Canvas source(4, 2, 16);  // pairs of columns that differ: 0x00FF 0xFF00 / 0x0F0F 0xF0F0 ...
  const uint16_t row[2][4] = {{0x00FF, 0xFF0F, 0xFFFF, 0x1234}, {0xF0F0, 0x0FFF, 0x8001, 0xFFFF}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) source.at16(x, y) = row[y][x];
  Canvas dest(2, 1, 16);
  EXPECT_EQ(GetStretchBltMode(dest.dc()), BLACKONWHITE);
  EXPECT_TRUE(StretchBlt(dest.dc(), 0, 0, 2, 1, source.dc(), 0, 0, 4, 2, SRCCOPY));
  // Wine ANDs along the row and keeps the first row.
  EXPECT_EQ(dest.Pixels16(1), PerPlatform(std::vector<uint16_t>{0x00FF & 0xFF0F & 0xF0F0 & 0x0FFF, 0xFFFF & 0x1234 & 0x8001},
                                          std::vector<uint16_t>{0x00FF & 0xFF0F, 0xFFFF & 0x1234}));
  EXPECT_EQ(SetStretchBltMode(dest.dc(), COLORONCOLOR), BLACKONWHITE);
  EXPECT_TRUE(StretchBlt(dest.dc(), 0, 0, 2, 1, source.dc(), 0, 0, 4, 2, SRCCOPY));
  // The unit keeps the first pixel of each block, Wine the last of the first row.
  EXPECT_EQ(dest.Pixels16(1), PerPlatform(std::vector<uint16_t>{0x00FF, 0xFFFF}, std::vector<uint16_t>{0xFF0F, 0x1234}));
  EXPECT_EQ(GetStretchBltMode(dest.dc()), COLORONCOLOR);
  if (OnTheUnit()) {
    EXPECT_EQ(SetStretchBltMode(dest.dc(), 0), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  }
  // Every context starts with BLACKONWHITE, one given out again after a release too.
  HDC screen = GetDC(NULL);
  SetStretchBltMode(screen, COLORONCOLOR);
  ReleaseDC(NULL, screen);
  screen = GetDC(NULL);
  EXPECT_EQ(GetStretchBltMode(screen), BLACKONWHITE);
  ReleaseDC(NULL, screen);
}

TEST_F(PlatformTest, OverlappingBlitWithinOneContext) {
  struct Case {
    int x, y, cx, cy, sx, sy;
    DWORD rop;
    std::vector<uint16_t> expected;  // 4 x 3 pixels, starting as 0..11
  };
  // Complements of the starting values 0, 1, 2, 4, 5 and 6, which are the pixels that the last
  // case reads.
  const uint16_t n0 = 0xFFFF, n1 = 0xFFFE, n2 = 0xFFFD, n4 = 0xFFFB, n5 = 0xFFFA, n6 = 0xFFF9;
  // Moving right by one must turn 0 1 2 3 into 0 0 1 2. A plain loop from left to right would read
  // pixels it had just written and give 0 0 0 0. Moving down has the same trap with whole rows.
  const Case cases[] = {
      {1, 0, 3, 3, 0, 0, SRCCOPY, {0, 0, 1, 2, 4, 4, 5, 6, 8, 8, 9, 10}},      // right
      {0, 0, 3, 3, 1, 0, SRCCOPY, {1, 2, 3, 3, 5, 6, 7, 7, 9, 10, 11, 11}},    // left
      {0, 1, 4, 2, 0, 0, SRCCOPY, {0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7}},       // down
      {0, 0, 4, 2, 0, 1, SRCCOPY, {4, 5, 6, 7, 8, 9, 10, 11, 8, 9, 10, 11}},   // up
      {0, 0, 3, 2, 1, 1, SRCCOPY, {5, 6, 7, 3, 9, 10, 11, 7, 8, 9, 10, 11}},   // up and left
      {1, 1, 3, 1, 0, 0, SRCINVERT, {0, 1, 2, 3, 4, 5 ^ 0, 6 ^ 1, 7 ^ 2, 8, 9, 10, 11}},
      // The general path: every source pixel is read before any is written.
      {1, 1, 3, 2, 0, 0, NOTSRCCOPY, {0, 1, 2, 3, 4, n0, n1, n2, 8, n4, n5, n6}},
  };
  for (const Case& c : cases) {
    Canvas canvas(4, 3, 16);
    // The numbering is rebuilt for each case, so a pixel's value tells which position it came
    // from.
    for (int i = 0; i < 12; ++i) canvas.at16(i % 4, i / 4) = static_cast<uint16_t>(i);
    EXPECT_TRUE(BitBlt(canvas.dc(), c.x, c.y, c.cx, c.cy, canvas.dc(), c.sx, c.sy, c.rop));
    EXPECT_EQ(canvas.Pixels16(3), c.expected) << "to (" << c.x << "," << c.y << ") from (" << c.sx << "," << c.sy << ")";
  }
}

TEST_F(PlatformTest, BottomUpDibsShowTheirLastRowOnTop) {
  // Only two colours follow the header, matching the count of 2 given in it.
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  *header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 1, 2, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
  const RGBQUAD palette[2] = {Quad(RGB(255, 0, 0)), Quad(RGB(0, 0, 255))};
  std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), palette, sizeof palette);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(NULL, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, NULL, 0);
  ASSERT_NE(dib, nullptr);
  static_cast<uint8_t*>(bits)[0] = 0;  // the first row in memory is the bottom one
  // One 8-bit pixel per row is padded to 4 bytes, so the second row in memory starts at byte 4.
  static_cast<uint8_t*>(bits)[4] = 1;
  BITMAP record{};
  GetObjectW(dib, sizeof record, &record);
  // For a DIB section the record holds the same address that the creating call returned.
  EXPECT_EQ(record.bmBits, bits);
  EXPECT_EQ(record.bmWidthBytes, 4);
  HDC dc = CreateCompatibleDC(NULL);
  HGDIOBJ old = SelectObject(dc, dib);
  // The height in the header is positive, so memory row 1, with index 1, is the top row and shows
  // blue.
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
}

TEST_F(PlatformTest, DibSectionHeadersAreChecked) {
  struct Case {
    const char* what;
    BITMAPINFOHEADER header;
    UINT usage;
    bool desktopMakes = false;  // Wine makes the section all the same
  };
  // The last size would need 100000 * 100000 * 4 = 40,000,000,000 bytes, which does not fit in 32
  // bits, so the size must not be computed there and wrap around.
  const Case cases[] = {
      {"bit count 3", {sizeof(BITMAPINFOHEADER), 4, 4, 1, 3, BI_RGB, 0, 0, 0, 0, 0}, DIB_RGB_COLORS},
      {"two planes", {sizeof(BITMAPINFOHEADER), 4, 4, 2, 8, BI_RGB, 0, 0, 0, 0, 0}, DIB_RGB_COLORS, true},
      {"zero width", {sizeof(BITMAPINFOHEADER), 0, 4, 1, 8, BI_RGB, 0, 0, 0, 0, 0}, DIB_RGB_COLORS},
      {"zero height", {sizeof(BITMAPINFOHEADER), 4, 0, 1, 8, BI_RGB, 0, 0, 0, 0, 0}, DIB_RGB_COLORS},
      {"run-length compressed", {sizeof(BITMAPINFOHEADER), 4, 4, 1, 8, 1, 0, 0, 0, 0, 0}, DIB_RGB_COLORS},
      {"bit fields on 8 bits", {sizeof(BITMAPINFOHEADER), 4, 4, 1, 8, BI_BITFIELDS, 0, 0, 0, 0, 0}, DIB_RGB_COLORS},
      {"short header", {12, 4, 4, 1, 8, BI_RGB, 0, 0, 0, 0, 0}, DIB_RGB_COLORS},
      {"far too large", {sizeof(BITMAPINFOHEADER), 100000, 100000, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, DIB_RGB_COLORS},
      {"palette indices", {sizeof(BITMAPINFOHEADER), 4, 4, 1, 8, BI_RGB, 0, 0, 0, 0, 0}, DIB_PAL_COLORS},
  };
  // Space for a full table of 256 colours, so a call that reads the palette of an 8-bit header
  // stays inside the buffer.
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  for (const Case& c : cases) {
    std::memcpy(info.data(), &c.header, sizeof c.header);
    // Starts as a non-null address, so the null expected afterwards proves that a refused call
    // clears the pointer.
    void* bits = &info;
    HBITMAP made = CreateDIBSection(NULL, reinterpret_cast<BITMAPINFO*>(info.data()), c.usage, &bits, NULL, 0);
    if (c.desktopMakes && !OnTheUnit()) {
      EXPECT_NE(made, nullptr) << c.what;
      // Where the desktop does make the section, the test owns it and has to release it.
      DeleteObject(made);
      continue;
    }
    EXPECT_EQ(made, nullptr) << c.what;
    EXPECT_EQ(bits, nullptr) << c.what;
  }
  SetLastError(0);
  EXPECT_EQ(CreateDIBSection(NULL, NULL, DIB_RGB_COLORS, NULL, NULL, 0), nullptr);
  EXPECT_EQ(GetLastError(), PerPlatform<DWORD>(ERROR_INVALID_PARAMETER, ERROR_SUCCESS));
}

TEST_F(PlatformTest, SetPixelKeepsWhatTheFormatCanShow) {
  Canvas canvas(2, 2, 16);
  // The channel bits read back with their top bits repeated below them, so that white stays white.
  const COLORREF kept = RGB(0x10, 0x34, 0x52);
  EXPECT_EQ(SetPixel(canvas.dc(), 1, 1, RGB(0x12, 0x34, 0x56)), kept);
  EXPECT_EQ(canvas.at16(1, 1), 0x11AA);
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), kept);
  EXPECT_EQ(SetPixel(canvas.dc(), 2, 0, RGB(1, 2, 3)), PerPlatform<COLORREF>(CLR_INVALID, 0));
  EXPECT_EQ(GetPixel(canvas.dc(), -1, 0), CLR_INVALID);

  RECT area{0, 0, 2, 1};
  HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  EXPECT_NE(FillRect(canvas.dc(), &area, brush), 0);
  EXPECT_EQ(canvas.Pixels16(2), (std::vector<uint16_t>{0x07E0, 0x07E0, 0, 0x11AA}));
  DeleteObject(brush);
}

TEST_F(PlatformTest, DrawTextPlacesTheLineInItsRectangle) {
  // Each placement is checked by drawing the same text with ExtTextOutW at the expected point:
  // both images must match pixel for pixel.
  const int W = 320, H = 48;
  SIZE extent{};
  TEXTMETRICW tm{};
  {
    // Measuring needs only a context, so one pixel is enough. The larger canvases below keep the
    // same default font and the same depth, so the measures hold for them.
    Canvas probe(1, 1, 16);
    ASSERT_TRUE(GetTextExtentPoint32W(probe.dc(), kExitNotice, 19, &extent));
    ASSERT_TRUE(GetTextMetricsW(probe.dc(), &tm));
  }
  ASSERT_GT(extent.cx, 0);
  EXPECT_EQ(extent.cy, tm.tmHeight);
  EXPECT_GE(tm.tmHeight, 13);
  EXPECT_LE(tm.tmHeight, 20);
  struct Case {
    const char* what;
    RECT rect;
    UINT format;
    LONG x, y;  // where the text cell must start
  };
  const LONG l = 10, t = 4;
  const LONG odd = extent.cx + 11;   // (width - extent) / 2 = 5.5: 5
  // Integer division in C++ would round -7 / 2 towards zero and give -3, but the text has to start
  // at l - 4, so the placement rounds down.
  const LONG narrow = extent.cx - 7; // -3.5 rounds down to -4
  // The positions are derived from the measured size, not written as fixed pixels, so the table
  // holds for either platform's font. In its last row DT_VCENTER without DT_SINGLELINE has no
  // effect.
  const Case cases[] = {
      {"the exit notice", {0, 0, W, H}, DT_CENTER, (W - extent.cx) / 2, 0},
      {"centred, odd spare", {l, t, l + odd, t + 30}, DT_CENTER, l + 5, t},
      {"centred, wider than its rectangle", {l, t, l + narrow, t + 30}, DT_CENTER | DT_NOCLIP, l - 4, t},
      {"right", {l, t, 300, t + 30}, DT_RIGHT, 300 - extent.cx, t},
      {"vertically centred", {l, t, 300, t + 31}, DT_SINGLELINE | DT_VCENTER, l, t + (31 - tm.tmHeight) / 2},
      {"bottom", {l, t, 300, H}, DT_SINGLELINE | DT_BOTTOM, l, H - tm.tmHeight},
      {"vertical placement needs a single line", {l, t, 300, H}, DT_VCENTER, l, t},
  };
  for (const Case& c : cases) {
    Canvas drawn(W, H, 16), expected(W, H, 16);
    drawn.Fill16(0xFFFF, H);
    expected.Fill16(0xFFFF, H);
    // DrawTextW takes a pointer it may write through, and the table is const, so each call gets a
    // copy.
    RECT rect = c.rect;
    // The platform gives the height of the text; the desktop, for a single line placed down in
    // its rectangle, the offset of the text's bottom from the rectangle's top.
    const bool placedDown = (c.format & DT_SINGLELINE) && (c.format & (DT_VCENTER | DT_BOTTOM));
    // For the bottom case this gives (48 - tmHeight) - 4 + tmHeight = 44, whatever the height of
    // the font.
    const LONG bottom = placedDown ? c.y - c.rect.top + tm.tmHeight : tm.tmHeight;
    EXPECT_EQ(DrawTextW(drawn.dc(), kExitNotice, 19, &rect, c.format), PerPlatform(tm.tmHeight, bottom)) << c.what;
    ExtTextOutW(expected.dc(), c.x, c.y, 0, NULL, kExitNotice, 19, NULL);
    EXPECT_EQ(drawn.Pixels16(H), expected.Pixels16(H)) << c.what;
  }
}

TEST_F(PlatformTest, DrawTextCalcRectMeasuresWithoutDrawing) {
  Canvas canvas(200, 100, 16);
  canvas.Fill16(0x1234, 100);
  TEXTMETRICW tm{};
  GetTextMetricsW(canvas.dc(), &tm);
  auto width = [&](const WCHAR* s) {
    SIZE size{};
    GetTextExtentPoint32W(canvas.dc(), s, (int)std::char_traits<WCHAR>::length(s), &size);
    return size.cx;
  };
  const LONG oneTwo = width(TEXT("one two"));
  struct Case {
    const WCHAR* text;
    UINT format;
    LONG rectWidth;
    LONG width, height;
    LONG rectHeight = -1;  // the calculated rectangle's height, when it is not `height`
  };
  const Case cases[] = {
      {TEXT("No Video, exit now!"), DT_CENTER, 180, width(TEXT("No Video, exit now!")), tm.tmHeight},
      {TEXT("ab\r\ncd\nlonger\re"), 0, 180, width(TEXT("longer")), 4 * tm.tmHeight},
      {TEXT("ab\ncd"), DT_SINGLELINE, 180, width(TEXT("ab\ncd")), tm.tmHeight},
      // Wine breaks "one two" too, as if the space after it had to fit.
      {TEXT("one two three"), DT_WORDBREAK, oneTwo + 2,
       PerPlatform(std::max(oneTwo, width(TEXT("three"))),
                   std::max({width(TEXT("one")), width(TEXT("two")), width(TEXT("three"))})),
       PerPlatform(2, 3) * tm.tmHeight},
      {TEXT("one two three"), 0, oneTwo + 2, width(TEXT("one two three")), tm.tmHeight},
      {TEXT("unbreakable"), DT_WORDBREAK, 5, width(TEXT("unbreakable")), tm.tmHeight},
      {TEXT("&File"), 0, 180, width(TEXT("File")), tm.tmHeight},
      {TEXT("a&&b"), 0, 180, width(TEXT("a&b")), tm.tmHeight},
      {TEXT("&File"), DT_NOPREFIX, 180, width(TEXT("&File")), tm.tmHeight},
      // No text is one empty line: the height is a success's answer, never 0. Wine answers the
      // height but leaves a multi-line rectangle without one.
      {TEXT(""), 0, 180, 0, tm.tmHeight, PerPlatform<LONG>(tm.tmHeight, 0)},
      {TEXT(""), DT_SINGLELINE, 180, 0, tm.tmHeight},
      // Too wide, the line keeps what fits before an ellipsis; a line that fits keeps all of it.
      {TEXT("No Video, exit now!"), DT_SINGLELINE | DT_END_ELLIPSIS, width(TEXT("No Video...")) + 1,
       width(TEXT("No Video...")), tm.tmHeight},
      {TEXT("No Video"), DT_SINGLELINE | DT_END_ELLIPSIS, width(TEXT("No Video")), width(TEXT("No Video")),
       tm.tmHeight},
      {TEXT("ab\nNo Video, exit"), DT_END_ELLIPSIS, width(TEXT("No Video...")) + 1, width(TEXT("No Video...")),
       2 * tm.tmHeight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    RECT rect{7, 9, 7 + c.rectWidth, 90};
    EXPECT_EQ(DrawTextW(canvas.dc(), c.text, -1, &rect, c.format | DT_CALCRECT), c.height);
    EXPECT_EQ(rect.left, 7);
    EXPECT_EQ(rect.top, 9);
    EXPECT_EQ(rect.right, 7 + c.width);
    EXPECT_EQ(rect.bottom, 9 + (c.rectHeight >= 0 ? c.rectHeight : c.height));
  }
  // A count of 0 is no text, whatever the string holds; drawn, it answers the same. Wine leaves
  // the rectangle of a count of 0 as it was.
  RECT rect{7, 9, 187, 90};
  EXPECT_EQ(DrawTextW(canvas.dc(), TEXT("abc"), 0, &rect, DT_CALCRECT), tm.tmHeight);
  EXPECT_EQ(rect.right, PerPlatform(7, 187));
  EXPECT_EQ(rect.bottom, PerPlatform<LONG>(9 + tm.tmHeight, 90));
  rect = RECT{7, 9, 187, 90};
  EXPECT_EQ(DrawTextW(canvas.dc(), TEXT(""), -1, &rect, 0), tm.tmHeight);
  EXPECT_EQ(rect.right, 187) << "drawn, the rectangle stays";
  for (uint16_t p : canvas.Pixels16(100)) ASSERT_EQ(p, 0x1234) << "DT_CALCRECT and no text draw nothing";
}

TEST_F(PlatformTest, EndEllipsisDrawsTheShortenedLine) {
  // Drawn without clipping, the shortened line is what shows: nothing of the cut-off part leaks
  // out of the rectangle.
  const int W = 200, H = 24;
  Canvas drawn(W, H, 16), expected(W, H, 16);
  drawn.Fill16(0xFFFF, H);
  expected.Fill16(0xFFFF, H);
  SIZE shortened{};
  ASSERT_TRUE(GetTextExtentPoint32W(drawn.dc(), TEXT("No Video..."), 11, &shortened));
  RECT rect{4, 2, 4 + shortened.cx + 1, H};
  EXPECT_GT(DrawTextW(drawn.dc(), kExitNotice, 19, &rect, DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS), 0);
  ExtTextOutW(expected.dc(), 4, 2, 0, NULL, TEXT("No Video..."), 11, NULL);
  EXPECT_EQ(drawn.Pixels16(H), expected.Pixels16(H));
  EXPECT_EQ(rect.right, 4 + shortened.cx + 1) << "drawn, the rectangle stays";
}

// A rectangle given right to left or bottom to top is filled as the extents it stands for: back
// from left and top, which it includes, to right and bottom, which it does not (as Wine fills it).
TEST_F(PlatformTest, FillRectTakesARectangleEitherWayRound) {
  Canvas canvas(4, 3, 16);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  const RECT inverted{3, 2, 1, 1};
  EXPECT_NE(FillRect(canvas.dc(), &inverted, green), 0);
  EXPECT_EQ(canvas.Pixels16(3), (std::vector<uint16_t>{0, 0, 0, 0,  //
                                                        0, 0, 0, 0,  //
                                                        0, 0, 0x07E0, 0x07E0}));
  DeleteObject(green);
}

// GetObjectW writes a whole record or nothing: a buffer too small for it is refused. Wine answers 0
// for a bitmap or a pen without an error, and copies what fits of a brush's or a font's.
TEST_F(PlatformTest, GetObjectWantsRoomForTheWholeRecord) {
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 1, NULL);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  HFONT font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  const struct {
    const char* what;
    HGDIOBJ object;
  } cases[] = {{"bitmap", bitmap}, {"pen", pen}, {"brush", brush}, {"font", font}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int size = GetObjectW(c.object, 0, NULL);
    ASSERT_GT(size, 4);
    std::vector<uint8_t> buffer(static_cast<size_t>(size), 0xAB);
    SetLastError(ERROR_SUCCESS);
    const bool partial = !OnTheUnit() && (c.object == brush || c.object == font);
    EXPECT_EQ(GetObjectW(c.object, size - 1, buffer.data()), partial ? size - 1 : 0);
    if (OnTheUnit()) {
      EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
      EXPECT_EQ(buffer[0], 0xAB) << "nothing written";
    }
    EXPECT_EQ(GetObjectW(c.object, size + 8, buffer.data()), size) << "a larger buffer takes the record";
  }
  DeleteObject(bitmap);
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST_F(PlatformTest, WrappedLinesAreDrawnOneBelowTheOther) {
  const int W = 200, H = 60;
  Canvas drawn(W, H, 16), expected(W, H, 16);
  TEXTMETRICW tm{};
  GetTextMetricsW(drawn.dc(), &tm);
  SIZE oneTwo{};
  GetTextExtentPoint32W(drawn.dc(), TEXT("one two"), 7, &oneTwo);
  // Two pixels wider than "one two", which leaves no room for a third word on the line.
  RECT rect{3, 2, 3 + oneTwo.cx + 2, H};
  // Wine breaks "one two" too, as if the space after it had to fit, and draws each line with the
  // space that ends it.
  const std::vector<WString> lines =
      PerPlatform(std::vector<WString>{TEXT("one two"), TEXT("three")},
                  std::vector<WString>{TEXT("one "), TEXT("two "), TEXT("three")});
  // The return value is the height of all lines together, so it also confirms how many there are.
  EXPECT_EQ(DrawTextW(drawn.dc(), TEXT("one two three"), -1, &rect, DT_WORDBREAK),
            static_cast<int>(lines.size()) * tm.tmHeight);
  // Line i starts at 2 + i * tmHeight, with no extra gap between the lines.
  for (size_t i = 0; i < lines.size(); ++i)
    ExtTextOutW(expected.dc(), 3, 2 + static_cast<int>(i) * tm.tmHeight, 0, NULL, lines[i].c_str(),
                static_cast<UINT>(lines[i].size()), NULL);
  EXPECT_EQ(drawn.Pixels16(H), expected.Pixels16(H));
}

TEST_F(PlatformTest, TextColoursAndBackgroundMode) {
  const int W = 120, H = 24;
  Canvas canvas(W, H, 16);
  SIZE extent{};
  GetTextExtentPoint32W(canvas.dc(), TEXT("Nx"), 2, &extent);
  struct Case {
    int mode;
    uint16_t cellCorner;  // the cell's top-left pixel, above every glyph
  };
  // In opaque mode the cell is filled with the blue background, so its corner turns blue. In
  // transparent mode the red laid down beforehand stays.
  const Case cases[] = {{OPAQUE, 0x001F}, {TRANSPARENT, 0xF800}};
  for (const Case& c : cases) {
    canvas.Fill16(0xF800, H);
    SetBkMode(canvas.dc(), c.mode);
    SetBkColor(canvas.dc(), RGB(0, 0, 255));
    SetTextColor(canvas.dc(), RGB(0, 255, 0));
    ExtTextOutW(canvas.dc(), 10, 2, 0, NULL, TEXT("Nx"), 2, NULL);
    EXPECT_EQ(canvas.at16(10, 2), c.cellCorner) << c.mode;
    // The cell covers the columns from 10 up to but not including 10 + extent.cx, so this is the
    // first column the text must not touch.
    EXPECT_EQ(canvas.at16(10 + extent.cx, 2), 0xF800) << "outside the cell: " << c.mode;
    int full = 0, blended = 0;
    // Pure green is a pixel fully covered by a glyph. A pixel that is neither green nor one of the
    // two backgrounds is a mixture of text and background.
    for (uint16_t p : canvas.Pixels16(H)) {
      if (p == 0x07E0) ++full;
      else if (p != 0xF800 && p != 0x001F) ++blended;
    }
    EXPECT_GT(full, 0) << c.mode;
    EXPECT_GT(blended, 0) << "antialiased edges: " << c.mode;
  }
  // An unknown mode is refused with 0 and leaves the mode that the last round of the loop had set.
  EXPECT_EQ(SetBkMode(canvas.dc(), 7), 0);
  EXPECT_EQ(GetBkMode(canvas.dc()), TRANSPARENT);
  // Setting a colour returns the one it replaces, here the green from the loop.
  EXPECT_EQ(SetTextColor(canvas.dc(), RGB(1, 2, 3)), RGB(0, 255, 0));
}

TEST_F(PlatformTest, BadHandlesFailWithInvalidHandle) {
  HDC dead = CreateCompatibleDC(NULL);
  DeleteDC(dead);
  HBRUSH brush = CreateSolidBrush(0);
  Canvas canvas(2, 2, 16);
  RECT rect{0, 0, 1, 1};
  // Four kinds of wrong handle: a context already deleted, a live object that is no context, a
  // made-up value and NULL.
  const HDC bad[] = {dead, reinterpret_cast<HDC>(brush), reinterpret_cast<HDC>(0x7FFF1234), NULL};
  for (HDC dc : bad) {
    struct Call {
      const char* name;
      bool failed;
    };
    SetLastError(0);
    // The calls run while the array is being filled and the results are checked afterwards. BitBlt
    // appears twice because either of its contexts can be the bad one.
    const Call calls[] = {
        {"BitBlt", !BitBlt(dc, 0, 0, 1, 1, canvas.dc(), 0, 0, SRCCOPY)},
        {"BitBlt source", !BitBlt(canvas.dc(), 0, 0, 1, 1, dc, 0, 0, SRCCOPY)},
        {"SelectObject", SelectObject(dc, brush) == nullptr},
        {"DeleteDC", !DeleteDC(dc)},
        {"GetPixel", GetPixel(dc, 0, 0) == CLR_INVALID},
        {"DrawTextW", DrawTextW(dc, TEXT("x"), 1, &rect, 0) == 0},
        {"SetTextColor", SetTextColor(dc, 0) == CLR_INVALID},
        {"FillRect", FillRect(dc, &rect, brush) == PerPlatform(0, 1)},  // Wine answers 1
        {"CreateCompatibleBitmap", CreateCompatibleBitmap(dc, 2, 2) == nullptr},
        {"GetDeviceCaps", GetDeviceCaps(dc, HORZRES) == 0},
    };
    for (const Call& call : calls) EXPECT_TRUE(call.failed) << call.name;
    // The error was cleared once before the group, so this looks at what the group of calls left
    // behind.
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  }
  // Objects: a deleted one, and a context where an object is expected.
  DeleteObject(brush);
  // The handle was valid once, so this shows that a deletion is remembered and a second one is
  // refused.
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  EXPECT_EQ(SelectObject(canvas.dc(), brush), nullptr);
  EXPECT_EQ(GetObjectType(brush), 0u);
  // The context itself is valid, but it is no object that can be selected.
  EXPECT_EQ(SelectObject(canvas.dc(), canvas.dc()), nullptr);
  EXPECT_EQ(FillRect(canvas.dc(), &rect, reinterpret_cast<HBRUSH>(canvas.bitmap())), PerPlatform(0, 1));
  // Wine's DeleteObject deletes a context too.
  EXPECT_EQ(DeleteObject(canvas.dc()), PerPlatform(FALSE, TRUE));
}

TEST_F(PlatformTest, ExtEscapeChecksItsBuffers) {
  HDC dc = CreateCompatibleDC(NULL);
  // The value 7 must survive the calls below, which shows that a failing escape does not write to
  // its output.
  DWORD out = 7;
  if (OnTheUnit()) {
    // A length of 4 with a null buffer is refused, first for the input and then for the output.
    // The third call has a proper output buffer, and only its context is missing.
    EXPECT_LT(ExtEscape(dc, 0x321004, 4, NULL, 0, NULL), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_LT(ExtEscape(dc, 0x321004, 0, NULL, 4, NULL), 0);
    EXPECT_LT(ExtEscape(NULL, 0x321004, 0, NULL, 4, reinterpret_cast<LPSTR>(&out)), 0);
  } else {
    // The desktop's display driver does not know the board's escape: 0, whatever the buffers
    // or the context.
    EXPECT_EQ(ExtEscape(dc, 0x321004, 4, NULL, 0, NULL), 0);
    EXPECT_EQ(ExtEscape(dc, 0x321004, 0, NULL, 4, NULL), 0);
    EXPECT_EQ(ExtEscape(NULL, 0x321004, 0, NULL, 4, reinterpret_cast<LPSTR>(&out)), 0);
  }
  EXPECT_EQ(out, 7u);
  DeleteDC(dc);
}

TEST_F(PlatformTest, RectHelpers) {
  RECT r;
  EXPECT_TRUE(SetRect(&r, 1, 2, 5, 8));
  // A negative amount shrinks: the sides move in by 1 and the top and bottom out by 2, so 1, 2, 5,
  // 8 becomes 2, 0, 4, 10.
  EXPECT_TRUE(InflateRect(&r, -1, 2));
  RECT expected{2, 0, 4, 10};
  EXPECT_TRUE(EqualRect(&r, &expected));
  EXPECT_TRUE(OffsetRect(&r, 3, -1));
  expected = RECT{5, -1, 7, 9};
  EXPECT_TRUE(EqualRect(&r, &expected));

  struct Pair {
    RECT a, b;
    BOOL intersects;
    RECT intersection, unionRect, difference;
  };
  // Rectangles that only share an edge do not intersect, as in the second row. Subtracting cuts
  // something off only if the second rectangle covers a full side of the first: {6, -5, 20, 20}
  // takes the right part and leaves {0, 0, 6, 10}, while an overlapping corner changes nothing.
  const Pair pairs[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {5, 5, 10, 10}, {0, 0, 15, 15}, {0, 0, 10, 10}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}, {0, 0, 20, 10}, {0, 0, 10, 10}},
      {{0, 0, 10, 10}, {0, 0, 10, 4}, TRUE, {0, 0, 10, 4}, {0, 0, 10, 10}, {0, 4, 10, 10}},
      {{0, 0, 10, 10}, {6, -5, 20, 20}, TRUE, {6, 0, 10, 10}, {0, -5, 20, 20}, {0, 0, 6, 10}},
      {{0, 0, 10, 10}, {3, 3, 4, 4}, TRUE, {3, 3, 4, 4}, {0, 0, 10, 10}, {0, 0, 10, 10}},  // a hole: no rectangle
      {{3, 3, 3, 9}, {0, 0, 2, 2}, FALSE, {0, 0, 0, 0}, {0, 0, 2, 2}, {0, 0, 0, 0}},       // empty first
  };
  for (const Pair& p : pairs) {
    // Filled with -1 so that an empty result must be written as zeros and cannot simply be left
    // over.
    RECT out{-1, -1, -1, -1};
    EXPECT_EQ(IntersectRect(&out, &p.a, &p.b), p.intersects);
    EXPECT_TRUE(EqualRect(&out, &p.intersection));
    UnionRect(&out, &p.a, &p.b);
    EXPECT_TRUE(EqualRect(&out, &p.unionRect));
    // The return value tells whether anything is left of the first rectangle, so an empty
    // difference goes with FALSE.
    EXPECT_EQ(SubtractRect(&out, &p.a, &p.b), IsRectEmpty(&p.difference) ? FALSE : TRUE);
    EXPECT_TRUE(EqualRect(&out, &p.difference));
  }
  const RECT box{0, 0, 10, 5};
  // The left and top edges belong to the rectangle, the right and bottom ones do not: x = 9 is
  // inside a width of 10, x = 10 is not.
  EXPECT_TRUE(PtInRect(&box, POINT{0, 0}));
  EXPECT_TRUE(PtInRect(&box, POINT{9, 4}));
  EXPECT_FALSE(PtInRect(&box, POINT{10, 4}));
  EXPECT_FALSE(PtInRect(&box, POINT{9, 5}));
  // A null rectangle counts as empty, while the functions that would have to change or read one
  // report failure.
  EXPECT_TRUE(IsRectEmpty(NULL));
  EXPECT_FALSE(InflateRect(NULL, 1, 1));
  EXPECT_FALSE(IntersectRect(&r, NULL, &box));
}
