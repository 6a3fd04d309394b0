// Objects behind the resource handles: icons and found resources (accelerator tables are the
// window manager's, windows/accelerators.h). Each keeps
// its module loaded while it lives, since its data lies in the module.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "kernel/object.h"
#include "loader/loader.h"
#include "loader/resource_format.h"
#include "wince.h"

namespace unit {

struct IconObject final : Object {
  IconObject() : Object(ObjectType::Icon) {}
  std::shared_ptr<Module> module;
  int width = 0;
  int height = 0;
  std::span<const uint8_t> image;  // the RT_ICON image: a DIB with its AND mask
  std::vector<uint8_t> own;        // the image of a system icon, which has no module
};

struct ResourceInfo final : Object {
  ResourceInfo() : Object(ObjectType::Internal) {}
  std::shared_ptr<Module> module;
  const unit_resource* entry = nullptr;
};

}  // namespace unit
