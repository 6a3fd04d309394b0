// Exported calls: fonts by LOGFONTW and the families the unit has. The unit has one face, DejaVu
// Sans; a font asks for its size, its weight (bold from FW_SEMIBOLD on), italic, underline and
// strike-out, and whatever face it names is drawn in that one.
#include <algorithm>
#include <cstring>

#include "gdi/access.h"
#include "gdi/font.h"
#include "kernel/kernel.h"
#include "kernel/text.h"
#include "wince/errors.h"
#include "wince/gdi.h"

using namespace unit;
using namespace unit::gdi;

namespace {

constexpr char16_t kFamily[] = u"DejaVu Sans";
// The largest em a font may ask for.
constexpr int kLargestEm = 512;

// The em of a LOGFONTW height: a negative height is the em itself, a positive one the height of
// the cell (the largest em whose line is no higher), 0 the system font's.
int EmOf(FontEngine& fonts, LONG height) {
  if (height == 0) return kSystemFontPixels;
  if (height < 0) return std::min<int64_t>(-int64_t{height}, kLargestEm);
  const int cell = std::min<LONG>(height, kLargestEm);
  int em = cell;
  if (fonts.Ready())
    while (em > 1 && fonts.Metrics(FontSpec(em)).height > cell) --em;
  return em;
}

bool SameFamily(LPCWSTR name) {
  const std::u16string_view asked = View(name), ours = kFamily;
  return asked.size() == ours.size() &&
         std::equal(asked.begin(), asked.end(), ours.begin(), [](char16_t a, char16_t b) {
           auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
           return fold(a) == fold(b);
         });
}

}  // namespace

extern "C" {

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf) {
  UNIT_CALL("CreateFontIndirectW");
  if (lplf == nullptr || lplf->lfWeight < 0 || lplf->lfWeight > 1000) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  FontEngine& fonts = TheKernel().Get<FontEngine>();
  LOGFONTW record = *lplf;
  record.lfFaceName[LF_FACESIZE - 1] = 0;
  const FontSpec spec(EmOf(fonts, lplf->lfHeight), lplf->lfWeight >= FW_SEMIBOLD, lplf->lfItalic != 0);
  return static_cast<HFONT>(MakeHandle(std::make_shared<Font>(record, spec)));
}

int WINAPI EnumFontFamiliesW(HDC hdc, LPCWSTR lpszFamily, FONTENUMPROCW lpEnumFontFamProc, LPARAM lParam) {
  UNIT_CALL("EnumFontFamiliesW");
  if (!ResolveDc(hdc)) return 0;
  if (lpEnumFontFamProc == nullptr) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  FontEngine& fonts = TheKernel().Get<FontEngine>();
  if (!fonts.Ready() || (lpszFamily && !SameFamily(lpszFamily))) return 1;
  // Without a name, the family once; with its name, each of its styles.
  struct Style {
    LONG weight;
    BYTE italic;
  };
  const Style regular[] = {{FW_NORMAL, 0}};
  const Style styles[] = {{FW_NORMAL, 0}, {FW_BOLD, 0}, {FW_NORMAL, 1}, {FW_BOLD, 1}};
  const Style* first = lpszFamily ? styles : regular;
  const size_t count = lpszFamily ? std::size(styles) : 1;
  int result = 1;
  for (size_t i = 0; i < count && result != 0; ++i) {
    LOGFONTW lf{};
    const FontMetrics& m = fonts.Metrics(FontSpec(kSystemFontPixels, first[i].weight >= FW_BOLD, first[i].italic));
    lf.lfHeight = m.height;
    lf.lfWeight = first[i].weight;
    lf.lfItalic = first[i].italic;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::memcpy(lf.lfFaceName, kFamily, sizeof kFamily);
    TEXTMETRICW tm{};
    tm.tmHeight = m.height;
    tm.tmAscent = m.ascent;
    tm.tmDescent = m.descent;
    tm.tmInternalLeading = m.internalLeading;
    tm.tmAveCharWidth = m.aveCharWidth;
    tm.tmMaxCharWidth = m.maxCharWidth;
    tm.tmWeight = first[i].weight;
    tm.tmItalic = first[i].italic;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmPitchAndFamily = 0x26;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
    result = lpEnumFontFamProc(&lf, &tm, TRUETYPE_FONTTYPE, lParam);
  }
  return result;
}

}  // extern "C"
