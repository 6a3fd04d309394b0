// The resources a unit module carries, as the resource compiler (tools/unitrc) emits them and the
// loader reads them. Plain C layout: the generated source defines the table and its data as constant
// arrays, so a module's resources cost nothing at load time.
//
// Every resource keeps the platform's own binary format, so that code reading a resource through
// FindResourceW/LockResource sees what it would see on the device:
//
//   RT_BITMAP (2)        a packed DIB: the .bmp file without its 14-byte BITMAPFILEHEADER
//                        (BITMAPINFOHEADER, colour masks or palette, then the bits).
//   RT_ICON (3)          one image of an icon, as stored in the .ico file (a DIB whose height counts
//                        the XOR and the AND mask together).
//   RT_GROUP_ICON (14)   the icon's directory: GRPICONDIR (reserved 0, type 1, count), then count
//                        14-byte GRPICONDIRENTRY records (width, height, colours, reserved, planes,
//                        bit count, bytes in the image, RT_ICON id). The compiler numbers the RT_ICON
//                        images of a module 1, 2, 3... in the order the script names them.
//   RT_STRING (6)        the platform's blocks of 16 strings: string id n lives in block n / 16 + 1 at
//                        index n % 16. A block is 16 runs of a 16-bit length followed by that many
//                        UTF-16 units, without terminators; an absent string has length 0.
//   RT_ACCELERATOR (9)   8-byte records: fVirt (16 bits), key, cmd, padding 0; the last record has
//                        0x80 set in fVirt.
//
// All numbers are little-endian and the data of each resource is aligned to 8 bytes, so a reader may
// view the records in place. Entries are sorted by type, then name, then language: integer ids first
// in ascending order, then names in ascending order of their UTF-16 units.
#pragma once

#include <stdint.h>

extern "C" {

// A resource type or name: an integer id when name is null, else a NUL-terminated name. The compiler
// stores names in upper case, as the platform's resource compiler does; lookups ignore case.
struct unit_resource_id {
  uint16_t id;
  const char16_t* name;
};

struct unit_resource {
  unit_resource_id type;
  unit_resource_id name;
  uint16_t language;  // MAKELANGID(primary, sub); 0x0409 unless the script says otherwise
  const uint8_t* data;
  uint32_t size;
};

struct unit_resource_table {
  uint32_t count;
  const unit_resource* entries;
};

// Defined by the source that unitrc generates for a module; the loader finds it by this name.
#if defined(__GNUC__)
__attribute__((visibility("default")))
#endif
extern const unit_resource_table __unit_resources;

}  // extern "C"

#define UNIT_RESOURCES_SYMBOL "__unit_resources"
