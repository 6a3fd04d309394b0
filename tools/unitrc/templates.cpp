// The binary forms of menus, dialog templates and version information.
#include "templates.h"

namespace unitrc {
namespace {

constexpr uint16_t kPopup = 0x0010;
constexpr uint16_t kEnd = 0x0080;

void Put16(Bytes& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(Bytes& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

void PutText(Bytes& out, const std::u16string& text) {
  for (char16_t unit : text) Put16(out, unit);
  Put16(out, 0);
}

void Align4(Bytes& out) {
  while (out.size() % 4) out.push_back(0);
}

void PutNameOrOrdinal(Bytes& out, const NameOrOrdinal& value) {
  if (value.ordinal) {
    Put16(out, 0xFFFF);
    Put16(out, value.id);
  } else {
    PutText(out, value.name);
  }
}

void PutMenuItems(Bytes& out, const std::vector<MenuItem>& items) {
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    const uint16_t flags = item.flags | (i + 1 == items.size() ? kEnd : 0);
    Put16(out, flags);
    if (!(item.flags & kPopup)) Put16(out, item.id);
    PutText(out, item.text);
    if (item.flags & kPopup) PutMenuItems(out, item.items);
  }
}

void PutVersionNode(Bytes& out, const VersionNode& node) {
  const size_t start = out.size();
  Put16(out, 0);  // the length, filled in below
  const bool text = node.text;
  Put16(out, static_cast<uint32_t>(text ? (node.textValue.empty() ? 0 : node.textValue.size() + 1)
                                        : node.words.size() * 2));
  Put16(out, text ? 1 : 0);
  PutText(out, node.key);
  Align4(out);
  if (text && !node.textValue.empty()) PutText(out, node.textValue);
  for (uint16_t word : node.words) Put16(out, word);
  for (const VersionNode& child : node.children) {
    Align4(out);
    PutVersionNode(out, child);
  }
  const size_t length = out.size() - start;
  out[start] = static_cast<uint8_t>(length);
  out[start + 1] = static_cast<uint8_t>(length >> 8);
}

}  // namespace

Bytes MenuTemplate(const std::vector<MenuItem>& items) {
  Bytes out;
  Put16(out, 0);  // version
  Put16(out, 0);  // header size
  PutMenuItems(out, items);
  return out;
}

Bytes DialogTemplate(const Dialog& dialog) {
  Bytes out;
  if (dialog.extended) {
    Put16(out, 1);
    Put16(out, 0xFFFF);
    Put32(out, dialog.helpId);
    Put32(out, dialog.exStyle);
    Put32(out, dialog.style);
  } else {
    Put32(out, dialog.style);
    Put32(out, dialog.exStyle);
  }
  Put16(out, static_cast<uint32_t>(dialog.controls.size()));
  for (int16_t v : {dialog.x, dialog.y, dialog.cx, dialog.cy}) Put16(out, static_cast<uint16_t>(v));
  PutNameOrOrdinal(out, dialog.menu);
  PutNameOrOrdinal(out, dialog.windowClass);
  PutText(out, dialog.caption);
  if (dialog.hasFont) {
    Put16(out, dialog.pointSize);
    if (dialog.extended) {
      Put16(out, dialog.weight);
      out.push_back(dialog.italic);
      out.push_back(dialog.charset);
    }
    PutText(out, dialog.typeface);
  }
  for (const DialogControl& control : dialog.controls) {
    Align4(out);
    if (dialog.extended) {
      Put32(out, control.helpId);
      Put32(out, control.exStyle);
      Put32(out, control.style);
    } else {
      Put32(out, control.style);
      Put32(out, control.exStyle);
    }
    for (int16_t v : {control.x, control.y, control.cx, control.cy}) Put16(out, static_cast<uint16_t>(v));
    if (dialog.extended) Put32(out, control.id);
    else Put16(out, control.id);
    PutNameOrOrdinal(out, control.windowClass);
    PutNameOrOrdinal(out, control.text);
    Put16(out, 0);  // no creation data
  }
  return out;
}

Bytes VersionResource(const VersionInfo& info) {
  VersionNode root;
  root.key = u"VS_VERSION_INFO";
  Bytes fixed;
  Put32(fixed, 0xFEEF04BD);
  Put32(fixed, 0x00010000);
  for (uint32_t v : {info.fileVersion[0], info.fileVersion[1], info.productVersion[0], info.productVersion[1],
                     info.flagsMask, info.flags, info.os, info.type, info.subtype, 0u, 0u})
    Put32(fixed, v);
  for (size_t i = 0; i < fixed.size(); i += 2) root.words.push_back(static_cast<uint16_t>(fixed[i] | fixed[i + 1] << 8));
  root.children = info.blocks;
  Bytes out;
  PutVersionNode(out, root);
  return out;
}

}  // namespace unitrc
