// The keyboard as the unit's screen shows it: copied from the layer images in the layer and case
// of the moment, with every key that is down inverted over its cell but for the left column and
// the top row.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "digipad_fixture.h"
#include "gdi/color.h"
#include "gdi/screen.h"

namespace digipad_test {
namespace {

constexpr int kImageWidth = 462;
constexpr int kImageHeight = 330;
constexpr int kUpperCase = 166;
constexpr int kKeyboardHeight = 161;

// A layer image from the build, as RGB565 pixels the way the screen shows them.
std::vector<uint16_t> LoadLayer(const char* file) {
  std::ifstream in(std::filesystem::path(DIGIPAD_LAYER_DIR) / file, std::ios::binary);
  std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<uint16_t> pixels(kImageWidth * kImageHeight);
  if (b.size() < 54) return pixels;
  auto u32 = [&](size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24; };
  const size_t bits = u32(10), palette = 14 + u32(14), stride = (kImageWidth + 3) & ~3;
  for (int y = 0; y < kImageHeight; ++y)
    for (int x = 0; x < kImageWidth; ++x) {
      const size_t entry = palette + 4 * b[bits + (kImageHeight - 1 - y) * stride + x];
      pixels[y * kImageWidth + x] = unit::gdi::ToRgb565(b[entry + 2], b[entry + 1], b[entry]);
    }
  return pixels;
}

const std::vector<uint16_t>& Layer(bool cyrillic) {
  static const std::vector<uint16_t> latin = LoadLayer("latin.bmp");
  static const std::vector<uint16_t> russian = LoadLayer("cyrillic.bmp");
  return cyrillic ? russian : latin;
}

// The 462 x 161 keyboard: one case image of one layer, with the cells of the keys that are down
// inverted.
struct Picture {
  std::vector<uint16_t> pixels = std::vector<uint16_t>(kImageWidth * kKeyboardHeight);
  uint16_t& at(int x, int y) { return pixels[y * kImageWidth + x]; }

