// Dialog templates read.
#include "windows/dialogs/template.h"

namespace unit::windows {
namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool bad = false;

  uint16_t Word() {
    if (at + 2 > size) {
      bad = true;
      return 0;
    }
    const uint16_t value = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
    at += 2;
    return value;
  }
  uint32_t Dword() {
    const uint32_t low = Word();
    return low | static_cast<uint32_t>(Word()) << 16;
  }
  uint8_t Byte() {
    if (at + 1 > size) {
      bad = true;
      return 0;
    }
    return data[at++];
  }
  std::u16string Text() {
    std::u16string text;
    for (uint16_t unit = Word(); unit && !bad; unit = Word()) {
      text.push_back(static_cast<char16_t>(unit));
      if (text.size() > 0xFFFF) bad = true;
    }
    return text;
  }
  TemplateName Name() {
    TemplateName name;
    const uint16_t first = Word();
    if (first == 0xFFFF) {
      name.ordinal = true;
      name.id = Word();
    } else if (first != 0) {
      name.name.push_back(static_cast<char16_t>(first));
      name.name += Text();
    }
    return name;
  }
  void Align4() { at = (at + 3) & ~static_cast<size_t>(3); }
};

}  // namespace

std::optional<DialogTemplate> ReadDialogTemplate(const uint8_t* data, size_t size) {
  if (!data) return std::nullopt;
  Reader r{data, size};
  DialogTemplate t;
  const bool extended = size >= 4 && data[0] == 1 && data[1] == 0 && data[2] == 0xFF && data[3] == 0xFF;
  if (extended) {
    r.at = 4;
    r.Dword();  // help id
    t.exStyle = r.Dword();
    t.style = r.Dword();
  } else {
    t.style = r.Dword();
    t.exStyle = r.Dword();
  }
  const uint16_t count = r.Word();
  t.x = static_cast<short>(r.Word());
  t.y = static_cast<short>(r.Word());
  t.cx = static_cast<short>(r.Word());
  t.cy = static_cast<short>(r.Word());
  t.menu = r.Name();
  t.cls = r.Name();
  t.caption = r.Text();
  if (t.style & DS_SETFONT) {
    t.pointSize = r.Word();
    if (extended) {
      r.Word();  // weight
      r.Byte();  // italic
      r.Byte();  // character set
    }
    t.typeface = r.Text();
  }
  for (uint16_t i = 0; i < count && !r.bad; ++i) {
    r.Align4();
    TemplateControl c;
    if (extended) {
      r.Dword();  // help id
      c.exStyle = r.Dword();
      c.style = r.Dword();
    } else {
      c.style = r.Dword();
      c.exStyle = r.Dword();
    }
    c.x = static_cast<short>(r.Word());
    c.y = static_cast<short>(r.Word());
    c.cx = static_cast<short>(r.Word());
    c.cy = static_cast<short>(r.Word());
    c.id = extended ? r.Dword() : r.Word();
    c.cls = r.Name();
    c.text = r.Name();
    const uint16_t extra = r.Word();
    r.at += extra;  // creation data, which the system's controls do not take
    t.controls.push_back(std::move(c));
  }
  if (r.bad) return std::nullopt;
  return t;
}

std::u16string SystemClassName(uint16_t ordinal) {
  switch (ordinal) {
    case 0x80: return u"BUTTON";
    case 0x81: return u"EDIT";
    case 0x82: return u"STATIC";
    case 0x83: return u"LISTBOX";
    case 0x84: return u"SCROLLBAR";
    case 0x85: return u"COMBOBOX";
    default: return {};
  }
}

}  // namespace unit::windows
