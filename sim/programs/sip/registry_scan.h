// Finding the input methods that the unit's image registers.
//
// An input method is a COM class under HKEY_CLASSES_ROOT\CLSID whose key holds the subkey
// "IsSIPInputMethod" (default value "1") beside its "InprocServer32" subkey (default value: the
// DLL's name). HKEY_CURRENT_USER\ControlPanel\Sip "DefaultIm" may name the class identifier to
// select; without it, or when it names no registered input method, the first one found is used.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "wince.h"

namespace sip {

struct InputMethodEntry {
  CLSID clsid{};
  std::u16string clsidText;  // "{A523DFC7-...}" as the key is named
  std::u16string server;     // "Digipad.dll"
};

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" to the identifier, case-insensitive.
std::optional<CLSID> ParseClsid(std::u16string_view text);

// Every registered input method, in the registry's key order.
std::vector<InputMethodEntry> FindInputMethods();

// The one to select: "DefaultIm" if it names one of `methods`, else the first.
std::optional<InputMethodEntry> ChooseInputMethod(const std::vector<InputMethodEntry>& methods);

}  // namespace sip
