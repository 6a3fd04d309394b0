// Conformance of fonts: fonts by LOGFONTW and their metrics, the extents of each character,
// SetTextAlign's reference point and TA_UPDATECP, the families EnumFontFamiliesW lists, and the
// weight, underline and strike-out as the pixels show them.
#include <string>
#include <vector>

#include "canvas.h"
#include "harness.h"

namespace {

LOGFONTW Logfont(LONG height, LONG weight = FW_NORMAL, BYTE italic = 0, BYTE underline = 0, BYTE strikeOut = 0) {
  LOGFONTW lf = {};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strikeOut;
  const WCHAR face[] = TEXT("Tahoma");
  for (size_t i = 0; i < sizeof face / sizeof face[0]; ++i) lf.lfFaceName[i] = face[i];
  return lf;
}

// A white canvas with a font of its own selected, black text on a transparent background.
class Page {
 public:
  Page(int width, int height, const LOGFONTW& lf) : canvas_(width, height, 16), width_(width), height_(height) {
    canvas_.Fill16(0xFFFF, height);
    font_ = CreateFontIndirectW(&lf);
    old_ = SelectObject(canvas_.dc(), font_);
    SetBkMode(canvas_.dc(), TRANSPARENT);
    SetTextColor(canvas_.dc(), RGB(0, 0, 0));
  }
  ~Page() {
    SelectObject(canvas_.dc(), old_);
    DeleteObject(font_);
  }
  HDC dc() const { return canvas_.dc(); }
  // The box of every pixel that is not white (empty when none is).
  RECT Ink() const {
    RECT box{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (canvas_.at16(x, y) != 0xFFFF) {
          box.left = std::min<LONG>(box.left, x), box.right = std::max<LONG>(box.right, x + 1);
          box.top = std::min<LONG>(box.top, y), box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return box;
  }
  int InkCount() const {
    int n = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) n += canvas_.at16(x, y) != 0xFFFF;
    return n;
  }
  // Whether row y is dark from x0 to x1.
  bool SolidRow(int y, int x0, int x1) const {
    for (int x = x0; x < x1; ++x)
      if (canvas_.at16(x, y) == 0xFFFF) return false;
    return true;
  }

 private:
  Canvas canvas_;
  int width_, height_;
  HFONT font_;
  HGDIOBJ old_;
};

int CALLBACK CountFamilies(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM data) {
  auto* seen = reinterpret_cast<std::vector<std::pair<WString, DWORD>>*>(data);
  seen->push_back({WString(lf->lfFaceName), type});
  return tm->tmHeight > 0 ? 1 : 0;
}

struct Styled {
  WString face, fullName, style;
  LONG weight;
  BYTE italic, pitchAndFamily, tmPitchAndFamily;
};

int CALLBACK CollectStyles(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD, LPARAM data) {
  // The record is an ENUMLOGFONTW: the font, then its full name and its style.
  const auto* elf = reinterpret_cast<const ENUMLOGFONTW*>(lf);
  reinterpret_cast<std::vector<Styled>*>(data)->push_back({WString(lf->lfFaceName), WString(elf->elfFullName),
                                                           WString(elf->elfStyle), lf->lfWeight, lf->lfItalic,
                                                           lf->lfPitchAndFamily, tm->tmPitchAndFamily});
  return 1;
}

int CALLBACK StopAtOnce(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM data) {
  ++*reinterpret_cast<int*>(data);
  return 0;
}

}  // namespace

TEST_F(PlatformTest, FontsAreMadeFromTheirLogfontAndMeasureAsTheyAsk) {
  struct Case {
    const char* what;
    LOGFONTW lf;
  };
  const Case cases[] = {
      {"an em of 20", Logfont(-20)},
      {"a cell of 24", Logfont(24)},
      {"bold", Logfont(-16, FW_BOLD)},
      {"italic, underlined, struck out", Logfont(-16, FW_NORMAL, 1, 1, 1)},
  };
  for (const Case& c : cases) {
    HFONT font = CreateFontIndirectW(&c.lf);
    ASSERT_NE(font, nullptr) << c.what;
    EXPECT_EQ(GetObjectType(font), (DWORD)OBJ_FONT);
    LOGFONTW back{};
    EXPECT_EQ(GetObjectW(font, sizeof back, &back), (int)sizeof back);
    EXPECT_EQ(back.lfHeight, c.lf.lfHeight) << c.what;
    EXPECT_EQ(back.lfWeight, c.lf.lfWeight) << c.what;
    EXPECT_EQ(WString(back.lfFaceName), WString(TEXT("Tahoma"))) << "the record as it was given";

    Canvas canvas(4, 4, 16);
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(canvas.dc(), &tm));
    // The em the height asked for (the desktop rounds its face's size to within a pixel).
    if (c.lf.lfHeight < 0) EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, -c.lf.lfHeight, PerPlatform(0, 1)) << c.what;
    if (c.lf.lfHeight > 0) {
      EXPECT_LE(tm.tmHeight, c.lf.lfHeight) << c.what;
      EXPECT_GE(tm.tmHeight, c.lf.lfHeight - 3) << c.what;
    }
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_EQ(tm.tmWeight >= FW_SEMIBOLD, c.lf.lfWeight >= FW_BOLD) << c.what;
    EXPECT_EQ(tm.tmItalic != 0, c.lf.lfItalic != 0) << c.what;
    EXPECT_EQ(tm.tmUnderlined != 0, c.lf.lfUnderline != 0) << c.what;
    EXPECT_EQ(tm.tmStruckOut != 0, c.lf.lfStrikeOut != 0) << c.what;
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
  }
  if (OnTheUnit()) {
    SetLastError(0);
    EXPECT_EQ(CreateFontIndirectW(NULL), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  }
}

