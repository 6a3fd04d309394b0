// A module's own symbol table, as a debugger reads it: the addresses of its variables and
// functions whether the module exports them or not.
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "loader.h"

namespace unit {

void* Module::DebugSymbol(const char* name) const {
  if (!library_ || !name) return nullptr;
  std::ifstream in(hostPath_, std::ios::binary);
  const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto fits = [&](uint64_t offset, uint64_t size) { return offset <= file.size() && size <= file.size() - offset; };
  if (!fits(0, sizeof(Elf64_Ehdr)) || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0) return nullptr;
  Elf64_Ehdr header;
  std::memcpy(&header, file.data(), sizeof header);
  if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) ||
      !fits(header.e_shoff, uint64_t{header.e_shnum} * sizeof(Elf64_Shdr)))
    return nullptr;
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  std::memcpy(sections.data(), file.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
  for (const Elf64_Shdr& table : sections) {
    if (table.sh_type != SHT_SYMTAB || table.sh_link >= sections.size() || table.sh_entsize != sizeof(Elf64_Sym))
      continue;
    const Elf64_Shdr& strings = sections[table.sh_link];
    if (!fits(table.sh_offset, table.sh_size) || !fits(strings.sh_offset, strings.sh_size)) continue;
    for (uint64_t at = 0; at + sizeof(Elf64_Sym) <= table.sh_size; at += sizeof(Elf64_Sym)) {
      Elf64_Sym symbol;
      std::memcpy(&symbol, file.data() + table.sh_offset + at, sizeof symbol);
      if (symbol.st_name >= strings.sh_size || symbol.st_shndx == SHN_UNDEF) continue;
      const char* text = file.data() + strings.sh_offset + symbol.st_name;
      if (std::strncmp(text, name, strings.sh_size - symbol.st_name) != 0) continue;
      link_map* map = nullptr;
      if (::dlinfo(library_, RTLD_DI_LINKMAP, &map) != 0 || !map) return nullptr;
      return reinterpret_cast<void*>(map->l_addr + symbol.st_value);
    }
  }
  return nullptr;
}

}  // namespace unit
