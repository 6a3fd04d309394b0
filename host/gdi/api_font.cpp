// Exported calls: fonts by LOGFONTW, the unit's font table and the families it lists. A font is
// drawn in the face the font mapper picks for it (FontEngine::Match): the face it names when the
// table has it, else one of its pitch and family; its size, weight (bold from FW_SEMIBOLD on),
// italic, underline and strike-out are its own.
//
// The table holds the system font's faces and the TrueType files of the unit's font folder:
// \Windows, or the folder that HKEY_LOCAL_MACHINE\Software\Microsoft\FontPath's FontPath names,
// read when a font is first made or listed, as the device reads it when it starts.
// AddFontResourceW and RemoveFontResourceW add and take out files later.
#include <algorithm>
#include <cstring>
#include <string>

#include "files/storage.h"
#include "gdi/access.h"
#include "gdi/font.h"
#include "kernel/kernel.h"
#include "kernel/text.h"
#include "registry/registry.h"
#include "wince/errors.h"
#include "wince/gdi.h"
#include "wince/registry.h"

using namespace unit;
using namespace unit::gdi;

namespace {

// The largest em a font may ask for.
constexpr int kLargestEm = 512;

// The unit's font folder as its registry names it.
std::u16string FontFolder() {
  std::shared_ptr<registry::Key> key = Registry::Of(TheKernel()).Tree().RootNode(registry::Root::LocalMachine);
  for (std::u16string_view part : {u"Software", u"Microsoft", u"FontPath"})
    if (key) key = key->FindSubkey(part);
  if (key)
    if (const registry::Value* value = key->FindValue(u"FontPath"); value && value->type == REG_SZ) {
      std::u16string path(value->data.size() / 2, u'\0');
      std::memcpy(path.data(), value->data.data(), path.size() * 2);
      path.resize(std::u16string_view(path.c_str()).size());
      if (!path.empty()) return path;
    }
  return u"\\Windows";
}

// The engine, with the unit's font folder read into its table.
FontEngine& UnitFonts() {
  FontEngine& fonts = TheKernel().Get<FontEngine>();
  if (!fonts.folderRead() && fonts.Ready()) {
    fonts.MarkFolderRead();
    const Storage::Resolved folder = TheKernel().Get<Storage>().Resolve(FontFolder());
    if (folder.error == 0 && folder.exists && folder.directory) fonts.AddFolder(folder.host.string());
  }
  return fonts;
}

// The em of a LOGFONTW height: a negative height is the em itself, a positive one the height of
// the cell (the largest em whose line is no higher), 0 the system font's.
int EmOf(FontEngine& fonts, LONG height, int face) {
  if (height == 0) return kSystemFontPixels;
  if (height < 0) return std::min<int64_t>(-int64_t{height}, kLargestEm);
  const int cell = std::min<LONG>(height, kLargestEm);
  int em = cell;
  if (fonts.Ready())
    while (em > 1 && fonts.Metrics(FontSpec(em, false, false, face)).height > cell) --em;
  return em;
}

void CopyName(WCHAR* to, size_t capacity, std::u16string_view name) {
  const size_t n = std::min(name.size(), capacity - 1);
  std::memcpy(to, name.data(), n * sizeof(WCHAR));
  to[n] = 0;
}

BYTE PitchAndFamilyOf(const FaceInfo& face) {
  return static_cast<BYTE>((face.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH) | static_cast<BYTE>(face.kind));
}

// What the enumerations hand their callback: the face in one of its styles, at the system font's em.
struct Listed {
  ENUMLOGFONTW font{};
  TEXTMETRICW metrics{};
};

Listed Describe(FontEngine& fonts, int index, bool bold, bool italic) {
  const FaceInfo& face = fonts.Faces()[static_cast<size_t>(index)];
  const FontMetrics& m = fonts.Metrics(FontSpec(kSystemFontPixels, bold, italic, index));
  Listed out;
  LOGFONTW& lf = out.font.elfLogFont;
  lf.lfHeight = m.height;
  lf.lfWidth = m.aveCharWidth;
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = italic ? 1 : 0;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfOutPrecision = 3;   // OUT_STROKE_PRECIS: an outline font
  lf.lfClipPrecision = 2;  // CLIP_STROKE_PRECIS
  lf.lfQuality = ANTIALIASED_QUALITY;
  lf.lfPitchAndFamily = PitchAndFamilyOf(face);
  CopyName(lf.lfFaceName, LF_FACESIZE, face.family);
  // A style the face does not have of its own is named as FreeType makes it.
  const bool own = face.bold == bold && face.italic == italic;
  const std::u16string style = own ? face.style
                               : bold && italic ? u"Bold Italic"
                               : bold           ? u"Bold"
                               : italic         ? u"Italic"
                                                : u"Regular";
  const std::u16string full = own ? face.fullName : face.family + u" " + style;
  CopyName(out.font.elfFullName, LF_FULLFACESIZE, full);
  CopyName(out.font.elfStyle, LF_FACESIZE, style);
  TEXTMETRICW& tm = out.metrics;
  tm.tmHeight = m.height;
  tm.tmAscent = m.ascent;
  tm.tmDescent = m.descent;
  tm.tmInternalLeading = m.internalLeading;
  tm.tmAveCharWidth = m.aveCharWidth;
  tm.tmMaxCharWidth = m.maxCharWidth;
  tm.tmWeight = lf.lfWeight;
  tm.tmItalic = lf.lfItalic;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmPitchAndFamily = TextMetricPitchAndFamily(face);
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  return out;
}

// Without a name, each family once (in its regular face, or its first); with one, each style of
// that family: its own faces and the bold and italic forms made from them.
int Enumerate(HDC hdc, LPCWSTR name, FONTENUMPROCW callback, LPARAM data) {
  if (!ResolveDc(hdc)) return 0;
  if (callback == nullptr) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  FontEngine& fonts = UnitFonts();
  if (!fonts.Ready()) return 1;
  const std::vector<FaceInfo>& faces = fonts.Faces();
  int result = 1;
  if (name == nullptr) {
    std::vector<std::u16string> seen;
    for (size_t i = 0; i < faces.size() && result != 0; ++i) {
      if (faces[i].removed || std::find(seen.begin(), seen.end(), faces[i].family) != seen.end()) continue;
      seen.push_back(faces[i].family);
      const int regular = fonts.Match(faces[i].family, 0, false, false);
      const FaceInfo& face = faces[static_cast<size_t>(regular)];
      const Listed listed = Describe(fonts, regular, face.bold, face.italic);
      result = callback(&listed.font.elfLogFont, &listed.metrics, TRUETYPE_FONTTYPE, data);
    }
    return result;
  }
  const std::u16string_view asked = View(name);
  const bool styles[4][2] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& style : styles) {
    if (result == 0) break;
    const int index = fonts.Match(asked, 0, style[0], style[1]);
    if (!SameFaceName(faces[static_cast<size_t>(index)].family, asked)) return result;
    const Listed listed = Describe(fonts, index, style[0], style[1]);
    result = callback(&listed.font.elfLogFont, &listed.metrics, TRUETYPE_FONTTYPE, data);
  }
  return result;
}

