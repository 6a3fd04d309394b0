// The keyboard's layer images as the build generates them: bitmap resources 500 (Latin) and 501
// (Cyrillic), 462 x 330 at 8 bits per pixel, the lower-case keyboard at y 0, the upper case at y 166.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 462;
constexpr int kHeight = 330;
constexpr int kUpper = 166;

struct Rgb {
  int r, g, b;
};

int Luma(Rgb c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }
bool Dark(Rgb c) { return Luma(c) < 96; }

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

// An 8-bit bottom-up DIB file, checked field by field as the resource compiler and GDI read it.
struct Bitmap {
  std::vector<uint8_t> bytes;
  uint32_t colours = 0;
  uint32_t bits = 0;

  Rgb At(int x, int y) const {
    const size_t stride = (kWidth + 3) & ~3;
    const uint8_t index = bytes[bits + (kHeight - 1 - y) * stride + x];
    const size_t entry = 54 + 4 * index;
    return {bytes[entry + 2], bytes[entry + 1], bytes[entry]};
  }
};

// A key rectangle of the layout, right and bottom exclusive as the hit test gives them.
struct Key {
  const char* name;
  int left, top, right, bottom;
};

constexpr Key kQ{"q", 33, 29, 66, 62};
constexpr Key kTab{"Tab", 0, 29, 33, 62};
constexpr Key kCapsLock{"Caps Lock", 0, 62, 33, 95};
constexpr Key kEnter{"Enter", 396, 62, 462, 95};
constexpr Key kBackspace{"BS", 429, 0, 462, 29};
constexpr Key kShift{"Shift", 0, 95, 33, 128};
constexpr Key kUpArrow{"up", 363, 95, 396, 128};
constexpr Key kBlankKey{"blank", 396, 95, 429, 128};
constexpr Key kPageUp{"pgup", 429, 95, 462, 128};
constexpr Key kCtrl{"ctrl", 0, 128, 33, 161};
constexpr Key kLanguage{"language", 33, 128, 66, 161};
constexpr Key kAlt{"Alt", 66, 128, 99, 161};
constexpr Key kSpace{"space", 99, 128, 264, 161};
constexpr Key kDel{"del", 297, 128, 330, 161};
constexpr Key kLeftArrow{"left", 330, 128, 363, 161};
constexpr Key kPageDown{"pgdn", 429, 128, 462, 161};
constexpr Key kGrave{"grave", 0, 0, 33, 29};
constexpr Key kSlash{"slash", 330, 95, 363, 128};

// Every key of the keyboard, row by row: the left edges and the row's right edge.
std::vector<Key> AllKeys() {
  const std::vector<std::vector<int>> rows = {
      {0, 33, 66, 99, 132, 165, 198, 231, 264, 297, 330, 363, 396, 429, 462},
      {0, 33, 66, 99, 132, 165, 198, 231, 264, 297, 330, 363, 396, 429, 462},
      {0, 33, 66, 99, 132, 165, 198, 231, 264, 297, 330, 363, 396, 462},
      {0, 33, 66, 99, 132, 165, 198, 231, 264, 297, 330, 363, 396, 429, 462},
      {0, 33, 66, 99, 264, 297, 330, 363, 396, 429, 462},
  };
  const int edges[] = {0, 29, 62, 95, 128, 161};
  std::vector<Key> keys;
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t s = 0; s + 1 < rows[r].size(); ++s)
      keys.push_back({"", rows[r][s], edges[r], rows[r][s + 1], edges[r + 1]});
  return keys;
}

// The face: 28 pixels high ending on the row's bottom edge, x from left + 2 to right - 4.
struct Box {
  int x0, y0, x1, y1;
};
Box Face(const Key& key, int y_offset) {
  return {key.left + 2, key.bottom - 27 + y_offset, key.right - 4, key.bottom + y_offset};
}

void ExpectAbout(Rgb seen, Rgb wanted, const std::string& where) {
  EXPECT_NEAR(seen.r, wanted.r, 8) << where;
  EXPECT_NEAR(seen.g, wanted.g, 8) << where;
  EXPECT_NEAR(seen.b, wanted.b, 8) << where;
}