  static Picture Of(bool cyrillic, bool upper) {
    Picture p;
    const auto& image = Layer(cyrillic);
    const int offset = upper ? kUpperCase : 0;
    for (int y = 0; y < kKeyboardHeight; ++y)
      for (int x = 0; x < kImageWidth; ++x) p.at(x, y) = image[(y + offset) * kImageWidth + x];
    return p;
  }
  Picture& Pressed(RECT key) {
    for (int y = key.top + 1; y <= key.bottom - 1 && y < kKeyboardHeight; ++y)
      for (int x = key.left + 1; x <= key.right - 1 && x < kImageWidth; ++x) at(x, y) = static_cast<uint16_t>(~at(x, y));
    return *this;
  }
};

constexpr RECT kCapsLockCell = {0, 62, 33, 95};
constexpr RECT kShiftCell = {0, 95, 33, 128};
constexpr RECT kSpaceCell = {99, 128, 264, 161};
constexpr RECT kLanguageCell = {33, 128, 66, 161};

class Rendering : public DigipadTest {
 protected:
  // What the screen shows of the keyboard, left of the columns that lie beyond the images.
  Picture Screen() {
    unit::gdi::Surface screen = unit_.kernel().Get<unit::gdi::Screen>().Compose();
    Picture p;
    for (int y = 0; y < kKeyboardHeight; ++y)
      for (int x = 0; x < kImageWidth; ++x) p.at(x, y) = screen.At(kDock.left + x, kDock.top + y);
    return p;
  }
  // The first place where the screen differs from `expected`, for a readable failure.
  ::testing::AssertionResult Shows(const Picture& expected) {
    Picture actual = Screen();
    for (int y = 0; y < kKeyboardHeight; ++y)
      for (int x = 0; x < kImageWidth; ++x)
        if (actual.pixels[y * kImageWidth + x] != expected.pixels[y * kImageWidth + x])
          return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y << ")";
    return ::testing::AssertionSuccess();
  }
};

TEST_F(Rendering, LayerAndCaseFollowTheLatches) {
  SelectAndShow();
  EXPECT_TRUE(Shows(Picture::Of(false, false)));
  Tap(kKeyShift.x, kKeyShift.y);
  EXPECT_TRUE(Shows(Picture::Of(false, true).Pressed(kShiftCell)));
  Tap(kKeyCapsLock.x, kKeyCapsLock.y);  // both latched: lower case again
  EXPECT_TRUE(Shows(Picture::Of(false, false).Pressed(kShiftCell).Pressed(kCapsLockCell)));
  Tap(kKeyShift.x, kKeyShift.y);
  EXPECT_TRUE(Shows(Picture::Of(false, true).Pressed(kCapsLockCell)));
  Tap(kKeyLanguage.x, kKeyLanguage.y);
  EXPECT_TRUE(Shows(Picture::Of(true, true).Pressed(kCapsLockCell)));
  Tap(kKeyCapsLock.x, kKeyCapsLock.y);
  EXPECT_TRUE(Shows(Picture::Of(true, false)));
}

TEST_F(Rendering, APressedKeyIsInvertedOverItsCellAndRestoredWhenReleased) {
  SelectAndShow();
  Tap(kKeyCapsLock.x, kKeyCapsLock.y);
  const Picture before = Screen();
  PenDown(kKeySpace.x, kKeySpace.y);
  // x 100 to 263 and y 129 to 160, from image rows 295 to 326 of the upper case.
  Picture pressed = before;
  for (int y = 129; y <= 160; ++y)
    for (int x = 100; x <= 263; ++x) pressed.at(x, y) = static_cast<uint16_t>(~Layer(false)[(y + 166) * kImageWidth + x]);
  EXPECT_TRUE(Shows(pressed));
  PenUp(kKeySpace.x, kKeySpace.y);
  EXPECT_TRUE(Shows(before));
}

// The language key switches the layer at the button-down: the key shows pressed from the new
// layer while the rest still shows the old one, until the button-up redraws everything.
TEST_F(Rendering, LanguageKeyDrawsFromTheNewLayerFirst) {
  SelectAndShow();
  PenDown(kKeyLanguage.x, kKeyLanguage.y);
  Picture mixed = Picture::Of(false, false);
  const Picture cyrillic = Picture::Of(true, false);
  for (int y = kLanguageCell.top + 1; y < kLanguageCell.bottom; ++y)
    for (int x = kLanguageCell.left + 1; x < kLanguageCell.right; ++x) mixed.at(x, y) = cyrillic.pixels[y * kImageWidth + x];
  EXPECT_TRUE(Shows(mixed.Pressed(kLanguageCell)));
  PenUp(kKeyLanguage.x, kKeyLanguage.y);
  EXPECT_TRUE(Shows(Picture::Of(true, false)));
}

// A paint of part of the keyboard copies only that part, but redraws every key that is down whole.
TEST_F(Rendering, PartialPaintRedrawsWholePressedKeys) {
  SelectAndShow();
  Tap(kKeyCapsLock.x, kKeyCapsLock.y);
  HWND keyboard = KeyboardWindow();
  HDC dc = GetDC(keyboard);
  PatBlt(dc, 0, 0, 465, 161, BLACKNESS);
  ReleaseDC(keyboard, dc);
  const RECT part = {200, 10, 240, 40};
  InvalidateRect(keyboard, &part, FALSE);
  UpdateWindow(keyboard);

  Picture expected;  // black
  const Picture upper = Picture::Of(false, true).Pressed(kCapsLockCell);
  for (int y = 0; y < kKeyboardHeight; ++y)
    for (int x = 0; x < kImageWidth; ++x) {
      const bool inPart = x >= part.left && x < part.right && y >= part.top && y < part.bottom;
      const bool inCapsLock = x > kCapsLockCell.left && x < kCapsLockCell.right && y > kCapsLockCell.top &&
                              y < kCapsLockCell.bottom;
      if (inPart || inCapsLock) expected.at(x, y) = upper.pixels[y * kImageWidth + x];
    }
  EXPECT_TRUE(Shows(expected));
}

// With no key down the copy is all that is drawn, whatever the paint covers.
TEST_F(Rendering, TapOutsideTheKeysDrawsNothing) {
  SelectAndShow();
  const Picture before = Screen();
  Tap(463, 100);
  EXPECT_TRUE(Shows(before));
}

}  // namespace
}  // namespace digipad_test

namespace digipad_test {
namespace {

// Pictures of the docked keyboard in both layers and both cases, for the documentation: written
// to $DIGIPAD_SCREENSHOT_DIR when it is set (docs/images holds the committed ones), else to the
// test's temporary folder.
TEST_F(Rendering, ScreenshotsOfBothLayersInBothCases) {
  const char* wanted = std::getenv("DIGIPAD_SCREENSHOT_DIR");
  const std::filesystem::path folder = wanted ? wanted : ::testing::TempDir();
  SelectAndShow();
  auto& screen = unit_.kernel().Get<unit::gdi::Screen>();
  const RECT keyboard = {kDock.left, kDock.top, kDock.left + kImageWidth, kDock.bottom};
  const struct {
    const char* file;
    Point tap;
  } shots[] = {{"digipad-latin-lower.png", {-1, -1}},
               {"digipad-latin-upper.png", kKeyCapsLock},
               {"digipad-cyrillic-upper.png", kKeyLanguage},
               {"digipad-cyrillic-lower.png", kKeyCapsLock}};
  for (const auto& shot : shots) {
    if (shot.tap.x >= 0) Tap(shot.tap.x, shot.tap.y);
    EXPECT_TRUE(screen.SavePng((folder / shot.file).string(), keyboard)) << shot.file;
  }
}

}  // namespace
}  // namespace digipad_test