TEST_F(PlatformTest, GetTextExtentExPointGivesTheExtentAfterEachCharacter) {
  Page page(4, 4, Logfont(-16));
  const WCHAR text[] = TEXT("Wide words");
  const int n = static_cast<int>(sizeof text / sizeof text[0]) - 1;
  SIZE whole{};
  ASSERT_TRUE(GetTextExtentPoint32W(page.dc(), text, n, &whole));
  std::vector<int> dx(n);
  int fit = -1;
  SIZE size{};
  ASSERT_TRUE(GetTextExtentExPointW(page.dc(), text, n, whole.cx / 2, &fit, dx.data(), &size));
  EXPECT_EQ(size.cx, whole.cx);
  EXPECT_EQ(size.cy, whole.cy);
  EXPECT_EQ(dx.back(), whole.cx);
  for (int i = 1; i < n; ++i) EXPECT_GT(dx[i], dx[i - 1]) << i;
  ASSERT_GT(fit, 0);
  ASSERT_LT(fit, n);
  EXPECT_LE(dx[fit - 1], whole.cx / 2);
  EXPECT_GT(dx[fit], whole.cx / 2);
  // Without the fit or the extents, the size alone.
  EXPECT_TRUE(GetTextExtentExPointW(page.dc(), text, n, 0, NULL, NULL, &size));
  EXPECT_EQ(size.cx, whole.cx);
}

TEST_F(PlatformTest, TextAlignmentPlacesTheReferencePoint) {
  struct Case {
    const char* what;
    UINT align;
    bool leftOfX, rightOfX, aboveY, belowY;  // where ink may lie around (60, 30)
  };
  const Case cases[] = {
      {"left top", TA_LEFT | TA_TOP, false, true, false, true},
      {"right bottom", TA_RIGHT | TA_BOTTOM, true, false, true, false},
      {"centre baseline", TA_CENTER | TA_BASELINE, true, true, true, false},
  };
  for (const Case& c : cases) {
    Page page(120, 60, Logfont(-16));
    EXPECT_EQ(SetTextAlign(page.dc(), c.align), (UINT)(TA_LEFT | TA_TOP));
    EXPECT_EQ(GetTextAlign(page.dc()), c.align);
    EXPECT_TRUE(ExtTextOutW(page.dc(), 60, 30, 0, NULL, TEXT("Hxg"), 3, NULL));
    const RECT ink = page.Ink();
    ASSERT_LT(ink.left, ink.right) << c.what;
    EXPECT_EQ(ink.left < 60, c.leftOfX) << c.what;
    EXPECT_EQ(ink.right > 60, c.rightOfX) << c.what;
    EXPECT_EQ(ink.top < 30, c.aboveY) << c.what;
    if (!c.belowY) EXPECT_LE(ink.bottom, 30 + (c.align & TA_BASELINE) / TA_BASELINE * 6) << c.what;
  }
  // With TA_UPDATECP the text starts at the current position and moves it on by its width.
  Page page(120, 60, Logfont(-16));
  SetTextAlign(page.dc(), TA_UPDATECP);
  MoveToEx(page.dc(), 10, 10, NULL);
  SIZE size{};
  GetTextExtentPoint32W(page.dc(), TEXT("Hx"), 2, &size);
  ExtTextOutW(page.dc(), 90, 40, 0, NULL, TEXT("Hx"), 2, NULL);
  POINT at{};
  GetCurrentPositionEx(page.dc(), &at);
  EXPECT_EQ(at.x, 10 + size.cx);
  EXPECT_EQ(at.y, 10);
  EXPECT_LT(page.Ink().right, 60) << "drawn at the current position, not at (90, 40)";
}

