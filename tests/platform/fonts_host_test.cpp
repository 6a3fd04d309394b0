// The unit's font table: the TrueType files of its font folder (\Windows, or the folder the
// registry's FontPath names) join the system font's faces when the first font is made, and
// AddFontResourceW and RemoveFontResourceW change the table later. These tests use the stand-in's
// own headers for where the system's font files lie.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "canvas.h"
#include "gdi/font.h"
#include "harness.h"

namespace fs = std::filesystem;

namespace {

// A unit image of its own: a storage folder with the given font files copied from the system's
// font folder into `folder`, and a file that only looks like a font.
class FontImage {
 public:
  FontImage(const char* folder, std::vector<const char*> files) {
    root_ = fs::path(::testing::TempDir()) / ("fonts_" + std::to_string(::getpid()) + "_" + folder);
    fs::remove_all(root_);
    fs::create_directories(root_ / folder);
    const fs::path system = fs::path(unit::gdi::kDefaultFontFile).parent_path();
    for (const char* file : files) fs::copy_file(system / file, root_ / folder / file);
    std::ofstream(root_ / folder / "Broken.ttf") << "not a font at all";
    std::ofstream(root_ / folder / "ReadMe.txt") << "fonts";
    UseStorage(root_.string().c_str());
  }
  ~FontImage() { fs::remove_all(root_); }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

int CALLBACK Families(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM data) {
  reinterpret_cast<std::vector<WString>*>(data)->push_back(WString(lf->lfFaceName));
  return 1;
}

std::vector<WString> FamiliesOf(HDC dc) {
  std::vector<WString> seen;
  EnumFontFamiliesW(dc, NULL, Families, reinterpret_cast<LPARAM>(&seen));
  return seen;
}

// The pixels of "Wm" in the given face and weight on a white canvas.
std::vector<uint16_t> Drawn(const WCHAR* face, LONG weight) {
  Canvas canvas(60, 30, 16);
  canvas.Fill16(0xFFFF, 30);
  LOGFONTW lf{};
  lf.lfHeight = -20;
  lf.lfWeight = weight;
  for (size_t i = 0; face[i] && i + 1 < LF_FACESIZE; ++i) lf.lfFaceName[i] = face[i];
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  SetBkMode(canvas.dc(), TRANSPARENT);
  ExtTextOutW(canvas.dc(), 4, 2, 0, NULL, TEXT("Wm"), 2, NULL);
  SelectObject(canvas.dc(), old);
  DeleteObject(font);
  std::vector<uint16_t> pixels;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) pixels.push_back(canvas.at16(x, y));
  return pixels;
}

}  // namespace

TEST_F(PlatformTest, TheFontFolderAddsItsFacesAndTheirOwnStyles) {
  FontImage image("Windows", {"DejaVuMathTeXGyre.ttf", "DejaVuSans-Bold.ttf"});
  Canvas canvas(4, 4, 16);
  const std::vector<WString> families = FamiliesOf(canvas.dc());
  const std::set<WString> distinct(families.begin(), families.end());
  EXPECT_EQ(distinct.size(), families.size()) << "each family once";
  EXPECT_EQ(families.size(), 4u);
  EXPECT_TRUE(distinct.count(TEXT("DejaVu Math TeX Gyre")));
  // The bold face of the folder draws DejaVu Sans's bold in place of the one made from the regular
  // face; taken out again, the made one comes back.
  const std::vector<uint16_t> ownBold = Drawn(TEXT("DejaVu Sans"), FW_BOLD);
  EXPECT_TRUE(RemoveFontResourceW(TEXT("\\Windows\\DejaVuSans-Bold.ttf")));
  const std::vector<uint16_t> madeBold = Drawn(TEXT("DejaVu Sans"), FW_BOLD);
  EXPECT_NE(ownBold, madeBold);
  EXPECT_EQ(AddFontResourceW(TEXT("\\Windows\\DejaVuSans-Bold.ttf")), 1);
  EXPECT_EQ(Drawn(TEXT("DejaVu Sans"), FW_BOLD), ownBold);
}

TEST_F(PlatformTest, TheRegistryNamesTheFontFolder) {
  FontImage image("Fonts", {"DejaVuMathTeXGyre.ttf"});
  LoadRegistryText(
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\FontPath]\n\"FontPath\"=\"\\\\Fonts\"\n");
  Canvas canvas(4, 4, 16);
  const std::vector<WString> families = FamiliesOf(canvas.dc());
  ASSERT_EQ(families.size(), 4u);
  EXPECT_EQ(families.back(), WString(TEXT("DejaVu Math TeX Gyre")));
}

TEST_F(PlatformTest, AddFontResourceTakesTrueTypeFilesOnce) {
  FontImage image("APP", {"DejaVuMathTeXGyre.ttf"});
  Canvas canvas(4, 4, 16);
  EXPECT_EQ(FamiliesOf(canvas.dc()).size(), 3u) << "\\APP is not the font folder";
  EXPECT_EQ(AddFontResourceW(TEXT("\\APP\\DejaVuMathTeXGyre.ttf")), 1);
  EXPECT_EQ(FamiliesOf(canvas.dc()).size(), 4u);
  struct Refusal {
    const WCHAR* path;
    DWORD error;
  };
  const Refusal refusals[] = {
      {TEXT("\\APP\\DejaVuMathTeXGyre.ttf"), ERROR_INVALID_DATA},  // in the table already
      {TEXT("\\APP\\Broken.ttf"), ERROR_INVALID_DATA},
      {TEXT("\\APP\\ReadMe.txt"), ERROR_INVALID_DATA},
      {TEXT("\\APP\\Missing.ttf"), ERROR_FILE_NOT_FOUND},
      {TEXT("\\APP"), ERROR_FILE_NOT_FOUND},
      {TEXT(""), ERROR_INVALID_PARAMETER},
      {NULL, ERROR_INVALID_PARAMETER},
  };
  for (const Refusal& r : refusals) {
    SetLastError(0);
    EXPECT_EQ(AddFontResourceW(r.path), 0);
    EXPECT_EQ(GetLastError(), r.error);
  }
  // The system font's own faces stay; a face taken out is listed no more.
  EXPECT_FALSE(RemoveFontResourceW(TEXT("\\APP\\Broken.ttf")));
  EXPECT_TRUE(RemoveFontResourceW(TEXT("\\APP\\DejaVuMathTeXGyre.ttf")));
  EXPECT_FALSE(RemoveFontResourceW(TEXT("\\APP\\DejaVuMathTeXGyre.ttf")));
  EXPECT_EQ(FamiliesOf(canvas.dc()).size(), 3u);
}
