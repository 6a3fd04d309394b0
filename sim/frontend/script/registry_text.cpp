// A script's registry set-up written as .reg text for the unit to load at boot.
#include "script/registry_text.h"

#include <cstdio>

#include "registry/regfile.h"
#include "script/lexer.h"
#include "script/registry_roots.h"

namespace unitsim {

namespace {

bool Quoted(std::string& out, const std::u16string& text, std::string* error) {
  out.push_back('"');
  for (char16_t c : text) {
    if (c == u'\r' || c == u'\n' || c == u'\0') {
      *error = "a registry text set before boot cannot hold a line break or NUL";
      return false;
    }
    if (c == u'"' || c == u'\\') out.push_back('\\');
    out += Utf8(std::u16string_view(&c, 1));
  }
  out.push_back('"');
  return true;
}

}  // namespace

bool AppendRegText(std::string& text, const RegistryPath& path, const std::optional<RegistryValue>& value,
                   std::string* error) {
  std::string entry = "\r\n[" + std::string(RegistryRootName(path.root));
  if (!path.key.empty()) entry += "\\" + Utf8(path.key);
  entry += "]\r\n";
  if (path.key.find_first_of(u"\r\n]") != std::u16string::npos) {
    *error = "a registry key set before boot cannot hold a line break or ']'";
    return false;
  }
  if (path.name.empty())
    entry += "@";
  else if (!Quoted(entry, path.name, error))
    return false;
  entry += "=";
  if (!value) {
    entry += "-";
  } else {
    switch (value->type) {
      case RegistryValue::Type::Dword: {
        char digits[16];
        std::snprintf(digits, sizeof digits, "dword:%08x", value->dword);
        entry += digits;
        break;
      }
      case RegistryValue::Type::String:
        if (!Quoted(entry, value->string, error)) return false;
        break;
      case RegistryValue::Type::Binary: {
        entry += "hex:";
        char byte[4];
        for (size_t i = 0; i < value->binary.size(); ++i) {
          std::snprintf(byte, sizeof byte, "%02x", value->binary[i]);
          entry += (i ? "," : "") + std::string(byte);
        }
        break;
      }
    }
  }
  if (text.empty()) text = "Windows Registry Editor Version 5.00\r\n";
  text += entry + "\r\n";
  return true;
}

std::string SetUpRegistryProblem(const RegistryPath& path, const std::optional<RegistryValue>& value) {
  std::string text, error;
  if (!AppendRegText(text, path, value, &error)) return error;
  // The unit's own reader decides, so that a line is refused here exactly when the boot would fail.
  unit::registry::Tree scratch;
  if (auto fault = unit::registry::LoadInto(scratch, text, "the set-up")) return fault->message;
  return {};
}

}  // namespace unitsim