// A unit path of a font file, as the host sees it; empty (with the error set) when it is none.
std::string FontFile(LPCWSTR path) {
  if (path == nullptr || path[0] == 0) {
    SetError(ERROR_INVALID_PARAMETER);
    return {};
  }
  const Storage::Resolved file = TheKernel().Get<Storage>().Resolve(View(path));
  if (file.error != 0 || !file.exists || file.directory) {
    SetError(file.error != 0 ? file.error : ERROR_FILE_NOT_FOUND);
    return {};
  }
  return file.host.string();
}

}  // namespace

extern "C" {

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf) {
  UNIT_CALL("CreateFontIndirectW");
  if (lplf == nullptr || lplf->lfWeight < 0 || lplf->lfWeight > 1000) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  FontEngine& fonts = UnitFonts();
  LOGFONTW record = *lplf;
  record.lfFaceName[LF_FACESIZE - 1] = 0;
  const bool bold = lplf->lfWeight >= FW_SEMIBOLD, italic = lplf->lfItalic != 0;
  const int face = fonts.Match(View(record.lfFaceName), lplf->lfPitchAndFamily, bold, italic);
  const FontSpec spec(EmOf(fonts, lplf->lfHeight, face), bold, italic, face);
  return static_cast<HFONT>(MakeHandle(std::make_shared<Font>(record, spec)));
}

int WINAPI EnumFontFamiliesW(HDC hdc, LPCWSTR lpszFamily, FONTENUMPROCW lpEnumFontFamProc, LPARAM lParam) {
  UNIT_CALL("EnumFontFamiliesW");
  return Enumerate(hdc, lpszFamily, lpEnumFontFamProc, lParam);
}

int WINAPI EnumFontsW(HDC hdc, LPCWSTR lpFaceName, FONTENUMPROCW lpFontFunc, LPARAM lParam) {
  UNIT_CALL("EnumFontsW");
  return Enumerate(hdc, lpFaceName, lpFontFunc, lParam);
}

int WINAPI GetTextFaceW(HDC hdc, int nCount, LPWSTR lpFaceName) {
  UNIT_CALL("GetTextFaceW");
  DeviceContext* dc = ResolveDc(hdc);
  if (!dc) return 0;
  if (nCount < 0 || (lpFaceName != nullptr && nCount == 0)) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  FontEngine& fonts = UnitFonts();
  if (!fonts.Ready()) {
    SetError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  const int index = dc->font.object ? dc->font.object->spec().face : 0;
  const std::u16string& family = fonts.Faces()[static_cast<size_t>(index)].family;
  // Without a buffer, the length the name needs; with one, what was copied: both count the
  // terminator.
  if (lpFaceName == nullptr) return static_cast<int>(family.size()) + 1;
  CopyName(lpFaceName, static_cast<size_t>(nCount), family);
  return static_cast<int>(std::min<size_t>(family.size() + 1, static_cast<size_t>(nCount)));
}

int WINAPI AddFontResourceW(LPCWSTR lpszFilename) {
  UNIT_CALL("AddFontResourceW");
  const std::string file = FontFile(lpszFilename);
  if (file.empty()) return 0;
  FontEngine& fonts = UnitFonts();
  const int added = fonts.Ready() ? fonts.AddFile(file) : 0;
  if (added == 0) SetError(ERROR_INVALID_DATA);
  return added;
}

BOOL WINAPI RemoveFontResourceW(LPCWSTR lpFileName) {
  UNIT_CALL("RemoveFontResourceW");
  const std::string file = FontFile(lpFileName);
  if (file.empty()) return FALSE;
  if (!UnitFonts().RemoveFile(file)) {
    SetError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}

}  // extern "C"