TEST_F(PlatformTest, TheFontsOwnLinesAndWeightShowInThePixels) {
  Page regular(200, 40, Logfont(-20));
  Page bold(200, 40, Logfont(-20, FW_BOLD));
  Page underlined(200, 40, Logfont(-20, FW_NORMAL, 0, 1));
  Page struck(200, 40, Logfont(-20, FW_NORMAL, 0, 0, 1));
  const WCHAR text[] = TEXT("mmmm");
  for (const Page* page : {&regular, &bold, &underlined, &struck})
    ExtTextOutW(page->dc(), 10, 5, 0, NULL, text, 4, NULL);
  EXPECT_GT(bold.InkCount(), regular.InkCount() * 5 / 4) << "bold strokes are heavier";
  SIZE size{};
  GetTextExtentPoint32W(underlined.dc(), text, 4, &size);
  TEXTMETRICW tm{};
  GetTextMetricsW(underlined.dc(), &tm);
  // A line the text's width, below the baseline for the underline, through the letters for the
  // strike-out.
  bool under = false, through = false;
  for (int y = 5 + tm.tmAscent; y < 5 + tm.tmHeight; ++y) under = under || underlined.SolidRow(y, 12, 8 + size.cx);
  for (int y = 5; y < 5 + tm.tmAscent; ++y) through = through || struck.SolidRow(y, 10, 10 + size.cx - 1);
  EXPECT_TRUE(under);
  EXPECT_TRUE(through);
  for (int y = 5 + tm.tmAscent; y < 5 + tm.tmHeight; ++y) EXPECT_FALSE(regular.SolidRow(y, 12, 8 + size.cx)) << y;
}

TEST_F(PlatformTest, EnumFontFamiliesListsTheFamiliesAndStopsWhenTold) {
  Canvas canvas(4, 4, 16);
  std::vector<std::pair<WString, DWORD>> seen;
  EXPECT_EQ(EnumFontFamiliesW(canvas.dc(), NULL, CountFamilies, reinterpret_cast<LPARAM>(&seen)), 1);
  ASSERT_FALSE(seen.empty());
  if (OnTheUnit()) {
    // The system font's family first, then those beside it.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, WString(TEXT("DejaVu Sans")));
    EXPECT_EQ(seen[1].first, WString(TEXT("DejaVu Sans Mono")));
    EXPECT_EQ(seen[2].first, WString(TEXT("DejaVu Serif")));
    EXPECT_EQ(seen[0].second, (DWORD)TRUETYPE_FONTTYPE);
  }
  // A family by its name: each of its styles, named in the record's elfStyle; the same by
  // EnumFontsW, which lists its fonts without the style names.
  std::vector<Styled> styles;
  EnumFontFamiliesW(canvas.dc(), TEXT("dejavu serif"), CollectStyles, reinterpret_cast<LPARAM>(&styles));
  // The desktop lists each style once for each character set it covers.
  ASSERT_EQ(styles.size() == 4u, OnTheUnit()) << styles.size();
  for (const Styled& s : styles) {
    EXPECT_EQ(s.face, WString(TEXT("DejaVu Serif")));
    EXPECT_EQ((s.pitchAndFamily & 0xF0), FF_ROMAN) << "the family of a serif face";
    EXPECT_NE((s.tmPitchAndFamily & TMPF_FIXED_PITCH), 0) << "a variable pitch";
  }
  int found = 0;  // a bit for each of the four styles
  for (const Styled& s : styles) {
    found |= 1 << ((s.weight >= FW_BOLD ? 2 : 0) + (s.italic ? 1 : 0));
    if (s.weight < FW_BOLD && !s.italic) {
      EXPECT_EQ(s.style, WString(TEXT("Book"))) << "the face's own name for its style";
      EXPECT_EQ(s.fullName, WString(TEXT("DejaVu Serif")));
    }
    if (s.weight >= FW_BOLD && !s.italic) {
      EXPECT_EQ(s.style, WString(TEXT("Bold")));
      EXPECT_EQ(s.fullName, WString(TEXT("DejaVu Serif Bold")));
    }
  }
  EXPECT_EQ(found, 0xF);
  std::vector<std::pair<WString, DWORD>> fonts;
  EXPECT_EQ(EnumFontsW(canvas.dc(), TEXT("DejaVu Sans Mono"), CountFamilies, reinterpret_cast<LPARAM>(&fonts)), 1);
  EXPECT_FALSE(fonts.empty());
  for (const auto& font : fonts) EXPECT_EQ(font.first, WString(TEXT("DejaVu Sans Mono")));
  // A family the unit lacks: no call, and the callback's result is never asked for.
  fonts.clear();
  EXPECT_EQ(EnumFontFamiliesW(canvas.dc(), TEXT("No Such Family"), CountFamilies, reinterpret_cast<LPARAM>(&fonts)), 1);
  EXPECT_TRUE(fonts.empty());

  int calls = 0;
  EXPECT_EQ(EnumFontFamiliesW(canvas.dc(), NULL, StopAtOnce, reinterpret_cast<LPARAM>(&calls)), 0);
  EXPECT_EQ(calls, 1);
  calls = 0;
  EXPECT_EQ(EnumFontsW(canvas.dc(), NULL, StopAtOnce, reinterpret_cast<LPARAM>(&calls)), 0);
  EXPECT_EQ(calls, 1);
}