constexpr Rgb kBackground{150, 150, 150};
constexpr Rgb kFaceColour{237, 232, 232};

struct Image {
  const char* name;
  const Bitmap* bitmap;
  int y_offset;
};

class LayerImages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    latin_ = Load(fs::path(DIGIPAD_LAYER_DIR) / "latin.bmp");
    cyrillic_ = Load(fs::path(DIGIPAD_LAYER_DIR) / "cyrillic.bmp");
  }

  static Bitmap Load(const fs::path& path) {
    Bitmap bitmap;
    bitmap.bytes = ReadBytes(path);
    if (bitmap.bytes.size() < 54) return bitmap;
    bitmap.colours = U32(bitmap.bytes, 46);
    bitmap.bits = U32(bitmap.bytes, 10);
    return bitmap;
  }

  // The four keyboards: both layers, both cases.
  static std::vector<Image> Keyboards() {
    return {{"Latin lower", &latin_, 0},
            {"Latin upper", &latin_, kUpper},
            {"Cyrillic lower", &cyrillic_, 0},
            {"Cyrillic upper", &cyrillic_, kUpper}};
  }

  static int DarkPixels(const Image& image, const Key& key) {
    const Box face = Face(key, image.y_offset);
    int dark = 0;
    for (int y = face.y0; y <= face.y1; ++y)
      for (int x = face.x0; x <= face.x1; ++x) dark += Dark(image.bitmap->At(x, y));
    return dark;
  }

  static bool SameFace(const Image& a, const Image& b, const Key& key) {
    const Box fa = Face(key, a.y_offset), fb = Face(key, b.y_offset);
    for (int dy = 0; dy <= fa.y1 - fa.y0; ++dy)
      for (int x = fa.x0; x <= fa.x1; ++x) {
        const Rgb p = a.bitmap->At(x, fa.y0 + dy), q = b.bitmap->At(x, fb.y0 + dy);
        if (p.r != q.r || p.g != q.g || p.b != q.b) return false;
      }
    return true;
  }

  // The lowest row of dark ink on a face: the baseline for letters that do not descend.
  static int InkBottom(const Image& image, const Key& key) {
    const Box face = Face(key, image.y_offset);
    for (int y = face.y1; y >= face.y0; --y)
      for (int x = face.x0; x <= face.x1; ++x)
        if (Dark(image.bitmap->At(x, y))) return y;
    return -1;
  }

  static Bitmap latin_;
  static Bitmap cyrillic_;
};

Bitmap LayerImages::latin_;
Bitmap LayerImages::cyrillic_;

