// MultiByteToWideChar, WideCharToMultiByte and GetACP: argument checks and the platform's sizing
// rules over the transcoder.
//
// A buffer that is too small fails before anything is written to it: the platform leaves a partial
// conversion there, which no caller can use, and a cut could fall inside a character.
#include <cstring>
#include <string>

#include "crt/codepage.h"
#include "crt/transcode.h"
#include "kernel/kernel.h"
#include "wince.h"

namespace {

// WideCharToMultiByte's flags for the legacy code pages. The stand-in accepts them and converts
// as if WC_NO_BEST_FIT_CHARS were always given: a character the page lacks becomes the default
// character, never a look-alike.
constexpr DWORD kWcDiscardNonSpacing = 0x00000010;
constexpr DWORD kWcSepChars = 0x00000020;
constexpr DWORD kWcDefaultChar = 0x00000040;
constexpr DWORD kWcCompositeCheck = 0x00000200;
constexpr DWORD kWcNoBestFitChars = 0x00000400;
constexpr DWORD kWcLegacyFlags =
    kWcDiscardNonSpacing | kWcSepChars | kWcDefaultChar | kWcCompositeCheck | kWcNoBestFitChars;

// MB_PRECOMPOSED is what the conversion produces anyway; MB_COMPOSITE and MB_USEGLYPHCHARS are
// accepted and have no effect (the unit's programs do not decompose text).
constexpr DWORD kMbLegacyFlags = MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;

int Fail(DWORD error) {
  unit::SetError(error);
  return 0;
}

int FailTranscode(unit::crt::TranscodeStatus status) {
  return Fail(status == unit::crt::TranscodeStatus::InvalidInput ? ERROR_NO_UNICODE_TRANSLATION
                                                                  : ERROR_INVALID_PARAMETER);
}

// The NUL-terminated length that a count of -1 asks for, terminator included.
size_t TerminatedLength(const char* s) { return std::strlen(s) + 1; }
size_t TerminatedLength(const WCHAR* s) { return wcslen(s) + 1; }

}  // namespace

extern "C" {

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar) {
  UNIT_CALL("MultiByteToWideChar");
  if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
      (cchWideChar > 0 && !lpWideCharStr) || static_cast<const void*>(lpMultiByteStr) == lpWideCharStr) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  auto page = unit::crt::ResolveCodePage(CodePage);
  if (!page) return Fail(ERROR_INVALID_PARAMETER);
  DWORD allowed = page->kind == unit::crt::CodePageKind::Utf8 ? MB_ERR_INVALID_CHARS : kMbLegacyFlags;
  if ((dwFlags & ~allowed) != 0 || (dwFlags & (MB_PRECOMPOSED | MB_COMPOSITE)) == (MB_PRECOMPOSED | MB_COMPOSITE)) {
    return Fail(ERROR_INVALID_FLAGS);
  }

  size_t length = cbMultiByte == -1 ? TerminatedLength(lpMultiByteStr) : static_cast<size_t>(cbMultiByte);
  const bool strict = (dwFlags & MB_ERR_INVALID_CHARS) != 0;
  if (page->kind == unit::crt::CodePageKind::SingleByte) {
    // One character for each byte: the size is known before converting, so the text goes straight
    // into the caller's buffer when it fits.
    const bool fits = cchWideChar > 0 && length <= static_cast<size_t>(cchWideChar);
    const auto status = unit::crt::DecodeSingleByteInto(*page, {lpMultiByteStr, length}, strict,
                                                        fits ? lpWideCharStr : nullptr);
    if (status != unit::crt::TranscodeStatus::Ok) return FailTranscode(status);
    if (cchWideChar != 0 && !fits) return Fail(ERROR_INSUFFICIENT_BUFFER);
    return static_cast<int>(length);
  }
  std::u16string wide;
  if (const auto status = unit::crt::Decode(*page, {lpMultiByteStr, length}, strict, wide);
      status != unit::crt::TranscodeStatus::Ok) {
    return FailTranscode(status);
  }
  if (cchWideChar == 0) return static_cast<int>(wide.size());
  if (wide.size() > static_cast<size_t>(cchWideChar)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(lpWideCharStr, wide.data(), wide.size() * sizeof(WCHAR));
  return static_cast<int>(wide.size());
}

int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar) {
  UNIT_CALL("WideCharToMultiByte");
  if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
      (cbMultiByte > 0 && !lpMultiByteStr) || static_cast<const void*>(lpWideCharStr) == lpMultiByteStr) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  auto page = unit::crt::ResolveCodePage(CodePage);
  if (!page) return Fail(ERROR_INVALID_PARAMETER);
  if (page->kind == unit::crt::CodePageKind::Utf8) {
    // UTF-8 has every character: there is no default to ask for or report.
    if (lpDefaultChar || lpUsedDefaultChar) return Fail(ERROR_INVALID_PARAMETER);
    if (dwFlags != 0) return Fail(ERROR_INVALID_FLAGS);
  } else if ((dwFlags & ~kWcLegacyFlags) != 0) {
    return Fail(ERROR_INVALID_FLAGS);
  }

  // The default character is one character of the page: a single byte, or a lead and trail byte
  // in a double-byte page.
  std::string_view fallback = "?";
  if (lpDefaultChar) {
    bool doubleByte = page->kind == unit::crt::CodePageKind::DoubleByte &&
                      static_cast<unsigned char>(lpDefaultChar[0]) >= 0x81 && lpDefaultChar[1] != 0;
    fallback = {lpDefaultChar, doubleByte ? 2u : 1u};
  }

  size_t length = cchWideChar == -1 ? TerminatedLength(lpWideCharStr) : static_cast<size_t>(cchWideChar);
  bool usedDefault = false;
  if (page->kind == unit::crt::CodePageKind::SingleByte) {
    size_t needed = 0;
    const auto status = unit::crt::EncodeSingleByteInto(*page, {lpWideCharStr, length},
                                                        fallback, cbMultiByte > 0 ? lpMultiByteStr : nullptr,
                                                        static_cast<size_t>(cbMultiByte), needed, usedDefault);
    if (status != unit::crt::TranscodeStatus::Ok) return Fail(ERROR_INVALID_PARAMETER);
    if (lpUsedDefaultChar) *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
    if (cbMultiByte != 0 && needed > static_cast<size_t>(cbMultiByte)) return Fail(ERROR_INSUFFICIENT_BUFFER);
    return static_cast<int>(needed);
  }
  std::string bytes;
  if (unit::crt::Encode(*page, {lpWideCharStr, length}, fallback, bytes, usedDefault) !=
      unit::crt::TranscodeStatus::Ok) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  if (lpUsedDefaultChar) *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
  if (cbMultiByte == 0) return static_cast<int>(bytes.size());
  if (bytes.size() > static_cast<size_t>(cbMultiByte)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(lpMultiByteStr, bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}

UINT WINAPI GetACP(void) {
  UNIT_CALL("GetACP");
  return unit::AnsiCodePage();
}

}  // extern "C"