// The font mapper: a face by its name in any case; a face the unit lacks by the pitch and family
// the font asks for.
TEST_F(PlatformTest, FontsAreDrawnInTheFaceTheyNameOrOneOfTheirPitchAndFamily) {
  struct Case {
    const char* what;
    const WCHAR* face;
    BYTE pitchAndFamily;
    const WCHAR* chosen;
    bool alike;  // whether the desktop chooses the same face (it has more faces to choose from)
    bool fixed;
  };
  const Case cases[] = {
      {"by name", TEXT("DejaVu Serif"), 0, TEXT("DejaVu Serif"), true, false},
      {"by name in another case", TEXT("dejavu sans mono"), 0, TEXT("DejaVu Sans Mono"), true, true},
      {"a missing face of fixed pitch", TEXT("No Such Face"), FIXED_PITCH | FF_MODERN, TEXT("DejaVu Sans Mono"), false,
       true},
      {"a missing serif face", TEXT("No Such Face"), VARIABLE_PITCH | FF_ROMAN, TEXT("DejaVu Serif"), false, false},
      {"a missing face of any kind", TEXT("No Such Face"), 0, TEXT("DejaVu Sans"), false, false},
  };
  for (const Case& c : cases) {
    LOGFONTW lf = Logfont(-16);
    for (size_t i = 0; i < LF_FACESIZE; ++i) lf.lfFaceName[i] = 0;
    for (size_t i = 0; c.face[i] && i + 1 < LF_FACESIZE; ++i) lf.lfFaceName[i] = c.face[i];
    lf.lfPitchAndFamily = c.pitchAndFamily;
    Page page(4, 4, lf);
    WCHAR face[LF_FACESIZE] = {};
    const int length = GetTextFaceW(page.dc(), LF_FACESIZE, face);
    EXPECT_EQ(length, (int)WString(face).size() + 1) << c.what << ": the characters and the terminator";
    if (c.alike || OnTheUnit()) EXPECT_EQ(WString(face), WString(c.chosen)) << c.what;
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(page.dc(), &tm));
    EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, c.fixed) << c.what;
    // A fixed pitch shows in the extents: every character as wide as the next.
    int dx[4] = {};
    SIZE size{};
    ASSERT_TRUE(GetTextExtentExPointW(page.dc(), TEXT("iWl."), 4, 0, NULL, dx, &size));
    const bool even = dx[1] - dx[0] == dx[0] && dx[2] - dx[1] == dx[0] && dx[3] - dx[2] == dx[0];
    EXPECT_EQ(even, c.fixed) << c.what;
    if (c.fixed) EXPECT_EQ(tm.tmAveCharWidth, dx[0]) << c.what;
  }
  // Without a buffer, the length the name needs; a short buffer takes what fits and its terminator.
  Page page(4, 4, Logfont(-16));
  WCHAR face[LF_FACESIZE] = {};
  const int length = GetTextFaceW(page.dc(), LF_FACESIZE, face);
  EXPECT_EQ(GetTextFaceW(page.dc(), 0, NULL), length);
  WCHAR shortName[4] = {};
  EXPECT_EQ(GetTextFaceW(page.dc(), 4, shortName), 4);
  EXPECT_EQ(WString(shortName), WString(face).substr(0, 3));
}
