// The binary forms of the resources that describe windows: menus (RT_MENU), dialog templates
// (RT_DIALOG, the plain and the extended form) and version information (RT_VERSION), built from
// what the script's statements read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats.h"
#include "rcreader.h"

namespace unitrc {

// One item of a menu: a command (id), a separator (empty text, id 0, no flags) or a popup with items.
struct MenuItem {
  uint16_t flags = 0;  // MF_GRAYED, MF_CHECKED, ... as the options name them; MF_POPUP for a popup
  uint16_t id = 0;
  std::u16string text;
  std::vector<MenuItem> items;
};
// The plain menu template: a zero header, then the items depth first, the last of each level
// marked with MF_END.
Bytes MenuTemplate(const std::vector<MenuItem>& items);

// A name or an ordinal, as a template holds the menu, the class and the control text.
struct NameOrOrdinal {
  bool ordinal = false;
  uint16_t id = 0;
  std::u16string name;
};

struct DialogControl {
  uint32_t style = 0;
  uint32_t exStyle = 0;
  uint32_t helpId = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint32_t id = 0;
  NameOrOrdinal windowClass;  // the system's classes as their ordinals 0x80 to 0x85
  NameOrOrdinal text;
};

struct Dialog {
  bool extended = false;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  uint32_t helpId = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  NameOrOrdinal menu;         // empty: none
  NameOrOrdinal windowClass;  // empty: the dialog class
  std::u16string caption;
  bool hasFont = false;
  uint16_t pointSize = 0, weight = 0;
  uint8_t italic = 0, charset = 0;
  std::u16string typeface;
  std::vector<DialogControl> controls;
};
// DLGTEMPLATE and its DLGITEMTEMPLATEs, or DLGTEMPLATEEX and DLGITEMTEMPLATEEXs when extended;
// each control starts on a 4-byte boundary.
Bytes DialogTemplate(const Dialog& dialog);

// A node of version information: a block with children, a text value or a list of 16-bit words.
struct VersionNode {
  std::u16string key;
  bool text = false;
  std::u16string textValue;        // without the terminator, which the format adds
  std::vector<uint16_t> words;     // a binary value
  std::vector<VersionNode> children;
};
struct VersionInfo {
  uint32_t fileVersion[2] = {0, 0};     // most and least significant halves
  uint32_t productVersion[2] = {0, 0};
  uint32_t flagsMask = 0, flags = 0, os = 0, type = 0, subtype = 0;
  std::vector<VersionNode> blocks;
};
// VS_VERSIONINFO with its VS_FIXEDFILEINFO and the blocks under it.
Bytes VersionResource(const VersionInfo& info);

}  // namespace unitrc
