// What the .reg reader and writer share: their faults as text.
#include "registry/regfile.h"

#include "utf.h"

namespace unit::registry {

std::string RegError::ToString() const {
  if (line == 0) return file + ": " + message;
  return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

std::string Quote(std::u16string_view text) {
  std::u16string clean(text.substr(0, 80));
  for (auto& c : clean)
    if (c < 0x20 || codec::IsSurrogate(c)) c = u'?';
  std::string out = *codec::Utf16ToUtf8(clean, codec::OnError::Replace);
  if (text.size() > 80) out += "...";
  return out;
}

}  // namespace unit::registry
