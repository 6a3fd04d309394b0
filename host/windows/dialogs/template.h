// Dialog templates read: the plain form (DLGTEMPLATE and its DLGITEMTEMPLATEs) and the extended
// one (DLGTEMPLATEEX), as a DIALOG resource or a program's own memory holds them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wince.h"

namespace unit::windows {

// A name or an ordinal: the menu, the class, a control's text.
struct TemplateName {
  bool ordinal = false;
  uint16_t id = 0;
  std::u16string name;
  bool empty() const { return !ordinal && name.empty(); }
};

struct TemplateControl {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  TemplateName cls;  // the system's classes as their ordinals, 0x80 to 0x85
  TemplateName text;
};

struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  TemplateName menu;
  TemplateName cls;
  std::u16string caption;
  uint16_t pointSize = 0;
  std::u16string typeface;
  std::vector<TemplateControl> controls;
};

// The template at `data`; empty when it is malformed. `size` bounds the read when it is known
// (a resource), and is unbounded for a program's pointer, which the platform reads as it finds it.
std::optional<DialogTemplate> ReadDialogTemplate(const uint8_t* data, size_t size);

// The name of a system class a template gives by ordinal ("BUTTON" for 0x80, ...); empty for
// another ordinal.
std::u16string SystemClassName(uint16_t ordinal);

}  // namespace unit::windows