TEST_F(LayerImages, AreEightBitBottomUpBitmapsOfTheKeyboardsSize) {
  for (const auto& [name, bitmap] : {std::pair{"latin", &latin_}, std::pair{"cyrillic", &cyrillic_}}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t>& b = bitmap->bytes;
    ASSERT_GE(b.size(), 54u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(U32(b, 2), b.size());  // bfSize
    EXPECT_EQ(U32(b, 14), 40u);      // biSize: BITMAPINFOHEADER
    EXPECT_EQ(static_cast<int32_t>(U32(b, 18)), kWidth);
    EXPECT_EQ(static_cast<int32_t>(U32(b, 22)), kHeight);  // positive: bottom-up
    EXPECT_EQ(U16(b, 26), 1u);                             // planes
    EXPECT_EQ(U16(b, 28), 8u);                             // bits per pixel
    EXPECT_EQ(U32(b, 30), 0u);                             // BI_RGB
    ASSERT_GE(bitmap->colours, 1u);
    ASSERT_LE(bitmap->colours, 256u);
    EXPECT_EQ(bitmap->bits, 54 + 4 * bitmap->colours);   // the palette sits right before the rows
    EXPECT_EQ(b.size(), bitmap->bits + 464u * kHeight);  // rows padded to 4 bytes
    // Every pixel names a palette entry.
    uint8_t highest = 0;
    for (size_t i = bitmap->bits; i < b.size(); ++i) highest = std::max(highest, b[i]);
    EXPECT_LT(highest, bitmap->colours);
  }
}

TEST_F(LayerImages, KeysAreLightFacesOnGreyWithAShadowBelow) {
  const Key keys[] = {kGrave, kQ, kTab, kEnter, kSlash, kCtrl, kSpace, kPageDown};
  for (const Image& image : Keyboards()) {
    for (const Key& key : keys) {
      const std::string where = std::string(image.name) + " " + key.name;
      const Box face = Face(key, image.y_offset);
      const int middle = (face.y0 + face.y1) / 2;
      ExpectAbout(image.bitmap->At(face.x0 + 3, face.y0 + 3), kFaceColour, where + " face");
      ExpectAbout(image.bitmap->At(face.x1 - 3, face.y1 - 3), kFaceColour, where + " face");
      ExpectAbout(image.bitmap->At(key.left, middle), kBackground, where + " gap on the left");
      ExpectAbout(image.bitmap->At(key.right - 2, middle), kBackground, where + " gap on the right");
      // One darker column on either side of the face.
      EXPECT_LT(Luma(image.bitmap->At(face.x0 - 1, middle)), Luma(kFaceColour) - 20) << where;
      EXPECT_LT(Luma(image.bitmap->At(face.x1 + 1, middle)), Luma(kFaceColour) - 20) << where;
      // The shadow under the face is darker than the ground around it.
      EXPECT_LT(Luma(image.bitmap->At(face.x0 + 10, face.y1 + 2)), Luma(kBackground) - 15) << where;
    }
    // Above a face of rows 1 to 4 the ground shows between the shadow and the face.
    ExpectAbout(image.bitmap->At(kQ.left + 10, kQ.top + 5 + image.y_offset), kBackground,
                std::string(image.name) + " above q");
  }
}

TEST_F(LayerImages, SpaceBarAndTheKeyBesideTheUpArrowAreBlank) {
  for (const Image& image : Keyboards()) {
    for (const Key& key : {kSpace, kBlankKey}) {
      const Box face = Face(key, image.y_offset);
      int off_colour = 0;
      for (int y = face.y0 + 3; y <= face.y1 - 3; ++y)
        for (int x = face.x0 + 3; x <= face.x1 - 3; ++x) {
          const Rgb p = image.bitmap->At(x, y);
          off_colour += p.r != kFaceColour.r || p.g != kFaceColour.g || p.b != kFaceColour.b;
        }
      EXPECT_EQ(off_colour, 0) << image.name << " " << key.name;
    }
  }
}

TEST_F(LayerImages, EveryOtherKeyCarriesALegend) {
  const Key keys[] = {kGrave,   kBackspace, kTab,  kQ,        kCapsLock, kEnter, kShift,     kSlash,
                      kUpArrow, kPageUp,    kCtrl, kLanguage, kAlt,      kDel,   kLeftArrow, kPageDown};
  for (const Image& image : Keyboards())
    for (const Key& key : keys) EXPECT_GT(DarkPixels(image, key), 6) << image.name << " " << key.name;
}

// Legends fit their faces: no ink anywhere outside a face, one pixel in from its edges.
TEST_F(LayerImages, InkStaysInsideTheFaces) {
  const std::vector<Key> keys = AllKeys();
  for (const Image& image : Keyboards()) {
    const int rows = image.y_offset == 0 ? kUpper : kHeight - kUpper;
    int stray = 0;
    for (int y = image.y_offset; y < image.y_offset + rows; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (!Dark(image.bitmap->At(x, y))) continue;
        bool inside = false;
        for (const Key& key : keys) {
          const Box f = Face(key, image.y_offset);
          inside = inside || (x > f.x0 && x < f.x1 && y > f.y0 && y < f.y1);
        }
        if (!inside && stray++ == 0) ADD_FAILURE() << image.name << ": ink outside the faces at " << x << "," << y;
      }
    EXPECT_EQ(stray, 0) << image.name;
  }
}

TEST_F(LayerImages, CaseAndLayerChangeOnlyTheCharacterKeys) {
  const std::vector<Image> k = Keyboards();
  const Image &latin_lower = k[0], &latin_upper = k[1], &cyrillic_lower = k[2], &cyrillic_upper = k[3];
  // q: q, Q, й, Й.
  EXPECT_FALSE(SameFace(latin_lower, latin_upper, kQ));
  EXPECT_FALSE(SameFace(cyrillic_lower, cyrillic_upper, kQ));
  EXPECT_FALSE(SameFace(latin_lower, cyrillic_lower, kQ));
  EXPECT_FALSE(SameFace(latin_upper, cyrillic_upper, kQ));
  // Named keys look the same in both cases and on both layers.
  for (const Key& key : {kTab, kCapsLock, kEnter, kShift, kUpArrow, kCtrl, kAlt, kDel, kLeftArrow, kPageDown}) {
    EXPECT_TRUE(SameFace(latin_lower, latin_upper, key)) << key.name;
    EXPECT_TRUE(SameFace(latin_lower, cyrillic_lower, key)) << key.name;
    EXPECT_TRUE(SameFace(cyrillic_lower, cyrillic_upper, key)) << key.name;
  }
  // The language key names the other layer: Rus on the Latin layer, Eng on the Cyrillic one.
  EXPECT_TRUE(SameFace(latin_lower, latin_upper, kLanguage));
  EXPECT_TRUE(SameFace(cyrillic_lower, cyrillic_upper, kLanguage));
  EXPECT_FALSE(SameFace(latin_lower, cyrillic_lower, kLanguage));
  // The slash key of row 3 is a period on the Cyrillic layer and stays a slash on the Latin one.
  EXPECT_FALSE(SameFace(latin_lower, cyrillic_lower, kSlash));
}

// Letters without descenders end on the same pixel row across a row of keys.
TEST_F(LayerImages, LegendsOfARowShareABaseline) {
  struct Case {
    const char* what;
    int image;  // index into Keyboards()
    int top, bottom;
    std::vector<int> lefts;
  };
  const Case cases[] = {
      {"Latin E R T I", 1, 29, 62, {99, 132, 165, 264}},
      {"Latin w r u i", 0, 29, 62, {66, 132, 231, 264}},
      {"Latin A D F H K L", 1, 62, 95, {33, 99, 132, 198, 264, 297}},
      {"Latin z x v b n m", 0, 95, 128, {33, 66, 132, 165, 198, 231}},
      {"Cyrillic Й К Н Г Ш Х", 3, 29, 62, {33, 132, 198, 231, 264, 363}},
      {"Cyrillic digits 1 2 4 5 7", 2, 0, 29, {33, 66, 132, 165, 231}},
  };
  const std::vector<Image> images = Keyboards();
  for (const Case& c : cases) {
    std::vector<int> bottoms;
    for (int left : c.lefts) bottoms.push_back(InkBottom(images[c.image], {"", left, c.top, left + 33, c.bottom}));
    for (int b : bottoms) EXPECT_EQ(b, bottoms.front()) << c.what;
  }
}

// Same key table and fonts, same bytes: the build's images and two fresh runs agree.
TEST(LayerGenerator, GivesTheSameBytesEveryRun) {
  // Unique per run, so that builds testing side by side do not share it.
  const fs::path base = fs::path(::testing::TempDir()) / ("layergen_runs_" + std::to_string(::getpid()));
  fs::remove_all(base);
  std::vector<std::vector<uint8_t>> runs[2];
  for (int run = 0; run < 2; ++run) {
    const fs::path dir = base / std::to_string(run);
    fs::create_directories(dir);
    const std::string command = std::string("\"") + LAYERGEN_PATH + "\" --latin \"" + (dir / "latin.bmp").string() +
                                "\" --cyrillic \"" + (dir / "cyrillic.bmp").string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    runs[run] = {ReadBytes(dir / "latin.bmp"), ReadBytes(dir / "cyrillic.bmp")};
  }
  const std::vector<std::vector<uint8_t>> built = {ReadBytes(fs::path(DIGIPAD_LAYER_DIR) / "latin.bmp"),
                                                   ReadBytes(fs::path(DIGIPAD_LAYER_DIR) / "cyrillic.bmp")};
  ASSERT_FALSE(built[0].empty());
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_EQ(runs[0], built);
  EXPECT_NE(built[0], built[1]);
  fs::remove_all(base);
}

}  // namespace
